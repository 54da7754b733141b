// Preparsed data and the capabilities taken from it.
//
// Preparsed data is what we learn from the device's report descriptor, read
// once through the node (or, for the largest descriptors, from the tree). hidraw gives one node
// with the whole descriptor, where Windows splits top-level collections into interfaces of their
// own, so the capabilities cover the whole descriptor: the report lengths that a reader or writer
// of the node needs, and the controls of every top-level collection, link collections numbered
// across the node.
#include <fcntl.h>
#include <linux/hid.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "platform/hid_class/hid_exports.h"
#include "platform/hid_class/hid_report_descriptor.h"
#include "platform/hid_class/hidraw_device.h"
#include "platform/hid_class/hidraw_location.h"
#include "platform/hid_class/preparsed_data.h"
#include "platform/kernel/live_objects.h"
#include "platform/report_descriptor/report_descriptor.h"
#include "platform/report_descriptor/report_fields.h"

namespace {

// Preparsed data handed out and not yet freed: anything else is refused
// without being read.
LiveObjects<_HIDP_PREPARSED_DATA> livePreparsedData;

// hidraw hands over at most this many bytes in one HIDIOCGRDESC (it refuses
// a larger request with EINVAL), though a descriptor may be one byte longer.
constexpr std::size_t LargestDescriptorByIoctl = HID_MAX_DESCRIPTOR_SIZE - 1;

// Fails a read of the device's tree with `error`, unless the device has
// gone meanwhile (its tree goes with it): then that is what went wrong.
bool FailTreeRead(int fd, int error) {
  if (RawDeviceInfo(fd)) errno = error;
  return false;
}

// The whole descriptor from the HID device's report_descriptor attribute,
// which holds the same bytes as the ioctl. With sizeKnown, `descriptor.size`
// is what the device said: an attribute of another length is a short read
// (EIO); else (a handle for queries only) the attribute's length is the size.
bool ReadDescriptorAttribute(int fd, hidraw_report_descriptor& descriptor, bool sizeKnown) {
  const auto location = LocateHidraw(fd);
  if (!location) return false;
  int attribute;
  do {
    attribute = open((location->hidDirectory + "/report_descriptor").c_str(), O_RDONLY | O_CLOEXEC);
  } while (attribute < 0 && errno == EINTR);
  if (attribute < 0) return FailTreeRead(fd, errno);
  std::size_t length = 0;
  ssize_t count = 0;
  while (
      length < sizeof descriptor.value &&
      ((count = read(attribute, descriptor.value + length, sizeof descriptor.value - length)) > 0 ||
       (count < 0 && errno == EINTR)))
    if (count > 0) length += static_cast<std::size_t>(count);
  const int error = errno;
  close(attribute);
  if (count < 0) return FailTreeRead(fd, error);
  if (!sizeKnown) descriptor.size = static_cast<std::uint32_t>(length);
  if (length != descriptor.size) return FailTreeRead(fd, EIO);
  return true;
}

// The device's report descriptor; false with errno set when it cannot be read.
bool ReadReportDescriptor(int fd, hidraw_report_descriptor& descriptor) {
  int size = 0;
  if (ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0) {
    if (errno == EBADF && IsQueryOnly(fd)) return ReadDescriptorAttribute(fd, descriptor, false);
    return false;
  }
  if (size < 0 || static_cast<std::size_t>(size) > sizeof descriptor.value) {
    errno = EBADMSG;
    return false;
  }
  descriptor.size = static_cast<std::uint32_t>(size);
  if (descriptor.size > LargestDescriptorByIoctl)
    return ReadDescriptorAttribute(fd, descriptor, true);
  return ioctl(fd, HIDIOCGRDESC, &descriptor) >= 0;
}

}  // namespace

std::shared_ptr<const _HIDP_PREPARSED_DATA> FindPreparsedData(PHIDP_PREPARSED_DATA handle) {
  return livePreparsedData.Find(handle);
}

