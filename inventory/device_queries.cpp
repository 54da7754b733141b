/*
 * Asks the system or a HID device for one thing at a time and turns each outcome into an Answer: a
 * value, or a Failure with a message, the system's text and its code. Device calls go through the
 * tables sys_ and hid_, or through entry points looked up by name, and a null pointer becomes a
 * failure instead of a call. Most queries clear the last error, make the call and read the error
 * back at once, so nothing may come between a failing call and that read. Timed reads and writes
 * share Overlapped, which waits out a cancelled request before it returns.
 */
#include "inventory/device_queries.h"

#include <array>

#include "inventory/device_string.h"
#include "inventory/search_messages.h"

namespace {

// The attributes record is announced with the size of its first three
// members, as the program always did; the class library accepts it.
constexpr ULONG AttributesSize = 10;

// A string query may fill only the first half of the zeroed buffer, so the
// string always ends inside it.
constexpr std::size_t DeviceStringUnits = 1000;
// Counted in bytes, while the buffer is counted in units: with two-byte units, 500 bytes fill at
// most 250 of the 1000, and the zeros behind them end the string.
constexpr ULONG DeviceStringQueryBytes = 500;

constexpr const char* NoEntryPoint = "the HID class library lacks ";
constexpr const char* NoIdByte = "a report holds at least its ID byte";

}  // namespace

std::string DeviceQueries::SystemText(DWORD code) const {
  LPSTR text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through the buffer argument, hence the cast of &text. The text is copied before LocalFree
  // releases it. Without a text the number stands in: code 5 gives "error 5".
  const DWORD length =
      sys_.FormatMessageA != nullptr
          ? sys_.FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM,
                                nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<LPSTR>(&text), 0,
                                nullptr)
          : 0;
  std::string result =
      length != 0 && text != nullptr ? std::string(text) : "error " + std::to_string(code);
  if (text != nullptr && sys_.LocalFree != nullptr) sys_.LocalFree(text);
  return result;
}

DWORD DeviceQueries::LastError() const {
  // The 0 for a missing GetLastError makes FailureFor leave out the system text.
  return sys_.GetLastError != nullptr ? sys_.GetLastError() : 0;
}

Failure DeviceQueries::FailureFor(const std::string& message, DWORD code) const {
  Failure failure{message, {}, code};
  // Code 0 means that no error was recorded; the system's text for it would speak of success.
  if (code == 0 || sys_.FormatMessageA == nullptr) return failure;
  failure.systemText = SystemText(code);
  // Windows' texts end with a line break; one line each.
  while (!failure.systemText.empty() &&
         (failure.systemText.back() == '\n' || failure.systemText.back() == '\r'))
    failure.systemText.pop_back();
  return failure;
}

Failure DeviceQueries::FailureForLastError(const std::string& message) const {
  return FailureFor(message, LastError());
}

// The three ways to open differ only in access and flags. Sharing both reading and writing lets
// other programs have the device open at the same time. The handle is not kept here: the caller
// gives it back with Close.
Answer<HANDLE> DeviceQueries::OpenWithFlags(const std::string& path, DWORD access,
                                            DWORD flags) const {
  if (sys_.CreateFileA == nullptr) return {std::nullopt, {OpenMessage, {}}};
  // Without this, a call that fails and sets no code would be reported with the error of some
  // earlier call.
  SetLastError(0);
  const HANDLE handle = sys_.CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, flags, nullptr);
  // CreateFileA signals failure with INVALID_HANDLE_VALUE, not null, so a null test would miss it.
  if (handle == INVALID_HANDLE_VALUE) return {std::nullopt, FailureForLastError(OpenMessage)};
  return {handle, {}};
}

Answer<HANDLE> DeviceQueries::Open(const std::string& path) const {
  return OpenWithFlags(path, GENERIC_READ | GENERIC_WRITE, 0);
}

Answer<HANDLE> DeviceQueries::OpenForQueries(const std::string& path) const {
  // Access 0 asks for neither reading nor writing. It is enough for attribute and string queries,
  // and can succeed where Windows refuses read and write access, as it does for keyboards and
  // mice.
  return OpenWithFlags(path, 0, 0);
}

