// Preparsed data and the capabilities taken from it.
//
// Preparsed data is what we learn from the device's report descriptor, read
// once through the node. hidraw gives one node with the whole descriptor,
// where Windows splits top-level collections into interfaces of their own, so
// the capabilities cover the whole descriptor: the report lengths that a
// reader or writer of the node needs.
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <span>

#include "platform/hid_class/hid_exports.h"
#include "platform/hid_class/hidraw_device.h"
#include "platform/report_descriptor/report_descriptor.h"

namespace {
constexpr std::uint64_t PreparsedDataTag = 0x61746144706572;  // "repData"
}  // namespace

struct _HIDP_PREPARSED_DATA {
  std::uint64_t tag = PreparsedDataTag;
  ReportDescriptorSummary summary{};
};

namespace {

// The preparsed data a pointer refers to, or null for a pointer that is none
// of ours (null, misaligned, or not tagged as ours).
const _HIDP_PREPARSED_DATA* Preparsed(PHIDP_PREPARSED_DATA data) {
  if (data == nullptr ||
      reinterpret_cast<std::uintptr_t>(data) % alignof(_HIDP_PREPARSED_DATA) != 0)
    return nullptr;
  return data->tag == PreparsedDataTag ? data : nullptr;
}

// The device's report descriptor; false with errno set when it cannot be read.
bool ReadReportDescriptor(int fd, hidraw_report_descriptor& descriptor) {
  int size = 0;
  if (ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0) return false;
  if (size < 0 || static_cast<std::size_t>(size) > sizeof descriptor.value) {
    errno = EBADMSG;
    return false;
  }
  descriptor.size = static_cast<std::uint32_t>(size);
  return ioctl(fd, HIDIOCGRDESC, &descriptor) >= 0;
}

}  // namespace

extern "C" {

BOOLEAN WINAPI HidD_GetPreparsedData(HANDLE HidDeviceObject, PHIDP_PREPARSED_DATA* PreparsedData) {
  const int fd = OpenDeviceDescriptor(HidDeviceObject);
  if (fd < 0) return FailWith(errno);
  if (PreparsedData == nullptr) return FailWith(EINVAL);
  hidraw_report_descriptor descriptor{};
  if (!ReadReportDescriptor(fd, descriptor)) return FailWith(errno);
  const ReportDescriptorParse parse =
      ParseReportDescriptor(std::span<const std::uint8_t>(descriptor.value, descriptor.size));
  // The bytes come from the device: a malformed descriptor is the device's
  // fault, reported as a bad message rather than as our own failure.
  if (!parse.Ok()) return FailWith(EBADMSG);
  auto* data = new (std::nothrow) _HIDP_PREPARSED_DATA;
  if (data == nullptr) return FailWith(ENOMEM);
  data->summary = parse.Summary;
  *PreparsedData = data;
  return TRUE;
}

BOOLEAN WINAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA PreparsedData) {
  auto* data = const_cast<_HIDP_PREPARSED_DATA*>(Preparsed(PreparsedData));
  if (data == nullptr) return FailWith(EINVAL);
  // Untagged before release, so the freed block cannot pass for live data
  // should its memory be read again through a stale pointer.
  data->tag = 0;
  delete data;
  return TRUE;
}

NTSTATUS WINAPI HidP_GetCaps(PHIDP_PREPARSED_DATA PreparsedData, PHIDP_CAPS Capabilities) {
  const auto* data = Preparsed(PreparsedData);
  if (data == nullptr || Capabilities == nullptr) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  const ReportDescriptorSummary& summary = data->summary;
  *Capabilities = HIDP_CAPS{};
  Capabilities->UsagePage = summary.UsagePage;
  Capabilities->Usage = summary.Usage;
  Capabilities->InputReportByteLength = summary.InputReportByteLength;
  Capabilities->OutputReportByteLength = summary.OutputReportByteLength;
  Capabilities->FeatureReportByteLength = summary.FeatureReportByteLength;
  Capabilities->NumberLinkCollectionNodes = summary.NumberLinkCollectionNodes;
  return HIDP_STATUS_SUCCESS;
}

}  // extern "C"
