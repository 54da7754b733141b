/*
 * Turns the raw bytes of a HID report descriptor into readable text, one line for each item: its
 * offset, its bytes, and its decoded name, indented by the collections open around it.
 * DecodeDescriptorItems walks the bytes with FetchItem and passes an item to ItemBytes and
 * ItemName, which branches by type into the main, global and local decoders. Some items cannot be
 * read alone: a maximum depends on its minimum, and a short usage on its page. GlobalState carries
 * those values forward from one item to the next.
 */
#include "cli/descriptor_items.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/report_descriptor/report_descriptor.h"
#include "platform/report_descriptor/report_descriptor_item.h"

namespace {

// The item, its types and its tags.
using namespace report_descriptor;

constexpr std::size_t BytesColumn = 13;  // wide enough for a 5-byte short item

// `digits` is a minimum width, not a limit: Hex(5, 2) gives "0x05" while Hex(0x1234, 2) gives
// "0x1234" in full.
std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// Sign-extends from the width the item was written with, so the same number reads differently by
// size: 0x81 in one byte is -127, but in two bytes (0x0081) it is 129. An item without data falls
// to the default and keeps Data as it stands.
std::int32_t Signed(const Item& item) {
  switch (item.DataSize) {
    case 1:
      return static_cast<std::int8_t>(item.Data);
    case 2:
      return static_cast<std::int16_t>(item.Data);
    default:
      return static_cast<std::int32_t>(item.Data);
  }
}

// The kernel's and hid-tools' reading of a Unit Exponent: a value that fits
// in four bits is a 4-bit two's complement code (0x0E is -2), as the HID
// class defines it; anything else is taken as the signed number it spells.
std::int32_t UnitExponent(const Item& item) {
  const std::int32_t value = Signed(item);
  // True for negatives and for values above 15. A one-byte 0xFE is already -2 here and returns as
  // it is, while 0x0E goes on to the next line and becomes 14 - 16 = -2.
  if ((value & ~0x0F) != 0) return value;
  return value >= 8 ? value - 16 : value;
}

// The minimums in force, which say how a maximum reads: unsigned when its
// minimum is not negative (0..255 for 15 00 25 FF), as the kernel reads it.
// Push and Pop save and restore them with the other globals.
struct Minimums {
  // Starting at 0 means a maximum that comes before its minimum is read as unsigned.
  std::int32_t logical = 0;
  std::int32_t physical = 0;
  std::uint32_t usagePage = 0;  // for naming usages
};

struct GlobalState {
  Minimums current;
  std::vector<Minimums> pushed;

