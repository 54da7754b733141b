#include "hid/hid_library.h"

HidLibraryBinding HidLibrary;

namespace {

template <typename Fn>
void Resolve(Fn& entryPoint, const char* name) {
  entryPoint = EntryPointAs<Fn>(GetProcAddress(HidLibrary.Module, name));
}

}  // namespace

HidBindResult BindHidLibrary() {
  return BindHidLibrary(HidLibraryModuleName);
}

HidBindResult BindHidLibrary(const char* moduleName) {
  // From the system directory only: a bare name must never find a library
  // someone put beside the program or in the current directory.
  HidLibrary.Module = LoadLibraryExA(moduleName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (HidLibrary.Module == nullptr) return {HidNotLoadedText, false};

  // No result is tested: a name the library lacks leaves its entry point null,
  // and the binding still counts as loaded.
  Resolve(HidLibrary.HidD_GetHidGuid, "HidD_GetHidGuid");
  Resolve(HidLibrary.HidD_GetAttributes, "HidD_GetAttributes");
  Resolve(HidLibrary.HidD_GetNumInputBuffers, "HidD_GetNumInputBuffers");
  Resolve(HidLibrary.HidD_GetPreparsedData, "HidD_GetPreparsedData");
  Resolve(HidLibrary.HidP_GetCaps, "HidP_GetCaps");
  Resolve(HidLibrary.HidD_SetFeature, "HidD_SetFeature");
  Resolve(HidLibrary.HidD_GetManufacturerString, "HidD_GetManufacturerString");
  Resolve(HidLibrary.HidD_GetProductString, "HidD_GetProductString");
  Resolve(HidLibrary.HidD_FreePreparsedData, "HidD_FreePreparsedData");
  return {HidLoadedText, true};
}

void UnbindHidLibrary() {
  if (HidLibrary.Module == nullptr) return;
  FreeLibrary(HidLibrary.Module);
  // Nothing may call into the released library through a stale pointer.
  HidLibrary = HidLibraryBinding{};
}
