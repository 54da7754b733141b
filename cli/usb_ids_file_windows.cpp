// On Windows the file travels with the program (the release archive puts it
// beside hidbench-cli.exe): there is no system copy to use, and a file found
// anywhere else (the current folder) is not looked for.
#include <windows.h>

#include "cli/usb_ids.h"

std::filesystem::path UsbIdsFile() {
  wchar_t program[32768];
  const DWORD length = GetModuleFileNameW(nullptr, program, static_cast<DWORD>(std::size(program)));
  if (length == 0 || length >= std::size(program)) return {};
  return std::filesystem::path(std::wstring(program, length)).parent_path() / L"usb.ids";
}
