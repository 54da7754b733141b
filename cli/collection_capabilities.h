// Capabilities per top-level collection: Windows makes each top-level
// collection a HID device interface of its own, with its own usage and its
// own report lengths, where hidraw gives one node for the whole descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/report_descriptor/report_descriptor.h"

struct CollectionCapabilities {
  std::size_t offset = 0;  // of the collection's Collection item
  ReportDescriptorParse parse;
};

// One entry per top-level collection, in descriptor order. Each collection is
// measured by the parser on its own: the global state in force where it
// starts (every global item before it, Push and Pop included), the local
// items that lead up to it, and its own items.
std::vector<CollectionCapabilities> CapabilitiesPerTopLevelCollection(
    std::span<const std::uint8_t> descriptor);
