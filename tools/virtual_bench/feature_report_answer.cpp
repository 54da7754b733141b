/*
 * Tries three sources in turn; among recorded answers sharing an ID the first in the list wins,
 * and empty ones are skipped.
 */
#include "tools/virtual_bench/feature_report_answer.h"

namespace vbench {

std::vector<std::uint8_t> FeatureReportAnswer(
    const DeviceDescription& device, std::uint8_t reportId,
    std::optional<std::vector<std::uint8_t>> lastReceived) {
  if (lastReceived) return std::move(*lastReceived);
  for (const auto& answer : device.featureReportAnswers)
    if (!answer.empty() && answer[0] == reportId) return answer;
  return {reportId};
}

}  // namespace vbench
