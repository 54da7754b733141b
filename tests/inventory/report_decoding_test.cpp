// ReportDecoder through the real platform and libhid.so over the virtual
// bench: reports of known descriptors decoded into their controls.
#include "inventory/report_decoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "hid/hid_services.h"
#include "inventory/device_queries.h"
#include "tests/support/device_descriptors.h"
#include "tests/support/virtual_bench_test.h"

namespace {

std::string Device(int node, const char* descriptor) {
  return R"({"node": )" + std::to_string(node) +
         R"(, "bus": "usb", "vendor_id": 1, "product_id": 1, "report_descriptor": ")" + descriptor +
         R"("})";
}

// A decoded field as one line, so that a table can say what it expects.
std::string Describe(const DecodedField& f) {
  static const char* const kinds[] = {"button", "value", "array"};
  std::string text = std::string(kinds[static_cast<int>(f.Kind)]) + " #" +
                     std::to_string(f.ReportId) + " lc" + std::to_string(f.LinkCollection) +
                     " page " + std::to_string(f.UsagePage);
  if (f.Kind != DecodedKind::Value) {
    text += ":";
    for (const USAGE_AND_PAGE& u : f.Usages)
      text += " " + std::to_string(u.UsagePage) + "/" + std::to_string(u.Usage);
    return text;
  }
  text += " usage " + std::to_string(f.Usage) + " = ";
  if (!f.Elements.empty()) {
    text += "[";
    for (const DecodedValue& e : f.Elements)
      text += (text.back() == '[' ? "" : " ") + std::to_string(e.Logical) +
              (e.State == ValueState::Valid ? "" : "!");
    return text + "]";
  }
  text += std::to_string(f.LogicalValue);
  if (f.State == ValueState::Null) return text + " null";
  if (f.State == ValueState::OutOfRange) return text + " out of range";
  char physical[32];
  std::snprintf(physical, sizeof physical, "%g", *f.PhysicalValue);
  return text + " -> " + physical + (f.Unit.empty() ? "" : " " + f.Unit);
}

// A touch screen's 32-bit Scan Time, whose logical minimum is 0.
constexpr const char* ScanTime =
    "05 0D 09 04 A1 01 09 56 15 00 27 FF FF FF 7F 75 20 95 01 81 02 C0";
// A keyboard whose Usage Page comes after the Usage Minimum and Maximum it
// applies to (a Primax keyboard's layout).
constexpr const char* PageAfterUsages =
    "05 01 09 06 A1 01 15 00 26 FF 00 05 08 19 00 2A FF 00 05 07 75 08 95 01 81 00 C0";

class ReportDecodingTest : public VirtualBenchTest {
 protected:
  void SetUp() override {
    if (!StartBench("[" + Device(1, test_descriptors::BootMouse) + "," +
                    Device(2, test_descriptors::BootKeyboard) + "," +
                    Device(3, test_descriptors::DecodingJoystick) + "," + Device(4, ScanTime) +
                    "," + Device(5, PageAfterUsages) + "," +
                    Device(6, test_descriptors::VendorValueArray) + "]"))
      return;
    ASSERT_TRUE(BindHidLibrary().SearchEnabled) << "libhid.so not found on LD_LIBRARY_PATH";
  }
  void TearDown() override {
    for (const HANDLE handle : handles_) queries_.Close(handle);
    UnbindHidLibrary();
    VirtualBenchTest::TearDown();
  }
  HANDLE Open(int node) {
    const Answer<HANDLE> opened =
        queries_.Open(Bench().DevRoot() + "/hidraw" + std::to_string(node));
    EXPECT_TRUE(opened.value.has_value()) << opened.failure.systemText;
    if (!opened.value) return INVALID_HANDLE_VALUE;
    handles_.push_back(*opened.value);
    return *opened.value;
  }

  DeviceQueries queries_{HidServices, HidLibrary};
  std::vector<HANDLE> handles_;
};

