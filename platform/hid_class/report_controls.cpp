/*
 * Turns the fields of a parsed report descriptor into button and value entries, copies those
 * entries into the caps structures of Windows, and reads numbers out of raw reports. Builder
 * visits the fields in layout order and sends each one that carries data to the array or the
 * variable path; both start an entry from the field's shared properties and end by numbering it.
 * The numbering runs on within a report type, so the order of fields and usages decides the data
 * indices. For reading, ReadReportBits gathers raw bits and LogicalValue then gives them their
 * sign.
 */
#include "platform/hid_class/report_controls.h"

#include <algorithm>
#include <limits>

namespace {

// Saturates rather than wraps: with a 32-bit LONG, a limit of 4294967295 becomes 2147483647, where
// a plain cast would give -1.
LONG Clamped(std::int64_t value) {
  return static_cast<LONG>(std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max()));
}

USHORT Clamped16(std::uint32_t value) {
  return static_cast<USHORT>(std::min(value, 0xFFFFu));
}

// The caps' shared head, which the button and value layouts both begin with.
template <typename Caps>
void FillCommon(const ReportControl& c, Caps& caps) {
  caps.UsagePage = c.UsagePage;
  caps.ReportID = c.ReportId;
  caps.BitField = c.BitField;
  caps.LinkCollection = c.LinkCollection;
  caps.LinkUsage = c.LinkUsage;
  caps.LinkUsagePage = c.LinkUsagePage;
  caps.IsRange = c.IsRange;
  caps.IsAbsolute = c.IsAbsolute;
  // Inclusive: usages 1 to 3 starting at data index 4 end at 6.
  const auto dataIndexMax = Clamped16(std::uint32_t{c.DataIndexMin} + (c.UsageMax - c.UsageMin));
  if (c.IsRange) {
    caps.Range.UsageMin = c.UsageMin;
    caps.Range.UsageMax = c.UsageMax;
    caps.Range.DataIndexMin = c.DataIndexMin;
    caps.Range.DataIndexMax = dataIndexMax;
  } else {
    caps.NotRange.Usage = c.UsageMin;
    caps.NotRange.DataIndex = c.DataIndexMin;
  }
}

class Builder {
 public:
  explicit Builder(const ReportLayout& layout) : layout_(layout) {}

  ReportControlsByType Run() {
    for (const ReportField& field : layout_.Fields) {
      // Skipping a field shifts nothing, as each field brings its own BitOffset; it uses up no
      // data index either.
      if (field.IsConstant() || field.BitSize == 0 || field.ReportCount == 0) continue;
      ReportControls& controls = result_[static_cast<int>(field.Kind)];
      // A field that declares no usage still gets an entry, made from a default usage.
      const std::vector<FieldUsage> noUsage{FieldUsage{}};
      const auto& usages = field.Usages.empty() ? noUsage : field.Usages;
      if (field.IsArray())
        AddArray(field, usages, controls);
      else
        AddVariable(field, usages, controls);
    }
    return result_;
  }

 private:
  ReportControl Base(const ReportField& field, const FieldUsage& usage) const {
    ReportControl c;
    c.IsAbsolute = field.IsAbsolute();
    c.HasNull = field.HasNull();
    c.ReportId = field.ReportId;
    c.BitField = static_cast<USHORT>(field.Flags);
    c.LinkCollection = field.LinkCollection;
    // A collection number outside the list leaves the link usage and its page at 0.
    if (field.LinkCollection < layout_.Collections.size()) {
      c.LinkUsagePage = layout_.Collections[field.LinkCollection].UsagePage;
      c.LinkUsage = layout_.Collections[field.LinkCollection].Usage;
    }
    c.IsRange = usage.IsRange;
    c.UsagePage = usage.Page;
    c.UsageMin = usage.Minimum;
    c.UsageMax = usage.Maximum;
    c.BitSize = field.BitSize;
    c.LogicalMin = field.LogicalMinimum;
    c.LogicalMax = field.LogicalMaximum;
    c.PhysicalMin = field.PhysicalMinimum;
    c.PhysicalMax = field.PhysicalMaximum;
    c.Units = field.Unit;
    c.UnitsExp = field.UnitExponent;
    return c;
  }

  static void Add(ReportControl c, ReportControls& controls) {
    // Buttons and values draw on one counter per report type. With the counter at 4, usages 1 to 3
    // get indices 4 to 6 and leave it at 7. UsageMax must be final by now, as it sets how many are
    // taken.
    c.DataIndexMin = controls.DataIndices;
    controls.DataIndices = Clamped16(controls.DataIndices + (c.UsageMax - c.UsageMin) + 1u);
    (c.IsButton ? controls.Buttons : controls.Values).push_back(c);
  }

