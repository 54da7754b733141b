// HidLibrary: the HID class library, bound at run time by name.
//
// The program never imports the library. BindHidLibrary loads it while the
// main window is being built and resolves the eight entry points the program
// calls (and, apart from them, the optional HidD_FreePreparsedData);
// UnbindHidLibrary releases it when the window closes. An entry point
// that the library lacks stays null, and callers must test it before a call.
#pragma once

#include <string>

#include "platform/win32/win32.h"

struct HidLibraryBinding {
  HMODULE Module = nullptr;
  PHidD_GetHidGuid HidD_GetHidGuid = nullptr;
  PHidD_GetAttributes HidD_GetAttributes = nullptr;
  PHidD_GetNumInputBuffers HidD_GetNumInputBuffers = nullptr;
  PHidD_GetPreparsedData HidD_GetPreparsedData = nullptr;
  PHidP_GetCaps HidP_GetCaps = nullptr;
  PHidD_SetFeature HidD_SetFeature = nullptr;
  PHidD_GetManufacturerString HidD_GetManufacturerString = nullptr;
  PHidD_GetProductString HidD_GetProductString = nullptr;

  // Not one of the eight the program calls by name: the search uses it, when
  // the library has it, to give back the preparsed data it asked for.
  PHidD_FreePreparsedData HidD_FreePreparsedData = nullptr;
};

// The process-wide binding, empty until BindHidLibrary loads the library.
extern HidLibraryBinding HidLibrary;

// What binding yields for the window: the status-line text and whether the
// search command is available.
struct HidBindResult {
  std::string StatusText;
  bool SearchEnabled = false;
};

inline constexpr const char* HidLibraryModuleName = "hid.dll";
inline constexpr const char* HidLoadedText = " hid dll loaded OK ";
inline constexpr const char* HidNotLoadedText = " hid.dll NOT loaded ";

// Loads "hid.dll" and resolves its entry points.
HidBindResult BindHidLibrary();

// The same, for a module of another name: lets tests bind stand-in libraries.
HidBindResult BindHidLibrary(const char* moduleName);

// Releases the library and forgets its entry points. Without a loaded module it
// does nothing.
void UnbindHidLibrary();
