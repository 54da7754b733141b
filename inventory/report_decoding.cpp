/*
 * Turns raw HID reports into fields with usages, logical and physical values and units.
 * ReportDecoder::For resolves the parser's entry points, fetches the device's preparsed data and
 * copies its button and value capabilities for one report type. Decode then pads or cuts a report
 * to that type's length and walks those capabilities, buttons first and values second, asking the
 * parser for the contents. The decoder owns the preparsed data, which each parser call needs, and
 * frees it when it is destroyed or assigned over.
 */
#include "inventory/report_decoding.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr const char* DecoderMessage = "the device's reports cannot be decoded";
// A prefix: For appends the name of the first entry point it did not find.
constexpr const char* NoEntryPoint = "the HID class library lacks ";

// Null stands for a missing module as well as a missing name, so For needs one test for both.
template <typename Fn>
Fn Resolve(HMODULE module, const char* name) {
  return module != nullptr ? EntryPointAs<Fn>(GetProcAddress(module, name)) : nullptr;
}

// This and the two selectors below treat a type that is neither input nor output as feature.
ULONG LengthOf(const HIDP_CAPS& caps, HIDP_REPORT_TYPE type) {
  switch (type) {
    case HidP_Input:
      return caps.InputReportByteLength;
    case HidP_Output:
      return caps.OutputReportByteLength;
    default:
      return caps.FeatureReportByteLength;
  }
}

USHORT ButtonCapsOf(const HIDP_CAPS& caps, HIDP_REPORT_TYPE type) {
  switch (type) {
    case HidP_Input:
      return caps.NumberInputButtonCaps;
    case HidP_Output:
      return caps.NumberOutputButtonCaps;
    default:
      return caps.NumberFeatureButtonCaps;
  }
}

USHORT ValueCapsOf(const HIDP_CAPS& caps, HIDP_REPORT_TYPE type) {
  switch (type) {
    case HidP_Input:
      return caps.NumberInputValueCaps;
    case HidP_Output:
      return caps.NumberOutputValueCaps;
    default:
      return caps.NumberFeatureValueCaps;
  }
}

// Bit 1 of a HID main item is set for a variable, where each usage has its own bit, and clear for
// an array, whose fields carry the indexes of the active usages.
bool IsArray(const HIDP_BUTTON_CAPS& caps) {
  return (caps.BitField & 0x02) == 0;
}

// IsRange tells which union member is valid. A single usage counts as a range whose minimum and
// maximum are equal, so callers compare both forms alike.
USAGE MinUsage(const HIDP_BUTTON_CAPS& c) {
  return c.IsRange ? c.Range.UsageMin : c.NotRange.Usage;
}
USAGE MaxUsage(const HIDP_BUTTON_CAPS& c) {
  return c.IsRange ? c.Range.UsageMax : c.NotRange.Usage;
}

// A value's bits as a number, as Windows' parser takes them: signed when the
// logical minimum is negative, else unsigned, so that a 32-bit field with a
// minimum of 0 reads 0xFFFFFFFF as 4294967295 (above any maximum its LONG
// caps can give, so out of range), never as -1.
std::int64_t Logical(const HIDP_VALUE_CAPS& caps, ULONG bits) {
  // A zero BitSize leaves here too, because the sign shift below would be by -1.
  if (caps.LogicalMin >= 0 || caps.BitSize == 0) return bits;
  // Full width is handled apart, since shifting a 32-bit 1 by 32 is undefined.
  if (caps.BitSize >= 32) return static_cast<std::int32_t>(bits);
  const ULONG mask = (1u << caps.BitSize) - 1;
  const ULONG sign = 1u << (caps.BitSize - 1);
  // Flipping the sign bit and subtracting its weight extends the sign. With 8 bits, 0xFF becomes
  // 0x7F, and 127 - 128 = -1; 0x7F becomes 0xFF, and 255 - 128 = 127.
  return static_cast<std::int64_t>((bits & mask) ^ sign) - static_cast<std::int64_t>(sign);
}

