// Mistakes in a device-description file are refused before anything is
// mounted, with a message that names the device and the field.
#include <filesystem>
#include <stdexcept>

#include "tests/support/virtual_bench_test.h"
#include "tests/tools/virtual_bench/bench_devices.h"
#include "tools/virtual_bench/device_description.h"
#include "tools/virtual_bench/identical_keyboards.h"
#include "tools/virtual_bench/virtual_bench.h"

namespace {

// One refused input: json goes to Start as the whole file text, and expectedInMessage is looked
// for as a substring, so an entry pins down only the part of the message it cares about.
struct BadFile {
  // Becomes the last part of the gtest case name, so it must be unique within BadFiles and made of
  // letters, digits and underscores.
  std::string name;  // names the test case
  std::string json;
  std::string expectedInMessage;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of BadFile.
// The cut at 200 bytes matters for entries such as DeeplyNested, whose text is over two million
// characters long.
void PrintTo(const BadFile& file, std::ostream* os) {
  *os << (file.json.size() <= 200 ? file.json : file.json.substr(0, 200) + "...");
}

// The fields a device must have, without the braces, so that a case can append more after a comma.
// The descriptor is a lone End Collection item and thus declares no input report, which
// NoInputReportInDescriptor depends on. There is no node either, so the device takes its position
// as its node.
constexpr const char* Good =
    R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": "C0")";

// Puts the braces and the array around field lists without checking them, so malformed fields
// reach the parser as given. With two arguments the second is device 1 in messages: Devices(Good,
// X) gives [{Good}, {X}]. An empty second means one device, not an empty object.
std::string Devices(const std::string& first, const std::string& second = "") {
  std::string text = "[{" + first + "}";
  if (!second.empty()) text += ", {" + second + "}";
  return text + "]";
}

// A device whose descriptor gives input report ID 1 (numbered) or one input
// report without an ID, with these extra fields.
std::string Numbered(const std::string& fields) {
  // Item 85 01 sets report ID 1, and 75 08 95 02 declares two 8-bit values, so a full report is
  // three bytes: the ID and two of data. The text ends in a comma before the extra fields, so
  // these must not be empty or the JSON is invalid.
  return R"("bus": "usb", "vendor_id": 1, "product_id": 2, )"
         R"("report_descriptor": "06 00 FF 09 01 A1 01 85 01 75 08 95 02 09 01 81 02 C0", )" +
         fields;
}
std::string Unnumbered(const std::string& fields) {
  // The same descriptor without 85 01: a full report is two bytes and the first of them is already
  // data.
  return R"("bus": "usb", "vendor_id": 1, "product_id": 2, )"
         R"("report_descriptor": "06 00 FF 09 01 A1 01 75 08 95 02 09 01 81 02 C0", )" +
         fields;
}

// COUNT copies of a good device, each without a node.
std::string ManyDevices(int count) {
  // The devices take nodes by position, so 65 of them reach position 64, one past the last node,
  // 63.
  std::string text = "[";
  for (int i = 0; i < count; ++i) text += std::string(i ? ", {" : "{") + Good + "}";
  return text + "]";
}

// Nothing to set up: each case must fail before a mount, so the suite does not need a machine that
// can run the bench.
class DeviceFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(DeviceFileTest, IsRefusedWithTheDeviceAndField) {
  // Must not exist before the test either, since the last check takes its absence as proof that
  // nothing was created.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / "hidbench-never-mounted";
  try {
    // Goes through Start and not just the parser, to show that the refusal comes before the root
    // directory is made. An exception other than runtime_error is not caught below and fails the
    // case.
    vbench::VirtualBench::Start(GetParam().json, root.string());
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().expectedInMessage), std::string::npos)
        << "message: " << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

// Each entry is meant to hold a single mistake, so that no other refusal can come first. Offsets
// count from 0 and include spaces: in "01 0g" the g is at offset 4. Limits are passed by the
// smallest step where that is practical: 2 * 4097 hex digits make 4097 bytes against 4096, and
// node 64 follows the last one, 63. In DuplicateNode both devices are good alone, and the blame
// falls on the later one, device 1.
const std::vector<BadFile> BadFiles = {
    {"NotJson", "[{\"bus\": ", "not valid JSON"},
    {"NotAnArray", R"({"bus": "usb"})", "top-level array"},
    {"NotAnObject", "[42]", "device 0 is not a JSON object"},
    {"MissingVendor", Devices(R"("bus": "usb", "product_id": 2, "report_descriptor": "C0")"),
     "device 0 (node 0), field \"vendor_id\": missing"},
    {"VendorTooLarge",
     Devices(
         Good,
         R"("node": 7, "bus": "usb", "vendor_id": "0x1FFFF", "product_id": 2, "report_descriptor": "C0")"),
     "device 1 (node 7), field \"vendor_id\""},
    {"VendorBeyondAnyNumber",
     Devices(Good,
             R"("bus": "usb", "vendor_id": 1e400, "product_id": 2, "report_descriptor": "C0")"),
     "device 1, field \"vendor_id\": the number is too large"},
    {"NegativeVendor",
     Devices(R"("bus": "usb", "vendor_id": -1, "product_id": 2, "report_descriptor": "C0")"),
     "field \"vendor_id\""},
    {"ProductNotHex",
     Devices(R"("bus": "usb", "vendor_id": 1, "product_id": "12g", "report_descriptor": "C0")"),
     "field \"product_id\""},
    {"UnknownBus",
     Devices(R"("bus": "serial", "vendor_id": 1, "product_id": 2, "report_descriptor": "C0")"),
     "field \"bus\": \"serial\" is not one of"},
    {"OddHexDigits",
     Devices(R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": "05 0")"),
     "field \"report_descriptor\": odd number of hex digits"},
    {"NotHex",
     Devices(R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": "05 0x01")"),
     "field \"report_descriptor\": unexpected character 'x'"},
    {"EmptyDescriptor",
     Devices(R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": "")"),
     "field \"report_descriptor\": the report descriptor is empty"},
    {"DescriptorNotText",
     Devices(R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": 5)"),
     "field \"report_descriptor\": expected a string"},
    {"UnknownFeatureAnswer", Devices(std::string(Good) + R"(, "feature_reports": "maybe")"),
     "field \"feature_reports\": \"maybe\" is not one of accept, stall, gone"},
    {"UnknownOpenAnswer", Devices(std::string(Good) + R"(, "open": "never")"), "field \"open\""},
    {"ManufacturerNotText", Devices(std::string(Good) + R"(, "manufacturer": 12)"),
     "field \"manufacturer\""},
    {"UsbParentNotBoolean", Devices(std::string(Good) + R"(, "usb_parent": "no")"),
     "field \"usb_parent\": expected true or false"},
    {"UsbParentOffUsb",
     Devices(R"("bus": "i2c", "vendor_id": 1, "product_id": 2, "report_descriptor": "C0",)"
             R"( "usb_parent": true)"),
     "field \"usb_parent\": only a USB device has a USB parent"},
    {"UnknownField", Devices(std::string(Good) + R"(, "vendor": 12)"),
     "field \"vendor\": unknown field"},
    {"NodeTooLarge", Devices(std::string(Good) + R"(, "node": 64)"), "field \"node\""},
    {"MoreDevicesThanNodes", ManyDevices(65),
     "device 64, field \"node\": none given, and position 64 is past the last node, 63"},
    {"DeeplyNested",
     Devices(R"("bus": )" + std::string(1000000, '[') + std::string(1000000, ']') +
             R"(, "vendor_id": 1, "product_id": 2, "report_descriptor": "C0")"),
     "device 0, field \"bus\": values nested more than 8 deep"},
    {"InputReportsNotAnArray", Devices(Numbered(R"("inputReports": {})")),
     "device 0 (node 0), field \"inputReports\": expected an array"},
    {"InputReportNotAnObject", Devices(Numbered(R"("inputReports": ["01 02 03"])")),
     "field \"inputReports[0]\": expected an object"},
    {"InputReportUnknownField",
     Devices(Numbered(R"("inputReports": [{"delayMs": 0, "bytes": "01 02 03", "times": 2}])")),
     "field \"inputReports[0].times\": unknown field"},
    {"InputReportWithoutBytes", Devices(Numbered(R"("inputReports": [{"delayMs": 0}])")),
     "field \"inputReports[0].bytes\": missing"},
    {"NegativeDelay", Devices(Numbered(R"("inputReports": [{"delayMs": -1, "bytes": "01 02"}])")),
     "field \"inputReports[0].delayMs\": expected a whole number from 0 to 86400000"},
    {"FractionalDelay",
     Devices(Numbered(R"("inputReports": [{"delayMs": 1.5, "bytes": "01 02"}])")),
     "field \"inputReports[0].delayMs\": expected a whole number"},
    {"InputReportNotHex",
     Devices(Numbered(
         R"("inputReports": [{"delayMs": 0, "bytes": "01"}, {"delayMs": 0, "bytes": "01 0g"}])")),
     "field \"inputReports[1].bytes\": unexpected character 'g' at offset 4"},
    {"EmptyInputReport", Devices(Numbered(R"("inputReports": [{"delayMs": 0, "bytes": ""}])")),
     "field \"inputReports[0].bytes\": the input report is empty"},
    {"InputReportOverTheKernelLimit",
     Devices(Numbered(R"("inputReports": [{"delayMs": 0, "bytes": ")" + std::string(2 * 4097, '1') +
                      R"("}])")),
     "field \"inputReports[0].bytes\": 4097 bytes, more than the kernel's limit of 4096"},
    {"InputReportIdNotInDescriptor",
     Devices(Numbered(R"("inputReports": [{"delayMs": 0, "bytes": "02 00 00"}])")),
     "no input report with ID 2 (the first byte), so the kernel would drop it"},
    {"NoInputReportInDescriptor",
     Devices(std::string(Good) + R"(, "inputReports": [{"delayMs": 0, "bytes": "01"}])"),
     "the report descriptor has no input report, so the kernel would drop it"},
    {"LoopNotBoolean", Devices(Unnumbered(R"("loopInputReports": "yes")")),
     "field \"loopInputReports\": expected true or false"},
    {"LoopWithoutReports", Devices(Unnumbered(R"("loopInputReports": true)")),
     "field \"loopInputReports\": no inputReports to loop"},
    {"LoopWithoutDelay",
     Devices(Unnumbered(
         R"("inputReports": [{"delayMs": 0, "bytes": "01 02"}], "loopInputReports": true)")),
     "field \"loopInputReports\": a loop needs a delayMs above 0"},
    {"DuplicateNode",
     Devices(std::string(Good) + R"(, "node": 5)", std::string(Good) + R"(, "node": 5)"),
     "device 1 (node 5), field \"node\": another device already uses this node"},
};

