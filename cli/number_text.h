// Numbers as an operator types them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A count, a time, a length or an index: decimal digits only, up to
// `maximum`; nullopt for anything else (empty, signed, spaced, "0x2").
std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t maximum);
// A report ID: decimal as above, or hex after "0x", as IDs are often written.
std::optional<std::uint32_t> ParseNumberOrHex(std::string_view text, std::uint32_t maximum);
