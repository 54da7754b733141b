// Mistakes in a device-description file are refused before anything is
// mounted, with a message that names the device and the field.
#include <filesystem>
#include <stdexcept>

#include "tests/support/virtual_bench_test.h"
#include "tools/virtual_bench/virtual_bench.h"

namespace {

struct BadFile {
  const char* json;
  const char* expectedInMessage;
};

constexpr const char* Good =
    R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": "C0")";

std::string Devices(const std::string& first, const std::string& second = "") {
  std::string text = "[{" + first + "}";
  if (!second.empty()) text += ", {" + second + "}";
  return text + "]";
}

class DeviceFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(DeviceFileTest, IsRefusedWithTheDeviceAndField) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / "hidbench-never-mounted";
  try {
    vbench::VirtualBench::Start(GetParam().json, root.string());
    FAIL() << "accepted: " << GetParam().json;
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().expectedInMessage), std::string::npos)
        << "message: " << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

const std::string Cases[][2] = {
    {"[{\"bus\": ", "not valid JSON"},
    {R"({"bus": "usb"})", "top-level array"},
    {"[42]", "device 0 is not a JSON object"},
    {Devices(R"("bus": "usb", "product_id": 2, "report_descriptor": "C0")"),
     "device 0 (node 0), field \"vendor_id\": missing"},
    {Devices(
         Good,
         R"("node": 7, "bus": "usb", "vendor_id": "0x1FFFF", "product_id": 2, "report_descriptor": "C0")"),
     "device 1 (node 7), field \"vendor_id\""},
    {Devices(R"("bus": "usb", "vendor_id": -1, "product_id": 2, "report_descriptor": "C0")"),
     "field \"vendor_id\""},
    {Devices(R"("bus": "usb", "vendor_id": 1, "product_id": "12g", "report_descriptor": "C0")"),
     "field \"product_id\""},
    {Devices(R"("bus": "serial", "vendor_id": 1, "product_id": 2, "report_descriptor": "C0")"),
     "field \"bus\": \"serial\" is not one of"},
    {Devices(R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": "05 0")"),
     "field \"report_descriptor\": odd number of hex digits"},
    {Devices(R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": "05 0x01")"),
     "field \"report_descriptor\": unexpected character 'x'"},
    {Devices(R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": "")"),
     "field \"report_descriptor\": the report descriptor is empty"},
    {Devices(R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": 5)"),
     "field \"report_descriptor\": expected a string"},
    {Devices(std::string(Good) + R"(, "feature_reports": "maybe")"),
     "field \"feature_reports\": \"maybe\" is not one of accept, stall, gone"},
    {Devices(std::string(Good) + R"(, "open": "never")"), "field \"open\""},
    {Devices(std::string(Good) + R"(, "manufacturer": 12)"), "field \"manufacturer\""},
    {Devices(std::string(Good) + R"(, "vendor": 12)"), "field \"vendor\": unknown field"},
    {Devices(std::string(Good) + R"(, "node": 64)"), "field \"node\""},
    {Devices(std::string(Good) + R"(, "node": 5)", std::string(Good) + R"(, "node": 5)"),
     "device 1 (node 5), field \"node\": another device already uses this node"},
};

std::vector<BadFile> BadFiles() {
  std::vector<BadFile> files;
  for (const auto& badCase : Cases) files.push_back({badCase[0].c_str(), badCase[1].c_str()});
  return files;
}

INSTANTIATE_TEST_SUITE_P(Mistakes, DeviceFileTest, ::testing::ValuesIn(BadFiles()));

TEST(DeviceFile, DescriptorOverTheKernelLimitIsRefused) {
  std::string descriptor;
  for (int i = 0; i < 4097; ++i) descriptor += "C0";
  const std::string json =
      Devices(R"("bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": ")" +
              descriptor + "\"");
  EXPECT_THROW(vbench::VirtualBench::Start(json, "/nonexistent/never"), std::runtime_error);
}

}  // namespace
