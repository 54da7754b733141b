// Conversions between the program's UTF-8 texts and Windows' UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/win32.h"

// Ill-formed input converts with U+FFFD in place of what is not a character.
std::wstring Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::wstring_view utf16);
