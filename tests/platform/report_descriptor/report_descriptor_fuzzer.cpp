// libFuzzer entry: any bytes must parse to a summary or an error without
// touching memory outside them, and the result must be self-consistent.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/hid_class/report_controls.h"
#include "platform/report_descriptor/input_report_ids.h"
#include "platform/report_descriptor/report_descriptor.h"
#include "platform/report_descriptor/report_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Whatever the bytes, the look for Report IDs stays inside them.
  InputReportsCarryIds(std::span(data, size));
  const ReportDescriptorParse parse = ParseReportDescriptor(std::span(data, size));
  if (DescribeReportDescriptorError(parse.Error) == nullptr) __builtin_trap();
  if (parse.Ok()) {
    // A descriptor that parses has a collection, and each report type is
    // either absent or at least its ID byte long.
    if (parse.Summary.NumberLinkCollectionNodes == 0) __builtin_trap();
  } else if (parse.ErrorOffset > size) {
    __builtin_trap();
  }

  // Measured per top-level collection, the parse ends the same way; the
  // first collection is named as the whole descriptor is, and none has a
  // longer report or more collections than the whole.
  std::vector<TopLevelCollectionSummary> collections;
  const ReportDescriptorParse again = ParseTopLevelCollections(std::span(data, size), collections);
  if (again.Error != parse.Error || again.ErrorOffset != parse.ErrorOffset) __builtin_trap();
  if (!parse.Ok()) return 0;
  if (collections.empty()) __builtin_trap();
  const ReportDescriptorSummary& whole = parse.Summary;
  const ReportDescriptorSummary& first = collections.front().Summary;
  if (first.UsagePage != whole.UsagePage || first.Usage != whole.Usage) __builtin_trap();
  unsigned nodes = 0;
  for (const TopLevelCollectionSummary& collection : collections) {
    const ReportDescriptorSummary& own = collection.Summary;
    if (!collection.Closed || own.InputReportByteLength > whole.InputReportByteLength ||
        own.OutputReportByteLength > whole.OutputReportByteLength ||
        own.FeatureReportByteLength > whole.FeatureReportByteLength)
      __builtin_trap();
    nodes += own.NumberLinkCollectionNodes;
  }
  if (nodes != whole.NumberLinkCollectionNodes) __builtin_trap();

  // Field by field, the parse ends the same way; every field lies inside
  // the length of its report type and names a collection that exists, and
  // so does every control the HID class library makes of them.
  ReportLayout layout;
  const ReportDescriptorParse fields = ParseReportFields(std::span(data, size), layout);
  if (fields.Error != parse.Error) __builtin_trap();
  if (layout.Collections.size() != whole.NumberLinkCollectionNodes) __builtin_trap();
  const std::uint64_t lengths[] = {whole.InputReportByteLength, whole.OutputReportByteLength,
                                   whole.FeatureReportByteLength};
  for (const ReportField& field : layout.Fields) {
    const std::uint64_t end = field.BitOffset + std::uint64_t{field.BitSize} * field.ReportCount;
    if (end > lengths[static_cast<int>(field.Kind)] * 8) __builtin_trap();
    if (field.LinkCollection >= layout.Collections.size()) __builtin_trap();
    if (field.Usages.size() > MaxUsagesPerField) __builtin_trap();
  }
  const ReportControlsByType controls = BuildReportControls(layout);
  for (int type = 0; type < 3; ++type) {
    for (const auto* list : {&controls[type].Buttons, &controls[type].Values}) {
      for (const ReportControl& c : *list) {
        if (c.BitOffset + std::uint64_t{c.Positions} * c.BitSize > lengths[type] * 8)
          __builtin_trap();
        if (c.UsageMin > c.UsageMax) __builtin_trap();
      }
    }
  }
  return 0;
}
