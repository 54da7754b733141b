// The questions hidbench-cli asks a device, made as the window's search
// makes them: the same services table, the same HID class library entry
// points, the same arguments. A failure carries the window's text for it and
// the system's text for the last error, where there is one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "hid/hid_services.h"

struct Failure {
  std::string message;     // what the window would show
  std::string systemText;  // the system's text for the error code; may be empty
  DWORD code = 0;          // the last error, 0 when there was none
};

template <typename T>
struct Answer {
  std::optional<T> value;
  Failure failure;  // when value is empty
};

class DeviceQueries {
 public:
  DeviceQueries(const HidServiceTable& services, const HidLibraryBinding& library)
      : sys_(services), hid_(library) {}

  const HidServiceTable& Services() const { return sys_; }
  const HidLibraryBinding& Library() const { return hid_; }

  // Opens for reading and writing, shared, as the search does.
  Answer<HANDLE> Open(const std::string& path) const;
  void Close(HANDLE handle) const;

  Answer<HIDD_ATTRIBUTES> Attributes(HANDLE handle) const;
  Answer<std::string> Manufacturer(HANDLE handle) const;
  Answer<std::string> Product(HANDLE handle) const;
  // The capabilities the library vouches for (HidP_GetCaps succeeded).
  Answer<HIDP_CAPS> Capabilities(HANDLE handle) const;
  Answer<ULONG> InputBuffers(HANDLE handle) const;

  // Sends the bytes as one feature report.
  Answer<bool> SetFeature(HANDLE handle, std::span<std::uint8_t> report) const;
  // Reads `length` bytes of the feature report with this ID.
  Answer<std::vector<std::uint8_t>> GetFeature(HANDLE handle, std::uint8_t reportId,
                                               ULONG length) const;

  // A failure with the system's text for `code` (none for 0).
  Failure FailureFor(const std::string& message, DWORD code) const;
  // The same for the thread's last error, read now.
  Failure FailureForLastError(const std::string& message) const;

 private:
  template <typename StringQuery>
  Answer<std::string> DeviceString(StringQuery query, HANDLE handle, const char* message) const;

  const HidServiceTable& sys_;
  const HidLibraryBinding& hid_;
};
