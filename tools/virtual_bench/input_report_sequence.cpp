/*
 * Steps through a device's scripted reports by due time and answers requests for a single report.
 * Start sets the first due time, NextDue tells the caller when to come back, and TakeDue hands out
 * one report and schedules the next. Both classes refer to the device description without copying
 * its reports, so it must outlive them.
 */
#include "tools/virtual_bench/input_report_sequence.h"

#include <chrono>

namespace vbench {
namespace {

std::chrono::microseconds DelayOf(const InputReport& report) {
  return std::chrono::milliseconds(report.delayMs) + std::chrono::microseconds(report.delayUs);
}

}  // namespace

InputReportSequence::InputReportSequence(const DeviceDescription& device)
    : reports_(device.inputReports), loop_(device.loopInputReports) {}

void InputReportSequence::Start(SequenceClock::time_point now) {
  running_ = !reports_.empty();
  next_ = 0;
  if (running_) due_ = now + DelayOf(reports_[0]);
}

void InputReportSequence::Stop() {
  running_ = false;
}

std::optional<SequenceClock::time_point> InputReportSequence::NextDue() const {
  if (!running_) return std::nullopt;
  return due_;
}

const InputReport* InputReportSequence::TakeDue(SequenceClock::time_point now) {
  if (!running_ || now < due_) return nullptr;
  const InputReport* report = &reports_[next_];
  ++next_;
  if (next_ == reports_.size()) {
    next_ = 0;
    running_ = loop_;
  }
  // Counts from the old due time, not from now: with reports due at 10, 20 and 30 ms, a first call
  // at 35 ms leaves two more to take at once.
  if (running_) due_ += DelayOf(reports_[next_]);
  return report;
}

InputReportAnswers::InputReportAnswers(const DeviceDescription& device) : device_(device) {}

std::uint8_t InputReportAnswers::IdOf(const std::vector<std::uint8_t>& bytes) const {
  // With numbered reports, bytes must not be empty.
  return device_.numberedInputReports ? bytes[0] : 0;
}

void InputReportAnswers::Sent(const InputReport& report) {
  // Keeps the address, so the report must stay in place while answers are wanted.
  last_[IdOf(report.bytes)] = &report;
}

std::optional<std::vector<std::uint8_t>> InputReportAnswers::Answer(std::uint8_t reportId) const {
  const InputReport* found = nullptr;
  if (const auto last = last_.find(reportId); last != last_.end()) {
    found = last->second;
  } else {
    for (const InputReport& report : device_.inputReports) {
      if (IdOf(report.bytes) == reportId) {
        found = &report;
        break;
      }
    }
  }
  if (found == nullptr) return std::nullopt;
  std::vector<std::uint8_t> answer;
  if (!device_.numberedInputReports) answer.push_back(0);
  answer.insert(answer.end(), found->bytes.begin(), found->bytes.end());
  return answer;
}

}  // namespace vbench
