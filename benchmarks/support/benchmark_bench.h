// The virtual bench the benchmarks run on: identical USB keyboards (eight
// unless asked for more) or the devices a benchmark describes, served from a
// fresh temporary directory, with HIDBENCH_SYSFS and HIDBENCH_DEV pointing at
// its roots.
#pragma once

#include <memory>
#include <string>

#include "tools/virtual_bench/virtual_bench.h"

class BenchmarkBench {
 public:
  static constexpr int DeviceCount = 8;

  // Nullptr, having printed why, where FUSE cannot be mounted here (the
  // benchmark then has nothing to measure). PROGRAM names the benchmark in
  // that line and in the directory's name. Throws std::runtime_error if the
  // bench will not start.
  static std::unique_ptr<BenchmarkBench> Start(const std::string& program,
                                               int deviceCount = DeviceCount);
  // The same with the devices of a devices file (docs/benches.md).
  static std::unique_ptr<BenchmarkBench> StartWithDevices(const std::string& program,
                                                          const std::string& devicesJson);

  // Points HIDBENCH_SYSFS and HIDBENCH_DEV at this bench.
  void Select() const;

  // Stops the bench and removes its directory.
  ~BenchmarkBench();
  BenchmarkBench(const BenchmarkBench&) = delete;
  BenchmarkBench& operator=(const BenchmarkBench&) = delete;

  const vbench::VirtualBench& Served() const { return *bench_; }

 private:
  explicit BenchmarkBench(std::string root);

  std::string root_;
  std::unique_ptr<vbench::VirtualBench> bench_;
};