// `count` bits (at most 32 kept) from bit `position` of packed bytes, least
// significant first.
ULONG PackedBits(const std::vector<char>& bytes, std::uint64_t position, std::uint32_t count) {
  ULONG value = 0;
  // The cap at 32 keeps the shift into value within its width.
  for (std::uint32_t i = 0; i < std::min(count, 32u); ++i) {
    const std::uint64_t bit = position + i;
    // Bits past the end of the buffer stay zero.
    if (bit / 8 >= bytes.size()) break;
    if ((static_cast<unsigned char>(bytes[bit / 8]) >> (bit % 8)) & 1u) value |= 1u << i;
  }
  return value;
}

double Physical(const HIDP_VALUE_CAPS& caps, std::int64_t logical);

// Checks the logical value against the logical limits, both inclusive. Only a value within them
// gets a physical one; outside them, HasNull decides whether the field means "no value" or is
// merely out of range.
DecodedValue Decoded(const HIDP_VALUE_CAPS& caps, ULONG bits) {
  DecodedValue value;
  value.Logical = Logical(caps, bits);
  if (value.Logical >= caps.LogicalMin && value.Logical <= caps.LogicalMax)
    value.Physical = Physical(caps, value.Logical);
  else
    value.State = caps.HasNull ? ValueState::Null : ValueState::OutOfRange;
  return value;
}

// Maps the logical range linearly onto the physical one, then scales by the power of ten in
// UnitsExp. With logical 0 to 255, physical 0 to 100 and exponent -1, a logical 51 gives 51 * 100
// / 255 = 20, then 2.0.
double Physical(const HIDP_VALUE_CAPS& caps, std::int64_t logical) {
  double low = caps.PhysicalMin, high = caps.PhysicalMax;
  // No physical extent: the logical one.
  if (caps.PhysicalMin == 0 && caps.PhysicalMax == 0) {
    low = caps.LogicalMin;
    high = caps.LogicalMax;
  }
  double value = static_cast<double>(logical);
  // An empty or reversed logical range would divide by zero or flip the scale, so the logical
  // value is then kept and only the exponent applies.
  if (caps.LogicalMax > caps.LogicalMin)
    value = low + (static_cast<double>(logical) - caps.LogicalMin) * (high - low) /
                      (static_cast<double>(caps.LogicalMax) - caps.LogicalMin);
  return value * std::pow(10.0, UnitExponent(caps.UnitsExp));
}

}  // namespace

// Reads the low four bits as a two's complement number from -8 to 7: 0x7 is 7, 0x8 is -8 and 0xE
// is 14 - 16 = -2. Higher bits are ignored, which lets UnitText pass a shifted unit without
// masking it.
int UnitExponent(ULONG unitsExp) {
  const int nibble = static_cast<int>(unitsExp & 0x0F);
  return nibble > 7 ? nibble - 16 : nibble;
}

// Builds a fraction from the unit's nibbles: the lowest picks the system, the next six are
// exponents of its base units. For 0xE111 the system is 1, length and mass have exponent 1 and
// time has 0xE = -2, which gives "cm*g/s^2".
std::string UnitText(ULONG unit) {
  // Base units per system (SI linear, SI rotation, English linear, English
  // rotation), in the order of the unit's nibbles after the system's.
  static constexpr const char* Bases[4][6] = {
      {"cm", "g", "s", "K", "A", "cd"},
      {"rad", "g", "s", "K", "A", "cd"},
      {"in", "slug", "s", "degF", "A", "cd"},
      {"deg", "slug", "s", "degF", "A", "cd"},
  };
  const ULONG system = unit & 0x0F;
  // No system, or one without a row in the table, gives an empty text.
  if (system < 1 || system > 4) return {};
  std::string above, below;
  int belowCount = 0;
  for (int i = 0; i < 6; ++i) {
    const int exponent = UnitExponent(unit >> (4 * (i + 1)));
    if (exponent == 0) continue;
    // Positive exponents go above the line and negative ones below it, written there without their
    // sign.
    std::string& side = exponent > 0 ? above : below;
    if (!side.empty()) side += '*';
    side += Bases[system - 1][i];
    if (std::abs(exponent) != 1) side += "^" + std::to_string(std::abs(exponent));
    if (exponent < 0) ++belowCount;
  }
  if (below.empty()) return above;
  // With negative exponents only, the numerator is 1: 0xF001 gives "1/s".
  if (above.empty()) above = "1";
  // Several factors below the line need brackets, as in "1/(cm*s)" for 0xF0F1.
  return above + "/" + (belowCount > 1 ? "(" + below + ")" : below);
}

