// The HID parsing library's report decoding: capabilities, buttons and values
// read from a report as Windows hands it (report-ID byte first, 0 when the
// device uses no IDs, the full length HidP_GetCaps gives for its type).
//
// Checks come in Windows' order: the preparsed data, the report type, the
// report's length, then the usage: not among the controls of that report
// type at all (USAGE_NOT_FOUND), or only in reports of other IDs
// (INCOMPATIBLE_REPORT_ID). A null pointer where the call writes its answer
// is a buffer too small to hold it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/hid_class/hid_exports.h"
#include "platform/hid_class/preparsed_data.h"
#include "platform/hid_class/report_controls.h"

namespace {

// The report type the caller passed, if it is one of the three. A caller can
// pass any number there, and reading a number outside the enumeration's
// values as the enumeration is undefined: its bytes are read as an integer
// and checked before they are taken as a type.
std::optional<HIDP_REPORT_TYPE> KnownType(const HIDP_REPORT_TYPE& passed) {
  std::underlying_type_t<HIDP_REPORT_TYPE> number{};
  static_assert(sizeof number == sizeof passed);
  std::memcpy(&number, &passed, sizeof number);
  if (number != HidP_Input && number != HidP_Output && number != HidP_Feature) return std::nullopt;
  return static_cast<HIDP_REPORT_TYPE>(number);
}

USHORT ByteLength(const ReportDescriptorSummary& summary, HIDP_REPORT_TYPE type) {
  switch (type) {
    case HidP_Input:
      return summary.InputReportByteLength;
    case HidP_Output:
      return summary.OutputReportByteLength;
    default:
      return summary.FeatureReportByteLength;
  }
}

// The preparsed data, type and report checked; `status` says why not.
struct ReportCall {
  std::shared_ptr<const _HIDP_PREPARSED_DATA> data;
  const ReportControls* controls = nullptr;
  std::span<const std::uint8_t> report;
  NTSTATUS status = HIDP_STATUS_SUCCESS;

