#include "cli/usb_ids.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <vector>

namespace {

enum class Section { Vendors, Usages, Other };

// 1 to `maxDigits` hex digits, the whole of `text`.
std::optional<std::uint16_t> HexNumber(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  std::uint16_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

// "ID  Name": the ID, then blanks, then a name that is not blank.
std::optional<std::pair<std::string_view, std::string_view>> IdAndName(std::string_view line) {
  std::size_t idEnd = 0;
  while (idEnd < line.size() && !Blank(line[idEnd])) ++idEnd;
  std::size_t nameStart = idEnd;
  while (nameStart < line.size() && Blank(line[nameStart])) ++nameStart;
  std::string_view name = line.substr(nameStart);
  while (!name.empty() && Blank(name.back())) name.remove_suffix(1);
  if (idEnd == 0 || nameStart == idEnd || name.empty()) return std::nullopt;
  return std::make_pair(line.substr(0, idEnd), name);
}

template <typename Map, typename Key>
std::optional<std::string> Find(const Map& map, Key key) {
  const auto found = map.find(key);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

}  // namespace

UsbIds UsbIds::Parse(std::string_view text) {
  UsbIds ids;
  Section section = Section::Vendors;
  // The vendor whose products follow, the page whose usages follow; -1: none.
  std::int32_t vendor = -1;
  std::int32_t page = -1;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#' || line.size() > MaxLineLength) continue;

    if (line.front() != '\t') {
      // A line of its own starts a vendor, a usage page or another section.
      vendor = -1;
      page = -1;
      if (line.starts_with("HUT ")) {
        section = Section::Usages;
        const auto entry = IdAndName(line.substr(4));
        const auto number = entry ? HexNumber(entry->first, 2) : std::nullopt;
        if (!number) continue;
        page = *number;
        ids.pages_.emplace(*number, std::string(entry->second));
        continue;
      }
      const auto entry = IdAndName(line);
      const auto number =
          entry && entry->first.size() == 4 ? HexNumber(entry->first, 4) : std::nullopt;
      if (!number) {
        section = Section::Other;  // C, AT, HID, R, PHY, L, ... sections
        continue;
      }
      if (section != Section::Vendors) continue;
      vendor = *number;
      ids.vendors_.emplace(*number, std::string(entry->second));
      continue;
    }
    // One tab: a product of the vendor, or a usage of the page; two: an
    // interface, which is not used here.
    line.remove_prefix(1);
    if (line.empty() || line.front() == '\t') continue;
    const auto entry = IdAndName(line);
    const auto number = entry ? HexNumber(entry->first, 4) : std::nullopt;
    if (!number) continue;
    const std::uint32_t key = *number;
    if (vendor >= 0)
      ids.products_.emplace(static_cast<std::uint32_t>(vendor) << 16 | key, entry->second);
    if (page >= 0) ids.usages_.emplace(static_cast<std::uint32_t>(page) << 16 | key, entry->second);
  }
  return ids;
}

UsbIds UsbIds::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  // Read in pieces up to the limit: a file can be larger than it says.
  std::string text;
  std::vector<char> piece(64 * 1024);
  while (text.size() < MaxFileBytes) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    text.append(piece.data(), std::min(got, MaxFileBytes - text.size()));
    if (got < piece.size()) break;
  }
  return Parse(text);
}

std::optional<std::string> UsbIds::VendorName(std::uint16_t vendor) const {
  return Find(vendors_, vendor);
}

std::optional<std::string> UsbIds::ProductName(std::uint16_t vendor, std::uint16_t product) const {
  return Find(products_, std::uint32_t{vendor} << 16 | product);
}

std::optional<std::string> UsbIds::UsagePageName(std::uint16_t page) const {
  return Find(pages_, page);
}

std::optional<std::string> UsbIds::UsageName(std::uint16_t page, std::uint16_t usage) const {
  return Find(usages_, std::uint32_t{page} << 16 | usage);
}

const UsbIds& InstalledUsbIds() {
  static const UsbIds ids = UsbIds::Load(UsbIdsFile());
  return ids;
}
