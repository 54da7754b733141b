// The report decoding calls of libhid.so, bound by name as a program binds
// them, on preparsed data of devices on the virtual bench: what they give,
// and the status each misuse gets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "platform/win32/win32.h"
#include "tests/support/device_descriptors.h"
#include "tests/support/virtual_bench_test.h"

namespace {

// Checks how libhid.so decodes input reports for two devices on the virtual bench: node 1, a
// joystick whose controls are split over reports 1 and 2, and node 2, which has an array of 12-bit
// values. The fixture binds the library, looks up the decoding calls by name and keeps one handle
// and one block of preparsed data for node 1, which the tests share. The reports are byte vectors
// written out in the tests and passed straight to the calls, so no device read takes place. Most
// checks are table rows pairing arguments with an expected status and answer.
class HidReportDecodingTest : public VirtualBenchTest {
 protected:
  // Each step relies on the one before: the bench must run before the library is bound, the module
  // must be loaded before names are looked up in it, and node 1 must be open before its preparsed
  // data is fetched. A failed ASSERT returns from here, and GoogleTest then skips the test body
  // but still runs TearDown.
  void SetUp() override {
    if (!StartBench(std::string(R"([{"node": 1, "bus": "usb", "vendor_id": 1, "product_id": 1,
        "report_descriptor": ")") +
                    test_descriptors::DecodingJoystick + R"("},
        {"node": 2, "bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": ")" +
                    test_descriptors::TwelveBitValueArray + R"("}])"))
      return;
    ASSERT_TRUE(BindHidLibrary().SearchEnabled) << "libhid.so not found on LD_LIBRARY_PATH";
    const HMODULE module = HidLibrary.Module;
    // The calls under test are resolved through GetProcAddress, so a missing or misspelt export
    // shows up here as a null pointer. Calls that only support the tests, such as
    // HidD_GetPreparsedData, are taken from HidLibrary instead.
    getButtonCaps_ =
        EntryPointAs<PHidP_GetButtonCaps>(GetProcAddress(module, "HidP_GetButtonCaps"));
    getValueCaps_ = EntryPointAs<PHidP_GetValueCaps>(GetProcAddress(module, "HidP_GetValueCaps"));
    getUsages_ = EntryPointAs<PHidP_GetUsages>(GetProcAddress(module, "HidP_GetUsages"));
    getUsagesEx_ = EntryPointAs<PHidP_GetUsagesEx>(GetProcAddress(module, "HidP_GetUsagesEx"));
    getUsageValue_ =
        EntryPointAs<PHidP_GetUsageValue>(GetProcAddress(module, "HidP_GetUsageValue"));
    getScaled_ =
        EntryPointAs<PHidP_GetScaledUsageValue>(GetProcAddress(module, "HidP_GetScaledUsageValue"));
    getValueArray_ =
        EntryPointAs<PHidP_GetUsageValueArray>(GetProcAddress(module, "HidP_GetUsageValueArray"));
    // Stops at the first name that did not resolve, so that no test body runs with a null function
    // pointer.
    for (const bool resolved :
         {getButtonCaps_ != nullptr, getValueCaps_ != nullptr, getUsages_ != nullptr,
          getUsagesEx_ != nullptr, getUsageValue_ != nullptr, getScaled_ != nullptr,
          getValueArray_ != nullptr})
      ASSERT_TRUE(resolved);
    // Only node 1 is opened for the whole fixture. The value array test opens node 2 itself and
    // releases it itself.
    const std::string path = Bench().DevRoot() + "/hidraw1";
    handle_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle_, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(HidLibrary.HidD_GetPreparsedData(handle_, &preparsed_));
  }
  // Releases in the reverse order of SetUp. The preparsed data has to go before UnbindHidLibrary,
  // since the call that frees it is reached through HidLibrary, and the bench goes last. The
  // guards are needed because SetUp can return early: handle_ may still be null or may be
  // INVALID_HANDLE_VALUE, and preparsed_ may still be null.
  void TearDown() override {
    if (preparsed_ != nullptr) HidLibrary.HidD_FreePreparsedData(preparsed_);
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    UnbindHidLibrary();
    VirtualBenchTest::TearDown();
  }

