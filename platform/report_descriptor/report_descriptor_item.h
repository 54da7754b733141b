#pragma once

// One item of a report descriptor, cut out of the raw bytes with every length
// checked, and the tags that name the items: the parser's, and the one list
// for whatever else reads a descriptor item by item.

#include <cstddef>
#include <cstdint>
#include <span>

namespace report_descriptor {

enum class ItemType : std::uint8_t { Main = 0, Global = 1, Local = 2, Reserved = 3, Long = 4 };

// Item tags (bits 4-7 of a short item's prefix), by item type.
enum MainTag : std::uint8_t {
  kInput = 0x8,
  kOutput = 0x9,
  kCollection = 0xA,
  kFeature = 0xB,
  kEndCollection = 0xC,
};
enum GlobalTag : std::uint8_t {
  kUsagePage = 0x0,
  kLogicalMinimum = 0x1,
  kLogicalMaximum = 0x2,
  kPhysicalMinimum = 0x3,
  kPhysicalMaximum = 0x4,
  kUnitExponent = 0x5,
  kUnit = 0x6,
  kReportSize = 0x7,
  kReportId = 0x8,
  kReportCount = 0x9,
  kPush = 0xA,
  kPop = 0xB,
};
enum LocalTag : std::uint8_t {
  kUsage = 0x0,
  kUsageMinimum = 0x1,
  kUsageMaximum = 0x2,
  kDesignatorIndex = 0x3,
  kDesignatorMinimum = 0x4,
  kDesignatorMaximum = 0x5,
  kStringIndex = 0x7,
  kStringMinimum = 0x8,
  kStringMaximum = 0x9,
  kDelimiter = 0xA,
};

struct Item {
  ItemType Type = ItemType::Main;
  std::uint8_t Tag = 0;
  std::uint8_t DataSize = 0;  // bytes of data: 0, 1, 2 or 4 for short items
  std::uint32_t Data = 0;     // little-endian, zero-extended; 0 for long items
  std::size_t Length = 0;     // prefix and data: how far the next item is
};

// Cuts the item that starts at `offset` (which must be inside the
// descriptor). Returns false when the item's data would run past the end.
// A successful fetch always has Length >= 1, so a loop advancing by it ends.
inline bool FetchItem(std::span<const std::uint8_t> bytes, std::size_t offset, Item& item) {
  const std::size_t left = bytes.size() - offset;
  const std::uint8_t* p = bytes.data() + offset;
  const std::uint8_t prefix = p[0];

  if (prefix == 0xFE) {
    // Long item: FE, data size, tag, then the data, which nothing we compute
    // depends on; it is only stepped over.
    if (left < 3 || left - 3 < p[1]) return false;
    item.Type = ItemType::Long;
    item.Tag = p[2];
    item.DataSize = p[1];
    item.Data = 0;
    item.Length = 3 + std::size_t{p[1]};
    return true;
  }

  static constexpr std::uint8_t DataSizes[4] = {0, 1, 2, 4};
  const std::uint8_t size = DataSizes[prefix & 0x03];
  if (left - 1 < size) return false;
  std::uint32_t data = 0;
  for (std::uint8_t i = 0; i < size; ++i) data |= std::uint32_t{p[1 + i]} << (8 * i);
  item.Type = static_cast<ItemType>((prefix >> 2) & 0x03);
  item.Tag = prefix >> 4;
  item.DataSize = size;
  item.Data = data;
  item.Length = 1 + std::size_t{size};
  return true;
}

}  // namespace report_descriptor
