/*
 * Fetches an open device's report descriptor with two hidraw ioctls, the size first and then the
 * bytes, and answers with a failure at the first step that does not succeed.
 */
#include "cli/report_descriptor_bytes.h"

#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "platform/kernel/handle_descriptor.h"

Answer<std::vector<std::uint8_t>> ReadReportDescriptorBytes(const DeviceQueries& queries,
                                                            HANDLE handle) {
  constexpr const char* message = "the report descriptor cannot be read";
  const int fd = DescriptorForHandle(handle);
  int size = 0;
  if (fd < 0) return {std::nullopt, queries.FailureFor(message, EBADF)};
  if (ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0)
    return {std::nullopt, queries.FailureFor(message, errno)};
  hidraw_report_descriptor descriptor{};
  // The size is also the end of the copy below, so one that is negative or larger than the fixed
  // array is refused.
  if (size < 0 || static_cast<std::size_t>(size) > sizeof descriptor.value)
    return {std::nullopt, queries.FailureFor(message, EBADMSG)};
  // HIDIOCGRDESC takes the number of bytes wanted from this field.
  descriptor.size = static_cast<std::uint32_t>(size);
  if (ioctl(fd, HIDIOCGRDESC, &descriptor) < 0)
    return {std::nullopt, queries.FailureFor(message, errno)};
  return {std::vector<std::uint8_t>(descriptor.value, descriptor.value + descriptor.size), {}};
}
