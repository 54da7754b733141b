// A report descriptor as one decoded item per line, named as in the HID
// specification and indented by collection:
//
//   0000  05 01        Usage Page (Generic Desktop)
//   0004  A1 01        Collection (Application)
//   0006  75 01          Report Size (1)
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cli/usb_ids.h"

// A line per item; an item that runs past the end gets a last line saying so.
// With `names`, usages are named as usb.ids names them:
// "Usage (0x02, Mouse)".
std::vector<std::string> DecodeDescriptorItems(std::span<const std::uint8_t> descriptor,
                                               const UsbIds* names = nullptr);

// "Generic Desktop", a name from `names` for a page the table here lacks,
// "Vendor-defined 0xFF00", or "0x1234" for a page without a name.
std::string UsagePageName(std::uint32_t page, const UsbIds* names = nullptr);
