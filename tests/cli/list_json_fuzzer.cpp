// libFuzzer entry: any bytes as a device's path, strings and error text (the
// system hands paths over as bytes; device strings come from the device) give
// JSON that reads back, with every text valid UTF-8, never an exception.
// The input is split at NUL bytes: path, manufacturer, product, error text.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/list_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 4) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  parts.resize(4);
  ListedDevice device;
  device.path = parts[0];
  device.manufacturer = parts[1];
  device.product = parts[2];
  device.errors.push_back({"open", Failure{parts[3], parts[3], 5}});
  std::ostringstream out;
  WriteDeviceListJson(out, {device});
  const auto read = nlohmann::json::parse(out.str(), nullptr, false);
  if (read.is_discarded() || read.size() != 1 || !read[0]["path"].is_string()) __builtin_trap();
  return 0;
}
