// The signal a closed terminal or a dropped SSH session sends, where the
// system has one: SIGHUP on Linux; none on Windows.
#pragma once

#include <optional>

std::optional<int> HangUpSignal();