  void Apply(const Item& item) {
    // Tag numbers are only unique within a type, so without this test a main or local item could
    // be taken for a global one with the same number.
    if (item.Type != ItemType::Global) return;
    if (item.Tag == kLogicalMinimum) current.logical = Signed(item);
    if (item.Tag == kPhysicalMinimum) current.physical = Signed(item);
    if (item.Tag == kUsagePage) current.usagePage = item.Data;
    // Push copies the values and leaves them in force; the items after it change only `current`.
    if (item.Tag == kPush) pushed.push_back(current);
    // A Pop without a matching Push changes nothing, since back() on an empty vector is undefined.
    if (item.Tag == kPop && !pushed.empty()) {
      current = pushed.back();
      pushed.pop_back();
    }
  }
};

// The byte FF reads as 255 when the minimum is 0, and as -1 when the minimum is -127.
std::string Maximum(const Item& item, std::int32_t minimum) {
  return minimum < 0 ? std::to_string(Signed(item)) : std::to_string(item.Data);
}

// Input, Output and Feature: the three properties every field has, then the
// ones that differ from their default.
std::string MainFlags(const Item& item, bool input) {
  const std::uint32_t d = item.Data;
  // These three bits name both of their states, so data 0x02 gives "Data, Variable, Absolute" and
  // 0x06 gives "Data, Variable, Relative".
  std::string text = (d & 0x01) ? "Constant" : "Data";
  text += (d & 0x02) ? ", Variable" : ", Array";
  text += (d & 0x04) ? ", Relative" : ", Absolute";
  if (d & 0x08) text += ", Wrap";
  if (d & 0x10) text += ", Non Linear";
  if (d & 0x20) text += ", No Preferred";
  if (d & 0x40) text += ", Null State";
  // The HID class keeps bit 7 of an Input item reserved, so only Output and Feature give it a
  // meaning.
  if ((d & 0x80) && !input) text += ", Volatile";
  if (d & 0x100) text += ", Buffered Bytes";
  return text;
}

std::string CollectionType(std::uint32_t type) {
  static constexpr const char* names[] = {"Physical",    "Application",  "Logical",       "Report",
                                          "Named Array", "Usage Switch", "Usage Modifier"};
  // The bound check must come before the index, because the type is whatever the descriptor holds.
  // 0x01 gives "Application", 0x07 falls through to "Reserved 0x07".
  if (type < std::size(names)) return names[type];
  if (type >= 0x80 && type <= 0xFF) return "Vendor-defined " + Hex(type, 2);
  return "Reserved " + Hex(type, 2);
}

// The usage in hex, and its name where usb.ids has one: a four-byte usage
// names its own page, a shorter one is on the page in force.
std::string Usage(const Item& item, const Minimums& state, const UsbIds* names) {
  std::string text = Hex(item.Data, item.DataSize == 4 ? 8 : 2);
  // For a four-byte usage 0x00010002 the page is 0x0001 and the usage 0x0002.
  const std::uint32_t page = item.DataSize == 4 ? item.Data >> 16 : state.usagePage;
  // A Usage Page item may carry four bytes, so the page in force can exceed 16 bits. Without the
  // check the cast below would cut 0x10001 to 1 and name a usage from another page.
  if (names != nullptr && page <= 0xFFFF) {
    if (const auto name = names->UsageName(static_cast<std::uint16_t>(page),
                                           static_cast<std::uint16_t>(item.Data & 0xFFFF)))
      text += ", " + *name;
  }
  return text;
}

std::string MainItem(const Item& item) {
  switch (item.Tag) {
    case kInput:
      return "Input (" + MainFlags(item, true) + ")";
    case kOutput:
      return "Output (" + MainFlags(item, false) + ")";
    case kFeature:
      return "Feature (" + MainFlags(item, false) + ")";
    case kCollection:
      return "Collection (" + CollectionType(item.Data) + ")";
    case kEndCollection:
      return "End Collection";
    default:
      return "Reserved main item (tag " + Hex(item.Tag, 1) + ")";
  }
}

// Minimums print signed, and maximums by the minimum in force. `minimums` must therefore hold what
// the items before this one have set.
std::string GlobalItem(const Item& item, const Minimums& minimums, const UsbIds* names) {
  const std::string value = std::to_string(item.Data);
  const std::string signedValue = std::to_string(Signed(item));
  switch (item.Tag) {
    case kUsagePage:
      return "Usage Page (" + UsagePageName(item.Data, names) + ")";
    case kLogicalMinimum:
      return "Logical Minimum (" + signedValue + ")";
    case kLogicalMaximum:
      return "Logical Maximum (" + Maximum(item, minimums.logical) + ")";
    case kPhysicalMinimum:
      return "Physical Minimum (" + signedValue + ")";
    case kPhysicalMaximum:
      return "Physical Maximum (" + Maximum(item, minimums.physical) + ")";
    case kUnitExponent:
      return "Unit Exponent (" + std::to_string(UnitExponent(item)) + ")";
    case kUnit:
      // Two digits per data byte, so the text shows how wide the item was: 0x11 in one byte,
      // 0x0011 in two.
      return "Unit (" + Hex(item.Data, item.DataSize * 2) + ")";
    case kReportSize:
      return "Report Size (" + value + ")";
    case kReportId:
      return "Report ID (" + value + ")";
    case kReportCount:
      return "Report Count (" + value + ")";
    case kPush:
      return "Push";
    case kPop:
      return "Pop";
    default:
      return "Reserved global item (tag " + Hex(item.Tag, 1) + ")";
  }
}

// `state` matters only to the three usage items, which may need the page in force; the others
// print their own data.
std::string LocalItem(const Item& item, const Minimums& state, const UsbIds* names) {
  const std::string value = std::to_string(item.Data);
  switch (item.Tag) {
    case kUsage:
      return "Usage (" + Usage(item, state, names) + ")";
    case kUsageMinimum:
      return "Usage Minimum (" + Usage(item, state, names) + ")";
    case kUsageMaximum:
      return "Usage Maximum (" + Usage(item, state, names) + ")";
    case kDesignatorIndex:
      return "Designator Index (" + value + ")";
    case kDesignatorMinimum:
      return "Designator Minimum (" + value + ")";
    case kDesignatorMaximum:
      return "Designator Maximum (" + value + ")";
    case kStringIndex:
      return "String Index (" + value + ")";
    case kStringMinimum:
      return "String Minimum (" + value + ")";
    case kStringMaximum:
      return "String Maximum (" + value + ")";
    case kDelimiter:
      return std::string("Delimiter (") + (item.Data == 1 ? "Open" : "Close") + ")";
    default:
      return "Reserved local item (tag " + Hex(item.Tag, 1) + ")";
  }
}

std::string ItemName(const Item& item, const Minimums& minimums, const UsbIds* names) {
  switch (item.Type) {
    case ItemType::Main:
      return MainItem(item);
    case ItemType::Global:
      return GlobalItem(item, minimums, names);
    case ItemType::Local:
      return LocalItem(item, minimums, names);
    case ItemType::Reserved:
      return "Reserved item (tag " + Hex(item.Tag, 1) + ")";
    case ItemType::Long:
      return "Long Item (tag " + Hex(item.Tag, 2) + ", " + std::to_string(item.DataSize) +
             " bytes of data)";
  }
  // Reached only if Type holds a value outside the cases above; it keeps a string returned on that
  // path too.
  return {};
}

// The item's bytes; a long item shows its three-byte head only.
std::string ItemBytes(std::span<const std::uint8_t> bytes, std::size_t offset, const Item& item) {
  const std::size_t shown = item.Type == ItemType::Long ? 3 : item.Length;
  std::string text;
  for (std::size_t i = 0; i < shown; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", bytes[offset + i]);
    text += hex;
  }
  if (item.Type == ItemType::Long) text += "...";
  // Taking the larger size means text beyond the column is kept whole, where a plain resize would
  // cut it. "05 01 " has 6 characters and gains 7 spaces.
  text.resize(std::max(text.size(), BytesColumn), ' ');
  return text;
}

}  // namespace

