// The two test feature reports the send commands deliver to the current
// device.
#pragma once

#include <array>
#include <cstddef>

#include "inventory/operator_view.h"
#include "platform/win32/win32.h"

enum class TestPattern {
  Send55,  // "Send 0x55": 00 55 00 00 54 55 56 57
  SendAA,  // "Send 0xAA": 00 AA 00 00 F4 F5 F6 F7
};

// The report buffer is larger than what is sent; only the first
// TestFeatureReportSentLength bytes reach the device, whatever feature length
// the device declares.
inline constexpr std::size_t TestFeatureReportSize = 372;
inline constexpr ULONG TestFeatureReportSentLength = 256;

using TestFeatureReport = std::array<BYTE, TestFeatureReportSize>;

// A fresh report: the pattern in bytes 0-7, every other byte zero.
TestFeatureReport BuildTestFeatureReport(TestPattern pattern);

// Sends the pattern's report to the device in slot CurrentDevice with
// HidD_SetFeature and says in the status line whether it went through. With
// no such slot, or no HidD_SetFeature in the library, it fails without a call.
void SendTestFeatureReport(OperatorView& view, TestPattern pattern);
