// monitor's line and JSON object for one report, from decoded fields made
// here: the names, the number forms and the field names scripts rely on.
#include "cli/report_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

const UsbIds Names = UsbIds::Parse(
    "HUT 01  Generic Desktop Controls\n\t030  Direction-X\n\t031  Direction-Y\n"
    "HUT 09  Buttons\n\t001  Button 1 (Primary)\n\t002  Button 2 \x1b[31m\n");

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

TEST(ReportTextTest, LineForPeople) {
  EXPECT_EQ(ReportLine(Report(), Names, true),
            "1.234567 s  id 0  00 07 0A 80  | Button 1 (Primary), Button 2 \\x1b[31m, 0x09:0x0007; "
            "Direction-X 10 (2.54 cm); Direction-Y -128 (out of range)");
  EXPECT_EQ(ReportLine(Report(), Names, false), "1.234567 s  id 0  00 07 0A 80");
}

TEST(ReportTextTest, JsonForScripts) {
  const Json object = ReportJson(Report(), Names, true);
  EXPECT_EQ(object["time_us"], 1234567);
  EXPECT_EQ(object["report_id"], 0);
  EXPECT_EQ(object["bytes"], "00 07 0A 80");
  const Json& fields = object["fields"];
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0]["kind"], "button");
  EXPECT_EQ(fields[0]["usages"][0],
            Json({{"usage_page", 9}, {"usage", 1}, {"name", "Button 1 (Primary)"}}));
  EXPECT_TRUE(fields[0]["usages"][2]["name"].is_null());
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
  EXPECT_FALSE(ReportJson(Report(), Names, false).contains("fields"));
}

}  // namespace
