// The questions the window's search and hidbench-cli ask a device, made in one
// place so both ask them alike: through a services table and a HID class
// library binding, with the same constants and arguments. Each answer is a
// value or a failure; what to do with a failure is the caller's (the window
// shows a box, the CLI prints a line). A failure carries the window's text for
// it and the system's text for the last error, where there is one.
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
  // False for an answer the window passes over without a box: capabilities
  // the library read but did not vouch for.
  bool windowShowsBox = true;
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

  // Opens for reading and writing, shared.
  Answer<HANDLE> Open(const std::string& path) const;
  // Opens for queries only (desired access 0), shared: the attributes, the
  // strings and the preparsed data, without the right to read or write the
  // device, which such an open does not need. How a device that its user may
  // not open is still known by what it is.
  Answer<HANDLE> OpenForQueries(const std::string& path) const;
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

  // Input and output reports (the CLI's monitor, get-input and send
  // --output). A handle for them is opened overlapped.
  //
  // Opens for reading and writing, shared, overlapped.
  Answer<HANDLE> OpenForReports(const std::string& path) const;
  // The device's serial number string.
  Answer<std::string> SerialNumber(HANDLE handle) const;
  // Asks the device for the input report with this ID (`length` bytes, ID
  // byte first), apart from the reports it sends by itself.
  Answer<std::vector<std::uint8_t>> GetInputReport(HANDLE handle, std::uint8_t reportId,
                                                   ULONG length) const;
  // Sends the bytes, ID byte first, as one output report over the control
  // channel.
  Answer<bool> SetOutputReport(HANDLE handle, std::span<std::uint8_t> report) const;
  // A manual-reset event for the overlapped requests of a stream of reads or
  // writes on one handle, each of which takes it in turn (no two at once),
  // rather than one made and closed per request. Close it with Close.
  Answer<HANDLE> CreateRequestEvent() const;
  // The next input report the device sends, ID byte first (0 for a device
  // without report IDs), at most `length` bytes (give InputReportByteLength).
  // A timeout is a failure whose code is WAIT_TIMEOUT; the read is cancelled
  // then, and a report that came meanwhile is the answer after all. `event`:
  // one from CreateRequestEvent, or null for one made for this read.
  Answer<std::vector<std::uint8_t>> ReadInputReport(HANDLE handle, ULONG length, DWORD timeoutMs,
                                                    HANDLE event = nullptr) const;
  // Writes the bytes, ID byte first, as one output report on the interrupt
  // channel; a timeout fails as ReadInputReport's.
  Answer<bool> WriteOutputReport(HANDLE handle, std::span<const std::uint8_t> report,
                                 DWORD timeoutMs) const;

  // A failure with the system's text for `code` on one line (none for 0 or
  // without a text service).
  Failure FailureFor(const std::string& message, DWORD code) const;
  // The same for the thread's last error, read now.
  Failure FailureForLastError(const std::string& message) const;

  // The system's text for `code` as the text service gives it, or "error N"
  // where it gives none.
  std::string SystemText(DWORD code) const;
  // The thread's last error through the services table; 0 without one.
  DWORD LastError() const;

 private:
  template <typename StringQuery>
  Answer<std::string> DeviceString(StringQuery query, HANDLE handle, const char* message) const;
  Answer<HANDLE> OpenWithFlags(const std::string& path, DWORD access, DWORD flags) const;
  // An entry point of the bound library that the binding does not hold,
  // looked up by its published name; null where there is none.
  FARPROC LibraryEntryPoint(const char* name) const;
  // Reads `length` bytes of the report with this ID through a Get call.
  template <typename GetReport>
  Answer<std::vector<std::uint8_t>> GetReport(const char* entryPoint, const char* message,
                                              HANDLE handle, std::uint8_t reportId,
                                              ULONG length) const;
  // One overlapped ReadFile or WriteFile, started by `start`, waited for up
  // to `timeoutMs` and cancelled after it; the bytes it moved. It has ended
  // when this returns, so `event` (null: one made for it) is free again.
  template <typename Start>
  Answer<DWORD> Overlapped(HANDLE handle, DWORD timeoutMs, const char* message, HANDLE event,
                           Start start) const;

  const HidServiceTable& sys_;
  const HidLibraryBinding& hid_;
};
