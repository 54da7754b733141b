// JSON written piece by piece into one line, as WriteJsonLine prints a Json
// value of the same shape: nlohmann's compact form, text other than ASCII
// kept and bytes that are not UTF-8 replaced. For output made so often that
// building a Json value for each shows in the program's cost (monitor's line
// per report). The caller gives keys and values in order; the writer puts
// the commas and colons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class JsonLineWriter {
 public:
  // Room for a line of about this many bytes, so that it is not moved as it
  // grows.
  explicit JsonLineWriter(std::size_t expectedBytes = 0) { text_.reserve(expectedBytes); }

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // An object's key; its value comes next.
  void Key(std::string_view key);

  void String(std::string_view text);
  void Unsigned(std::uint64_t value);
  void Signed(std::int64_t value);
  void Number(double value);  // null where it is not finite, as nlohmann has it
  void Null();
  void MaybeString(const std::optional<std::string>& text) { text ? String(*text) : Null(); }
  void MaybeNumber(const std::optional<double>& value) { value ? Number(*value) : Null(); }

  const std::string& Text() const { return text_; }

 private:
  void Open(char bracket);
  void Close(char bracket);
  // A comma where a member or element came before.
  void Separate();

  std::string text_;
  bool afterItem_ = false;
};
