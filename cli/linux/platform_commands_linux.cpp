#include "cli/platform_commands.h"

// Every command: Linux has the hidraw nodes, descriptors and udev rules they read.
bool CommandWorksHere(std::string_view) {
  return true;
}
