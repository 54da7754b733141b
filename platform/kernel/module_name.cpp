/*
 * Derives a shared object's file name from a module name by lowercasing it and swapping the
 * suffix.
 */
#include "platform/kernel/module_name.h"

#include <algorithm>
#include <cctype>

std::string SharedObjectNameFor(const std::string& moduleName) {
  constexpr std::string_view Dll = ".dll";
  // A bare ".dll" also stops here, so it never becomes "lib.so".
  if (moduleName.find('/') != std::string::npos || moduleName.size() <= Dll.size())
    return moduleName;
  std::string lower = moduleName;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!lower.ends_with(Dll)) return moduleName;
  return "lib" + lower.substr(0, lower.size() - Dll.size()) + ".so";
}
