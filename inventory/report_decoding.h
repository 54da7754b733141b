// A report decoded into its controls, for both front ends and without a
// toolkit: which buttons are pressed, which array usages are present, and
// each value as its logical number, its physical number and unit.
//
// Works only through the HID class library's published HidP_* calls, looked
// up by name in the binding's module as Windows' hid.dll publishes them, so it
// is the same code on Windows. A library without one of them gives a Failure
// naming it.
//
//   Answer<ReportDecoder> decoder = ReportDecoder::For(queries, handle);
//   for (const DecodedField& f : decoder.value->Decode(report)) ...
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "inventory/device_queries.h"
#include "platform/win32/win32.h"

enum class DecodedKind { Button, Value, Array };

// The state a value's bits are in.
enum class ValueState {
  Valid,       // inside the logical extent
  Null,        // outside it, and the control declares a null state
  OutOfRange,  // outside it, with no null state
};

// One value: its logical number, the state that puts it in and, when valid,
// its physical number.
struct DecodedValue {
  std::int64_t Logical = 0;  // signed when the logical minimum is negative, else unsigned
  ValueState State = ValueState::Valid;
  std::optional<double> Physical;
};

struct DecodedField {
  DecodedKind Kind = DecodedKind::Value;
  UCHAR ReportId = 0;
  USHORT LinkCollection = 0;
  USAGE UsagePage = 0;
  // Value: its usage. Button and Array: 0; the usages pressed or present are
  // in Usages, each with its page (one field gathers a page's buttons, or a
  // page's array items, of one link collection).
  USAGE Usage = 0;
  std::vector<USAGE_AND_PAGE> Usages;
  // Values only.
  // Signed when the logical minimum is negative, else unsigned (up to 32 bits).
  std::int64_t LogicalValue = 0;
  ValueState State = ValueState::Valid;
  // The logical value mapped onto the physical extent (the logical one where
  // the descriptor gives none) and multiplied by ten to the unit exponent;
  // empty unless State is Valid.
  std::optional<double> PhysicalValue;
  std::string Unit;  // "cm", "deg", "cm/s", "cm^2*g/s^2"...; empty: none
  // A value array (one usage over several positions): every element in
  // report order, the first of them also above. Empty for a single value.
  std::vector<DecodedValue> Elements;
};

class ReportDecoder {
 public:
  // Asks the library for the device's preparsed data and the controls of
  // reports of this type.
  static Answer<ReportDecoder> For(const DeviceQueries& queries, HANDLE handle,
                                   HIDP_REPORT_TYPE type = HidP_Input);

  ReportDecoder(ReportDecoder&& other) noexcept;
  ReportDecoder& operator=(ReportDecoder&& other) noexcept;
  ReportDecoder(const ReportDecoder&) = delete;
  ReportDecoder& operator=(const ReportDecoder&) = delete;
  ~ReportDecoder();  // frees the preparsed data

  // The byte length of a report of this type, ID byte included.
  ULONG ReportLength() const { return length_; }

  // Decodes one report, ID byte first. A shorter report (one of several
  // report IDs, as hidraw gives it) is read as if padded with zeros to
  // ReportLength(); bytes past it are ignored. Controls of other report IDs
  // are left out: a report the device does not describe gives no fields.
  std::vector<DecodedField> Decode(std::span<const std::uint8_t> report) const;

 private:
  struct Calls {
    PHidP_GetUsages GetUsages = nullptr;
    PHidP_GetUsageValue GetUsageValue = nullptr;
    PHidP_GetUsageValueArray GetUsageValueArray = nullptr;
  };
  ReportDecoder() = default;
  void DecodeButtons(std::vector<char>& report, std::vector<DecodedField>& out) const;
  void DecodeValues(std::vector<char>& report, std::vector<DecodedField>& out) const;
  std::vector<DecodedValue> ArrayElements(const HIDP_VALUE_CAPS& caps,
                                          std::vector<char>& report) const;

  PHidD_FreePreparsedData free_ = nullptr;
  PHIDP_PREPARSED_DATA preparsed_ = nullptr;
  HIDP_REPORT_TYPE type_ = HidP_Input;
  ULONG length_ = 0;
  Calls calls_;
  std::vector<HIDP_BUTTON_CAPS> buttons_;
  std::vector<HIDP_VALUE_CAPS> values_;
};

// The text of a HID unit (the Unit item's data): each base unit of its
// system with its exponent, those below zero after a slash ("cm/s"). Empty
// for no unit, and for a vendor-defined or reserved system.
std::string UnitText(ULONG unit);

// A unit exponent as the Unit Exponent item gives it: its low four bits,
// signed (8 to 15 are -8 to -1).
int UnitExponent(ULONG unitsExp);