// Checks every entry point before it acquires anything, so a library lacking one fails without
// touching the device. From the moment the preparsed data is fetched, the local decoder owns it,
// and each later failure return frees it through the destructor.
Answer<ReportDecoder> ReportDecoder::For(const DeviceQueries& queries, HANDLE handle,
                                         HIDP_REPORT_TYPE type) {
  const HidLibraryBinding& hid = queries.Library();
  const HMODULE module = hid.Module;
  const auto getButtonCaps = Resolve<PHidP_GetButtonCaps>(module, "HidP_GetButtonCaps");
  const auto getValueCaps = Resolve<PHidP_GetValueCaps>(module, "HidP_GetValueCaps");
  Calls calls;
  calls.GetUsages = Resolve<PHidP_GetUsages>(module, "HidP_GetUsages");
  calls.GetUsageValue = Resolve<PHidP_GetUsageValue>(module, "HidP_GetUsageValue");
  calls.GetUsageValueArray = Resolve<PHidP_GetUsageValueArray>(module, "HidP_GetUsageValueArray");
  auto freePreparsed = hid.HidD_FreePreparsedData != nullptr
                           ? hid.HidD_FreePreparsedData
                           : Resolve<PHidD_FreePreparsedData>(module, "HidD_FreePreparsedData");
  const std::pair<bool, const char*> needed[] = {
      {hid.HidD_GetPreparsedData != nullptr, "HidD_GetPreparsedData"},
      {hid.HidP_GetCaps != nullptr, "HidP_GetCaps"},
      {freePreparsed != nullptr, "HidD_FreePreparsedData"},
      {getButtonCaps != nullptr, "HidP_GetButtonCaps"},
      {getValueCaps != nullptr, "HidP_GetValueCaps"},
      {calls.GetUsages != nullptr, "HidP_GetUsages"},
      {calls.GetUsageValue != nullptr, "HidP_GetUsageValue"},
      {calls.GetUsageValueArray != nullptr, "HidP_GetUsageValueArray"},
  };
  for (const auto& [present, name] : needed)
    if (!present) return {std::nullopt, {DecoderMessage, NoEntryPoint + std::string(name)}};

  ReportDecoder decoder;
  // Set before the preparsed data is fetched, because the destructor frees nothing without it.
  decoder.free_ = freePreparsed;
  decoder.type_ = type;
  decoder.calls_ = calls;
  // Cleared so that a failing call that sets no error is not reported with an older one.
  SetLastError(0);
  if (!hid.HidD_GetPreparsedData(handle, &decoder.preparsed_)) {
    // Whatever a failed call left in the pointer must not reach the destructor's free.
    decoder.preparsed_ = nullptr;
    return {std::nullopt, queries.FailureForLastError(DecoderMessage)};
  }
  HIDP_CAPS caps{};
  if (hid.HidP_GetCaps(decoder.preparsed_, &caps) != HIDP_STATUS_SUCCESS)
    return {std::nullopt, {DecoderMessage, "HidP_GetCaps failed"}};
  decoder.length_ = LengthOf(caps, type);
  if (decoder.length_ == 0)
    return {std::nullopt, {DecoderMessage, "the device describes no report of this type"}};

  // The count goes in as the room in the vector and comes back as the number of entries filled,
  // hence a resize before and after the call. With no controls of this kind the call is skipped.
  USHORT count = ButtonCapsOf(caps, type);
  decoder.buttons_.resize(count);
  if (count != 0 && getButtonCaps(type, decoder.buttons_.data(), &count, decoder.preparsed_) !=
                        HIDP_STATUS_SUCCESS)
    return {std::nullopt, {DecoderMessage, "HidP_GetButtonCaps failed"}};
  decoder.buttons_.resize(count);
  count = ValueCapsOf(caps, type);
  decoder.values_.resize(count);
  if (count != 0 &&
      getValueCaps(type, decoder.values_.data(), &count, decoder.preparsed_) != HIDP_STATUS_SUCCESS)
    return {std::nullopt, {DecoderMessage, "HidP_GetValueCaps failed"}};
  decoder.values_.resize(count);
  // The move hands the preparsed data to the answer; the local decoder is left with null and frees
  // nothing.
  return {std::move(decoder), {}};
}

