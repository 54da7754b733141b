// A GoogleTest fixture that serves virtual HID devices for one test and
// points HIDBENCH_SYSFS and HIDBENCH_DEV at them.
//
//   class SearchTest : public VirtualBenchTest {};
//   TEST_F(SearchTest, FindsTwoDevices) {
//     if (!StartBench(R"([{"bus": "usb", ...}, ...])")) return;
//     ...
//   }
//
// Called from a SetUp() override, StartBench needs no check: GoogleTest skips
// the body after a skip or a fatal failure in SetUp.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tools/virtual_bench/virtual_bench.h"

class VirtualBenchTest : public ::testing::Test {
 protected:
  // Starts a bench with these devices in a private temporary directory and
  // sets the two environment variables to its roots. Returns false when the
  // test cannot go on: it is skipped (FUSE unavailable here) or has failed
  // (FUSE unavailable under CI=true, or the bench would not start).
  [[nodiscard]] bool StartBench(const std::string& devicesJson);

  // Stops the bench, restores the environment and removes the directory.
  void TearDown() override;

  // For tests that run the bench some other way (its command line): false,
  // with the test skipped or failed as above, when FUSE cannot be mounted.
  [[nodiscard]] bool RequireBench();
  // Makes the private temporary directory (once) and returns it; empty, with
  // a failure recorded, if it cannot.
  std::string WorkDir();

  vbench::VirtualBench& Bench() { return *bench_; }

 private:
  void SkipOrFail(const std::string& reason);
  void RestoreVariable(const char* name, const std::optional<std::string>& value);

  std::unique_ptr<vbench::VirtualBench> bench_;
  std::string workDir_;
  std::optional<std::string> savedSysfs_;
  std::optional<std::string> savedDev_;
  bool variablesSet_ = false;
};
