// Numbers as an operator types them: decimal, or hex after "0x".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// nullopt for anything but a whole number up to `maximum`.
std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t maximum);