ReportDecoder::ReportDecoder(ReportDecoder&& other) noexcept {
  *this = std::move(other);
}

ReportDecoder& ReportDecoder::operator=(ReportDecoder&& other) noexcept {
  // Without this test a self-move would free the preparsed data and go on holding the dangling
  // pointer.
  if (this == &other) return *this;
  // The data held so far is freed with its own function before both are replaced.
  if (preparsed_ != nullptr && free_ != nullptr) free_(preparsed_);
  free_ = std::exchange(other.free_, nullptr);
  // Nulling the source leaves one owner, so the data is freed once.
  preparsed_ = std::exchange(other.preparsed_, nullptr);
  type_ = other.type_;
  length_ = other.length_;
  calls_ = other.calls_;
  buttons_ = std::move(other.buttons_);
  values_ = std::move(other.values_);
  return *this;
}

ReportDecoder::~ReportDecoder() {
  if (preparsed_ != nullptr && free_ != nullptr) free_(preparsed_);
}

std::vector<DecodedField> ReportDecoder::Decode(std::span<const std::uint8_t> report) const {
  std::vector<DecodedField> fields;
  // The decoding steps read byte 0 as the report ID, so there must be at least one byte in the
  // report and in the padded copy.
  if (report.empty() || length_ == 0) return fields;
  // The calls take the report as the full length of its type, writable.
  std::vector<char> bytes(length_, 0);
  // A short report keeps zeros at its end and a long one loses its excess.
  std::copy_n(report.begin(), std::min<std::size_t>(report.size(), length_), bytes.begin());
  DecodeButtons(bytes, fields);
  DecodeValues(bytes, fields);
  return fields;
}

// One field per page, link collection and kind (buttons or array items) in
// this report; a usage goes to the first control that can hold it, a button
// before an array item.
void ReportDecoder::DecodeButtons(std::vector<char>& report, std::vector<DecodedField>& out) const {
  const auto reportId = static_cast<UCHAR>(report[0]);
  const std::size_t first = out.size();
  // Finds or adds the field for a control. Only fields from this call are searched, so those
  // already in the output stay untouched. The reference lasts until the next push_back, so use it
  // at once.
  auto fieldFor = [&](const HIDP_BUTTON_CAPS& caps) -> DecodedField& {
    const DecodedKind kind = IsArray(caps) ? DecodedKind::Array : DecodedKind::Button;
    for (std::size_t i = first; i < out.size(); ++i)
      if (out[i].Kind == kind && out[i].UsagePage == caps.UsagePage &&
          out[i].LinkCollection == caps.LinkCollection)
        return out[i];
    DecodedField field;
    field.Kind = kind;
    field.ReportId = reportId;
    field.LinkCollection = caps.LinkCollection;
    field.UsagePage = caps.UsagePage;
    out.push_back(field);
    return out.back();
  };
  std::vector<USAGE> pages;
  for (const HIDP_BUTTON_CAPS& caps : buttons_) {
    if (caps.ReportID != reportId) continue;
    // Made before any usage is known, so a control with nothing pressed still appears, with an
    // empty usage list.
    fieldFor(caps);
    if (std::find(pages.begin(), pages.end(), caps.UsagePage) == pages.end())
      pages.push_back(caps.UsagePage);
  }
  for (const USAGE page : pages) {
    // Room for 64 usages to start with; after each "too small" it grows at least fourfold, to 256,
    // 1024 and 4096 over the four attempts.
    std::vector<USAGE> usages(64);
    ULONG length = 0;
    NTSTATUS status = HIDP_STATUS_BUFFER_TOO_SMALL;
    for (int attempt = 0; attempt < 4 && status == HIDP_STATUS_BUFFER_TOO_SMALL; ++attempt) {
      length = static_cast<ULONG>(usages.size());
      // Link collection 0 asks for the whole report, so one call per page covers all collections;
      // the loop below finds the control each usage belongs to.
      status = calls_.GetUsages(type_, page, 0, usages.data(), &length, preparsed_, report.data(),
                                length_);
      if (status == HIDP_STATUS_BUFFER_TOO_SMALL)
        usages.resize(std::max<std::size_t>(usages.size() * 4, length));
    }
    // A page the parser refuses adds no usages, but its fields remain and the other pages are
    // still read.
    if (status != HIDP_STATUS_SUCCESS) continue;
    for (ULONG i = 0; i < std::min<ULONG>(length, static_cast<ULONG>(usages.size())); ++i) {
      const HIDP_BUTTON_CAPS* holder = nullptr;
      for (const HIDP_BUTTON_CAPS& caps : buttons_) {
        if (caps.ReportID != reportId || caps.UsagePage != page || usages[i] < MinUsage(caps) ||
            usages[i] > MaxUsage(caps))
          continue;
        // The first match is kept, except that a button replaces an array item. If an array spans
        // usages 0x00 to 0xFF and buttons span 0xE0 to 0xE7, usage 0xE1 goes to the buttons
        // whichever is listed first.
        if (holder == nullptr || (IsArray(*holder) && !IsArray(caps))) holder = &caps;
      }
      if (holder != nullptr) fieldFor(*holder).Usages.push_back({usages[i], page});
    }
  }
}