  // Entry points stay null until SetUp has resolved them; the fixture is built anew for each test,
  // so nothing carries over.
  PHidP_GetButtonCaps getButtonCaps_ = nullptr;
  PHidP_GetValueCaps getValueCaps_ = nullptr;
  PHidP_GetUsages getUsages_ = nullptr;
  PHidP_GetUsagesEx getUsagesEx_ = nullptr;
  PHidP_GetUsageValue getUsageValue_ = nullptr;
  PHidP_GetScaledUsageValue getScaled_ = nullptr;
  PHidP_GetUsageValueArray getValueArray_ = nullptr;
  HANDLE handle_ = nullptr;
  // Belongs to the fixture and is freed in TearDown. Tests that need a block to free themselves
  // fetch their own.
  PHIDP_PREPARSED_DATA preparsed_ = nullptr;
};

// Fixes the layout that the other joystick tests build their reports on: X, Y and hat in report 1,
// the three buttons and the velocity in report 2.
TEST_F(HidReportDecodingTest, CapabilitiesLeaveOutPaddingAndTellWhereEachControlIs) {
  HIDP_CAPS caps{};
  ASSERT_EQ(HidLibrary.HidP_GetCaps(preparsed_, &caps), HIDP_STATUS_SUCCESS);
  // The ID byte counts towards the length. Report 1 is the longest: 1 for the ID, 2 for X with its
  // padding, 2 for Y and 1 for the hat make 6.
  EXPECT_EQ(caps.InputReportByteLength, 6);
  EXPECT_EQ(caps.NumberInputButtonCaps, 2);  // button 1, buttons 2 to 3
  EXPECT_EQ(caps.NumberInputValueCaps, 4);   // X, Y, hat, velocity
  // One index for each single control, not for each capability: 3 buttons and 4 values make 7,
  // although the buttons fill only 2 capability entries.
  EXPECT_EQ(caps.NumberInputDataIndices, 7);
  // Both counts are unsigned, so a sum of 0 means that each of them is 0.
  EXPECT_EQ(caps.NumberOutputButtonCaps + caps.NumberFeatureValueCaps, 0);

  HIDP_BUTTON_CAPS buttons[4]{};
  // The count goes in as the room in the array and comes back as the number of entries filled,
  // here 4 in and 2 out.
  USHORT count = 4;
  ASSERT_EQ(getButtonCaps_(HidP_Input, buttons, &count, preparsed_), HIDP_STATUS_SUCCESS);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(buttons[0].NotRange.Usage, 1);
  // Buttons and values share one numbering. Button 1 has index 3 and buttons 2 to 3 have 4 and 5,
  // which leaves 0 to 2 and 6 for the four values.
  EXPECT_EQ(buttons[0].NotRange.DataIndex, 3);
  const HIDP_BUTTON_CAPS& range = buttons[1];
  EXPECT_EQ(range.UsagePage, 0x09);
  EXPECT_EQ(range.ReportID, 2);
  // IsRange tells which member of the union holds the answer: Range here, NotRange for the single
  // button above.
  EXPECT_TRUE(range.IsRange);
  EXPECT_EQ(range.Range.UsageMin, 2);
  EXPECT_EQ(range.Range.UsageMax, 3);
  EXPECT_EQ(range.Range.DataIndexMin, 4);
  EXPECT_EQ(range.Range.DataIndexMax, 5);
  // The buttons sit directly in the top-level collection, which is number 0, and the link usage
  // names that collection rather than the buttons.
  EXPECT_EQ(range.LinkCollection, 0);
  EXPECT_EQ(range.LinkUsagePage, 0x01);
  EXPECT_EQ(range.LinkUsage, 0x04);
  EXPECT_TRUE(range.IsAbsolute);

  HIDP_VALUE_CAPS values[4]{};
  // Set again because the button call above overwrote it with 2.
  count = 4;
  ASSERT_EQ(getValueCaps_(HidP_Input, values, &count, preparsed_), HIDP_STATUS_SUCCESS);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(values[0].NotRange.Usage, 0x30);
  EXPECT_EQ(values[0].BitSize, 12);
  // A signed 12-bit field runs from -2048 to 2047, so the minimum must come back sign-extended.
  EXPECT_EQ(values[0].LogicalMin, -2048);
  EXPECT_EQ(values[0].PhysicalMax, 2047);  // none declared: the logical extent
  EXPECT_EQ(values[1].Units, 0x11u);
  // The exponent is expected as the bare nibble 0x0E, not widened to a negative number.
  EXPECT_EQ(values[1].UnitsExp, 0x0Eu);
  EXPECT_EQ(values[1].LogicalMax, 1000);
  EXPECT_TRUE(values[2].HasNull);
  EXPECT_EQ(values[2].PhysicalMax, 315);
  EXPECT_EQ(values[3].ReportID, 2);
  EXPECT_FALSE(values[3].IsAbsolute);
  EXPECT_EQ(values[3].ReportCount, 1);
}

