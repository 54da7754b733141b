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

struct BadFile {
  std::string name;  // names the test case
  std::string json;
  std::string expectedInMessage;
};

void PrintTo(const BadFile& file, std::ostream* os) {
  *os << (file.json.size() <= 200 ? file.json : file.json.substr(0, 200) + "...");
}

constexpr const char* Good =
    R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": "C0")";

std::string Devices(const std::string& first, const std::string& second = "") {
  std::string text = "[{" + first + "}";
  if (!second.empty()) text += ", {" + second + "}";
  return text + "]";
}

// COUNT copies of a good device, each without a node.
std::string ManyDevices(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) text += std::string(i ? ", {" : "{") + Good + "}";
  return text + "]";
}

class DeviceFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(DeviceFileTest, IsRefusedWithTheDeviceAndField) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / "hidbench-never-mounted";
  try {
    vbench::VirtualBench::Start(GetParam().json, root.string());
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().expectedInMessage), std::string::npos)
        << "message: " << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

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
    {"DuplicateNode",
     Devices(std::string(Good) + R"(, "node": 5)", std::string(Good) + R"(, "node": 5)"),
     "device 1 (node 5), field \"node\": another device already uses this node"},
};

INSTANTIATE_TEST_SUITE_P(Mistakes, DeviceFileTest, ::testing::ValuesIn(BadFiles),
                         [](const auto& info) { return info.param.name; });

TEST(DeviceFile, MessageNamesAHugeValueByItsKindAndSize) {
  const std::string huge(1 << 20, 'x');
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
      ADD_FAILURE() << "accepted: " << c.json.substr(0, 80);
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.expected), std::string::npos) << message.substr(0, 400);
      EXPECT_LT(message.size(), 300u) << message.substr(0, 400);
    }
  }
}

TEST(DeviceFile, DescriptorOverTheKernelLimitIsRefused) {
  std::string descriptor;
  for (int i = 0; i < 4097; ++i) descriptor += "C0";
  const std::string json =
      Devices(R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": ")" +
              descriptor + "\"");
  EXPECT_THROW(vbench::VirtualBench::Start(json, "/nonexistent/never"), std::runtime_error);
}

// The sample devices file is data that run.sh serves as it is; its keyboard
// holds the one boot-keyboard descriptor the bench of identical keyboards
// is made with.
TEST(DeviceFile, SampleKeyboardHasTheBootKeyboardDescriptor) {
  const std::optional<std::string> sample = ReadWholeFile(HIDBENCH_SAMPLE_DEVICES);
  ASSERT_TRUE(sample);
  const auto devices = vbench::ParseDeviceDescriptions(*sample);
  const auto keyboards = vbench::ParseDeviceDescriptions(vbench::IdenticalUsbKeyboards(1));
  ASSERT_FALSE(devices.empty());
  EXPECT_EQ(devices[0].product, "USB Keyboard");
  EXPECT_EQ(devices[0].reportDescriptor, keyboards.at(0).reportDescriptor);
}

}  // namespace
