// LoadLibraryExA, GetProcAddress and FreeLibrary over the dynamic loader.
//
// A Windows module name such as "hid.dll" names the shared object
// "libhid.so". The system directory that LOAD_LIBRARY_SEARCH_SYSTEM32 asks
// for is, for our private libraries, the folder the program's RUNPATH names
// ($ORIGIN/../LIBDIR/hidbench, one absolute entry: never the current
// directory), so the dynamic loader's own search decides which file is loaded:
// LD_LIBRARY_PATH (the user's own override, ignored for privileged
// programs), then that RUNPATH, then the system's library directories. A name
// with a directory is taken as a path and loaded as it stands, as Windows
// loads a full path.
#include <dlfcn.h>

#include <string>

#include "platform/kernel/module_name.h"
#include "platform/win32/win32.h"

extern "C" {

HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  // The only search the program asks for; a data file or another search order
  // has no counterpart here.
  if (lpLibFileName == nullptr || hFile != nullptr ||
      (dwFlags != 0 && dwFlags != LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string object = SharedObjectNameFor(lpLibFileName);
  void* module = dlopen(object.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
  return module;
}
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (hModule == nullptr || lpProcName == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* symbol = dlsym(hModule, lpProcName);
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return EntryPointAs<FARPROC>(reinterpret_cast<FARPROC>(symbol));
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  if (hLibModule == nullptr || dlclose(hLibModule) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
