/*
 * Serves a virtual bench from a new directory under /tmp and points this process's environment at
 * it, for as long as the object lives.
 */
#include "benchmarks/support/benchmark_bench.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "tools/virtual_bench/identical_keyboards.h"

std::unique_ptr<BenchmarkBench> BenchmarkBench::Start(const std::string& program, int deviceCount) {
  return StartWithDevices(program, vbench::IdenticalUsbKeyboards(deviceCount));
}

std::unique_ptr<BenchmarkBench> BenchmarkBench::StartWithDevices(const std::string& program,
                                                                 const std::string& devicesJson) {
  if (const auto why = vbench::WhyBenchUnavailable()) {
    std::printf("%s: skipped, no virtual bench here: %s\n", program.c_str(), why->c_str());
    return nullptr;
  }
  std::string pattern = "/tmp/hidbench-" + program + "-XXXXXX";
  std::vector<char> root(pattern.begin(), pattern.end());
  root.push_back('\0');
  // The object owns the directory before the bench starts, so if that start throws, the destructor
  // still removes it.
  std::unique_ptr<BenchmarkBench> bench(new BenchmarkBench(mkdtemp(root.data())));
  bench->bench_ = vbench::VirtualBench::Start(devicesJson, bench->root_);
  bench->Select();
  return bench;
}

// The variables belong to the whole process, so of several benches the one selected last is in
// effect.
void BenchmarkBench::Select() const {
  setenv("HIDBENCH_SYSFS", bench_->SysfsRoot().c_str(), 1);
  setenv("HIDBENCH_DEV", bench_->DevRoot().c_str(), 1);
}

BenchmarkBench::BenchmarkBench(std::string root) : root_(std::move(root)) {}

BenchmarkBench::~BenchmarkBench() {
  // Stopped by hand, as the member's own destruction would come only after remove_all had run on a
  // directory still being served.
  bench_.reset();
  std::filesystem::remove_all(root_);
}
