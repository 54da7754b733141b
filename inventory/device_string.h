// Device strings arrive as UTF-16 in a zeroed buffer; the table shows UTF-8.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win32/win32.h"

// Converts the units up to the first zero unit, or up to `capacity` units if
// none is zero. Units 0x00-0xFF become the same code points (Latin-1), others
// their characters; a surrogate pair becomes one character and a lone
// surrogate U+FFFD.
std::string DeviceStringToUtf8(const WCHAR* units, std::size_t capacity);
