// A bench of identical USB keyboards, for measuring and for tests that need
// many devices that differ only in their product ID.
#pragma once

#include <string>

namespace vbench {

// The device-description JSON for COUNT USB keyboards on nodes 0 to COUNT-1:
// vendor 0x046D, product 0xC520 + node, version 0x1201, "Logitech" /
// "USB Receiver", a boot keyboard's report descriptor.
std::string IdenticalUsbKeyboards(int count);

}  // namespace vbench