TEST_F(ReportDecodingTest, DecodesButtonsArraysAndValuesWithTheirUnits) {
  // A vendor device's 64 data bytes, 0 to 63: one value array.
  std::vector<std::uint8_t> counting(65, 0);
  std::string elements;
  for (int i = 1; i <= 64; ++i) {
    counting[i] = static_cast<std::uint8_t>(i - 1);
    elements += (i == 1 ? "" : " ") + std::to_string(i - 1);
  }
  const struct {
    int node;
    std::vector<std::uint8_t> report;
    std::vector<std::string> fields;
  } cases[] = {
      // Buttons in a physical collection, padding, signed values.
      {1,
       {0x00, 0x05, 0xFE, 0x03},
       {"button #0 lc1 page 9: 9/1 9/3", "value #0 lc1 page 1 usage 48 = -2 -> -2",
        "value #0 lc1 page 1 usage 49 = 3 -> 3"}},
      // A modifier is a button, the keys an array; an empty array slot is no key.
      {2,
       {0x00, 0x02, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00, 0x00},
       {"button #0 lc0 page 7: 7/225", "array #0 lc0 page 7: 7/4 7/5"}},
      {2,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
       {"button #0 lc0 page 7:", "array #0 lc0 page 7:"}},
      // A value spanning bytes, a length with exponent -2, an angle.
      {3,
       {0x01, 0xFD, 0x0F, 0xFA, 0x00, 0x02},
       {"value #1 lc0 page 1 usage 48 = -3 -> -3", "value #1 lc0 page 1 usage 49 = 250 -> 2.5 cm",
        "value #1 lc0 page 1 usage 57 = 2 -> 90 deg"}},
      {3,
       {0x01, 0x00, 0x08, 0xD0, 0x07, 0x0F},
       {"value #1 lc0 page 1 usage 48 = -2048 -> -2048",
        "value #1 lc0 page 1 usage 49 = 2000 out of range",
        "value #1 lc0 page 1 usage 57 = 15 null"}},
      // The other report ID, as hidraw gives it (shorter than the longest):
      // buttons named by 4-byte usages, a velocity.
      {3,
       {0x02, 0x05, 0xFE, 0x00},
       {"button #2 lc0 page 9: 9/1 9/3", "value #2 lc0 page 1 usage 64 = -2 -> -2 cm/s"}},
      // A report ID the device does not describe.
      {3, {0x07, 0x00, 0x00, 0x00, 0x00, 0x00}, {}},
      // 32 bits under a logical minimum of 0 are unsigned: bit 31 set is past
      // the maximum, not negative.
      {4,
       {0x00, 0xFF, 0xFF, 0xFF, 0xFF},
       {"value #0 lc0 page 13 usage 86 = 4294967295 out of range"}},
      {4,
       {0x00, 0xFF, 0xFF, 0xFF, 0x7F},
       {"value #0 lc0 page 13 usage 86 = 2147483647 -> 2.14748e+09"}},
      // The Usage Page in force at the main item names the keys: A, not an LED.
      {5, {0x00, 0x04}, {"array #0 lc0 page 7: 7/4"}},
      // Every element of a value array, not only its first.
      {6, counting, {"value #0 lc0 page 65280 usage 1 = [" + elements + "]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("node " + std::to_string(c.node) + ", report ID " + std::to_string(c.report[0]));
    const Answer<ReportDecoder> decoder = ReportDecoder::For(queries_, Open(c.node));
    ASSERT_TRUE(decoder.value.has_value()) << decoder.failure.systemText;
    std::vector<std::string> described;
    for (const DecodedField& field : decoder.value->Decode(c.report))
      described.push_back(Describe(field));
    EXPECT_EQ(described, c.fields);
  }
}

TEST_F(ReportDecodingTest, FailsClearlyWithoutTheCallsOrTheDevice) {
  // A library that lacks the decoding calls: named, never called.
  HidLibraryBinding lacking = HidLibrary;
  lacking.Module =
      LoadLibraryExA("hidbench_kernel_state.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  ASSERT_NE(lacking.Module, nullptr);
  const Answer<ReportDecoder> withoutCalls =
      ReportDecoder::For(DeviceQueries(HidServices, lacking), Open(1));
  FreeLibrary(lacking.Module);
  EXPECT_FALSE(withoutCalls.value.has_value());
  EXPECT_EQ(withoutCalls.failure.systemText, "the HID class library lacks HidP_GetButtonCaps");

  const Answer<ReportDecoder> noDevice = ReportDecoder::For(queries_, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(noDevice.value.has_value());
  EXPECT_EQ(noDevice.failure.code, static_cast<DWORD>(EBADF));

  // The mouse has no feature reports to decode.
  const Answer<ReportDecoder> noFeature = ReportDecoder::For(queries_, Open(1), HidP_Feature);
  EXPECT_FALSE(noFeature.value.has_value());
}

}  // namespace