Answer<HANDLE> DeviceQueries::OpenForReports(const std::string& path) const {
  // The time limits of ReadInputReport and WriteOutputReport need a handle opened this way:
  // without the flag, ReadFile and WriteFile block until they are done.
  return OpenWithFlags(path, GENERIC_READ | GENERIC_WRITE, FILE_FLAG_OVERLAPPED);
}

void DeviceQueries::Close(HANDLE handle) const {
  // Both failure values, null from an event and INVALID_HANDLE_VALUE from an open, are passed
  // over.
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && sys_.CloseHandle != nullptr)
    sys_.CloseHandle(handle);
}

Answer<HIDD_ATTRIBUTES> DeviceQueries::Attributes(HANDLE handle) const {
  if (hid_.HidD_GetAttributes == nullptr)
    return {std::nullopt, {AttributesMessage, NoEntryPoint + std::string("HidD_GetAttributes")}};
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = AttributesSize;
  SetLastError(0);
  if (!hid_.HidD_GetAttributes(handle, &attributes))
    return {std::nullopt, FailureForLastError(AttributesMessage)};
  return {attributes, {}};
}

// The manufacturer, product and serial number queries have the same signature, so they share one
// buffer rule and one failure path. A null query, such as a failed lookup by name, is answered
// without a call.
template <typename StringQuery>
Answer<std::string> DeviceQueries::DeviceString(StringQuery query, HANDLE handle,
                                                const char* message) const {
  if (query == nullptr)
    return {std::nullopt, {message, NoEntryPoint + std::string("a string query")}};
  std::array<WCHAR, DeviceStringUnits> units{};
  SetLastError(0);
  if (!query(handle, units.data(), DeviceStringQueryBytes))
    return {std::nullopt, FailureForLastError(message)};
  return {DeviceStringToUtf8(units.data(), units.size()), {}};
}

Answer<std::string> DeviceQueries::Manufacturer(HANDLE handle) const {
  return DeviceString(hid_.HidD_GetManufacturerString, handle, ManufacturerMessage);
}

Answer<std::string> DeviceQueries::Product(HANDLE handle) const {
  return DeviceString(hid_.HidD_GetProductString, handle, ProductMessage);
}

Answer<HIDP_CAPS> DeviceQueries::Capabilities(HANDLE handle) const {
  if (hid_.HidD_GetPreparsedData == nullptr || hid_.HidP_GetCaps == nullptr)
    return {std::nullopt, {CapabilitiesMessage, NoEntryPoint + std::string("HidP_GetCaps")}};
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  SetLastError(0);
  if (!hid_.HidD_GetPreparsedData(handle, &preparsed))
    return {std::nullopt, FailureForLastError(CapabilitiesMessage)};
  HIDP_CAPS caps{};
  // HidP_GetCaps reports through its returned status and not through the last error, so the
  // failure below has a fixed text and code 0.
  const NTSTATUS status = hid_.HidP_GetCaps(preparsed, &caps);
  // Freed before the status is tested, so that the failing path gives the data back too.
  if (hid_.HidD_FreePreparsedData != nullptr) hid_.HidD_FreePreparsedData(preparsed);
  // Lengths the library did not vouch for are not shown.
  if (status != HIDP_STATUS_SUCCESS)
    return {std::nullopt, {CapabilitiesMessage, "HidP_GetCaps failed", 0, false}};
  return {caps, {}};
}

Answer<ULONG> DeviceQueries::InputBuffers(HANDLE handle) const {
  if (hid_.HidD_GetNumInputBuffers == nullptr)
    return {std::nullopt,
            {InputBuffersMessage, NoEntryPoint + std::string("HidD_GetNumInputBuffers")}};
  ULONG count = 0;
  SetLastError(0);
  if (!hid_.HidD_GetNumInputBuffers(handle, &count))
    return {std::nullopt, FailureForLastError(InputBuffersMessage)};
  return {count, {}};
}

Answer<bool> DeviceQueries::SetFeature(HANDLE handle, std::span<std::uint8_t> report) const {
  constexpr const char* message = "the device did not take the feature report";
  if (hid_.HidD_SetFeature == nullptr)
    return {std::nullopt, {message, NoEntryPoint + std::string("HidD_SetFeature")}};
  SetLastError(0);
  if (!hid_.HidD_SetFeature(handle, report.data(), static_cast<ULONG>(report.size())))
    return {std::nullopt, FailureForLastError(message)};
  return {true, {}};
}

