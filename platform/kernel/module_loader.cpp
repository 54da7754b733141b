// LoadLibraryA, GetProcAddress and FreeLibrary over the dynamic loader.
//
// A Windows module name such as "hid.dll" names the shared object
// "libhid.so"; the dynamic loader's own search (RUNPATH, LD_LIBRARY_PATH, the
// system directories) then decides which file is loaded, as the Windows
// library search does for a bare name. A name with a directory is taken as a
// path and loaded as it stands.
#include <dlfcn.h>

#include <string>

#include "platform/kernel/module_name.h"
#include "platform/win32/win32.h"

extern "C" {

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
  if (lpLibFileName == nullptr) {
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
