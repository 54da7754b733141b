// libFuzzer entry: whatever a device's descriptor holds, the udev helper
// answers with exactly one property line naming a known class, and never
// reads or writes outside its buffer.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "platform/udev_class/udev_class_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The helper reads a file; a memory file stands in for sysfs's attribute.
  static const int fd = memfd_create("report_descriptor", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) __builtin_trap();
  for (std::size_t written = 0; written < size;) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) __builtin_trap();
    written += static_cast<std::size_t>(n);
  }
  if (lseek(fd, 0, SEEK_SET) != 0) __builtin_trap();
  static const std::set<std::string> answers = {
      "HIDBENCH_HID_CLASS=ordinary\n", "HIDBENCH_HID_CLASS=keyboard\n",
      "HIDBENCH_HID_CLASS=security-key\n", "HIDBENCH_HID_CLASS=unreadable\n"};
  const std::string properties = UdevClassProperties(fd);
  if (!answers.contains(properties)) __builtin_trap();
  if (size > MaxDescriptorBytes && properties != "HIDBENCH_HID_CLASS=unreadable\n")
    __builtin_trap();
  return 0;
}
