// What a person can do about a device that will not open for want of
// permission: the command that grants it, where the system has one.
#pragma once

#include <string>

#include "platform/win32/win32.h"

// "hidbench-cli allow --device PATH" for a refusal (Linux), or "" where
// there is no such command or the failure is another.
std::string AccessCommand(const std::string& path, DWORD error);
