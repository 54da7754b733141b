// Text from a device or the file system, made safe to print to a terminal.
#pragma once

#include <string>
#include <string_view>

// The text with everything a terminal would act on instead of showing shown
// as an escape: control characters (C0 and DEL as \xNN, C1 as \u00NN), the
// bidirectional marks, embeddings, overrides and isolates (\u202e ...), and
// bytes that are not UTF-8 (\xNN). A backslash becomes \\, so every escape
// reads back as exactly one thing. Everything else is kept as it is.
std::string TerminalText(std::string_view text);
