// How long a feature report may be: what the Linux class library's feature
// calls can carry, and what hidbench-cli accepts on every platform before it
// opens a device.
#pragma once

#include <cstdint>

// The most a feature report ioctl can carry: its size field has 14 bits.
inline constexpr std::uint32_t LargestFeatureReport = 16383;

// hidraw refuses to send less than the report ID and one byte.
inline constexpr std::uint32_t SmallestSentFeatureReport = 2;
