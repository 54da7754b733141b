/*
 * Looks up the class library's descriptor export at each call, reads into a buffer of the largest
 * size and cuts that to the length the call reports. A missing library and a missing export end in
 * the same failure, before the handle is used.
 */
#include "cli/linux/report_descriptor_bytes.h"

#include "platform/hid_class/hid_report_descriptor.h"

Answer<std::vector<std::uint8_t>> ReadReportDescriptorBytes(const DeviceQueries& queries,
                                                            HANDLE handle) {
  constexpr const char* message = "the report descriptor cannot be read";
  // The library's own read: the bytes its capabilities come from, whatever
  // way the kernel hands them over.
  const auto read = queries.Library().Module != nullptr
                        ? EntryPointAs<PHidbench_GetReportDescriptor>(
                              GetProcAddress(queries.Library().Module, GetReportDescriptorExport))
                        : nullptr;
  if (read == nullptr)
    return {std::nullopt,
            {message, "the HID class library lacks " + std::string(GetReportDescriptorExport)}};
  std::vector<std::uint8_t> bytes(LargestReportDescriptor);
  ULONG length = 0;
  // Cleared so that a read that fails without setting an error is not blamed on an older call.
  SetLastError(0);
  if (!read(handle, bytes.data(), static_cast<ULONG>(bytes.size()), &length))
    return {std::nullopt, queries.FailureForLastError(message)};
  bytes.resize(length);
  return {std::move(bytes), {}};
}
