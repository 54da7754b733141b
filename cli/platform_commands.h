// Which of hidbench-cli's commands work on this system. --help lists only
// those; the others still parse, and say why they are not available here.
#pragma once

#include <string_view>

bool CommandWorksHere(std::string_view command);
