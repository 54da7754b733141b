// Descriptors a broken or hostile device could send: each must end in the
// right error, at the offset of the item that caused it.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/report_descriptor/report_descriptor.h"
#include "tests/platform/report_descriptor/descriptor_bytes.h"

namespace {

using E = ReportDescriptorError;

const Bytes OpenApplication = {
    0x06, 0x00, 0xFF,  // Usage Page (Vendor 0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
};
const Bytes OnePush = {0xA4};

struct MalformedCase {
  const char* name;
  Bytes bytes;
  ReportDescriptorError error;
  std::size_t offset;
};

const MalformedCase Malformed[] = {
    {"empty", {}, E::NoCollection, 0},
    {"fields but no collection",
     {
         0x75, 0x08,  // Report Size (8)
         0x95, 0x01,  // Report Count (1)
         0x81, 0x02,  // Input (Data,Var,Abs)
     },
     E::NoCollection,
     6},
    {"1-byte item cut after its prefix",
     {
         0x05, 0x01,  // Usage Page (Generic Desktop)
         0x09, 0x02,  // Usage (Mouse)
         0xA1, 0x01,  // Collection (Application)
         0x05,        // Usage Page, data missing
     },
     E::TruncatedItem,
     6},
    {"4-byte item with 2 data bytes",
     {
         0xA1, 0x01,        // Collection (Application)
         0x27, 0xFF, 0xFF,  // Logical Maximum, 4 bytes announced
     },
     E::TruncatedItem,
     2},
    {"long item cut in its header",
     {
         0xA1, 0x01,  // Collection (Application)
         0xFE, 0x05,  // Long item, size 5, tag missing
     },
     E::TruncatedItem,
     2},
    {"long item shorter than its declared size",
     {
         0xA1, 0x01,                    // Collection (Application)
         0xFE, 0x04, 0xF0, 0x01, 0x02,  // Long item, 4 data bytes announced, 2 present
     },
     E::TruncatedItem,
     2},
    {"End Collection first", {0xC0}, E::EndCollectionWithoutCollection, 0},
    {"End Collection after the collection closed",
     {
         0xA1, 0x01,  // Collection (Application)
         0xC0,        // End Collection
         0xC0,        // End Collection, nothing open
     },
     E::EndCollectionWithoutCollection,
     3},
    {"collection left open",
     {
         0xA1, 0x01,  // Collection (Application)
         0xA1, 0x00,  // Collection (Physical)
         0xC0,        // End Collection; the application stays open
     },
     E::UnbalancedCollection,
     5},
    {"Pop without Push",
     {
         0xA1, 0x01,  // Collection (Application)
         0xB4,        // Pop
         0xC0,        // End Collection
     },
     E::PopWithoutPush,
     2},
    {"more Pops than Pushes",
     {
         0xA4,  // Push
         0xB4,  // Pop
         0xB4,  // Pop
     },
     E::PopWithoutPush,
     2},
    {"one Push more than the stack holds", Repeat(OnePush, ReportDescriptorMaxPushDepth + 1),
     E::PushStackOverflow, ReportDescriptorMaxPushDepth},
    {"one collection deeper than allowed",
     Repeat({0xA1, 0x00}, ReportDescriptorMaxCollectionDepth + 1), E::CollectionTooDeep,
     2 * ReportDescriptorMaxCollectionDepth},
    {"report ID 0",
     Concat({OpenApplication,
             {
                 0x85, 0x00,  // Report ID (0)
             }}),
     E::InvalidReportId, 7},
    {"report ID 256 in 2 bytes",
     Concat({OpenApplication,
             {
                 0x86, 0x00, 0x01,  // Report ID (256)
             }}),
     E::TooManyReportIds, 7},
    {"one field of 65536 bytes with the ID byte",
     Concat({OpenApplication,
             {
                 0x75, 0x08,        // Report Size (8)
                 0x96, 0xFF, 0xFF,  // Report Count (65535)
                 0x81, 0x02,        // Input (Data,Var,Abs)
             }}),
     E::ReportTooLong, 12},
    {"two fields that only together pass 65535 bytes",
     Concat({OpenApplication,
             {
                 0x75, 0x08,        // Report Size (8)
                 0x96, 0x00, 0x80,  // Report Count (32768)
                 0xB1, 0x02,        // Feature (Data,Var,Abs)
                 0xB1, 0x02,        // Feature (Data,Var,Abs)
             }}),
     E::ReportTooLong, 14},
    {"size times count beyond 32 bits",
     Concat({OpenApplication,
             {
                 0x77, 0xFF, 0xFF, 0xFF, 0xFF,  // Report Size (4294967295)
                 0x97, 0xFF, 0xFF, 0xFF, 0xFF,  // Report Count (4294967295)
                 0x91, 0x02,                    // Output (Data,Var,Abs)
             }}),
     E::ReportTooLong, 17},
    {"65536 collections", Repeat({0xA1, 0x00, 0xC0}, 65536), E::TooManyCollections, 3 * 65535},
};

TEST(MalformedDescriptorsTest, StopWithTheErrorAtTheFaultyItem) {
  for (const auto& c : Malformed) {
    const ReportDescriptorParse parse = ParseReportDescriptor(c.bytes);
    EXPECT_EQ(parse.Error, c.error)
        << c.name << ": got \"" << DescribeReportDescriptorError(parse.Error) << "\"";
    EXPECT_EQ(parse.ErrorOffset, c.offset) << c.name;
    EXPECT_FALSE(parse.Ok()) << c.name;
  }
}

TEST(MalformedDescriptorsTest, EveryErrorHasItsOwnText) {
  std::set<std::string> texts;
  for (int e = 0; e <= static_cast<int>(E::NoCollection); ++e) {
    texts.insert(DescribeReportDescriptorError(static_cast<E>(e)));
  }
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(E::NoCollection) + 1);
}

}  // namespace