std::string UsagePageName(std::uint32_t page, const UsbIds* names) {
  struct Named {
    std::uint32_t page;
    const char* name;
  };
  static constexpr Named table[] = {
      {0x01, "Generic Desktop"},
      {0x02, "Simulation Controls"},
      {0x03, "VR Controls"},
      {0x04, "Sport Controls"},
      {0x05, "Game Controls"},
      {0x06, "Generic Device Controls"},
      {0x07, "Keyboard/Keypad"},
      {0x08, "LED"},
      {0x09, "Button"},
      {0x0A, "Ordinal"},
      {0x0B, "Telephony Device"},
      {0x0C, "Consumer"},
      {0x0D, "Digitizers"},
      {0x0E, "Haptics"},
      {0x0F, "Physical Input Device"},
      {0x10, "Unicode"},
      {0x12, "Eye and Head Trackers"},
      {0x14, "Auxiliary Display"},
      {0x20, "Sensors"},
      {0x40, "Medical Instrument"},
      {0x41, "Braille Display"},
      {0x59, "Lighting And Illumination"},
      {0x80, "Monitor"},
      {0x81, "Monitor Enumerated"},
      {0x82, "VESA Virtual Controls"},
      {0x84, "Power"},
      {0x85, "Battery System"},
      {0x8C, "Barcode Scanner"},
      {0x8D, "Scales"},
      {0x8E, "Magnetic Stripe Reader"},
      {0x90, "Camera Control"},
      {0x91, "Arcade"},
      {0x92, "Gaming Device"},
      {0xF1D0, "FIDO Alliance"},
  };
  // The table comes first, so these names are the same with or without usb.ids.
  for (const Named& named : table)
    if (named.page == page) return named.name;
  // Pages above 0xFF are not looked up in `names`, which is why 0xF1D0 needs its own entry in the
  // table.
  if (names != nullptr && page <= 0xFF) {
    if (const auto name = names->UsagePageName(static_cast<std::uint16_t>(page))) return *name;
  }
  if (page >= 0xFF00 && page <= 0xFFFF) return "Vendor-defined " + Hex(page, 4);
  return Hex(page, 4);
}

std::vector<std::string> DecodeDescriptorItems(std::span<const std::uint8_t> descriptor,
                                               const UsbIds* names) {
  std::vector<std::string> lines;
  int depth = 0;
  GlobalState globals;
  Item item;
  // The step uses the Length that FetchItem filled in during this pass; a length of zero would
  // repeat the same offset for ever.
  for (std::size_t offset = 0; offset < descriptor.size(); offset += item.Length) {
    char at[24];
    std::snprintf(at, sizeof at, "%04zX  ", offset);
    if (!report_descriptor::FetchItem(descriptor, offset, item)) {
      const std::size_t left = descriptor.size() - offset;
      // The rest cannot be split into items once one is cut short, so this line is the last.
      lines.push_back(at + std::string("item runs past the end of the descriptor (") +
                      std::to_string(left) + (left == 1 ? " byte left)" : " bytes left)"));
      break;
    }
    const bool endsCollection = item.Type == ItemType::Main && item.Tag == kEndCollection;
    // Lowered before the line is built, so End Collection lines up with the Collection it closes.
    // The test keeps a surplus End Collection from making the depth negative, which would turn
    // into a huge count of spaces.
    if (endsCollection && depth > 0) --depth;
    // No deeper than the parser accepts: beyond that the indentation would
    // grow with every item of a hostile descriptor.
    const int indent = std::min(depth, ReportDescriptorMaxCollectionDepth);
    lines.push_back(at + ItemBytes(descriptor, offset, item) + std::string(2 * indent, ' ') +
                    ItemName(item, globals.current, names));
    globals.Apply(item);
    // Raised after the line is built, so the contents are indented and the Collection itself is
    // not. The depth counts on past the indentation limit, so that the matching End Collections
    // come back to the right level.
    if (item.Type == ItemType::Main && item.Tag == kCollection) ++depth;
  }
  return lines;
}
