// The report descriptor of an open device, as the kernel keeps it.
#pragma once

#include <cstdint>
#include <vector>

#include "inventory/device_queries.h"

// Read by the HID class library, as the bytes its capabilities come from;
// the failure carries the system's text.
Answer<std::vector<std::uint8_t>> ReadReportDescriptorBytes(const DeviceQueries& queries,
                                                            HANDLE handle);
