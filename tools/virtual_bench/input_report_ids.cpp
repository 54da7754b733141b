#include "tools/virtual_bench/input_report_ids.h"

#include <vector>

#include "platform/report_descriptor/report_descriptor_item.h"

namespace vbench {
namespace {

// The IDs of the reports of one kind (a main item's tag: Input, Feature).
InputReportIds DeclaredReports(std::span<const std::uint8_t> descriptor, std::uint8_t mainTag) {
  using namespace report_descriptor;
  InputReportIds declared;
  // The report ID is a global item: Push and Pop save and restore it.
  std::uint32_t reportId = 0;
  std::vector<std::uint32_t> pushed;
  Item item;
  for (std::size_t offset = 0; offset < descriptor.size() && FetchItem(descriptor, offset, item);
       offset += item.Length) {
    if (item.Type == ItemType::Global && item.Tag == kReportId) {
      reportId = item.Data;
    } else if (item.Type == ItemType::Global && item.Tag == kPush) {
      pushed.push_back(reportId);
    } else if (item.Type == ItemType::Global && item.Tag == kPop && !pushed.empty()) {
      reportId = pushed.back();
      pushed.pop_back();
    } else if (item.Type == ItemType::Main && item.Tag == mainTag && reportId <= 0xFF) {
      declared.ids.insert(static_cast<std::uint8_t>(reportId));
      if (reportId != 0) declared.numbered = true;
    }
  }
  return declared;
}

}  // namespace

InputReportIds DeclaredInputReports(std::span<const std::uint8_t> descriptor) {
  return DeclaredReports(descriptor, report_descriptor::kInput);
}

InputReportIds DeclaredFeatureReports(std::span<const std::uint8_t> descriptor) {
  return DeclaredReports(descriptor, report_descriptor::kFeature);
}

}  // namespace vbench
