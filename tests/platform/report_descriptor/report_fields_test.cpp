// The descriptor's main items field by field: where each lies in its report
// and what its items declared for it.
#include "platform/report_descriptor/report_fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/report_descriptor/descriptor_bytes.h"
#include "tests/support/device_descriptors.h"

namespace {

// Runs descriptors written as hex through ParseReportFields and checks the ReportLayout it fills
// in. ExpectFields compares a whole descriptor's fields, in order, with rows of ExpectedField; the
// rows are brace-initialized by position, so the member order must match the tables. The other
// tests put a few varying items inside a minimal collection and check only what those items
// affect: extents, usage pages, collection numbers and parents. The last one covers a descriptor
// cut short and one with thousands of usages.
struct ExpectedField {
  std::uint8_t reportId;
  // bitOffset counts from the start of the report with the ID byte included, so the first field is
  // at bit 8 even where the descriptor declares no Report ID, as in the BootMouse rows.
  std::uint32_t bitOffset, bitSize, reportCount, flags;
  std::vector<FieldUsage> usages;
  // 64 bits wide because an extent may be as low as INT32_MIN or, read as unsigned, as high as
  // 4294967295; no 32-bit type holds both.
  std::int64_t logicalMin, logicalMax, physicalMin, physicalMax;
  std::uint32_t unit, unitExponent;
  std::uint16_t linkCollection;
};

// A failed ASSERT leaves only this helper, not the test that called it, so a second call in the
// same test still runs.
void ExpectFields(const std::string& hex, const std::vector<ExpectedField>& expected) {
  ReportLayout layout;
  ASSERT_TRUE(ParseReportFields(FromHex(hex), layout).Ok());
  // The sizes must agree before the loop, which indexes both lists by the same i.
  ASSERT_EQ(layout.Fields.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ReportField& f = layout.Fields[i];
    const ExpectedField& e = expected[i];
    SCOPED_TRACE("field " + std::to_string(i));
    // The kind is fixed here rather than held in the rows, so this helper only suits descriptors
    // whose main items are all inputs.
    EXPECT_EQ(f.Kind, ReportKind::Input);
    EXPECT_EQ(f.ReportId, e.reportId);
    EXPECT_EQ(f.BitOffset, e.bitOffset);
    EXPECT_EQ(f.BitSize, e.bitSize);
    EXPECT_EQ(f.ReportCount, e.reportCount);
    EXPECT_EQ(f.Flags, e.flags);
    ASSERT_EQ(f.Usages.size(), e.usages.size());
    for (std::size_t u = 0; u < e.usages.size(); ++u) {
      EXPECT_EQ(f.Usages[u].Page, e.usages[u].Page);
      EXPECT_EQ(f.Usages[u].Minimum, e.usages[u].Minimum);
      EXPECT_EQ(f.Usages[u].Maximum, e.usages[u].Maximum);
      // Tells a single usage from a range, which the bounds alone cannot do: a single usage has
      // equal bounds, and so would a range of one.
      EXPECT_EQ(f.Usages[u].IsRange, e.usages[u].IsRange);
    }
    EXPECT_EQ(f.LogicalMinimum, e.logicalMin);
    EXPECT_EQ(f.LogicalMaximum, e.logicalMax);
    EXPECT_EQ(f.PhysicalMinimum, e.physicalMin);
    EXPECT_EQ(f.PhysicalMaximum, e.physicalMax);
    EXPECT_EQ(f.Unit, e.unit);
    EXPECT_EQ(f.UnitExponent, e.unitExponent);
    EXPECT_EQ(f.LinkCollection, e.linkCollection);
  }
}

// Each offset is the previous one plus size times count, kept per report ID. Report 1 runs 8 + 12
// = 20, 20 + 4 = 24, 24 + 16 = 40; report 2 starts again at 8, and its three 1-bit buttons put the
// padding at 11.
TEST(ReportFieldsTest, PlacesEachFieldInItsReportWithWhatItsItemsDeclared) {
  // Report 1's X spans bytes; padding is a field like any other, flagged
  // constant; 4-byte usages carry their page; the hat's physical extent stays
  // in force for the buttons after it, as globals do.
  ExpectFields(
      test_descriptors::DecodingJoystick,
      {
          {1, 8, 12, 1, 0x02, {{1, 0x30, 0x30, false}}, -2048, 2047, -2048, 2047, 0, 0, 0},
          {1, 20, 4, 1, 0x03, {}, -2048, 2047, -2048, 2047, 0, 0, 0},
          {1, 24, 16, 1, 0x02, {{1, 0x31, 0x31, false}}, 0, 1000, 0, 1000, 0x11, 0x0E, 0},
          {1, 40, 4, 1, 0x42, {{1, 0x39, 0x39, false}}, 0, 7, 0, 315, 0x14, 0, 0},
          {1, 44, 4, 1, 0x03, {}, 0, 7, 0, 315, 0x14, 0, 0},
          {2, 8, 1, 3, 0x02, {{9, 1, 1, false}, {9, 2, 3, true}}, 0, 1, 0, 315, 0x14, 0, 0},
          {2, 11, 5, 1, 0x03, {}, 0, 1, 0, 315, 0x14, 0, 0},
          {2, 16, 8, 1, 0x06, {{1, 0x40, 0x40, false}}, -127, 127, -127, 127, 0xF011, 0, 0},
      });
  // Fields inside the physical collection are in link collection 1.
  ExpectFields(test_descriptors::BootMouse,
               {
                   {0, 8, 1, 3, 0x02, {{9, 1, 3, true}}, 0, 1, 0, 1, 0, 0, 1},
                   {0, 11, 5, 1, 0x01, {}, 0, 1, 0, 1, 0, 0, 1},
                   {0,
                    16,
                    8,
                    2,
                    0x06,
                    {{1, 0x30, 0x30, false}, {1, 0x31, 0x31, false}},
                    -127,
                    127,
                    -127,
                    127,
                    0,
                    0,
                    1},
               });
}

// The sign of the minimum decides how the maximum's bytes are read. With minimum 00, a maximum of
// FF is 255; with minimum FF, which is -1, the same byte is -1. The physical pair follows its own
// minimum: F6 is -10 although the logical minimum is 0.
TEST(ReportFieldsTest, ExtentsAreSignedOnlyWhenTheMinimumIsNegative) {
  const struct {
    const char* extents;
    std::int64_t logicalMin, logicalMax, physicalMin, physicalMax;
  } cases[] = {
      {"15 00 25 FF", 0, 255, 0, 255},
      {"15 81 25 7F", -127, 127, -127, 127},
      {"15 FF 25 FF", -1, -1, -1, -1},
      {"16 00 80 26 FF 7F", -32768, 32767, -32768, 32767},
      {"17 00 00 00 80 27 FF FF FF 7F", INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
      {"15 00 27 FF FF FF FF", 0, 4294967295, 0, 4294967295},
      {"15 00 25 0A 35 F6 45 0A", 0, 10, -10, 10},
      {"15 00 25 0A 35 00 45 00", 0, 10, 0, 10},  // no physical extent: the logical one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extents);
    ReportLayout layout;
    // The extents stand before 81 02 because a main item takes the global items in force when it
    // is reached. The rest makes one 8-bit input with usage 0x30 in a single collection.
    ASSERT_TRUE(
        ParseReportFields(
            FromHex(std::string("A1 01 09 30 ") + c.extents + " 75 08 95 01 81 02 C0"), layout)
            .Ok());
    ASSERT_EQ(layout.Fields.size(), 1u);
    EXPECT_EQ(layout.Fields[0].LogicalMinimum, c.logicalMin);
    EXPECT_EQ(layout.Fields[0].LogicalMaximum, c.logicalMax);
    // Without physical items, or with both set to 0, the physical extent repeats the logical one.
    EXPECT_EQ(layout.Fields[0].PhysicalMinimum, c.physicalMin);
    EXPECT_EQ(layout.Fields[0].PhysicalMaximum, c.physicalMax);
  }
}

// A 1- or 2-byte usage takes the Usage Page in force at the main item, not
// where it is declared: the last page goes back over the usages before it
// to the first that already has it, as the kernel reads it; a 4-byte usage
// keeps its own page.
TEST(ReportFieldsTest, UsagesTakeThePageInForceAtTheMainItem) {
  // In the third case the walk back stops at once, since usage 1 already has page 9, and 0x30
  // keeps page 1. In the fourth, neither usage has page 0x0C, so both are changed.
  const struct {
    const char* usages;
    std::vector<FieldUsage> expected;
  } cases[] = {
      {"05 08 19 00 2A FF 00 05 07", {{7, 0, 0xFF, true}}},
      {"05 01 09 30 09 31 05 09", {{9, 0x30, 0x30, false}, {9, 0x31, 0x31, false}}},
      {"05 01 09 30 05 09 09 01", {{1, 0x30, 0x30, false}, {9, 1, 1, false}}},
      {"05 01 09 30 05 09 09 01 05 0C", {{0x0C, 0x30, 0x30, false}, {0x0C, 1, 1, false}}},
      {"0B 30 00 01 00 05 09", {{1, 0x30, 0x30, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.usages);
    ReportLayout layout;
    ASSERT_TRUE(
        ParseReportFields(
            FromHex(std::string("A1 01 ") + c.usages + " 15 00 25 01 75 08 95 02 81 02 C0"), layout)
            .Ok());
    ASSERT_EQ(layout.Fields.size(), 1u);
    const auto& usages = layout.Fields[0].Usages;
    ASSERT_EQ(usages.size(), c.expected.size());
    for (std::size_t i = 0; i < usages.size(); ++i) {
      EXPECT_EQ(usages[i].Page, c.expected[i].Page) << i;
      EXPECT_EQ(usages[i].Minimum, c.expected[i].Minimum) << i;
      EXPECT_EQ(usages[i].Maximum, c.expected[i].Maximum) << i;
    }
  }
}

TEST(ReportFieldsTest, CollectionsAreNumberedInOrderWithTheirParents) {
  // Two top-level collections, the second with a collection inside.
  ReportLayout layout;
  // The collections get numbers 0, 1 and 2 as they open; the first is closed before the second
  // begins, yet its number is not reused.
  ASSERT_TRUE(ParseReportFields(FromHex("05 01 09 02 A1 01 75 08 95 01 81 02 C0 05 0C 09 01 A1 01 "
                                        "09 E9 A1 02 85 03 75 08 95 01 81 02 C0 C0"),
                                layout)
                  .Ok());
  ASSERT_EQ(layout.Collections.size(), 3u);
  EXPECT_EQ(layout.Collections[0].Usage, 0x02);
  // Parent 0 at index 0 means the collection itself, so a walk towards the root ends where Parent
  // equals the collection's own index, not at 0.
  EXPECT_EQ(layout.Collections[0].Parent, 0);
  EXPECT_EQ(layout.Collections[1].UsagePage, 0x0C);
  EXPECT_EQ(layout.Collections[1].Parent, 1);  // a top-level collection is its own parent
  EXPECT_EQ(layout.Collections[2].Usage, 0xE9);
  EXPECT_EQ(layout.Collections[2].Parent, 1);
  EXPECT_EQ(layout.Collections[2].Type, 2);
  ASSERT_EQ(layout.Fields.size(), 2u);
  EXPECT_EQ(layout.Fields[0].LinkCollection, 0);
  // A field belongs to the innermost collection open at its main item: here the logical one, not
  // the top-level collection around it.
  EXPECT_EQ(layout.Fields[1].LinkCollection, 2);
  EXPECT_EQ(layout.Fields[1].ReportId, 3);
}

TEST(ReportFieldsTest, UntrustedDescriptorsFailAsTheCheckedParseOrKeepBoundedUsages) {
  ReportLayout layout;
  const ReportDescriptorParse truncated =
      ParseReportFields(FromHex("A1 01 75 08 95 01 81"), layout);
  EXPECT_EQ(truncated.Error, ReportDescriptorError::TruncatedItem);
  // The items start at offsets 0, 2, 4 and 6. The one at 6 announces a data byte that is not
  // there, and the error points to the item's start, not to the end of the input.
  EXPECT_EQ(truncated.ErrorOffset, 6u);
  EXPECT_TRUE(layout.Fields.empty());

  // Eight 1-bit controls follow 3000 usages. Usages beyond the limit are dropped without failing
  // the parse, and equal ones are not merged, or the list would hold just one.
  const Bytes manyUsages = Concat(
      {{0xA1, 0x01}, Repeat({0x09, 0x01}, 3000), {0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0}});
  ASSERT_TRUE(ParseReportFields(manyUsages, layout).Ok());
  ASSERT_EQ(layout.Fields.size(), 1u);
  EXPECT_EQ(layout.Fields[0].Usages.size(), MaxUsagesPerField);
}

}  // namespace
