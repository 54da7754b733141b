// libFuzzer entry: any bytes as a usb.ids file give names or none, never a
// crash, and every name is non-empty and no longer than a line may be. The
// first four bytes pick the IDs looked up.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/usb_ids.h"

namespace {

void Check(const std::optional<std::string>& name) {
  if (name && (name->empty() || name->size() > UsbIds::MaxLineLength)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const UsbIds ids = UsbIds::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::uint16_t a = size > 1 ? static_cast<std::uint16_t>(data[0] << 8 | data[1]) : 0;
  const std::uint16_t b = size > 3 ? static_cast<std::uint16_t>(data[2] << 8 | data[3]) : 0;
  Check(ids.VendorName(a));
  Check(ids.ProductName(a, b));
  Check(ids.UsagePageName(a));
  Check(ids.UsageName(a, b));
  return 0;
}
