// monitor's line and JSON object for one report, from decoded fields made
// here: the names, the number forms and the field names scripts rely on.
#include "cli/report_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/hex_bytes.h"
#include "cli/report_bytes.h"

namespace {

// Usage 7 on page 9 is left out on purpose, so that Report() has one button without a name. Button
// 2 carries a raw escape byte, to see what reaches a terminal.
const UsbIds Names = UsbIds::Parse(
    "HUT 01  Generic Desktop Controls\n\t030  Direction-X\n\t031  Direction-Y\n"
    "HUT 09  Buttons\n\t001  Button 1 (Primary)\n\t002  Button 2 \x1b[31m\n");

// The pairs in Usages put the usage first and the page second, so {7, 9} is usage 7 on page 9. The
// buffer starts with 0, the ID byte of a device without report IDs. The y field gets no
// PhysicalValue, so its line has no parenthesised quantity and its JSON has null.
MonitoredReport Report() {
  DecodedField buttons;
  buttons.Kind = DecodedKind::Button;
  buttons.UsagePage = 9;
  buttons.Usages = {{1, 9}, {2, 9}, {7, 9}};
  DecodedField x;
  x.UsagePage = 1;
  x.Usage = 0x30;
  x.LogicalValue = 10;
  x.PhysicalValue = 2.54;
  x.Unit = "cm";
  DecodedField y;
  y.UsagePage = 1;
  y.Usage = 0x31;
  y.LogicalValue = -128;
  y.State = ValueState::OutOfRange;
  return {1234567, {0x00, 0x07, 0x0A, 0x80}, {buttons, x, y}};
}

// The same object built as a Json value, the way every other command's JSON
// is: what the line written directly must print as.
Json ReferenceJson(const MonitoredReport& report, const UsbIds& names, bool decoded) {
  Json object = {{"time_us", report.timeUs},
                 {"report_id", ReportIdOf(report.bytes)},
                 {"bytes", FormatHexLine(BytesAsSent(report.bytes))}};
  // Without decoding, the object has no "fields" key at all, rather than an empty array.
  if (!decoded) return object;
  // Starting from an array and not a default Json matters for a decoded report with no fields: it
  // must print [] where an untouched value would print null.
  Json fields = Json::array();
  for (const DecodedField& field : report.fields) {
    Json entry = {{"kind", KindName(field.Kind)},
                  {"report_id", field.ReportId},
                  {"link_collection", field.LinkCollection},
                  {"usage_page", field.UsagePage}};
    if (field.Kind == DecodedKind::Value) {
      entry["usage"] = field.Usage;
      entry["name"] = Maybe(names.UsageName(field.UsagePage, field.Usage));
      // No Elements means a single value, written as plain scalars. Otherwise logical, physical
      // and state become three arrays of equal length, where the same index means the same
      // element; an element without a physical value puts null in its place to keep them aligned.
      if (field.Elements.empty()) {
        entry["logical"] = field.LogicalValue;
        entry["physical"] = Maybe(field.PhysicalValue);
      } else {
        entry["logical"] = Json::array();
        entry["physical"] = Json::array();
        for (const DecodedValue& e : field.Elements) {
          entry["logical"].push_back(e.Logical);
          entry["physical"].push_back(Maybe(e.Physical));
        }
      }
      entry["unit"] = field.Unit;
      if (field.Elements.empty()) {
        entry["state"] = StateName(field.State);
      } else {
        entry["state"] = Json::array();
        for (const DecodedValue& e : field.Elements) entry["state"].push_back(StateName(e.State));
      }
    } else {
      // A field with no usages, as the empty Array field further down has, must give [] here;
      // push_back alone would leave null.
      Json usages = Json::array();
      for (const USAGE_AND_PAGE& usage : field.Usages)
        usages.push_back({{"usage_page", usage.UsagePage},
                          {"usage", usage.Usage},
                          {"name", Maybe(names.UsageName(usage.UsagePage, usage.Usage))}});
      entry["usages"] = std::move(usages);
    }
    fields.push_back(std::move(entry));
  }
  object["fields"] = std::move(fields);
  return object;
}

TEST(ReportTextTest, LineForPeople) {
  // Usages within a field are joined by commas and fields by semicolons. The escape byte is
  // expected as the four visible characters \x1b, and the nameless usage as page and usage in
  // hexadecimal, 0x09:0x0007.
  EXPECT_EQ(ReportLine(Report(), Names, true),
            "1.234567 s  id 0  07 0A 80  | Button 1 (Primary), Button 2 \\x1b[31m, 0x09:0x0007; "
            "Direction-X 10 (2.54 cm); Direction-Y -128 (out of range)");
  EXPECT_EQ(ReportLine(Report(), Names, false), "1.234567 s  id 0  07 0A 80");
  // A report is shown as the device sent it: the class library's 0 in front
  // of a report from a device without IDs is no byte of it; a numbered one
  // keeps its ID first.
  const struct {
    // The buffer holding only the 0 leaves no bytes to show, so its line ends right after the two
    // separating spaces.
    std::vector<std::uint8_t> buffer;
    std::string line;
  } shown[] = {
      {{0x00, 0x00, 0x01}, "0.000000 s  id 0  00 01"},
      {{0x00}, "0.000000 s  id 0  "},
      {{0x02, 0x00, 0x01}, "0.000000 s  id 2  02 00 01"},
  };
  for (const auto& s : shown) EXPECT_EQ(ReportLine({0, s.buffer, {}}, Names, false), s.line);
}

// A value array: every element, each as a single value would read, cut
// with a count where a line would grow too long.
DecodedField ValueArray(int count) {
  // The count must be at least 2, because element 1 is overwritten below with one that is out of
  // range and has no physical value. The others hold i and i * 2.54, so element 2 reads 2 (5.08
  // cm).
  DecodedField field;
  field.UsagePage = 1;
  field.Usage = 0x30;
  field.Unit = "cm";
  for (int i = 0; i < count; ++i) field.Elements.push_back({i, ValueState::Valid, i * 2.54});
  field.Elements[1] = {300, ValueState::OutOfRange, std::nullopt};
  return field;
}

TEST(ReportTextTest, ValueArrayForPeople) {
  EXPECT_EQ(ReportLine({0, {0x00, 0x05}, {ValueArray(3)}}, Names, true),
            "0.000000 s  id 0  05  | Direction-X [0 (0 cm), 300 (out of range), 2 (5.08 cm)]");
  // Of 64 elements, 0 to 15 are shown, which makes 16, and the remaining 48 are only counted. The
  // last one shown is 15 * 2.54 = 38.1 cm.
  EXPECT_THAT(ReportLine({0, {0x00}, {ValueArray(64)}}, Names, true),
              testing::EndsWith(", 15 (38.1 cm), ... 48 more]"));
}

TEST(ReportTextTest, JsonForScripts) {
  const Json object = Json::parse(ReportJsonLine(Report(), Names, true));
  EXPECT_EQ(object["time_us"], 1234567);
  EXPECT_EQ(object["report_id"], 0);
  EXPECT_EQ(object["bytes"], "07 0A 80");
  const Json& fields = object["fields"];
  // This has to stop the test on a mismatch, since indexing a const Json array past its end is
  // undefined.
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0]["kind"], "button");
  EXPECT_EQ(fields[0]["usages"][0],
            Json({{"usage_page", 9}, {"usage", 1}, {"name", "Button 1 (Primary)"}}));
  EXPECT_TRUE(fields[0]["usages"][2]["name"].is_null());
  // The whole object is compared, so an added, renamed or missing key fails here too. Kind and
  // state were not set on this field: "value" and "valid" are the defaults.
  EXPECT_EQ(fields[1], Json({{"kind", "value"},
                             {"report_id", 0},
                             {"link_collection", 0},
                             {"usage_page", 1},
                             {"usage", 0x30},
                             {"name", "Direction-X"},
                             {"logical", 10},
                             {"physical", 2.54},
                             {"unit", "cm"},
                             {"state", "valid"}}));
  EXPECT_EQ(fields[2]["state"], "out_of_range");
  EXPECT_TRUE(fields[2]["physical"].is_null());
  EXPECT_FALSE(Json::parse(ReportJsonLine(Report(), Names, false)).contains("fields"));
}

