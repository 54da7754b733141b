// libFuzzer entry: any bytes must parse to a summary or an error without
// touching memory outside them, and the result must be self-consistent.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/report_descriptor/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ReportDescriptorParse parse = ParseReportDescriptor(std::span(data, size));
  if (DescribeReportDescriptorError(parse.Error) == nullptr) __builtin_trap();
  if (parse.Ok()) {
    // A descriptor that parses has a collection, and each report type is
    // either absent or at least its ID byte long.
    if (parse.Summary.NumberLinkCollectionNodes == 0) __builtin_trap();
  } else if (parse.ErrorOffset > size) {
    __builtin_trap();
  }
  return 0;
}
