/*
 * Binds the HID library, prints the resulting status text and unbinds it; the exit code is 0
 * whatever the binding gave.
 */
#include <cstdio>

#include "hid/hid_library.h"

int main() {
  const HidBindResult bound = BindHidLibrary();
  std::printf("%s\n", bound.StatusText.c_str());
  UnbindHidLibrary();
  return 0;
}