// Runs one set of reports through the value calls, then the button calls. In report 1, X is the
// low 12 bits of bytes 1 and 2 (FD 0F gives 0xFFD), Y is bytes 3 and 4 low byte first (FA 00 gives
// 250) and the hat is byte 5.
TEST_F(HidReportDecodingTest, ReadsButtonsAndValuesOrSaysWhyNot) {
  // Report 1: X -3, Y 250, hat 2 (90 degrees); report 2: buttons 1 and 3,
  // velocity -2; report 1 again with X 0, Y over its maximum and
  // the hat in its null state.
  std::vector<CHAR> one = {0x01, char(0xFD), 0x0F, char(0xFA), 0x00, 0x02};
  // Byte 1 is 0x05, binary 101, so buttons 1 and 3 are ON and 2 is off; byte 2 is the velocity.
  // The rest is fill: a shorter report is still passed at the full 6 bytes of
  // InputReportByteLength.
  std::vector<CHAR> two = {0x02, 0x05, char(0xFE), 0x00, 0x00, 0x00};
  // Y is D0 07, that is 0x07D0 or 2000, against a logical maximum of 1000. The hat reads 15, which
  // lies outside its positions and so means that no direction is given.
  std::vector<CHAR> outside = {0x01, 0x00, 0x00, char(0xD0), 0x07, 0x0F};
  // An address the library never handed out. It has to be refused without being read, since
  // nothing need be mapped there.
  const auto badData = reinterpret_cast<PHIDP_PREPARSED_DATA>(0x1234);
  // Past the three types, yet a value the enumeration can hold.
  const auto badType = static_cast<HIDP_REPORT_TYPE>(3);

  // Each row has two statuses because the calls differ in what they check. The raw call returns
  // the field's bits unsigned and ignores the logical range, so X gives 0xFFD and an oversized Y
  // still succeeds. The scaled call extends the sign (0xFFD - 0x1000 = -3), maps onto the physical
  // range (hat 2 at 45 degrees a step gives 90) and rejects null or out-of-range fields.
  const struct {
    const char* what;
    PHIDP_PREPARSED_DATA data;
    HIDP_REPORT_TYPE type;
    std::vector<CHAR>* report;
    ULONG length;
    USAGE page, usage;
    NTSTATUS raw, scaled;
    ULONG rawValue;
    LONG scaledValue;
  } values[] = {
      {"signed X", preparsed_, HidP_Input, &one, 6, 1, 0x30, HIDP_STATUS_SUCCESS,
       HIDP_STATUS_SUCCESS, 0xFFD, -3},
      {"Y: no exponent applied", preparsed_, HidP_Input, &one, 6, 1, 0x31, HIDP_STATUS_SUCCESS,
       HIDP_STATUS_SUCCESS, 250, 250},
      {"hat onto 0-315", preparsed_, HidP_Input, &one, 6, 1, 0x39, HIDP_STATUS_SUCCESS,
       HIDP_STATUS_SUCCESS, 2, 90},
      {"velocity", preparsed_, HidP_Input, &two, 6, 1, 0x40, HIDP_STATUS_SUCCESS,
       HIDP_STATUS_SUCCESS, 0xFE, -2},
      {"over the maximum", preparsed_, HidP_Input, &outside, 6, 1, 0x31, HIDP_STATUS_SUCCESS,
       HIDP_STATUS_VALUE_OUT_OF_RANGE, 2000, 0},
      {"null state", preparsed_, HidP_Input, &outside, 6, 1, 0x39, HIDP_STATUS_SUCCESS,
       HIDP_STATUS_NULL, 15, 0},
      {"in another report", preparsed_, HidP_Input, &two, 6, 1, 0x30,
       HIDP_STATUS_INCOMPATIBLE_REPORT_ID, HIDP_STATUS_INCOMPATIBLE_REPORT_ID, 0, 0},
      {"no such usage", preparsed_, HidP_Input, &one, 6, 1, 0x35, HIDP_STATUS_USAGE_NOT_FOUND,
       HIDP_STATUS_USAGE_NOT_FOUND, 0, 0},
      {"a button is no value", preparsed_, HidP_Input, &two, 6, 9, 1, HIDP_STATUS_USAGE_NOT_FOUND,
       HIDP_STATUS_USAGE_NOT_FOUND, 0, 0},
      {"short report", preparsed_, HidP_Input, &one, 5, 1, 0x30, HIDP_STATUS_INVALID_REPORT_LENGTH,
       HIDP_STATUS_INVALID_REPORT_LENGTH, 0, 0},
      {"no reports of the type", preparsed_, HidP_Feature, &one, 6, 1, 0x30,
       HIDP_STATUS_INVALID_REPORT_LENGTH, HIDP_STATUS_INVALID_REPORT_LENGTH, 0, 0},
      {"no report", preparsed_, HidP_Input, nullptr, 6, 1, 0x30, HIDP_STATUS_INVALID_REPORT_LENGTH,
       HIDP_STATUS_INVALID_REPORT_LENGTH, 0, 0},
      {"report type", preparsed_, badType, &one, 6, 1, 0x30, HIDP_STATUS_INVALID_REPORT_TYPE,
       HIDP_STATUS_INVALID_REPORT_TYPE, 0, 0},
      {"preparsed data", badData, HidP_Input, &one, 6, 1, 0x30, HIDP_STATUS_INVALID_PREPARSED_DATA,
       HIDP_STATUS_INVALID_PREPARSED_DATA, 0, 0},
  };
  for (const auto& v : values) {
    SCOPED_TRACE(v.what);
    CHAR* report = v.report != nullptr ? v.report->data() : nullptr;
    // Starting from 0 makes the failure rows check the answer too: a call that fails must not
    // leave some other number behind.
    ULONG raw = 0;
    EXPECT_EQ(getUsageValue_(v.type, v.page, 0, v.usage, &raw, v.data, report, v.length), v.raw);
    EXPECT_EQ(raw, v.rawValue);
    LONG scaled = 0;
    EXPECT_EQ(getScaled_(v.type, v.page, 0, v.usage, &scaled, v.data, report, v.length), v.scaled);
    EXPECT_EQ(scaled, v.scaledValue);
  }

  // Buttons: the usages ON, with what Windows says when there are none to
  // give or no room for them.
  const struct {
    const char* what;
    std::vector<CHAR>* report;
    USAGE page;
    USHORT linkCollection;
    ULONG room;
    NTSTATUS status;
    std::vector<USAGE> usages;
  } buttons[] = {
      {"pressed", &two, 9, 0, 4, HIDP_STATUS_SUCCESS, {1, 3}},
      {"a link collection it does not have", &two, 9, 1, 4, HIDP_STATUS_USAGE_NOT_FOUND, {}},
      {"no room", &two, 9, 0, 1, HIDP_STATUS_BUFFER_TOO_SMALL, {1}},
      {"no buttons on the page", &two, 7, 0, 4, HIDP_STATUS_USAGE_NOT_FOUND, {}},
      {"in another report", &one, 9, 0, 4, HIDP_STATUS_INCOMPATIBLE_REPORT_ID, {}},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.what);
    // Filled with 0xEEEE, which no row expects, so an entry that the call counted but did not
    // write shows up in the comparison.
    std::vector<USAGE> got(b.room, 0xEEEE);
    ULONG length = b.room;
    EXPECT_EQ(getUsages_(HidP_Input, b.page, b.linkCollection, got.data(), &length, preparsed_,
                         b.report->data(), 6),
              b.status);
    // The count and the list are compared only for these two statuses. With room for 1 and two
    // buttons ON, the call reports a length of 2 but still writes usage 1, so the list is cut to
    // the smaller of length and room before comparing.
    if (b.status == HIDP_STATUS_SUCCESS || b.status == HIDP_STATUS_BUFFER_TOO_SMALL) {
      EXPECT_EQ(length, 2u);  // how many are ON, whatever the room
      got.resize(std::min<ULONG>(length, b.room));
      EXPECT_EQ(got, b.usages);
    }
  }
  // Room for exactly the two pressed buttons, so an exact fit must count as success. This call
  // takes no usage page and gives the page with each usage instead.
  USAGE_AND_PAGE pressed[2]{};
  ULONG length = 2;
  ASSERT_EQ(getUsagesEx_(HidP_Input, 0, pressed, &length, preparsed_, two.data(), 6),
            HIDP_STATUS_SUCCESS);
  ASSERT_EQ(length, 2u);
  EXPECT_EQ(pressed[1].UsagePage, 9);
  EXPECT_EQ(pressed[1].Usage, 3);

  // Capabilities: copied as far as there is room.
  HIDP_BUTTON_CAPS caps[1]{};
  USHORT room = 1;
  // There are two button entries and room for one. Unlike HidP_GetUsages, the count that comes
  // back is what was copied, 1, and not what would have been needed, 2.
  EXPECT_EQ(getButtonCaps_(HidP_Input, caps, &room, preparsed_), HIDP_STATUS_BUFFER_TOO_SMALL);
  EXPECT_EQ(room, 1);
  room = 1;
  EXPECT_EQ(getButtonCaps_(HidP_Feature, caps, &room, preparsed_), HIDP_STATUS_USAGE_NOT_FOUND);
  // When the report type has no buttons, the count is set to 0 rather than left at the room given.
  EXPECT_EQ(room, 0);
  EXPECT_EQ(getButtonCaps_(badType, caps, &room, preparsed_), HIDP_STATUS_INVALID_REPORT_TYPE);
  // Both pointers are null as well, so this also fixes the order of the checks: bad preparsed data
  // is reported ahead of missing room.
  EXPECT_EQ(getValueCaps_(HidP_Input, nullptr, nullptr, badData),
            HIDP_STATUS_INVALID_PREPARSED_DATA);
}

