#pragma once

// The main items of a report descriptor, field by field: what a HID class
// library needs to find a control's bits in a report and say what they mean.
//
// The descriptor is untrusted. ParseReportFields first runs the checked parse
// of report_descriptor.h (same errors, same offsets) and only walks a
// descriptor that passed it, again reading nothing outside the span. Memory is
// linear in the descriptor's length: each field keeps the usage items declared
// for it, a range as one entry however wide, and never more than
// MaxUsagesPerField of them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/report_descriptor/report_descriptor.h"

enum class ReportKind : std::uint8_t { Input = 0, Output = 1, Feature = 2 };

// A usage or a usage range, each usage with its page (a 4-byte usage item
// carries its own page in its high 16 bits; a shorter one takes the Usage Page
// in force where it is declared).
struct FieldUsage {
  std::uint16_t Page = 0;
  std::uint16_t Minimum = 0;
  std::uint16_t Maximum = 0;  // == Minimum for a single usage
  bool IsRange = false;
  std::uint32_t Count() const { return Maximum >= Minimum ? Maximum - Minimum + 1u : 0u; }
};

// The data bits of an Input, Output or Feature item that decoding looks at.
enum MainItemFlag : std::uint32_t {
  kConstant = 0x01,
  kVariable = 0x02,
  kRelative = 0x04,
  kNullState = 0x40,
};

struct ReportField {
  ReportKind Kind = ReportKind::Input;
  std::uint8_t ReportId = 0;  // 0: the device uses no report IDs
  // Bit position of the field's first bit in the report as Windows hands it,
  // the report-ID byte first: the first field of a report starts at bit 8.
  std::uint32_t BitOffset = 0;
  std::uint32_t BitSize = 0;       // Report Size
  std::uint32_t ReportCount = 0;   // Report Count
  std::uint32_t Flags = 0;         // the main item's data
  std::vector<FieldUsage> Usages;  // in the order declared
  // Signed when the minimum is negative (the maximum is then read as signed
  // too, else as unsigned); a physical extent of 0 and 0 means the logical one.
  std::int64_t LogicalMinimum = 0;
  std::int64_t LogicalMaximum = 0;
  std::int64_t PhysicalMinimum = 0;
  std::int64_t PhysicalMaximum = 0;
  std::uint32_t Unit = 0;
  std::uint32_t UnitExponent = 0;    // as the item gives it: its low nibble is signed
  std::uint16_t LinkCollection = 0;  // index into ReportLayout::Collections

  bool IsConstant() const { return (Flags & kConstant) != 0; }
  bool IsVariable() const { return (Flags & kVariable) != 0; }
  bool IsArray() const { return !IsVariable(); }
  bool IsAbsolute() const { return (Flags & kRelative) == 0; }
  bool HasNull() const { return (Flags & kNullState) != 0; }
  bool IsSigned() const { return LogicalMinimum < 0; }
};

// A collection, numbered as Windows numbers link collection nodes: in the
// order the descriptor opens them, 0 the first.
struct LinkCollection {
  std::uint16_t UsagePage = 0;
  std::uint16_t Usage = 0;
  std::uint16_t Parent = 0;  // itself for a top-level collection
  std::uint8_t Type = 0;     // the Collection item's data
};

struct ReportLayout {
  std::vector<ReportField> Fields;  // every main item with data, in descriptor order
  std::vector<LinkCollection> Collections;
};

inline constexpr std::size_t MaxUsagesPerField = 1024;

// The checked parse's result (summary or error); on success `layout` holds the
// fields, else it is left empty.
ReportDescriptorParse ParseReportFields(std::span<const std::uint8_t> descriptor,
                                        ReportLayout& layout);
