// Which input reports a report descriptor declares, as the kernel's parser
// registers them: the kernel drops any input report whose ID the descriptor
// never gave an input report.
#pragma once

#include <cstdint>
#include <set>
#include <span>

namespace vbench {

struct InputReportIds {
  std::set<std::uint8_t> ids;  // 0 for a report without an ID
  bool numbered = false;       // some input report has an ID: every one starts with it
};

// Walks the descriptor item by item; a descriptor cut short in an item ends
// the walk there.
InputReportIds DeclaredInputReports(std::span<const std::uint8_t> descriptor);
// The same for feature reports: which ones `record --features` reads.
InputReportIds DeclaredFeatureReports(std::span<const std::uint8_t> descriptor);

}  // namespace vbench