  ReportCall(PHIDP_PREPARSED_DATA preparsed, const HIDP_REPORT_TYPE& passedType, const CHAR* bytes,
             ULONG length)
      : data(FindPreparsedData(preparsed)) {
    const std::optional<HIDP_REPORT_TYPE> type = KnownType(passedType);
    if (data == nullptr) {
      status = HIDP_STATUS_INVALID_PREPARSED_DATA;
    } else if (!type) {
      status = HIDP_STATUS_INVALID_REPORT_TYPE;
    } else if (bytes == nullptr || length == 0 || length != ByteLength(data->summary, *type)) {
      status = HIDP_STATUS_INVALID_REPORT_LENGTH;
    } else {
      controls = &data->controls[*type];
      report = std::span(reinterpret_cast<const std::uint8_t*>(bytes), length);
    }
  }
  std::uint8_t ReportId() const { return report[0]; }
};

bool InCollection(const ReportControl& control, USHORT linkCollection) {
  return linkCollection == 0 || control.LinkCollection == linkCollection;
}

// Of the controls that match, those in this report; the status when none is.
template <typename Matches>
NTSTATUS Select(const std::vector<ReportControl>& controls, std::uint8_t reportId, Matches matches,
                std::vector<const ReportControl*>& selected) {
  bool found = false;
  for (const ReportControl& control : controls) {
    if (!matches(control)) continue;
    found = true;
    if (control.ReportId == reportId) selected.push_back(&control);
  }
  if (!found) return HIDP_STATUS_USAGE_NOT_FOUND;
  return selected.empty() ? HIDP_STATUS_INCOMPATIBLE_REPORT_ID : HIDP_STATUS_SUCCESS;
}

// The usages a button control has ON in the report. A variable button is ON
// when its bit is set; an array position names a usage by its index, and an
// index outside the logical extent, or one naming usage 0 (no usage on any
// page), names none.
void PressedUsages(const ReportControl& c, std::span<const std::uint8_t> report,
                   std::vector<USAGE_AND_PAGE>& out) {
  for (std::uint32_t i = 0; i < c.Positions; ++i) {
    const std::uint64_t position = c.BitOffset + std::uint64_t{i} * c.BitSize;
    const std::uint32_t bits = ReadReportBits(report, position, c.BitSize);
    if (!c.IsArray) {
      if (bits == 0) continue;
      const USAGE usage = c.IsRange ? static_cast<USAGE>(c.UsageMin + i) : c.UsageMin;
      out.push_back({usage, c.UsagePage});
      if (!c.IsRange) return;  // a usage repeated over positions is ON once
      continue;
    }
    const std::int64_t value = LogicalValue(c, bits);
    if (value < c.LogicalMin || value > c.LogicalMax) continue;
    const std::int64_t index = value - c.LogicalMin - c.ArrayIndexBase;
    if (index < 0 || index > c.UsageMax - c.UsageMin) continue;
    const auto usage = static_cast<USAGE>(c.UsageMin + index);
    if (usage != 0) out.push_back({usage, c.UsagePage});
  }
}

template <typename Matches>
NTSTATUS CollectUsages(const ReportCall& call, Matches matches, std::vector<USAGE_AND_PAGE>& on) {
  std::vector<const ReportControl*> selected;
  const NTSTATUS status = Select(call.controls->Buttons, call.ReportId(), matches, selected);
  if (status != HIDP_STATUS_SUCCESS) return status;
  for (const ReportControl* control : selected) PressedUsages(*control, call.report, on);
  return HIDP_STATUS_SUCCESS;
}

// Copies what fits; the length becomes how many there are.
template <typename T, typename Convert>
NTSTATUS HandOut(const std::vector<USAGE_AND_PAGE>& on, T* list, ULONG* length, Convert convert) {
  const ULONG room = list != nullptr ? *length : 0;
  for (ULONG i = 0; i < std::min<ULONG>(room, static_cast<ULONG>(on.size())); ++i)
    list[i] = convert(on[i]);
  *length = static_cast<ULONG>(on.size());
  return on.size() > room ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}

// The value control for a usage in this report, and the bit where the
// usage's first position starts.
NTSTATUS FindValue(const ReportCall& call, USAGE page, USHORT linkCollection, USAGE usage,
                   const ReportControl*& found, std::uint64_t& position) {
  std::vector<const ReportControl*> selected;
  const NTSTATUS status = Select(
      call.controls->Values, call.ReportId(),
      [&](const ReportControl& c) {
        return c.UsagePage == page && InCollection(c, linkCollection) && c.Covers(usage);
      },
      selected);
  if (status != HIDP_STATUS_SUCCESS) return status;
  found = selected.front();
  position = found->BitOffset + std::uint64_t{static_cast<USAGE>(usage - found->UsageMin)} *
                                    (found->IsRange ? found->BitSize : 0);
  return HIDP_STATUS_SUCCESS;
}

template <typename Caps, typename Convert>
NTSTATUS GetCaps(const HIDP_REPORT_TYPE& passedType, Caps* caps, PUSHORT length,
                 PHIDP_PREPARSED_DATA preparsed, bool buttons, Convert convert) {
  const auto data = FindPreparsedData(preparsed);
  if (data == nullptr) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  const std::optional<HIDP_REPORT_TYPE> type = KnownType(passedType);
  if (!type) return HIDP_STATUS_INVALID_REPORT_TYPE;
  if (length == nullptr) return HIDP_STATUS_BUFFER_TOO_SMALL;
  const auto& controls = buttons ? data->controls[*type].Buttons : data->controls[*type].Values;
  const std::size_t room = caps != nullptr ? *length : 0;
  const std::size_t given = std::min(room, controls.size());
  for (std::size_t i = 0; i < given; ++i) caps[i] = convert(controls[i]);
  *length = static_cast<USHORT>(given);
  if (controls.empty()) return HIDP_STATUS_USAGE_NOT_FOUND;
  return given < controls.size() ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}

}  // namespace

