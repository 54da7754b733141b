// Device strings: the kernel's device tree holds UTF-8, the HID class
// library's callers expect UTF-16.
#pragma once

#include <string>
#include <string_view>

// UTF-16 for UTF-8 text. A byte sequence that is not valid UTF-8 (stray or
// missing continuation bytes, overlong forms, surrogates, values above
// U+10FFFF) becomes one U+FFFD, so a damaged attribute still shows.
std::u16string Utf16FromUtf8(std::string_view text);
