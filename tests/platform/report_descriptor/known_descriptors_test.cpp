// Real descriptors whose capabilities are known, most of them as Windows
// reports them (see the source notes on each).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/report_descriptor/report_descriptor.h"
#include "tests/platform/report_descriptor/descriptor_bytes.h"
#include "tests/support/device_descriptors.h"

namespace {

// One descriptor and the summary it must give. The name is also the key by which the seed test
// further down finds the row, so renaming a row means changing that list too.
struct KnownDescriptor {
  const char* name;
  // FromHex steps by exactly three characters, so where a text runs over several literals, each
  // but the last must end in a space. A missing one would shift all the bytes after it.
  const char* hex;  // bytes separated by single spaces
  // In order: usage page, usage, input, output and feature report lengths in bytes, number of
  // collections.
  ReportDescriptorSummary expected;
};

// A length is that of the longest report of its kind, rounded up to bytes, plus one for the ID
// byte. The selftest device has 8 input fields of 8 bits under ID 2, so 8 + 1 = 9, more than the 5
// + 1 under ID 1. Its output fields add up to 3 + 5 + 5 = 13 bits, 2 bytes, so 3. Its feature
// field has 3 bits, 1 byte, so 2.
const KnownDescriptor Known[] = {
    {"HID 1.11 App. B.1 boot keyboard",
     test_descriptors::BootKeyboard,
     {0x0001, 0x0006, 9, 2, 0, 1}},
    {"HID 1.11 App. B.2 boot mouse", test_descriptors::BootMouse, {0x0001, 0x0002, 4, 0, 0, 2}},
    {"Linux HID selftest vendor device",
     "06 00 FF 09 21 A1 01 09 01 A1 00 85 02 19 01 29 08 15 00 25 FF 95 08 75 08 81 02 C0 09 01 "
     "A1 00 85 01 06 00 FF 19 01 29 03 15 00 25 01 95 03 75 01 81 02 95 01 75 05 81 01 05 01 09 "
     "30 09 31 15 81 25 7F 75 10 95 02 81 06 06 00 FF 19 01 29 03 15 00 25 01 95 03 75 01 91 02 "
     "95 01 75 05 91 01 06 00 FF 19 06 29 08 15 00 25 01 95 03 75 01 B1 02 95 01 75 05 91 01 C0 "
     "C0",
     {0xFF00, 0x0021, 9, 3, 2, 3}},
    // Verified on Windows by Wine's conformance test. Holds size-0 and
    // count-0 fields, 4-byte items and a main item with 2 bytes of data.
    {"Wine test joystick without report IDs",
     "05 01 09 04 A1 01 09 04 A1 02 05 00 05 01 09 30 09 31 15 80 25 7F 75 08 95 02 81 02 05 09 "
     "19 01 29 08 15 00 25 01 95 08 75 01 81 02 19 18 29 1F 15 00 25 01 95 08 75 01 81 03 75 08 "
     "81 03 1B 08 00 07 00 2B 0F 00 07 00 15 00 25 08 95 02 75 08 82 FC 01 09 20 15 00 25 01 95 "
     "08 75 01 81 02 19 21 29 22 95 02 75 00 81 02 09 23 95 00 75 01 81 02 05 01 09 39 15 01 25 "
     "08 75 04 95 02 81 02 05 01 09 32 17 00 00 00 00 27 FF FF FF 3F 37 00 00 00 80 47 FF FF FF "
     "7F 75 20 95 01 81 02 05 01 09 33 37 00 00 00 00 47 00 00 00 00 75 20 95 01 81 02 05 01 09 "
     "34 17 FF 7F 00 00 27 00 00 00 00 37 00 00 00 00 47 FF 7F 00 00 75 20 95 01 81 02 C0 05 01 "
     "09 04 A1 03 05 01 05 09 19 09 29 0A 15 00 25 01 95 08 75 01 81 02 C0 05 08 09 49 A1 03 05 "
     "00 05 08 09 01 09 02 09 03 09 04 09 05 09 06 09 07 09 08 15 00 25 01 35 00 45 01 95 08 75 "
     "01 81 02 0B 8C 00 07 00 0B 8D 00 07 00 0B 8E 00 07 00 0B 8F 00 07 00 15 01 25 10 95 02 75 "
     "08 81 00 C0 06 0E 00 09 01 A1 02 05 00 06 0E 00 09 10 A1 04 05 0A 09 03 09 04 16 00 00 26 "
     "FF FF 95 02 75 10 B1 42 C0 06 0E 00 09 11 A1 04 05 0A 09 03 09 04 16 00 00 26 FF FF 95 02 "
     "75 10 B1 42 C0 06 0E 00 09 28 66 01 10 55 FD 16 00 80 26 FF 7F 37 00 00 00 00 47 FF FF FF "
     "FF 75 20 95 02 B1 02 65 00 55 00 05 01 09 32 17 00 00 00 00 27 FF 7F 00 00 37 00 00 F9 FF "
     "47 FF FF 03 00 75 20 95 01 B1 02 C0 05 01 09 04 A1 03 05 01 05 09 19 09 29 0A 15 00 25 01 "
     "35 00 45 01 95 08 75 01 B1 02 C0 05 08 09 49 A1 03 05 00 05 08 95 08 75 01 91 03 C0 05 08 "
     "09 48 A1 03 05 01 05 08 95 08 75 01 91 03 C0 C0",
     {0x0001, 0x0004, 33, 3, 22, 10}},
    {"Wine test joystick with report IDs 1 and 2",
     "05 01 09 04 A1 01 09 04 A1 02 85 01 05 01 09 30 09 31 15 80 25 7F 75 08 95 02 81 02 05 09 "
     "19 01 29 08 15 00 25 01 95 08 75 01 81 02 19 18 29 1F 15 00 25 01 95 08 75 01 81 03 75 08 "
     "81 03 1B 08 00 07 00 2B 0F 00 07 00 15 00 25 08 95 02 75 08 82 FC 01 09 20 15 00 25 01 95 "
     "08 75 01 81 02 19 21 29 22 95 02 75 00 81 02 09 23 95 00 75 01 81 02 05 01 09 39 15 01 25 "
     "08 75 04 95 02 81 02 05 01 09 32 17 00 00 00 00 27 FF FF FF 3F 37 00 00 00 80 47 FF FF FF "
     "7F 75 20 95 01 81 02 05 01 09 33 37 00 00 00 00 47 00 00 00 00 75 20 95 01 81 02 05 01 09 "
     "34 17 FF 7F 00 00 27 00 00 00 00 37 00 00 00 00 47 FF 7F 00 00 75 20 95 01 81 02 C0 05 01 "
     "09 04 A1 03 85 02 05 09 19 09 29 0A 15 00 25 01 95 08 75 01 81 02 C0 05 08 09 49 A1 03 85 "
     "01 05 08 09 01 09 02 09 03 09 04 09 05 09 06 09 07 09 08 15 00 25 01 35 00 45 01 95 08 75 "
     "01 81 02 0B 8C 00 07 00 0B 8D 00 07 00 0B 8E 00 07 00 0B 8F 00 07 00 15 01 25 10 95 02 75 "
     "08 81 00 C0 06 0E 00 09 01 A1 02 85 01 06 0E 00 09 10 A1 04 05 0A 09 03 09 04 16 00 00 26 "
     "FF FF 95 02 75 10 B1 42 C0 06 0E 00 09 11 A1 04 05 0A 09 03 09 04 16 00 00 26 FF FF 95 02 "
     "75 10 B1 42 C0 06 0E 00 09 28 66 01 10 55 FD 16 00 80 26 FF 7F 37 00 00 00 00 47 FF FF FF "
     "FF 75 20 95 02 B1 02 65 00 55 00 05 01 09 32 17 00 00 00 00 27 FF 7F 00 00 37 00 00 F9 FF "
     "47 FF FF 03 00 75 20 95 01 B1 02 C0 05 01 09 04 A1 03 85 02 05 09 19 09 29 0A 15 00 25 01 "
     "35 00 45 01 95 08 75 01 B1 02 C0 05 08 09 49 A1 03 85 01 05 08 95 08 75 01 91 03 C0 05 08 "
     "09 48 A1 03 85 02 05 08 95 08 75 01 91 03 C0 C0",
     {0x0001, 0x0004, 32, 2, 21, 10}},
    {"USB-IF HID Descriptor Tool monitor",
     "05 80 09 01 A1 01 85 01 15 00 26 FF 00 75 08 95 80 09 02 B2 02 01 85 02 95 F3 09 03 B2 02 "
     "01 85 03 05 82 67 E1 00 00 01 55 0E 95 01 75 10 26 C8 00 09 10 B1 02 85 04 25 64 09 12 B1 "
     "02 95 06 26 FF 00 09 16 09 18 09 1A 09 6C 09 6E 09 70 B1 02 85 05 25 7F 09 20 09 22 09 30 "
     "09 32 09 42 09 44 B1 02 C0",
     {0x0080, 0x0001, 0, 0, 244, 1}},
};

// The ID byte counts even when a descriptor has no report IDs, but a kind without fields has
// length 0, not 1. The monitor shows both sides: its longest feature report has 243 bytes and
// gives 244, while input and output stay 0. In the Wine pair, giving some fields an ID of their
// own moves one byte of each kind to report 2, so each length drops by one: 33, 3, 22 become 32,
// 2, 21.
TEST(KnownDescriptorsTest, GiveTheCapabilitiesWindowsReports) {
  for (const auto& known : Known) {
    const std::vector<std::uint8_t> bytes = FromHex(known.hex);
    const ReportDescriptorParse parse = ParseReportDescriptor(bytes);
    // Stops the whole test, since the summary of a failed parse is not worth comparing; the
    // message gives the error and the offset where parsing ended.
    ASSERT_TRUE(parse.Ok()) << known.name << ": " << DescribeReportDescriptorError(parse.Error)
                            << " at " << parse.ErrorOffset;
    const ReportDescriptorSummary& got = parse.Summary;
    const ReportDescriptorSummary& want = known.expected;
    EXPECT_EQ(got.UsagePage, want.UsagePage) << known.name;
    EXPECT_EQ(got.Usage, want.Usage) << known.name;
    EXPECT_EQ(got.InputReportByteLength, want.InputReportByteLength) << known.name;
    EXPECT_EQ(got.OutputReportByteLength, want.OutputReportByteLength) << known.name;
    EXPECT_EQ(got.FeatureReportByteLength, want.FeatureReportByteLength) << known.name;
    // Nested collections count as well as top-level ones: the selftest device has one application
    // collection with two physical ones inside, so 3.
    EXPECT_EQ(got.NumberLinkCollectionNodes, want.NumberLinkCollectionNodes) << known.name;
  }
}

// The parser fuzzer's seeds are known descriptors as bytes: each seed file
// holds the one it is named for, and there is no other.
TEST(KnownDescriptorsTest, AreTheFuzzerSeeds) {
  // Pairs a seed file with the name of its row in Known. The names must match to the letter.
  const std::pair<const char*, const char*> seeds[] = {
      {"boot_keyboard.bin", "HID 1.11 App. B.1 boot keyboard"},
      {"boot_mouse.bin", "HID 1.11 App. B.2 boot mouse"},
      {"kernel_selftest_vendor.bin", "Linux HID selftest vendor device"},
      {"usb_if_monitor.bin", "USB-IF HID Descriptor Tool monitor"},
      {"wine_joystick_no_report_id.bin", "Wine test joystick without report IDs"},
      {"wine_joystick_report_ids.bin", "Wine test joystick with report IDs 1 and 2"},
  };
  const std::filesystem::path corpus = HIDBENCH_DESCRIPTOR_SEEDS;
  // Counts every entry in the directory, so a stray file makes this fail. A missing file is caught
  // here too, or by the comparison in the loop.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(corpus), {}), std::size(seeds));
  for (const auto& [file, name] : seeds) {
    const std::string wanted(name);  // clang 14 cannot capture a structured binding
    // Comparing with a std::string compares the characters; two const char* would compare
    // addresses.
    const auto known = std::find_if(std::begin(Known), std::end(Known),
                                    [&](const KnownDescriptor& k) { return k.name == wanted; });
    // Guards the use of known below, which must not be the end of the table.
    ASSERT_NE(known, std::end(Known)) << name;
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty and
    // fails the comparison.
    std::ifstream in(corpus / file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // Both sides must change together: editing a row's hex text means writing its seed file again.
    EXPECT_EQ(bytes, FromHex(known->hex)) << file;
  }
}

}  // namespace