extern "C" {

BOOLEAN WINAPI HidD_GetPreparsedData(HANDLE HidDeviceObject, PHIDP_PREPARSED_DATA* PreparsedData) {
  const int fd = DeviceDescriptor(HidDeviceObject);
  if (fd < 0) return FailWith(errno);
  if (PreparsedData == nullptr) return FailBadArgument(fd);
  hidraw_report_descriptor descriptor{};
  if (!ReadReportDescriptor(fd, descriptor)) return FailWith(errno);
  std::shared_ptr<_HIDP_PREPARSED_DATA> data;
  try {
    ReportLayout layout;
    const ReportDescriptorParse parse =
        ParseReportFields(std::span<const std::uint8_t>(descriptor.value, descriptor.size), layout);
    // The bytes come from the device: a malformed descriptor is the device's
    // fault, reported as a bad message rather than as our own failure.
    if (!parse.Ok()) return FailWith(EBADMSG);
    data = std::make_shared<_HIDP_PREPARSED_DATA>(
        _HIDP_PREPARSED_DATA{parse.Summary, BuildReportControls(layout)});
  } catch (const std::bad_alloc&) {
    return FailWith(ENOMEM);
  }
  void* const handle = livePreparsedData.Add(std::move(data));
  if (handle == nullptr) return FailWith(ENOMEM);
  *PreparsedData = static_cast<PHIDP_PREPARSED_DATA>(handle);
  return TRUE;
}

BOOLEAN WINAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA PreparsedData) {
  return livePreparsedData.Remove(PreparsedData) != nullptr ? TRUE : FailWith(EINVAL);
}

NTSTATUS WINAPI HidP_GetCaps(PHIDP_PREPARSED_DATA PreparsedData, PHIDP_CAPS Capabilities) {
  const auto data = livePreparsedData.Find(PreparsedData);
  if (data == nullptr || Capabilities == nullptr) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  const ReportDescriptorSummary& summary = data->summary;
  *Capabilities = HIDP_CAPS{};
  Capabilities->UsagePage = summary.UsagePage;
  Capabilities->Usage = summary.Usage;
  Capabilities->InputReportByteLength = summary.InputReportByteLength;
  Capabilities->OutputReportByteLength = summary.OutputReportByteLength;
  Capabilities->FeatureReportByteLength = summary.FeatureReportByteLength;
  Capabilities->NumberLinkCollectionNodes = summary.NumberLinkCollectionNodes;
  const ReportControls& input = data->controls[HidP_Input];
  const ReportControls& output = data->controls[HidP_Output];
  const ReportControls& feature = data->controls[HidP_Feature];
  Capabilities->NumberInputButtonCaps = static_cast<USHORT>(input.Buttons.size());
  Capabilities->NumberInputValueCaps = static_cast<USHORT>(input.Values.size());
  Capabilities->NumberInputDataIndices = input.DataIndices;
  Capabilities->NumberOutputButtonCaps = static_cast<USHORT>(output.Buttons.size());
  Capabilities->NumberOutputValueCaps = static_cast<USHORT>(output.Values.size());
  Capabilities->NumberOutputDataIndices = output.DataIndices;
  Capabilities->NumberFeatureButtonCaps = static_cast<USHORT>(feature.Buttons.size());
  Capabilities->NumberFeatureValueCaps = static_cast<USHORT>(feature.Values.size());
  Capabilities->NumberFeatureDataIndices = feature.DataIndices;
  return HIDP_STATUS_SUCCESS;
}

// The bytes the capabilities above come from, read the same way.
HID_EXPORT BOOLEAN WINAPI Hidbench_GetReportDescriptor(HANDLE HidDeviceObject, PVOID Buffer,
                                                       ULONG BufferLength,
                                                       PULONG DescriptorLength) {
  const int fd = DeviceDescriptor(HidDeviceObject);
  if (fd < 0) return FailWith(errno);
  if (Buffer == nullptr || DescriptorLength == nullptr) return FailBadArgument(fd);
  hidraw_report_descriptor descriptor{};
  if (!ReadReportDescriptor(fd, descriptor)) return FailWith(errno);
  *DescriptorLength = descriptor.size;
  if (BufferLength < descriptor.size) return FailWith(ENOBUFS);
  std::memcpy(Buffer, descriptor.value, descriptor.size);
  return TRUE;
}
static_assert(
    std::is_same_v<decltype(&Hidbench_GetReportDescriptor), PHidbench_GetReportDescriptor>);

}  // extern "C"