// Runs the one test body for each entry, so a new mistake needs only a new line in BadFiles.
INSTANTIATE_TEST_SUITE_P(Mistakes, DeviceFileTest, ::testing::ValuesIn(BadFiles),
                         [](const auto& info) { return info.param.name; });

TEST(DeviceFile, MessageNamesAHugeValueByItsKindAndSize) {
  // 1 << 20 is 1048576, the byte count the first expected message gives.
  const std::string huge(1 << 20, 'x');
  // The long text sits in a different place each time, as each leads to another message: a value
  // outside a fixed set, an element of an array, a field name, a string with the invalid escape
  // \q, and the text of a number. The array is described by its element count, not by its
  // contents.
  const struct {
    std::string json;
    std::string expected;
  } cases[] = {
      {Devices(R"("bus": ")" + huge + R"(", "vendor_id": 1)"),
       "field \"bus\": \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"... (a string of 1048576 bytes) "
       "is not one of"},
      {Devices(std::string(Good) + R"(, "product": [")" + huge + R"("])"),
       "field \"product\": expected a string, got an array of 1 element"},
      {Devices(std::string(Good) + R"(, ")" + huge + R"(": 1)"),
       "field \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\": unknown field"},
      {"[\"" + huge + "\\q\"]", "devices file is not valid JSON: "},
      {Devices(std::string(Good) + R"(, "version": "0x)" + huge + R"(")"),
       "field \"version\": expected a whole number from 0 to 65535, got \"0xxxxx"},
  };
  for (const auto& c : cases) {
    try {
      vbench::VirtualBench::Start(c.json, "/nonexistent/never");
      // ADD_FAILURE does not return, unlike FAIL, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.json.substr(0, 80);
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.expected), std::string::npos) << message.substr(0, 400);
      // The bound holds for the whole message, so a quoted value must be cut wherever it appears.
      // The failure text is cut as well, or a broken limit would put a megabyte in the log.
      EXPECT_LT(message.size(), 300u) << message.substr(0, 400);
    }
  }
}