// A value array's elements come packed as the report holds them, whatever
// their size; a usage of one position is no array, and the buffer must hold
// them all.
TEST_F(HidReportDecodingTest, ValueArrayGivesEveryElementOrSaysWhyNot) {
  // Node 2 is needed here because the joystick has no value array.
  const std::string path = Bench().DevRoot() + "/hidraw2";
  const HANDLE handle =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  ASSERT_TRUE(HidLibrary.HidD_GetPreparsedData(handle, &preparsed));
  // Elements 0x123, 0x456 and 0x789, then usage 2 at 0xA.
  std::vector<CHAR> report = {0x00, 0x23, 0x61, 0x45, char(0x89), char(0xA7)};
  // Three elements of 12 bits are 36 bits, so 5 bytes are needed. The report's last byte is 0xA7:
  // its low nibble ends element 0x789 and its high nibble is usage 2, so the packed copy must end
  // in 0x07 with the neighbour's 0xA masked off.
  const struct {
    const char* what;
    USAGE usage;
    USHORT room;
    NTSTATUS status;
    std::vector<std::uint8_t> packed;
  } cases[] = {
      {"every element, the last byte's spare bits 0",
       1,
       5,
       HIDP_STATUS_SUCCESS,
       {0x23, 0x61, 0x45, 0x89, 0x07, 0xEE}},
      {"more room than needed", 1, 6, HIDP_STATUS_SUCCESS, {0x23, 0x61, 0x45, 0x89, 0x07, 0xEE}},
      {"a byte short of 36 bits",
       1,
       4,
       HIDP_STATUS_BUFFER_TOO_SMALL,
       {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"no room", 1, 0, HIDP_STATUS_BUFFER_TOO_SMALL, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"one position is no array",
       2,
       6,
       HIDP_STATUS_NOT_VALUE_ARRAY,
       {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"no such usage", 3, 6, HIDP_STATUS_USAGE_NOT_FOUND, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One byte more than the array needs, filled with 0xEE. It shows that a success writes 5 bytes
    // and no sixth even when the room is 6, and that a failure writes nothing at all.
    std::vector<std::uint8_t> packed(6, 0xEE);
    EXPECT_EQ(getValueArray_(HidP_Input, 0xFF00, 0, c.usage, reinterpret_cast<CHAR*>(packed.data()),
                             c.room, preparsed, report.data(), 6),
              c.status);
    EXPECT_EQ(packed, c.packed);
  }
  // The single-value call gives the first element.
  ULONG first = 0;
  // From 23 61 it takes the low 12 bits, 0x123, and leaves the 6 to the next element.
  EXPECT_EQ(getUsageValue_(HidP_Input, 0xFF00, 0, 1, &first, preparsed, report.data(), 6),
            HIDP_STATUS_SUCCESS);
  EXPECT_EQ(first, 0x123u);
  // These two are local to the test, so TearDown does not know of them.
  HidLibrary.HidD_FreePreparsedData(preparsed);
  CloseHandle(handle);
}

// Every misuse of the calls that read a report or the controls (a report
// type outside the three, preparsed data that is not the library's, no
// report or one of the wrong length, nowhere to write the answer) is an
// error status, never a crash or undefined behaviour. The sanitizer build
// runs this table.
TEST_F(HidReportDecodingTest, EveryMisuseIsAnErrorStatus) {
  std::vector<CHAR> two = {0x02, 0x05, char(0xFE), 0x00, 0x00, 0x00};
  // Filled with 2 so that its first byte is a valid report ID, and large enough that the lengths 7
  // and 0xFFFF lie within real memory. Those rows can then fail for their length alone.
  std::vector<CHAR> huge(1u << 16, 0x02);
  // A second block for the same device, so that freeing it leaves preparsed_ usable. The stale
  // pointer is passed on purpose and must be recognised without reading the memory behind it.
  PHIDP_PREPARSED_DATA freed = nullptr;
  ASSERT_TRUE(HidLibrary.HidD_GetPreparsedData(handle_, &freed));
  ASSERT_TRUE(HidLibrary.HidD_FreePreparsedData(freed));
  // A valid address with only an int behind it: a library that looked for its own data there would
  // read past the variable, which a sanitizer build can catch.
  int local = 0;
  const auto foreign = reinterpret_cast<PHIDP_PREPARSED_DATA>(&local);
  const auto aHandle = reinterpret_cast<PHIDP_PREPARSED_DATA>(handle_);

  // The type is passed as the number a caller may put there, any at all, and
  // never held in a variable of the enumeration, which could not hold it.
  const auto type = [](ULONG number) { return static_cast<HIDP_REPORT_TYPE>(number); };
  // Apart from the row with both a bad type and bad data, each row spoils one argument and keeps
  // the rest valid, so the status can be pinned on it. That combined row also has no report and no
  // room, and shows that preparsed data is checked first. The row of length 0xFFFFFFFF passes a
  // 6-byte buffer, so the length must be refused before any byte is read.
  const struct {
    const char* what;
    ULONG type;
    PHIDP_PREPARSED_DATA data;
    CHAR* report;
    ULONG length;
    bool answerRoom;
    NTSTATUS status;
  } misuses[] = {
      {"type 3", 3, preparsed_, two.data(), 6, true, HIDP_STATUS_INVALID_REPORT_TYPE},
      {"type 7", 7, preparsed_, two.data(), 6, true, HIDP_STATUS_INVALID_REPORT_TYPE},
      {"type 0x80000000", 0x80000000u, preparsed_, two.data(), 6, true,
       HIDP_STATUS_INVALID_REPORT_TYPE},
      {"type 0xFFFFFFFF", 0xFFFFFFFFu, preparsed_, two.data(), 6, true,
       HIDP_STATUS_INVALID_REPORT_TYPE},
      {"no preparsed data", HidP_Input, nullptr, two.data(), 6, true,
       HIDP_STATUS_INVALID_PREPARSED_DATA},
      {"freed preparsed data", HidP_Input, freed, two.data(), 6, true,
       HIDP_STATUS_INVALID_PREPARSED_DATA},
      {"foreign preparsed data", HidP_Input, foreign, two.data(), 6, true,
       HIDP_STATUS_INVALID_PREPARSED_DATA},
      {"a handle for preparsed data", HidP_Input, aHandle, two.data(), 6, true,
       HIDP_STATUS_INVALID_PREPARSED_DATA},
      {"a bad type and bad data", 7, foreign, nullptr, 0, false,
       HIDP_STATUS_INVALID_PREPARSED_DATA},
      {"no report", HidP_Input, preparsed_, nullptr, 6, true, HIDP_STATUS_INVALID_REPORT_LENGTH},
      {"length 0", HidP_Input, preparsed_, two.data(), 0, true, HIDP_STATUS_INVALID_REPORT_LENGTH},
      {"length 1", HidP_Input, preparsed_, two.data(), 1, true, HIDP_STATUS_INVALID_REPORT_LENGTH},
      {"one byte short", HidP_Input, preparsed_, two.data(), 5, true,
       HIDP_STATUS_INVALID_REPORT_LENGTH},
      {"one byte long", HidP_Input, preparsed_, huge.data(), 7, true,
       HIDP_STATUS_INVALID_REPORT_LENGTH},
      {"length 0xFFFF", HidP_Input, preparsed_, huge.data(), 0xFFFF, true,
       HIDP_STATUS_INVALID_REPORT_LENGTH},
      {"length 0xFFFFFFFF", HidP_Input, preparsed_, two.data(), 0xFFFFFFFFu, true,
       HIDP_STATUS_INVALID_REPORT_LENGTH},
      {"no reports of the type", HidP_Output, preparsed_, two.data(), 6, true,
       HIDP_STATUS_INVALID_REPORT_LENGTH},
      {"nowhere to write the answer", HidP_Input, preparsed_, two.data(), 6, false,
       HIDP_STATUS_BUFFER_TOO_SMALL},
  };
  // Buttons 1 to 3 and the velocity are in report 2.
  for (const auto& m : misuses) {
    SCOPED_TRACE(m.what);
    USAGE usages[4]{};
    USAGE_AND_PAGE pressed[4]{};
    // Made afresh for each row, and separately for the two usage calls, because they are written
    // to as well as read: a count changed by one call would alter the next one's room.
    ULONG room = 4, roomEx = 4, raw = 0;
    LONG scaled = 0;
    CHAR elements[8]{};
    // Wrapping the five calls as functions without arguments lets one loop hold them all to the
    // same status, whatever their signatures. The lambdas capture by reference and run before the
    // row's locals go out of scope.
    const std::pair<const char*, std::function<NTSTATUS()>> calls[] = {
        {"HidP_GetUsages",
         [&] {
           return getUsages_(type(m.type), 9, 0, m.answerRoom ? usages : nullptr,
                             m.answerRoom ? &room : nullptr, m.data, m.report, m.length);
         }},
        {"HidP_GetUsagesEx",
         [&] {
           return getUsagesEx_(type(m.type), 0, m.answerRoom ? pressed : nullptr,
                               m.answerRoom ? &roomEx : nullptr, m.data, m.report, m.length);
         }},
        {"HidP_GetUsageValue",
         [&] {
           return getUsageValue_(type(m.type), 1, 0, 0x40, m.answerRoom ? &raw : nullptr, m.data,
                                 m.report, m.length);
         }},
        {"HidP_GetScaledUsageValue",
         [&] {
           return getScaled_(type(m.type), 1, 0, 0x40, m.answerRoom ? &scaled : nullptr, m.data,
                             m.report, m.length);
         }},
        {"HidP_GetUsageValueArray",
         [&] {
           // The velocity is a single position, so a call with good arguments would end in
           // HIDP_STATUS_NOT_VALUE_ARRAY. The rows therefore also require that each misuse, a null
           // buffer included, is detected before that.
           return getValueArray_(type(m.type), 1, 0, 0x40, m.answerRoom ? elements : nullptr, 8,
                                 m.data, m.report, m.length);
         }},
    };
    for (const auto& [name, call] : calls) EXPECT_EQ(call(), m.status) << name;
  }

  // The capability calls take no report: the type, the data and the room.
  const struct {
    const char* what;
    ULONG type;
    PHIDP_PREPARSED_DATA data;
    bool lengthGiven;
    NTSTATUS status;
  } capsMisuses[] = {
      {"type 7", 7, preparsed_, true, HIDP_STATUS_INVALID_REPORT_TYPE},
      {"type 0xFFFFFFFF", 0xFFFFFFFFu, preparsed_, true, HIDP_STATUS_INVALID_REPORT_TYPE},
      {"freed preparsed data", HidP_Input, freed, true, HIDP_STATUS_INVALID_PREPARSED_DATA},
      {"foreign preparsed data", HidP_Input, foreign, true, HIDP_STATUS_INVALID_PREPARSED_DATA},
      {"no length", HidP_Input, preparsed_, false, HIDP_STATUS_BUFFER_TOO_SMALL},
  };
  // The arrays are real in each row, so in the row without a length it is the null count pointer
  // alone that gives HIDP_STATUS_BUFFER_TOO_SMALL.
  for (const auto& m : capsMisuses) {
    SCOPED_TRACE(m.what);
    HIDP_BUTTON_CAPS buttons[4]{};
    HIDP_VALUE_CAPS values[4]{};
    USHORT room = 4;
    EXPECT_EQ(getButtonCaps_(type(m.type), buttons, m.lengthGiven ? &room : nullptr, m.data),
              m.status);
    // Restored because the button call may have changed it, and the value call must start from the
    // full room of 4.
    room = 4;
    EXPECT_EQ(getValueCaps_(type(m.type), values, m.lengthGiven ? &room : nullptr, m.data),
              m.status);
  }
}

}  // namespace
