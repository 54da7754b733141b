#include "cli/number_text.h"

#include <charconv>

std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t maximum) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc{} || end != text.data() + text.size() || value > maximum)
    return std::nullopt;
  return static_cast<std::uint32_t>(value);
}
