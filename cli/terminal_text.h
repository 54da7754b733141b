// Text from a device or the file system, made safe to print to a terminal.
#pragma once

#include <string>
#include <string_view>

// The text with everything a terminal would act on instead of showing shown
// as an escape: control characters (C0 and DEL as \xNN, C1 as \u00NN), the
// bidirectional marks, embeddings, overrides and isolates (\u202e ...), and
// bytes that are not UTF-8 (\xNN). Everything else is kept as it is, the
// backslash included: a Windows path (\\?\hid#...) must paste back into
// --device as it was shown. A device's text that itself holds "\x1b" then
// reads like an escape; --json gives every text exactly.
std::string TerminalText(std::string_view text);
