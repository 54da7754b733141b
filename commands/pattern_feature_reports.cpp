/*
 * Builds one of two fixed test reports, sends it to the current device and puts the outcome in the
 * status line. A missing slot, a missing entry point and a refused report all end in the same
 * failure text.
 */
#include "commands/pattern_feature_reports.h"

#include <algorithm>

#include "hid/hid_library.h"
#include "inventory/device_slots.h"

namespace {

constexpr const char* SentText = " запроc прошел ";  // the "c" is Latin, as it always was
constexpr const char* NotSentText = " ЗАПРОС НЕ ПРОШЕЛ !!! ";

constexpr std::array<BYTE, 8> Pattern55 = {0x00, 0x55, 0x00, 0x00, 0x54, 0x55, 0x56, 0x57};
constexpr std::array<BYTE, 8> PatternAA = {0x00, 0xAA, 0x00, 0x00, 0xF4, 0xF5, 0xF6, 0xF7};

bool Send(TestFeatureReport& report) {
  // Selecting a column checks nothing, so CurrentDevice can be -1 (column 0) or past the last
  // slot; this must come before DeviceHandles is indexed.
  if (CurrentDevice < 0 || CurrentDevice >= MaxDeviceSlots) return false;
  if (HidLibrary.HidD_SetFeature == nullptr) return false;
  return HidLibrary.HidD_SetFeature(DeviceHandles[CurrentDevice], report.data(),
                                    TestFeatureReportSentLength) != FALSE;
}

}  // namespace

TestFeatureReport BuildTestFeatureReport(TestPattern pattern) {
  TestFeatureReport report{};
  const auto& bytes = pattern == TestPattern::Send55 ? Pattern55 : PatternAA;
  std::copy(bytes.begin(), bytes.end(), report.begin());
  return report;
}

void SendTestFeatureReport(OperatorView& view, TestPattern pattern) {
  TestFeatureReport report = BuildTestFeatureReport(pattern);
  view.SetStatusText(Send(report) ? SentText : NotSentText);
}
