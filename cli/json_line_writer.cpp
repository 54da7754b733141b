#include "cli/json_line_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// A byte that JSON text cannot carry as it is, or one beyond ASCII.
constexpr auto NeedsCare = [](char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\';
};

}  // namespace

void JsonLineWriter::Separate() {
  if (afterItem_) text_ += ',';
  afterItem_ = true;
}

void JsonLineWriter::Open(char bracket) {
  Separate();
  text_ += bracket;
  afterItem_ = false;
}

void JsonLineWriter::Close(char bracket) {
  text_ += bracket;
  afterItem_ = true;
}

void JsonLineWriter::Key(std::string_view key) {
  String(key);
  text_ += ':';
  afterItem_ = false;
}

void JsonLineWriter::String(std::string_view text) {
  Separate();
  const auto care = std::find_if(text.begin(), text.end(), NeedsCare);
  // Beyond ASCII the text may be bytes that are not UTF-8, and how nlohmann
  // replaces those is its own: its writer does the whole string then.
  if (std::any_of(care, text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    text_ += nlohmann::json(std::string(text))
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  text_ += '"';
  text_.append(text.begin(), care);
  for (auto c = care; c != text.end(); ++c) {
    switch (*c) {
      case '"':
        text_ += "\\\"";
        break;
      case '\\':
        text_ += "\\\\";
        break;
      case '\b':
        text_ += "\\b";
        break;
      case '\f':
        text_ += "\\f";
        break;
      case '\n':
        text_ += "\\n";
        break;
      case '\r':
        text_ += "\\r";
        break;
      case '\t':
        text_ += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(*c) < 0x20) {
          static constexpr char Digits[] = "0123456789abcdef";
          text_ += "\\u00";
          text_ += Digits[*c >> 4];
          text_ += Digits[*c & 0xF];
        } else {
          text_ += *c;
        }
    }
  }
  text_ += '"';
}

void JsonLineWriter::Unsigned(std::uint64_t value) {
  Separate();
  char digits[24];
  text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void JsonLineWriter::Signed(std::int64_t value) {
  Separate();
  char digits[24];
  text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void JsonLineWriter::Number(double value) {
  if (!std::isfinite(value)) return Null();
  Separate();
  // The digits nlohmann's own writer makes (shortest that reads back, ".0"
  // after a whole number), so a number reads the same either way.
  char digits[64];
  text_.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, value));
}

void JsonLineWriter::Null() {
  Separate();
  text_ += "null";
}
