// Bytes written and read as hex text, e.g. "00 55 00 00" or "0055 0000".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct HexParse {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty when the text was good
  bool Ok() const { return error.empty(); }
};

// Reads groups of hex digits separated by blanks, tabs, newlines, ':', '-' or
// ','; each group holds whole bytes (two digits each), after an optional
// 0x ("0x01 0x02" as well as "01 02"). The error names the
// first thing wrong and its position, counted in characters from 1.
HexParse ParseHexBytes(std::string_view text);

// Upper-case hex, one blank between bytes and `perLine` bytes a line; lines
// end with '\n'. What it writes, ParseHexBytes reads back.
std::string FormatHexBytes(std::span<const std::uint8_t> bytes, std::size_t perLine = 16);

// The same on one line, without its end: "02 AA 00 F4", as JSON gives bytes.
std::string FormatHexLine(std::span<const std::uint8_t> bytes);