// One field per usage of each value control in this report; a value array
// with every element.
void ReportDecoder::DecodeValues(std::vector<char>& report, std::vector<DecodedField>& out) const {
  const auto reportId = static_cast<UCHAR>(report[0]);
  for (const HIDP_VALUE_CAPS& caps : values_) {
    if (caps.ReportID != reportId) continue;
    const USAGE low = caps.IsRange ? caps.Range.UsageMin : caps.NotRange.Usage;
    const USAGE high = caps.IsRange ? caps.Range.UsageMax : caps.NotRange.Usage;
    // The counter is wider than USAGE: a 16-bit one would wrap after 0xFFFF and never pass a
    // maximum of 0xFFFF.
    for (ULONG usage = low; usage <= high; ++usage) {
      ULONG bits = 0;
      // A refused usage is left out alone; the rest of its range is still tried.
      if (calls_.GetUsageValue(type_, caps.UsagePage, caps.LinkCollection,
                               static_cast<USAGE>(usage), &bits, preparsed_, report.data(),
                               length_) != HIDP_STATUS_SUCCESS)
        continue;
      DecodedField field;
      field.Kind = DecodedKind::Value;
      field.ReportId = reportId;
      field.LinkCollection = caps.LinkCollection;
      field.UsagePage = caps.UsagePage;
      field.Usage = static_cast<USAGE>(usage);
      const DecodedValue value = Decoded(caps, bits);
      field.LogicalValue = value.Logical;
      field.State = value.State;
      field.PhysicalValue = value.Physical;
      field.Unit = UnitText(caps.Units);
      // Only a control with a single usage and several report fields is an array; each usage of a
      // range already has its own field.
      if (!caps.IsRange && caps.ReportCount > 1) field.Elements = ArrayElements(caps, report);
      out.push_back(std::move(field));
    }
  }
}

// A value array's elements, from the bits HidP_GetUsageValueArray packs one
// after another; none when it refuses.
std::vector<DecodedValue> ReportDecoder::ArrayElements(const HIDP_VALUE_CAPS& caps,
                                                       std::vector<char>& report) const {
  // Widened first, because two 16-bit factors can exceed a 32-bit int. Three elements of 12 bits
  // make 36 bits, rounded up to 5 bytes.
  const std::uint64_t bits = std::uint64_t{caps.ReportCount} * caps.BitSize;
  std::vector<char> packed((bits + 7) / 8);
  // The parser takes the buffer size as a USHORT, so a larger array is refused here rather than
  // passed with a truncated size.
  if (packed.size() > 0xFFFF ||
      calls_.GetUsageValueArray(type_, caps.UsagePage, caps.LinkCollection, caps.NotRange.Usage,
                                packed.data(), static_cast<USHORT>(packed.size()), preparsed_,
                                report.data(), length_) != HIDP_STATUS_SUCCESS)
    return {};
  std::vector<DecodedValue> elements;
  elements.reserve(caps.ReportCount);
  // Elements follow one another without padding: with 12 bits each, element 1 starts at bit 12,
  // the middle of byte 1. Each gets its own state, so one may be null or out of range among valid
  // ones.
  for (std::uint64_t i = 0; i < caps.ReportCount; ++i)
    elements.push_back(Decoded(caps, PackedBits(packed, i * caps.BitSize, caps.BitSize)));
  return elements;
}
