// Whether a device's input reports start with their report ID.
//
// A device sends the ID byte first only in reports declared under a Report
// ID; the kernel hands input reports on as the device sent them (hidraw's
// read), where Windows always puts the ID byte first, 0 for a report without
// one. Knowing which, a reader can give reports the Windows way.
#pragma once

#include <cstdint>
#include <span>

// True when an Input item is declared under a nonzero Report ID (as the
// kernel numbers a report type). Reads as the parser does, item by item,
// and never outside the span; a truncated last item is passed over, so the
// leading part of a descriptor answers for the items it holds.
bool InputReportsCarryIds(std::span<const std::uint8_t> descriptor);
