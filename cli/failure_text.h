// The CLI's English for a failed query. The shared query layer's Failure
// carries the window's text (its boxes speak the window's language), the
// system's text and the code; a terminal and a script get English words for
// the same step instead of the window's.
#pragma once

#include <string>

#include "inventory/device_queries.h"

// What failed, in English: for a step the window has its own text for, the
// CLI's words for that step; any other message is the layer's own English.
std::string FailureMessage(const Failure& failure);