  // Every usage of an array shares its positions; each holds an index into
  // the usages in the order declared.
  void AddArray(const ReportField& field, const std::vector<FieldUsage>& usages,
                ReportControls& controls) const {
    // Counts the usages of earlier entries: after a first entry of three usages, the second has
    // base 3.
    std::uint32_t base = 0;
    for (const FieldUsage& usage : usages) {
      ReportControl c = Base(field, usage);
      c.IsButton = true;
      c.IsArray = true;
      c.BitOffset = field.BitOffset;
      c.Positions = field.ReportCount;
      c.ArrayIndexBase = base;
      base += usage.Count();
      Add(c, controls);
    }
  }

  // Usages take positions in order, one each; a single usage declared last
  // takes every position left (more usages than positions: the rest have none).
  void AddVariable(const ReportField& field, const std::vector<FieldUsage>& usages,
                   ReportControls& controls) const {
    std::uint32_t position = 0;
    for (std::size_t i = 0; i < usages.size() && position < field.ReportCount; ++i) {
      const FieldUsage& usage = usages[i];
      const std::uint32_t left = field.ReportCount - position;
      std::uint32_t taken = std::min(usage.Count(), left);
      // With eight positions, a range of three followed by a single usage gives them three and
      // five.
      if (!usage.IsRange && i + 1 == usages.size()) taken = left;
      ReportControl c = Base(field, usage);
      c.IsButton = field.BitSize == 1;
      // Cuts the range to the positions it got: usages 1 to 8 over five positions end at 5, so no
      // data index goes to a usage without one.
      if (c.IsRange) c.UsageMax = static_cast<USAGE>(c.UsageMin + taken - 1);
      c.BitOffset =
          static_cast<std::uint32_t>(field.BitOffset + std::uint64_t{position} * field.BitSize);
      c.Positions = taken;
      Add(c, controls);
      position += taken;
    }
  }

  const ReportLayout& layout_;
  ReportControlsByType result_;
};

}  // namespace

HIDP_BUTTON_CAPS ReportControl::ButtonCaps() const {
  HIDP_BUTTON_CAPS caps{};
  FillCommon(*this, caps);
  return caps;
}

HIDP_VALUE_CAPS ReportControl::ValueCaps() const {
  HIDP_VALUE_CAPS caps{};
  FillCommon(*this, caps);
  caps.HasNull = HasNull;
  caps.BitSize = Clamped16(BitSize);
  caps.ReportCount = Clamped16(Positions);
  caps.UnitsExp = UnitsExp;
  caps.Units = Units;
  caps.LogicalMin = Clamped(LogicalMin);
  caps.LogicalMax = Clamped(LogicalMax);
  caps.PhysicalMin = Clamped(PhysicalMin);
  caps.PhysicalMax = Clamped(PhysicalMax);
  return caps;
}

ReportControlsByType BuildReportControls(const ReportLayout& layout) {
  return Builder(layout).Run();
}

// Bits 5 to 8 of the bytes A0 01 (hex) are 1, 0, 1, 1, which reads as 13.
std::uint32_t ReadReportBits(std::span<const std::uint8_t> report, std::uint64_t position,
                             std::uint32_t count) {
  std::uint32_t value = 0;
  const std::uint32_t kept = std::min(count, 32u);
  for (std::uint32_t i = 0; i < kept; ++i) {
    const std::uint64_t bit = position + i;
    const std::uint64_t byte = bit / 8;
    if (byte >= report.size()) break;
    if ((report[byte] >> (bit % 8)) & 1u) value |= 1u << i;
  }
  return value;
}

std::int64_t LogicalValue(const ReportControl& control, std::uint32_t bits) {
  const std::uint32_t size = std::min(control.BitSize, 32u);
  // Returning early for size 0 also keeps the shift below from being by a negative count.
  if (control.LogicalMin >= 0 || size == 0) return bits;
  if (size == 32) return static_cast<std::int32_t>(bits);
  const std::uint32_t sign = 1u << (size - 1);
  // Flipping the sign bit and subtracting its weight extends the sign: for 8 bits, 0xFF becomes
  // 0x7F, and 127 - 128 is -1. This needs the bits above the control's size to be 0.
  return static_cast<std::int64_t>(bits ^ sign) - static_cast<std::int64_t>(sign);
}
