// A report's bytes as the device sent them, from the buffer the HID class
// library hands (HidD_GetFeature, HidD_GetInputReport, ReadFile), which always
// begins with a report ID byte: 0 for a device that numbers none of its
// reports, a byte that device never sent. No report may have the ID 0, so a
// 0 there can only be that placeholder. Everything a person or a script
// reads shows the report this way (the ID first only when the device numbers
// its reports), with the report ID given apart; the buffer stays the
// library's, for the calls that decode it.
#pragma once

#include <cstdint>
#include <span>

std::span<const std::uint8_t> BytesAsSent(std::span<const std::uint8_t> buffer);

// The report ID in the buffer: 0 when the device numbers no reports.
std::uint8_t ReportIdOf(std::span<const std::uint8_t> buffer);