// monitor --json writes each line directly: the same text as the Json value
// printed by WriteJsonLine, for every kind of field, number and name.
TEST(ReportTextTest, JsonLineIsTheJsonValuesText) {
  // The names cover quotes, a backslash, control characters, multi-byte UTF-8 and bytes that are
  // not valid UTF-8. Usage 0x34 has no entry, so its name must come out as null.
  const UsbIds names = UsbIds::Parse(
      "HUT 01  Generic Desktop Controls\n\t030  Quote \" and \\ back\n"
      "\t031  Controls \x01\x1f\x7f\x1b[31m\n\t032  Caf\xc3\xa9 \xe2\x82\xac\n"
      "\t033  Bad \xff\xfe \xc3 end\n"
      "HUT 09  Buttons\n\t001  Button 1 (Primary)\n");
  // Report ID 3 and link collection 2 differ from their defaults and from each other, so swapping
  // or dropping either one shows in the text.
  auto value = [](USAGE usage, std::int64_t logical, std::optional<double> physical,
                  std::string unit, ValueState state = ValueState::Valid) {
    DecodedField field;
    field.ReportId = 3;
    field.LinkCollection = 2;
    field.UsagePage = 1;
    field.Usage = usage;
    field.LogicalValue = logical;
    field.PhysicalValue = physical;
    field.Unit = std::move(unit);
    field.State = state;
    return field;
  };
  auto usages = [](DecodedKind kind, std::vector<USAGE_AND_PAGE> present) {
    DecodedField field;
    field.Kind = kind;
    field.UsagePage = 9;
    field.Usages = std::move(present);
    return field;
  };
  // The numbers sit at the edges of their printed forms: the largest 64-bit time, the lowest
  // 32-bit integer, negative zero, exponents both ways, and 0.1 + 0.2, which needs 17 digits to
  // read back exactly. Infinity and NaN have no JSON form, and the JSON library prints them as
  // null. The 64-element array must appear in full here, since the cut applies to the line for
  // people only.
  const MonitoredReport reports[] = {
      {0, {}, {}},
      {18446744073709551615u, {0xFF, 0x00}, {}},
      {1, {0x03, 0x10}, {value(0x30, 10, 2.54, "cm"), value(0x31, -2147483647 - 1, -0.0, "")}},
      {2,
       {0x03},
       {value(0x32, 7, 1e-7, "caf\xc3\xa9"), value(0x33, 1, 1e21, "\xff\xfe"),
        value(0x34, 3, 3.0, "\"\\\b\f\n\r\t\x01\x1f\x7f"), value(0x30, 0, 0.1 + 0.2, "\xc3"),
        value(0x31, 255, std::nullopt, "", ValueState::Null),
        value(0x32, -1, std::nullopt, "deg", ValueState::OutOfRange),
        value(0x33, 5, std::numeric_limits<double>::infinity(), "s"),
        value(0x30, 5, std::numeric_limits<double>::quiet_NaN(), "s"),
        value(0x34, 4, 4.5, "tab\t then \xc3\xa9 \"")}},
      {3,
       {0x01, 0x02},
       {usages(DecodedKind::Button, {{1, 9}, {0xFFFF, 0xFFFF}}), usages(DecodedKind::Array, {}),
        usages(DecodedKind::Array, {{0x30, 1}, {0x31, 1}, {0x32, 1}, {0x33, 1}})}},
      {4, {0x00}, {ValueArray(2), ValueArray(64), value(0x31, 4294967295, std::nullopt, "")}},
  };
  for (const MonitoredReport& report : reports) {
    for (const bool decoded : {true, false}) {
      // The trace names the failing report, and building it also runs ReportLine over every one of
      // these inputs, the report with no bytes included.
      SCOPED_TRACE(ReportLine(report, names, decoded));
      std::ostringstream expected;
      WriteJsonLine(expected, ReferenceJson(report, names, decoded));
      // WriteJsonLine ends its text with a newline and ReportJsonLine does not, so one is added
      // before comparing. Text is compared, not parsed values, so key order, spacing and number
      // forms count as well.
      EXPECT_EQ(ReportJsonLine(report, names, decoded) + "\n", expected.str());
    }
  }
}

}  // namespace
