#include "cli/console_setup.h"

// Terminals on Linux take the program's UTF-8 as it is.
void PrepareConsole() {}
