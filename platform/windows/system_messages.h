// The system's text for an error code, in UTF-8.
//
// FormatMessageA answers in the ANSI code page of the machine (Windows-1251 on
// a Russian one); the program keeps its texts in UTF-8. FormatMessageUtf8 takes
// FormatMessageA's arguments and gives the same text in UTF-8, so that the
// services table can offer it in FormatMessageA's place.
#pragma once

#include "platform/win32/win32.h"

// As FormatMessageA, for messages from the system or a module
// (FORMAT_MESSAGE_FROM_SYSTEM, FORMAT_MESSAGE_FROM_HMODULE): the result counts
// UTF-8 bytes, and with FORMAT_MESSAGE_ALLOCATE_BUFFER the text is in a buffer
// for LocalFree. A message from a caller's string (FORMAT_MESSAGE_FROM_STRING)
// is already the caller's text: FormatMessageA formats it unchanged.
DWORD WINAPI FormatMessageUtf8(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                               LPSTR buffer, DWORD size, va_list* arguments);