extern "C" {

NTSTATUS WINAPI HidP_GetButtonCaps(HIDP_REPORT_TYPE ReportType, PHIDP_BUTTON_CAPS ButtonCaps,
                                   PUSHORT ButtonCapsLength, PHIDP_PREPARSED_DATA PreparsedData) {
  return GetCaps(ReportType, ButtonCaps, ButtonCapsLength, PreparsedData, true,
                 [](const ReportControl& c) { return c.ButtonCaps(); });
}

NTSTATUS WINAPI HidP_GetValueCaps(HIDP_REPORT_TYPE ReportType, PHIDP_VALUE_CAPS ValueCaps,
                                  PUSHORT ValueCapsLength, PHIDP_PREPARSED_DATA PreparsedData) {
  return GetCaps(ReportType, ValueCaps, ValueCapsLength, PreparsedData, false,
                 [](const ReportControl& c) { return c.ValueCaps(); });
}

NTSTATUS WINAPI HidP_GetUsages(HIDP_REPORT_TYPE ReportType, USAGE UsagePage, USHORT LinkCollection,
                               PUSAGE UsageList, PULONG UsageLength,
                               PHIDP_PREPARSED_DATA PreparsedData, PCHAR Report,
                               ULONG ReportLength) {
  const ReportCall call(PreparsedData, ReportType, Report, ReportLength);
  if (call.status != HIDP_STATUS_SUCCESS) return call.status;
  if (UsageLength == nullptr) return HIDP_STATUS_BUFFER_TOO_SMALL;
  std::vector<USAGE_AND_PAGE> on;
  const NTSTATUS status = CollectUsages(
      call,
      [&](const ReportControl& c) {
        return c.UsagePage == UsagePage && InCollection(c, LinkCollection);
      },
      on);
  if (status != HIDP_STATUS_SUCCESS) return status;
  return HandOut(on, UsageList, UsageLength, [](const USAGE_AND_PAGE& u) { return u.Usage; });
}

NTSTATUS WINAPI HidP_GetUsagesEx(HIDP_REPORT_TYPE ReportType, USHORT LinkCollection,
                                 PUSAGE_AND_PAGE ButtonList, ULONG* UsageLength,
                                 PHIDP_PREPARSED_DATA PreparsedData, PCHAR Report,
                                 ULONG ReportLength) {
  const ReportCall call(PreparsedData, ReportType, Report, ReportLength);
  if (call.status != HIDP_STATUS_SUCCESS) return call.status;
  if (UsageLength == nullptr) return HIDP_STATUS_BUFFER_TOO_SMALL;
  std::vector<USAGE_AND_PAGE> on;
  const NTSTATUS status = CollectUsages(
      call, [&](const ReportControl& c) { return InCollection(c, LinkCollection); }, on);
  if (status != HIDP_STATUS_SUCCESS) return status;
  return HandOut(on, ButtonList, UsageLength, [](const USAGE_AND_PAGE& u) { return u; });
}

// The value's bits as they are, neither signed nor scaled; of a value array,
// the first (HidP_GetUsageValueArray gives them all).
NTSTATUS WINAPI HidP_GetUsageValue(HIDP_REPORT_TYPE ReportType, USAGE UsagePage,
                                   USHORT LinkCollection, USAGE Usage, PULONG UsageValue,
                                   PHIDP_PREPARSED_DATA PreparsedData, PCHAR Report,
                                   ULONG ReportLength) {
  const ReportCall call(PreparsedData, ReportType, Report, ReportLength);
  if (call.status != HIDP_STATUS_SUCCESS) return call.status;
  const ReportControl* control = nullptr;
  std::uint64_t position = 0;
  const NTSTATUS status = FindValue(call, UsagePage, LinkCollection, Usage, control, position);
  if (status != HIDP_STATUS_SUCCESS) return status;
  if (UsageValue == nullptr) return HIDP_STATUS_BUFFER_TOO_SMALL;
  *UsageValue = ReadReportBits(call.report, position, control->BitSize);
  return HIDP_STATUS_SUCCESS;
}

// The logical value mapped linearly from the logical onto the physical
// extent, truncated toward zero; the unit exponent is not applied.
NTSTATUS WINAPI HidP_GetScaledUsageValue(HIDP_REPORT_TYPE ReportType, USAGE UsagePage,
                                         USHORT LinkCollection, USAGE Usage, PLONG UsageValue,
                                         PHIDP_PREPARSED_DATA PreparsedData, PCHAR Report,
                                         ULONG ReportLength) {
  const ReportCall call(PreparsedData, ReportType, Report, ReportLength);
  if (call.status != HIDP_STATUS_SUCCESS) return call.status;
  const ReportControl* c = nullptr;
  std::uint64_t position = 0;
  const NTSTATUS status = FindValue(call, UsagePage, LinkCollection, Usage, c, position);
  if (status != HIDP_STATUS_SUCCESS) return status;
  if (UsageValue == nullptr) return HIDP_STATUS_BUFFER_TOO_SMALL;
  if (c->LogicalMin >= c->LogicalMax || c->PhysicalMin > c->PhysicalMax)
    return HIDP_STATUS_BAD_LOG_PHY_VALUES;
  const std::int64_t logical = LogicalValue(*c, ReadReportBits(call.report, position, c->BitSize));
  if (logical < c->LogicalMin || logical > c->LogicalMax)
    return c->HasNull ? HIDP_STATUS_NULL : HIDP_STATUS_VALUE_OUT_OF_RANGE;
  // Each difference fits in 33 bits, so the product fits in 128.
  const __int128 scaled = c->PhysicalMin + __int128{logical - c->LogicalMin} *
                                               (c->PhysicalMax - c->PhysicalMin) /
                                               (c->LogicalMax - c->LogicalMin);
  if (scaled < INT32_MIN || scaled > INT32_MAX) return HIDP_STATUS_VALUE_OUT_OF_RANGE;
  *UsageValue = static_cast<LONG>(scaled);
  return HIDP_STATUS_SUCCESS;
}

// Every element of a value array (one usage over several positions), packed
// as the report holds them: element i at bits i * BitSize of the buffer,
// least significant first, the last byte's unused bits 0. A usage of a
// single position, or one of a range, is no array; the buffer must hold
// ReportCount × BitSize bits.
NTSTATUS WINAPI HidP_GetUsageValueArray(HIDP_REPORT_TYPE ReportType, USAGE UsagePage,
                                        USHORT LinkCollection, USAGE Usage, PCHAR UsageValue,
                                        USHORT UsageValueByteLength,
                                        PHIDP_PREPARSED_DATA PreparsedData, PCHAR Report,
                                        ULONG ReportLength) {
  const ReportCall call(PreparsedData, ReportType, Report, ReportLength);
  if (call.status != HIDP_STATUS_SUCCESS) return call.status;
  const ReportControl* c = nullptr;
  std::uint64_t position = 0;
  const NTSTATUS status = FindValue(call, UsagePage, LinkCollection, Usage, c, position);
  if (status != HIDP_STATUS_SUCCESS) return status;
  if (UsageValue == nullptr) return HIDP_STATUS_BUFFER_TOO_SMALL;
  if (c->IsRange || c->Positions < 2) return HIDP_STATUS_NOT_VALUE_ARRAY;
  const std::uint64_t bits = std::uint64_t{c->Positions} * c->BitSize;
  const std::uint64_t bytes = (bits + 7) / 8;
  if (UsageValueByteLength < bytes) return HIDP_STATUS_BUFFER_TOO_SMALL;
  auto* out = reinterpret_cast<std::uint8_t*>(UsageValue);
  std::fill_n(out, bytes, std::uint8_t{0});
  // A byte at a time: the elements lie back to back, whatever their size.
  for (std::uint64_t bit = 0; bit < bits; bit += 8) {
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(8, bits - bit));
    out[bit / 8] = static_cast<std::uint8_t>(ReadReportBits(call.report, position + bit, count));
  }
  return HIDP_STATUS_SUCCESS;
}

}  // extern "C"
