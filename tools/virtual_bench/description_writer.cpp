/*
 * Turns device descriptions into JSON text in the forms the parser takes back: IDs as "0x"
 * strings, reports and descriptors as spaced hex. Each device becomes one object, and the ordered
 * JSON type keeps its fields in the order they are set here.
 */
#include "tools/virtual_bench/description_writer.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace vbench {
namespace {

using Json = nlohmann::ordered_json;

// Bytes 5 and 1 give "05 01"; no bytes give an empty string, which the parser refuses.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : " %02x", bytes[i]);
    text += byte;
  }
  return text;
}

// The mask holds the text to four digits, so it fits the buffer: 0x46D gives "0x046D".
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
  return text;
}

Json DeviceJson(const DeviceDescription& device) {
  Json object = {{"node", device.node},
                 {"bus", BusName(device.bus)},
                 {"vendor_id", Hex4(device.vendorId)},
                 {"product_id", Hex4(device.productId)},
                 {"version", Hex4(device.version)}};
  // Left out otherwise, because the parser assumes a parent for USB and none for other buses.
  if (device.bus == Bus::Usb && !device.usbParent) object["usb_parent"] = false;
  // An absent string gets no key, so it stays distinct from an empty one when read back.
  if (device.manufacturer) object["manufacturer"] = *device.manufacturer;
  if (device.product) object["product"] = *device.product;
  if (device.serial) object["serial"] = *device.serial;
  object["report_descriptor"] = Hex(device.reportDescriptor);
  if (!device.inputReports.empty()) {
    Json reports = Json::array();
    for (const InputReport& report : device.inputReports) {
      // Written even when 0, as the parser requires it; delayUs is optional there.
      Json entry = {{"delayMs", report.delayMs}};
      if (report.delayUs != 0) entry["delayUs"] = report.delayUs;
      entry["bytes"] = Hex(report.bytes);
      reports.push_back(std::move(entry));
    }
    object["inputReports"] = std::move(reports);
  }
  if (device.loopInputReports) object["loopInputReports"] = true;
  if (!device.featureReportAnswers.empty()) {
    Json answers = Json::array();
    for (const auto& bytes : device.featureReportAnswers)
      answers.push_back({{"bytes", Hex(bytes)}});
    object["featureReportAnswers"] = std::move(answers);
  }
  return object;
}

}  // namespace

std::string DeviceDescriptionsJson(const std::vector<DeviceDescription>& devices) {
  // The explicit array keeps "devices" a list when there are none; the parser refuses anything
  // else.
  Json file = {{"version", DescriptionFormatVersion}, {"devices", Json::array()}};
  for (const DeviceDescription& device : devices) file["devices"].push_back(DeviceJson(device));
  // Device strings are any bytes: one that is not UTF-8 becomes U+FFFD.
  return file.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace vbench
