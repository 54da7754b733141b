// A hid.dll of our own, as someone might plant it beside a downloaded program:
// once loaded into a process it leaves its mark, the file "hid.dll-loaded"
// beside itself. The planted-DLL tests look for that file.
#include <windows.h>

#include <string>

namespace {

void LeaveMark(HINSTANCE self) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return;
  std::wstring mark(path, length);
  mark.erase(mark.find_last_of(L"\\/") + 1);
  mark += L"hid.dll-loaded";
  HANDLE file = CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LeaveMark(self);
  return TRUE;
}

// For rundll32, which the test uses to show that loading this DLL does leave
// the mark. Loading it is all that matters; this does nothing.
extern "C" __declspec(dllexport) void CALLBACK Load(HWND, HINSTANCE, LPSTR, int) {}
