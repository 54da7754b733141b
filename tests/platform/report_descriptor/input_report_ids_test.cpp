// Whether input reports carry their ID byte: the Report ID in force at each
// Input item, through Push and Pop, and in a descriptor cut short.
#include "platform/report_descriptor/input_report_ids.h"

#include <gtest/gtest.h>

#include "tests/platform/report_descriptor/descriptor_bytes.h"

namespace {

TEST(InputReportIdsTest, AnInputItemUnderAReportIdSaysSo) {
  const Bytes input = {0x75, 0x08, 0x95, 0x01, 0x81, 0x02};
  const Bytes feature = {0x75, 0x08, 0x95, 0x01, 0xB1, 0x02};
  const struct {
    const char* name;
    Bytes descriptor;
    bool carryIds;
  } cases[] = {
      {"no report ID", Concat({{0xA1, 0x01}, input, {0xC0}}), false},
      {"an ID before the input", Concat({{0xA1, 0x01, 0x85, 0x01}, input, {0xC0}}), true},
      {"an ID only after the input, for a feature",
       Concat({{0xA1, 0x01}, input, {0x85, 0x02}, feature, {0xC0}}), false},
      {"an ID pushed for a feature, popped before the input",
       Concat({{0xA1, 0x01, 0xA4, 0x85, 0x03}, feature, {0xB4}, input, {0xC0}}), false},
      {"an ID that Pop brings back", Concat({{0xA1, 0x01, 0x85, 0x04, 0xA4, 0xB4}, input, {0xC0}}),
       true},
      {"cut short after an input with an ID",
       Concat({{0xA1, 0x01, 0x85, 0x01}, input, {0xC0, 0x26}}), true},
      {"cut short inside the Report ID item", Concat({{0xA1, 0x01}, input, {0x85}}), false},
      {"nothing", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(InputReportsCarryIds(c.descriptor), c.carryIds) << c.name;
}

}  // namespace
