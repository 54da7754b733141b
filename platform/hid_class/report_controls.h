// The controls of a device's reports as the HidP_* calls see them: one entry
// per button or value capability, with where its bits lie in a report.
//
// Built once per preparsed data from the descriptor's fields. As Windows does,
// constant fields (padding) have no capability, nor have fields of no bits.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/report_descriptor/report_fields.h"
#include "platform/win32/win32.h"

struct ReportControl {
  bool IsButton = false;  // an array item, or a variable field of 1-bit data
  bool IsArray = false;
  bool IsRange = false;
  bool IsAbsolute = true;
  bool HasNull = false;
  UCHAR ReportId = 0;
  USHORT BitField = 0;
  USHORT LinkCollection = 0;
  USAGE LinkUsagePage = 0;
  USAGE LinkUsage = 0;
  USAGE UsagePage = 0;
  USAGE UsageMin = 0;
  USAGE UsageMax = 0;
  USHORT DataIndexMin = 0;
  std::uint32_t BitOffset = 0;  // of the first position, ID byte included
  std::uint32_t BitSize = 0;
  // Positions in the report: an array's count, each holding an index; for a
  // variable field, one per usage of a range, or all those a single usage
  // takes (a value array, or a button repeated).
  std::uint32_t Positions = 0;
  std::uint32_t ArrayIndexBase = 0;  // arrays: index of UsageMin among the array's usages
  std::int64_t LogicalMin = 0, LogicalMax = 0, PhysicalMin = 0, PhysicalMax = 0;
  ULONG Units = 0, UnitsExp = 0;

  bool Covers(USAGE usage) const { return usage >= UsageMin && usage <= UsageMax; }
  HIDP_BUTTON_CAPS ButtonCaps() const;
  HIDP_VALUE_CAPS ValueCaps() const;
};

struct ReportControls {
  std::vector<ReportControl> Buttons;
  std::vector<ReportControl> Values;
  USHORT DataIndices = 0;
};

using ReportControlsByType = std::array<ReportControls, 3>;  // by HIDP_REPORT_TYPE

ReportControlsByType BuildReportControls(const ReportLayout& layout);

// `count` bits (at most 32 are kept) from bit `position` of the report,
// least significant first; bits past its end read as 0.
std::uint32_t ReadReportBits(std::span<const std::uint8_t> report, std::uint64_t position,
                             std::uint32_t count);

// A value's bits as a number: sign-extended when its logical minimum is
// negative.
std::int64_t LogicalValue(const ReportControl& control, std::uint32_t bits);
