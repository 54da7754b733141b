/*
 * Turns typed hex into bytes and bytes back into hex text. ParseHexBytes walks the text once,
 * group by group, and stops at the first error; its result holds either bytes or an error, never
 * both. FormatHexLine builds on FormatHexBytes and takes off the final newline.
 */
#include "cli/hex_bytes.h"

#include <algorithm>

namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ':' || c == '-' || c == ',';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of the UTF-8 character that starts at `at`, so that an error
// quotes a whole character, not a piece of one.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // The lead byte tells the length: 0xE2 begins a character of three bytes. The minimum below
  // keeps a character that is cut short from reaching past the end of the text.
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return std::min(length, text.size() - at);
}

}  // namespace

HexParse ParseHexBytes(std::string_view text) {
  HexParse parse;
  std::size_t position = 0;  // in characters, from 1
  std::size_t groupStart = 0;
  std::size_t groupDigits = 0;
  bool prefixed = false;  // the group began with 0x
  int high = 0;
  // Closes a group at a separator or at the end of the text; "0x" alone and "123" both fail here.
  // An error already set is kept, so the first one stands.
  const auto endGroup = [&]() {
    if (prefixed && groupDigits == 0 && parse.error.empty()) {
      parse.error = "malformed hex: the 0x at position " + std::to_string(groupStart) +
                    " has no digits after it";
    }
    if (groupDigits % 2 != 0 && parse.error.empty()) {
      parse.error = "malformed hex: the group at position " + std::to_string(groupStart) +
                    " has an odd number of digits (a byte is two)";
    }
    groupDigits = 0;
    prefixed = false;
  };
  for (std::size_t i = 0; i < text.size() && parse.Ok();) {
    ++position;
    const char c = text[i];
    if (IsSeparator(c)) {
      endGroup();
      ++i;
      continue;
    }
    // "0x01 0x02" as the report ID is typed: a group may begin with 0x.
    if (groupDigits == 0 && !prefixed && c == '0' && i + 1 < text.size() &&
        (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      groupStart = position;
      prefixed = true;
      // The prefix is two characters, so position advances twice in this turn, while groupStart
      // stays on the 0.
      ++position;
      i += 2;
      continue;
    }
    const int value = HexValue(c);
    if (value < 0) {
      const std::size_t length = CharacterLength(text, i);
      parse.error = "malformed hex: '" + std::string(text.substr(i, length)) + "' at position " +
                    std::to_string(position) + " is not a hex digit";
      break;
    }
    if (groupDigits == 0 && !prefixed) groupStart = position;
    // The first digit of a pair waits in high: for "5A", 5 is held, then 5 << 4 | 10 gives 0x5A.
    if (groupDigits % 2 == 0) {
      high = value;
    } else {
      parse.bytes.push_back(static_cast<std::uint8_t>(high << 4 | value));
    }
    ++groupDigits;
    ++i;
  }
  // The last group need not have a separator after it, so it is closed here.
  if (parse.Ok()) endGroup();
  if (parse.Ok() && parse.bytes.empty()) parse.error = "malformed hex: no bytes given";
  if (!parse.Ok()) parse.bytes.clear();
  return parse;
}

std::string FormatHexBytes(std::span<const std::uint8_t> bytes, std::size_t perLine) {
  // By table, not snprintf: the monitor formats every report it sees.
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text += Digits[bytes[i] >> 4];
    text += Digits[bytes[i] & 0x0F];
    const bool lineEnds = (i + 1) % perLine == 0 || i + 1 == bytes.size();
    text += lineEnds ? '\n' : ' ';
  }
  return text;
}

std::string FormatHexLine(std::span<const std::uint8_t> bytes) {
  // perLine is used as a divisor, so empty input passes 1, not 0. Otherwise all bytes fit on one
  // line, leaving a single newline to drop.
  std::string text = FormatHexBytes(bytes, bytes.empty() ? 1 : bytes.size());
  if (!text.empty()) text.pop_back();
  return text;
}