TEST(DeviceFile, DescriptorOverTheKernelLimitIsRefused) {
  std::string descriptor;
  // Each C0 is one byte, so the descriptor is 4097 bytes long, one over the limit of 4096.
  for (int i = 0; i < 4097; ++i) descriptor += "C0";
  const std::string json =
      Devices(R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": ")" +
              descriptor + "\"");
  // Only the exception type is checked, so the rest of the JSON has to stay valid for the refusal
  // to be about the length.
  EXPECT_THROW(vbench::VirtualBench::Start(json, "/nonexistent/never"), std::runtime_error);
}

// Input reports are kept as written; whether they start with a report ID is
// the descriptor's say, as in the kernel: a Push and Pop around a Report ID
// leave the input report after them without one.
TEST(DeviceFile, InputReportsAreReadAsWritten) {
  // The first device also shows the spellings taken: a delay as the string "20", and bytes parted
  // by commas or spaces. In the second, A4 pushes the state, 85 05 sets ID 5 for a feature report,
  // and B4 pops it again before the input item. Were ID 5 still in force there, the 7f would count
  // as an unknown ID and be refused.
  const auto devices = vbench::ParseDeviceDescriptions(Devices(
      Numbered(
          R"("inputReports": [{"delayMs": "20", "bytes": "01,02 03"}, {"delayMs": 0, "bytes": "01 ff"}],)"
          R"( "loopInputReports": true)"),
      R"("bus": "usb", "vendor_id": 1, "product_id": 2, "inputReports": [{"delayMs": 0, "bytes": "7f"}],)"
      R"( "report_descriptor": "06 00 FF 09 01 A1 01 A4 85 05 B1 02 B4 75 08 95 01 09 01 81 02 C0")"));
  ASSERT_EQ(devices.size(), 2u);
  // The second report has two bytes where the descriptor declares three with the ID; it is neither
  // padded nor refused.
  EXPECT_EQ(devices[0].inputReports,
            std::vector<vbench::InputReport>({{20, {0x01, 0x02, 0x03}}, {0, {0x01, 0xff}}}));
  EXPECT_TRUE(devices[0].loopInputReports);
  // No field in the JSON sets this; it follows from the 85 01 in force at the input item.
  EXPECT_TRUE(devices[0].numberedInputReports);
  EXPECT_FALSE(devices[1].numberedInputReports);
  EXPECT_FALSE(devices[1].loopInputReports);
}

// The sample devices file is data that run.sh serves as it is; its keyboard
// holds the one boot-keyboard descriptor the bench of identical keyboards
// is made with.
TEST(DeviceFile, SampleKeyboardHasTheBootKeyboardDescriptor) {
  const std::optional<std::string> sample = ReadWholeFile(HIDBENCH_SAMPLE_DEVICES);
  // ReadWholeFile gives nullopt when the file cannot be opened, and the dereference below needs a
  // value.
  ASSERT_TRUE(sample);
  const auto devices = vbench::ParseDeviceDescriptions(*sample);
  // The generated keyboard goes through the same parser, so the comparison is between descriptor
  // bytes, and a different spelling of the hex does not matter.
  const auto keyboards = vbench::ParseDeviceDescriptions(vbench::IdenticalUsbKeyboards(1));
  ASSERT_FALSE(devices.empty());
  // The sample's keyboard has to stay first in its file; if the order changes, this fails and
  // explains a descriptor mismatch on the next line.
  EXPECT_EQ(devices[0].product, "USB Keyboard");
  EXPECT_EQ(devices[0].reportDescriptor, keyboards.at(0).reportDescriptor);
}

}  // namespace
