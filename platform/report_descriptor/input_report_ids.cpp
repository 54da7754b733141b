/*
 * Walks the descriptor's items, tracking the Report ID in force, and stops at the first Input item
 * that has a nonzero one.
 */
#include "platform/report_descriptor/input_report_ids.h"

#include "platform/report_descriptor/report_descriptor.h"
#include "platform/report_descriptor/report_descriptor_item.h"

bool InputReportsCarryIds(std::span<const std::uint8_t> descriptor) {
  using report_descriptor::ItemType;
  // The Report ID is global state: Push and Pop keep and restore it.
  std::uint32_t pushed[ReportDescriptorMaxPushDepth] = {};
  int pushedCount = 0;
  std::uint32_t reportId = 0;
  report_descriptor::Item item;
  for (std::size_t offset = 0; offset < descriptor.size(); offset += item.Length) {
    if (!report_descriptor::FetchItem(descriptor, offset, item)) break;
    if (item.Type == ItemType::Global) {
      if (item.Tag == report_descriptor::kReportId) reportId = item.Data;
      // A Push beyond the depth limit or a Pop with nothing saved is passed over and does not end
      // the walk. With Push, Report ID 1, Pop, Input, the Pop brings back 0, so that Input does
      // not count.
      if (item.Tag == report_descriptor::kPush && pushedCount < ReportDescriptorMaxPushDepth)
        pushed[pushedCount++] = reportId;
      if (item.Tag == report_descriptor::kPop && pushedCount > 0) reportId = pushed[--pushedCount];
    } else if (item.Type == ItemType::Main && item.Tag == report_descriptor::kInput &&
               reportId != 0) {
      return true;
    }
  }
  return false;
}
