/*
 * Turns one monitored report into a text line or a JSON object. Both forms take the ID from the
 * buffer's first byte and the hex from the bytes as sent, and add the fields only when told they
 * were decoded. For text, FieldText renders each field with ValueText and UsageText,
 * DecodedFieldsText joins them, and ReportLine escapes the joined result. The JSON form keeps
 * numbers, names and states apart, so it neither shortens a long value array nor puts hex in place
 * of a missing name.
 */
#include "cli/report_text.h"

#include <algorithm>
#include <cstdio>

#include "cli/hex_bytes.h"
#include "cli/json_line_writer.h"
#include "cli/report_bytes.h"
#include "cli/terminal_text.h"

namespace {

std::optional<std::string> NameOf(const UsbIds& names, USAGE page, USAGE usage) {
  return names.UsageName(page, usage);
}

// A number as short as it reads: 2.54, -127, 0.001.
std::string Number(double value) {
  char text[32];
  // Six significant digits without trailing zeros: 2.540000 prints as 2.54, and 1234567 as
  // 1.23457e+06.
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// A value's logical number, and what it means when that is not the number
// itself: "10 (2.54 cm)", "15 (null)", "-128 (out of range)".
std::string ValueText(std::int64_t logical, ValueState state, const std::optional<double>& physical,
                      const std::string& unit) {
  std::string text = std::to_string(logical);
  // The state is tested before the physical value, so a null or out-of-range number is shown
  // without a conversion.
  if (state == ValueState::Null) return text + " (null)";
  if (state == ValueState::OutOfRange) return text + " (out of range)";
  // The physical value is added only when it says more than the logical one: 10 with physical 10
  // and no unit stays "10", but with the unit cm it becomes "10 (10 cm)".
  if (physical && (*physical != static_cast<double>(logical) || !unit.empty()))
    text += " (" + Number(*physical) + (unit.empty() ? "" : " " + unit) + ")";
  return text;
}

// As many elements of a value array as a line can take; a count says how
// many more there are.
constexpr std::size_t ElementsShown = 16;

std::string FieldText(const DecodedField& field, const UsbIds& names) {
  if (field.Kind == DecodedKind::Value) {
    const std::string usage = UsageText(names, field.UsagePage, field.Usage);
    // Empty Elements means a single value, held in the field itself. Otherwise each element has
    // its own state and physical value, and all share the field's unit.
    if (field.Elements.empty())
      return usage + " " +
             ValueText(field.LogicalValue, field.State, field.PhysicalValue, field.Unit);
    std::string text;
    for (std::size_t i = 0; i < std::min(field.Elements.size(), ElementsShown); ++i) {
      const DecodedValue& e = field.Elements[i];
      text += (i == 0 ? "" : ", ") + ValueText(e.Logical, e.State, e.Physical, field.Unit);
    }
    // For 20 elements the first 16 are printed and the text ends in ", ... 4 more".
    if (field.Elements.size() > ElementsShown)
      text += ", ... " + std::to_string(field.Elements.size() - ElementsShown) + " more";
    return usage + " [" + text + "]";
  }
  std::string text;
  for (const USAGE_AND_PAGE& usage : field.Usages)
    text += (text.empty() ? "" : ", ") + UsageText(names, usage.UsagePage, usage.Usage);
  // Without this a field with no usages would leave nothing between two separators in the joined
  // line.
  if (text.empty()) text = field.Kind == DecodedKind::Button ? "no button" : "none";
  return text;
}

}  // namespace

const char* KindName(DecodedKind kind) {
  // There is no default case, so Value and any number not listed both come out as "value".
  switch (kind) {
    case DecodedKind::Button:
      return "button";
    case DecodedKind::Array:
      return "array";
    case DecodedKind::Value:
      break;
  }
  return "value";
}

const char* StateName(ValueState state) {
  switch (state) {
    case ValueState::Null:
      return "null";
    case ValueState::OutOfRange:
      return "out_of_range";
    case ValueState::Valid:
      break;
  }
  return "valid";
}

std::string UsageText(const UsbIds& names, USAGE page, USAGE usage) {
  if (const auto name = NameOf(names, page, usage)) return *name;
  char text[24];
  // The widths are minimums: page 0x09 is padded to two digits, while 0xFF00 is printed in full.
  std::snprintf(text, sizeof text, "0x%02X:0x%04X", page, usage);
  return text;
}

std::string DecodedFieldsText(const std::vector<DecodedField>& fields, const UsbIds& names) {
  std::string text;
  for (const DecodedField& field : fields)
    text += (text.empty() ? "" : "; ") + FieldText(field, names);
  return text;
}

std::string ReportLine(const MonitoredReport& report, const UsbIds& names, bool decoded) {
  char time[32];
  // The remainder is padded to six digits so that it reads as a fraction: 1012345 us splits into 1
  // and 12345 and prints as "1.012345 s".
  std::snprintf(time, sizeof time, "%llu.%06llu s",
                static_cast<unsigned long long>(report.timeUs / 1000000),
                static_cast<unsigned long long>(report.timeUs % 1000000));
  std::string line = std::string(time) + "  id " + std::to_string(ReportIdOf(report.bytes)) + "  " +
                     FormatHexLine(BytesAsSent(report.bytes));
  if (!decoded) return line;
  // Escaping waits until the fields are joined, so one call covers the names in all of them.
  return line + "  | " + TerminalText(DecodedFieldsText(report.fields, names));
}

std::string ReportJsonLine(const MonitoredReport& report, const UsbIds& names, bool decoded) {
  // About what a line takes: three characters a byte, and for each field its
  // keys and values.
  JsonLineWriter json(report.bytes.size() * 3 + 64 + report.fields.size() * 192);
  // Output follows the order of these calls: each Key needs exactly one value, list or object
  // after it, and each Begin its End.
  json.BeginObject();
  json.Key("time_us");
  json.Unsigned(report.timeUs);
  json.Key("report_id");
  json.Unsigned(ReportIdOf(report.bytes));
  json.Key("bytes");
  json.String(FormatHexLine(BytesAsSent(report.bytes)));
  // A missing "fields" key means the report was not decoded; an empty list means it was, and no
  // field came out.
  if (decoded) {
    json.Key("fields");
    json.BeginArray();
    for (const DecodedField& field : report.fields) {
      json.BeginObject();
      json.Key("kind");
      json.String(KindName(field.Kind));
      json.Key("report_id");
      json.Unsigned(field.ReportId);
      json.Key("link_collection");
      json.Unsigned(field.LinkCollection);
      json.Key("usage_page");
      json.Unsigned(field.UsagePage);
      if (field.Kind == DecodedKind::Value) {
        json.Key("usage");
        json.Unsigned(field.Usage);
        json.Key("name");
        json.MaybeString(NameOf(names, field.UsagePage, field.Usage));
        // A value array: each of these a list, one entry per element.
        const bool array = !field.Elements.empty();
        // logical, physical and state choose by the same test and walk the same elements, so entry
        // i of each list describes element i. An element without a physical value must still take
        // up its place.
        json.Key("logical");
        if (array) {
          json.BeginArray();
          for (const DecodedValue& e : field.Elements) json.Signed(e.Logical);
          json.EndArray();
        } else {
          json.Signed(field.LogicalValue);
        }
        json.Key("physical");
        if (array) {
          json.BeginArray();
          for (const DecodedValue& e : field.Elements) json.MaybeNumber(e.Physical);
          json.EndArray();
        } else {
          json.MaybeNumber(field.PhysicalValue);
        }
        json.Key("unit");
        json.String(field.Unit);
        json.Key("state");
        if (array) {
          json.BeginArray();
          for (const DecodedValue& e : field.Elements) json.String(StateName(e.State));
          json.EndArray();
        } else {
          json.String(StateName(field.State));
        }
      } else {
        json.Key("usages");
        json.BeginArray();
        for (const USAGE_AND_PAGE& usage : field.Usages) {
          json.BeginObject();
          json.Key("usage_page");
          // The page written here is the usage's own, not the field's usage_page above.
          json.Unsigned(usage.UsagePage);
          json.Key("usage");
          json.Unsigned(usage.Usage);
          json.Key("name");
          json.MaybeString(NameOf(names, usage.UsagePage, usage.Usage));
          json.EndObject();
        }
        json.EndArray();
      }
      json.EndObject();
    }
    json.EndArray();
  }
  json.EndObject();
  return json.Text();
}
