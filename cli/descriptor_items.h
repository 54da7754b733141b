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

// A line per item; an item that runs past the end gets a last line saying so.
std::vector<std::string> DecodeDescriptorItems(std::span<const std::uint8_t> descriptor);

// "Generic Desktop", "Vendor-defined 0xFF00", or "0x1234" for a page without
// a name here.
std::string UsagePageName(std::uint32_t page);
