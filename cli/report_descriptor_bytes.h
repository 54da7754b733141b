// The report descriptor of an open device, as the kernel keeps it.
#pragma once

#include <cstdint>
#include <vector>

#include "cli/device_queries.h"

// Asks the hidraw node behind the handle; the failure carries errno's text.
Answer<std::vector<std::uint8_t>> ReadReportDescriptorBytes(const DeviceQueries& queries,
                                                            HANDLE handle);