// Not one of the entry points the window binds: looked up in the same loaded
// library, by its published name.
FARPROC DeviceQueries::LibraryEntryPoint(const char* name) const {
  // A library that is not loaded and a name it lacks both give null, so callers need only one
  // test.
  return hid_.Module != nullptr ? GetProcAddress(hid_.Module, name) : nullptr;
}

// GetReportCall must be the type of the function that entryPoint names: the cast from FARPROC
// cannot check it.
template <typename GetReportCall>
Answer<std::vector<std::uint8_t>> DeviceQueries::GetReport(const char* entryPoint,
                                                           const char* message, HANDLE handle,
                                                           std::uint8_t reportId,
                                                           ULONG length) const {
  const auto get = EntryPointAs<GetReportCall>(LibraryEntryPoint(entryPoint));
  if (get == nullptr) return {std::nullopt, {message, NoEntryPoint + std::string(entryPoint)}};
  // Must come before the ID is stored, since an empty vector has no byte 0.
  if (length == 0) return {std::nullopt, {message, NoIdByte}};
  std::vector<std::uint8_t> report(length, 0);
  // The library reads from byte 0 which report is wanted. With ID 2 and length 9, the buffer goes
  // in as 02 and eight zeros.
  report[0] = reportId;
  SetLastError(0);
  if (!get(handle, report.data(), length)) return {std::nullopt, FailureForLastError(message)};
  // The call does not tell how many bytes were filled, so the answer keeps the requested length.
  return {std::move(report), {}};
}

Answer<std::vector<std::uint8_t>> DeviceQueries::GetFeature(HANDLE handle, std::uint8_t reportId,
                                                            ULONG length) const {
  return GetReport<PHidD_GetFeature>(
      "HidD_GetFeature", "the device did not give the feature report", handle, reportId, length);
}

Answer<std::vector<std::uint8_t>> DeviceQueries::GetInputReport(HANDLE handle,
                                                                std::uint8_t reportId,
                                                                ULONG length) const {
  return GetReport<PHidD_GetInputReport>(
      "HidD_GetInputReport", "the device did not give the input report", handle, reportId, length);
}

Answer<bool> DeviceQueries::SetOutputReport(HANDLE handle, std::span<std::uint8_t> report) const {
  constexpr const char* message = "the device did not take the output report";
  // This call takes no time limit; WriteOutputReport is the way to send with one.
  const auto setOutput =
      EntryPointAs<PHidD_SetOutputReport>(LibraryEntryPoint("HidD_SetOutputReport"));
  if (setOutput == nullptr)
    return {std::nullopt, {message, NoEntryPoint + std::string("HidD_SetOutputReport")}};
  SetLastError(0);
  if (!setOutput(handle, report.data(), static_cast<ULONG>(report.size())))
    return {std::nullopt, FailureForLastError(message)};
  return {true, {}};
}

Answer<std::string> DeviceQueries::SerialNumber(HANDLE handle) const {
  return DeviceString(
      EntryPointAs<PHidD_GetSerialNumberString>(LibraryEntryPoint("HidD_GetSerialNumberString")),
      handle, "the device gave no serial number");
}

Answer<HANDLE> DeviceQueries::CreateRequestEvent() const {
  constexpr const char* message = "no event for overlapped I/O";
  if (sys_.CreateEventA == nullptr) return {std::nullopt, {message, "the system lacks events"}};
  SetLastError(0);
  // Manual reset, initially unset: once a request sets the event it stays set through any number
  // of waits, until the next request clears it. The caller closes it.
  const HANDLE event = sys_.CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) return {std::nullopt, FailureForLastError(message)};
  return {event, {}};
}

