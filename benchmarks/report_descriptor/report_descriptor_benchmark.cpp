// Parse throughput on a 4 KiB descriptor of the kind a multi-function
// vendor device sends: many application collections, each with its own
// report ID and reports of every type; and the parser side by side with its
// floor, a loop that reads only each item's header and skips its data.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "benchmarks/support/side_by_side.h"
#include "platform/report_descriptor/report_descriptor.h"

namespace {

void AppendVendorCollection(std::vector<std::uint8_t>& out, std::uint8_t reportId) {
  const std::uint8_t items[] = {
      0x06, 0x00,     0xFF,  // Usage Page (Vendor 0xFF00)
      0x09, 0x01,            // Usage (1)
      0xA1, 0x01,            // Collection (Application)
      0x85, reportId,        // Report ID
      0x15, 0x00,            // Logical Minimum (0)
      0x26, 0xFF,     0x00,  // Logical Maximum (255)
      0x75, 0x08,            // Report Size (8)
      0x95, 0x3F,            // Report Count (63)
      0x19, 0x01,            // Usage Minimum (1)
      0x29, 0x3F,            // Usage Maximum (63)
      0x81, 0x02,            // Input (Data,Var,Abs)
      0x09, 0x40,            // Usage (0x40)
      0x91, 0x02,            // Output (Data,Var,Abs)
      0xA4,                  // Push
      0x75, 0x01,            // Report Size (1)
      0x95, 0x08,            // Report Count (8)
      0x09, 0x41,            // Usage (0x41)
      0xB1, 0x02,            // Feature (Data,Var,Abs)
      0xB4,                  // Pop
      0xC0,                  // End Collection
  };
  out.insert(out.end(), std::begin(items), std::end(items));
}

// Collections until the next would pass 4 KiB, then a long item to fill the
// rest, so the descriptor is exactly 4096 bytes.
std::vector<std::uint8_t> FourKibDescriptor() {
  std::vector<std::uint8_t> descriptor;
  std::vector<std::uint8_t> one;
  AppendVendorCollection(one, 1);
  for (int id = 1; descriptor.size() + one.size() + 3 <= 4096; ++id) {
    AppendVendorCollection(descriptor, static_cast<std::uint8_t>(id));
  }
  const std::size_t fill = 4096 - descriptor.size() - 3;
  descriptor.push_back(0xFE);
  descriptor.push_back(static_cast<std::uint8_t>(fill));
  descriptor.push_back(0xF0);
  descriptor.resize(4096, 0x00);
  return descriptor;
}

void BM_ParseFourKibDescriptor(benchmark::State& state) {
  const std::vector<std::uint8_t> descriptor = FourKibDescriptor();
  if (!ParseReportDescriptor(descriptor).Ok()) {
    state.SkipWithError("benchmark descriptor does not parse");
    return;
  }
  for (auto _ : state) {
    ReportDescriptorParse parse = ParseReportDescriptor(descriptor);
    benchmark::DoNotOptimize(parse);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(descriptor.size()));
}
BENCHMARK(BM_ParseFourKibDescriptor);

// Steps from item to item by the header alone: the least any parser must do.
std::size_t CountItemsBySkipping(const std::vector<std::uint8_t>& descriptor) {
  static constexpr std::uint8_t DataSizes[4] = {0, 1, 2, 4};
  std::size_t items = 0;
  for (std::size_t offset = 0; offset < descriptor.size(); ++items) {
    const std::uint8_t prefix = descriptor[offset];
    if (prefix == 0xFE) {
      if (descriptor.size() - offset < 3) break;
      offset += 3 + std::size_t{descriptor[offset + 1]};
    } else {
      offset += 1 + std::size_t{DataSizes[prefix & 0x03]};
    }
  }
  return items;
}

// Each run is a batch, so that reading the thread's CPU clock, a system
// call, costs little beside it.
constexpr int RunsPerBatch = 64;

void BM_ParseAgainstSkippingItems(benchmark::State& state) {
  const std::vector<std::uint8_t> descriptor = FourKibDescriptor();
  SideBySide(
      state,
      [&] {
        for (int i = 0; i < RunsPerBatch; ++i) {
          ReportDescriptorParse parse = ParseReportDescriptor(descriptor);
          benchmark::DoNotOptimize(parse);
        }
      },
      [&] {
        for (int i = 0; i < RunsPerBatch; ++i)
          benchmark::DoNotOptimize(CountItemsBySkipping(descriptor));
      },
      RunTime::ThreadCpu);
}
BENCHMARK(BM_ParseAgainstSkippingItems);

}  // namespace
