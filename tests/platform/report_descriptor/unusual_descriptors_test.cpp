// Descriptors that are odd but valid: every item form the format allows,
// Push/Pop, and sizes at the limits.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/report_descriptor/report_descriptor.h"
#include "tests/platform/report_descriptor/descriptor_bytes.h"

namespace {

struct UnusualCase {
  const char* name;
  Bytes bytes;
  ReportDescriptorSummary expected;
};

// One vendor collection with its own report ID: a 17-byte input report and a
// 16-byte output and feature report, in 40 bytes.
Bytes VendorCollection(std::uint8_t reportId) {
  return {
      0x06, 0x00,     0xFF,  // Usage Page (Vendor 0xFF00)
      0x09, 0x01,            // Usage (1)
      0xA1, 0x01,            // Collection (Application)
      0x85, reportId,        // Report ID
      0x15, 0x00,            // Logical Minimum (0)
      0x26, 0xFF,     0x00,  // Logical Maximum (255)
      0x75, 0x08,            // Report Size (8)
      0x95, 0x0F,            // Report Count (15)
      0x09, 0x02,            // Usage (2)
      0x81, 0x02,            // Input (Data,Var,Abs)
      0x09, 0x03,            // Usage (3)
      0x91, 0x02,            // Output (Data,Var,Abs)
      0x09, 0x04,            // Usage (4)
      0xB1, 0x02,            // Feature (Data,Var,Abs)
      0xA1, 0x02,            // Collection (Logical)
      0x75, 0x01,            // Report Size (1)
      0x95, 0x08,            // Report Count (8)
      0x81, 0x03,            // Input (Const,Var,Abs): padding counts too
      0xC0,                  // End Collection
      0xC0,                  // End Collection
  };
}

Bytes ManyVendorCollections(int count) {
  Bytes all;
  for (int id = 1; id <= count; ++id) {
    const Bytes one = VendorCollection(static_cast<std::uint8_t>(id));
    all.insert(all.end(), one.begin(), one.end());
  }
  return all;
}

const UnusualCase Unusual[] = {
    {"long items are stepped over",
     {
         0x05, 0x01,                    // Usage Page (Generic Desktop)
         0x09, 0x02,                    // Usage (Mouse)
         0xFE, 0x02, 0xF0, 0xA1, 0x01,  // Long item, 2 bytes that look like a Collection
         0xA1, 0x01,                    // Collection (Application)
         0xFE, 0x00, 0xF1,              // Long item without data
         0x75, 0x08,                    // Report Size (8)
         0x95, 0x03,                    // Report Count (3)
         0x81, 0x02,                    // Input (Data,Var,Abs)
         0xC0,                          // End Collection
     },
     {0x0001, 0x0002, 4, 0, 0, 1}},
    {"every data size, and reserved items ignored",
     {
         0x07, 0x0C, 0x00, 0x00, 0x00,  // Usage Page (Consumer), 4 bytes
         0x0A, 0x01, 0x00,              // Usage (1), 2 bytes
         0xA1, 0x01,                    // Collection (Application)
         0x77, 0x10, 0x00, 0x00, 0x00,  // Report Size (16), 4 bytes
         0x96, 0x02, 0x00,              // Report Count (2), 2 bytes
         0x0D, 0x55,                    // reserved item type, 1 byte
         0xB0,                          // Feature, no data
         0xF0,                          // reserved main item tag
         0xC0,                          // End Collection
     },
     {0x000C, 0x0001, 0, 0, 5, 1}},
    {"a 4-byte usage brings its own usage page",
     {
         0x05, 0x01,                    // Usage Page (Generic Desktop)
         0x0B, 0x01, 0x00, 0x0C, 0x00,  // Usage (Consumer: Consumer Control)
         0xA1, 0x01,                    // Collection (Application)
         0xC0,                          // End Collection
     },
     {0x000C, 0x0001, 0, 0, 0, 1}},
    {"only the first usage names the collection",
     {
         0x05, 0x01,  // Usage Page (Generic Desktop)
         0x09, 0x04,  // Usage (Joystick)
         0x09, 0x05,  // Usage (Game Pad)
         0xA1, 0x01,  // Collection (Application)
         0xC0,        // End Collection
         0x09, 0x06,  // Usage (Keyboard)
         0xA1, 0x01,  // Collection (Application): not the first one
         0xC0,        // End Collection
     },
     {0x0001, 0x0004, 0, 0, 0, 2}},
    // A Usage Page declared after a usage, as the kernel's parser (and
    // Windows) take it: a 1- or 2-byte usage gets the page in force where it
    // stands; at the main item the last page completes only the usages
    // declared after the last page change.
    {"a Usage Page after the usage does not change its page",
     {
         0x05, 0x01,  // Usage Page (Generic Desktop)
         0x09, 0x02,  // Usage (Mouse)
         0x05, 0x0C,  // Usage Page (Consumer)
         0x09, 0x01,  // Usage (Consumer Control)
         0xA1, 0x01,  // Collection (Application)
         0xC0,        // End Collection
     },
     {0x0001, 0x0002, 0, 0, 0, 1}},
    {"the last Usage Page completes the usages declared since the last change",
     {
         0x05, 0x01,  // Usage Page (Generic Desktop)
         0x09, 0x02,  // Usage (Mouse)
         0x05, 0x0C,  // Usage Page (Consumer), and no usage of its own
         0xA1, 0x01,  // Collection (Application)
         0xC0,        // End Collection
     },
     {0x000C, 0x0002, 0, 0, 0, 1}},
    {"a page restored by Pop is the last page",
     {
         0x05, 0x0C,  // Usage Page (Consumer)
         0x09, 0x01,  // Usage (Consumer Control)
         0xA4,        // Push
         0x05, 0x01,  // Usage Page (Generic Desktop)
         0x09, 0x02,  // Usage (Mouse)
         0xB4,        // Pop: Consumer again
         0xA1, 0x01,  // Collection (Application)
         0xC0,        // End Collection
     },
     {0x000C, 0x0001, 0, 0, 0, 1}},
    {"a Usage Page without a usage names no collection",
     {
         0x05, 0x08,  // Usage Page (LEDs)
         0xA1, 0x01,  // Collection (Application)
         0xC0,        // End Collection
     },
     {0, 0, 0, 0, 0, 1}},
    {"a usage range names the collection by its minimum",
     {
         0x19, 0xE7,  // Usage Minimum (0xE7)
         0x29, 0xE8,  // Usage Maximum (0xE8)
         0xA1, 0x01,  // Collection (Application)
         0xC0,        // End Collection
     },
     {0, 0x00E7, 0, 0, 0, 1}},
    {"a field of zero bits still makes a report",
     {
         0xA1, 0x01,  // Collection (Application)
         0x75, 0x00,  // Report Size (0)
         0x95, 0x05,  // Report Count (5)
         0x91, 0x02,  // Output (Data,Var,Abs)
         0xC0,        // End Collection
     },
     {0, 0, 0, 1, 0, 1}},
    {"Pop restores report size, count and ID",
     {
         0xA1, 0x01,  // Collection (Application)
         0x85, 0x01,  // Report ID (1)
         0x75, 0x08,  // Report Size (8)
         0x95, 0x02,  // Report Count (2)
         0xA4,        // Push
         0x85, 0x02,  // Report ID (2)
         0x75, 0x10,  // Report Size (16)
         0x95, 0x04,  // Report Count (4)
         0x81, 0x02,  // Input (Data,Var,Abs): ID 2, 64 bits
         0xB4,        // Pop
         0x81, 0x02,  // Input (Data,Var,Abs): ID 1, 16 bits
         0x81, 0x02,  // Input (Data,Var,Abs): ID 1, 16 bits more
         0xC0,        // End Collection
     },
     {0, 0, 9, 0, 0, 1}},
    {"Pushes up to the limit",
     Concat({Bytes(ReportDescriptorMaxPushDepth, 0xA4),  // Push, many times
             Bytes(ReportDescriptorMaxPushDepth, 0xB4),  // Pop, as many
             {0xA1, 0x01, 0xC0}}),
     {0, 0, 0, 0, 0, 1}},
    {"collections nested up to the limit",
     Concat({Repeat({0xA1, 0x00}, ReportDescriptorMaxCollectionDepth),
             Bytes(ReportDescriptorMaxCollectionDepth, 0xC0)}),
     {0, 0, 0, 0, 0, ReportDescriptorMaxCollectionDepth}},
    {"reports of exactly 65535 bytes under two IDs",
     {
         0xA1, 0x01,        // Collection (Application)
         0x75, 0x08,        // Report Size (8)
         0x96, 0xFE, 0xFF,  // Report Count (65534)
         0x85, 0x01,        // Report ID (1)
         0xB1, 0x02,        // Feature (Data,Var,Abs)
         0x85, 0x02,        // Report ID (2)
         0xB1, 0x02,        // Feature (Data,Var,Abs)
         0xC0,              // End Collection
     },
     {0, 0, 0, 0, 65535, 1}},
    {"a 4400-byte descriptor with 110 report IDs",
     ManyVendorCollections(110),
     {0xFF00, 0x0001, 17, 16, 16, 220}},
    {"every report ID", ManyVendorCollections(255), {0xFF00, 0x0001, 17, 16, 16, 510}},
};

TEST(UnusualDescriptorsTest, ManyCollectionsCaseIsOver4096Bytes) {
  EXPECT_EQ(ManyVendorCollections(110).size(), 4400u);
}

TEST(UnusualDescriptorsTest, AreParsedLikeAnyOther) {
  for (const auto& c : Unusual) {
    const ReportDescriptorParse parse = ParseReportDescriptor(c.bytes);
    ASSERT_TRUE(parse.Ok()) << c.name << ": " << DescribeReportDescriptorError(parse.Error)
                            << " at " << parse.ErrorOffset;
    const ReportDescriptorSummary& got = parse.Summary;
    EXPECT_EQ(got.UsagePage, c.expected.UsagePage) << c.name;
    EXPECT_EQ(got.Usage, c.expected.Usage) << c.name;
    EXPECT_EQ(got.InputReportByteLength, c.expected.InputReportByteLength) << c.name;
    EXPECT_EQ(got.OutputReportByteLength, c.expected.OutputReportByteLength) << c.name;
    EXPECT_EQ(got.FeatureReportByteLength, c.expected.FeatureReportByteLength) << c.name;
    EXPECT_EQ(got.NumberLinkCollectionNodes, c.expected.NumberLinkCollectionNodes) << c.name;
  }
}

}  // namespace