// Runs one request from start to end and answers with the number of bytes moved. The start
// callable must issue it with the OVERLAPPED made here. A null event has one made and closed here;
// a given event stays the caller's, and must serve one request at a time.
template <typename Start>
Answer<DWORD> DeviceQueries::Overlapped(HANDLE handle, DWORD timeoutMs, const char* message,
                                        HANDLE event, Start start) const {
  if (sys_.GetOverlappedResultEx == nullptr || sys_.CancelIo == nullptr ||
      sys_.CreateEventA == nullptr || sys_.CloseHandle == nullptr)
    return {std::nullopt, {message, "the system lacks overlapped I/O"}};
  SetLastError(0);
  OVERLAPPED overlapped{};
  // Its own event tells the request's end, whatever else runs on the handle.
  // The start clears a reused one, and the request has ended, the event set,
  // before the next can take it.
  overlapped.hEvent = event != nullptr ? event : sys_.CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (overlapped.hEvent == nullptr) return {std::nullopt, FailureForLastError(message)};
  Answer<DWORD> answer;
  DWORD count = 0;
  // A false result with ERROR_IO_PENDING is the usual case: the request is under way. One that
  // finished at once also goes on to the wait, which then only collects its count.
  if (!start(&overlapped) && LastError() != ERROR_IO_PENDING) {
    answer.failure = FailureForLastError(message);
  } else if (sys_.GetOverlappedResultEx(handle, &overlapped, &count, timeoutMs, FALSE)) {
    answer.value = count;
  } else if (const DWORD error = LastError();
             error != WAIT_TIMEOUT && error != ERROR_IO_INCOMPLETE) {
    // WAIT_TIMEOUT (the limit ran out) and ERROR_IO_INCOMPLETE (the limit was 0) mean the request
    // is still pending. Another error is how the request itself ended, so nothing is left to
    // cancel.
    answer.failure = FailureFor(message, error);
  } else {
    // The request must end before its buffer and OVERLAPPED go: cancelled,
    // or with what came meanwhile, which is then the answer.
    sys_.CancelIo(handle);
    // Cancelling only asks for the end, so this waits without a limit. If a report arrives just
    // after a 100 ms limit but before the cancellation, this succeeds and the report is not lost.
    // An aborted request is reported as WAIT_TIMEOUT, because the cause was the limit and not the
    // device.
    if (sys_.GetOverlappedResultEx(handle, &overlapped, &count, INFINITE, FALSE))
      answer.value = count;
    else if (LastError() == ERROR_OPERATION_ABORTED)
      answer.failure = FailureFor(message, WAIT_TIMEOUT);
    else
      answer.failure = FailureForLastError(message);
  }
  // Comes after the failure is recorded, since CloseHandle may change the last error.
  if (event == nullptr) sys_.CloseHandle(overlapped.hEvent);
  return answer;
}

Answer<std::vector<std::uint8_t>> DeviceQueries::ReadInputReport(HANDLE handle, ULONG length,
                                                                 DWORD timeoutMs,
                                                                 HANDLE event) const {
  constexpr const char* message = "the device sent no input report";
  if (sys_.ReadFile == nullptr) return {std::nullopt, {message, "the system lacks ReadFile"}};
  if (length == 0) return {std::nullopt, {message, NoIdByte}};
  std::vector<std::uint8_t> report(length, 0);
  const Answer<DWORD> read =
      Overlapped(handle, timeoutMs, message, event, [&](LPOVERLAPPED overlapped) {
        // The count pointer is null because an overlapped request delivers its count through
        // GetOverlappedResultEx. The system writes into report after this returns, so the vector
        // must not be resized before Overlapped is done.
        return sys_.ReadFile(handle, report.data(), length, nullptr, overlapped);
      });
  if (!read.value) return {std::nullopt, read.failure};
  // Cut to what arrived: with length 64 and 9 bytes read, the answer holds 9.
  report.resize(*read.value);
  return {std::move(report), {}};
}

Answer<bool> DeviceQueries::WriteOutputReport(HANDLE handle, std::span<const std::uint8_t> report,
                                              DWORD timeoutMs) const {
  constexpr const char* message = "the device did not take the output report";
  if (sys_.WriteFile == nullptr) return {std::nullopt, {message, "the system lacks WriteFile"}};
  // No event is passed, so each write gets one of its own, while repeated reads can reuse one from
  // CreateRequestEvent.
  const Answer<DWORD> written =
      Overlapped(handle, timeoutMs, message, nullptr, [&](LPOVERLAPPED overlapped) {
        return sys_.WriteFile(handle, report.data(), static_cast<DWORD>(report.size()), nullptr,
                              overlapped);
      });
  if (!written.value) return {std::nullopt, written.failure};
  return {true, {}};
}
