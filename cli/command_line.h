// hidbench-cli's command line: the commands, their options and --help.
#pragma once

#include <ostream>

#include "inventory/device_queries.h"

// Parses the arguments, runs the command they name and returns the exit
// code. A command line that does not parse gets a one-line error and 2.
int RunCommandLine(int argc, const char* const* argv, const DeviceQueries& queries,
                   std::ostream& out, std::ostream& err);
