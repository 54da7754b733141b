/*
 * Turns typed digits into a bounded 32-bit number; both entry points share one parser and differ
 * only in letting a 0x prefix select base 16.
 */
#include "cli/number_text.h"

#include <charconv>

namespace {

std::optional<std::uint32_t> Parse(std::string_view text, std::uint32_t maximum, int base) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops at the first character it cannot use, so "12a" leaves end short and is
  // refused. Parsing into 64 bits lets 4294967296 be compared with the maximum.
  if (error != std::errc{} || end != text.data() + text.size() || value > maximum)
    return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t maximum) {
  return Parse(text, maximum, 10);
}

std::optional<std::uint32_t> ParseNumberOrHex(std::string_view text, std::uint32_t maximum) {
  if (text.starts_with("0x") || text.starts_with("0X")) return Parse(text.substr(2), maximum, 16);
  return Parse(text, maximum, 10);
}
