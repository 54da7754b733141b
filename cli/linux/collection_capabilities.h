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

// One entry per top-level collection, in descriptor order, measured by the
// parser as it reads the whole descriptor: the usage named with the state in
// force where the collection opens, the lengths of the reports its own fields
// make. A collection the parse stopped in carries the parse's error.
std::vector<CollectionCapabilities> CapabilitiesPerTopLevelCollection(
    std::span<const std::uint8_t> descriptor);
