/*
 * Walks the bytes once, turning each decoded code point into one UTF-16 unit or a surrogate pair.
 * Decoding consumes at least the lead byte, so the loop ends on any input.
 */
#include "platform/hid_class/utf16.h"

#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Decodes one code point at text[at], advancing at past it.
char32_t DecodeOne(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t value;
  char32_t least;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, least = 0x10000;
  } else {
    return Replacement;
  }
  for (int i = 0; i < extra; ++i) {
    // The byte that breaks the sequence is not consumed but decoded next: C3 41 gives U+FFFD, then
    // "A".
    if (at >= text.size() || !IsContinuation(static_cast<unsigned char>(text[at])))
      return Replacement;
    value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  // The least value per length catches overlong forms: C0 80 decodes to 0, below 0x80.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return Replacement;
  return value;
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t value = DecodeOne(text, at);
    if (value < 0x10000) {
      result.push_back(static_cast<char16_t>(value));
    } else {
      // U+1F600 leaves 0xF600: the top ten bits give D83D, the low ten DE00.
      const char32_t offset = value - 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
  }
  return result;
}
