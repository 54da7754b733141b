/*
 * Starts one virtual bench per test and undoes its traces afterwards. StartBench checks that a
 * bench can run, makes the work directory, starts the bench under it and only then redirects the
 * two environment variables. TearDown goes backwards through the same members, and copes with a
 * test that stopped at any of these steps.
 */
#include "tests/support/virtual_bench_test.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

void VirtualBenchTest::SkipOrFail(const std::string& reason) {
  // CI runs as root with FUSE; there a missing bench is a broken machine.
  if (Variable("CI") == "true") {
    GTEST_FAIL() << "virtual bench unavailable under CI: " << reason;
  }
  GTEST_SKIP() << "virtual bench unavailable: " << reason;
}

bool VirtualBenchTest::RequireBench() {
  if (const auto reason = vbench::WhyBenchUnavailable()) {
    // The skip and fail macros return from SkipOrFail alone, so the false below is what tells the
    // caller to stop.
    SkipOrFail(*reason);
    return false;
  }
  return true;
}

std::string VirtualBenchTest::WorkDir() {
  if (!workDir_.empty()) return workDir_;
  const std::string pattern =
      (std::filesystem::temp_directory_path() / "hidbench-bench-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp " << pattern << ": " << std::strerror(errno);
    return "";
  }
  workDir_ = buffer.data();
  return workDir_;
}

bool VirtualBenchTest::StartBench(const std::string& devicesJson) {
  if (bench_ != nullptr) {
    ADD_FAILURE() << "StartBench called twice in one test";
    return false;
  }
  if (!RequireBench() || WorkDir().empty()) return false;
  try {
    bench_ = vbench::VirtualBench::Start(devicesJson, workDir_ + "/root");
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the virtual bench did not start: " << e.what();
    return false;
  }
  // Saved before the setenv calls overwrite them; nullopt records a variable that was unset, which
  // RestoreVariable unsets again rather than leaving empty.
  savedSysfs_ = Variable("HIDBENCH_SYSFS");
  savedDev_ = Variable("HIDBENCH_DEV");
  variablesSet_ = true;
  setenv("HIDBENCH_SYSFS", bench_->SysfsRoot().c_str(), 1);
  setenv("HIDBENCH_DEV", bench_->DevRoot().c_str(), 1);
  return true;
}

void VirtualBenchTest::RestoreVariable(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

void VirtualBenchTest::TearDown() {
  // Stopped before the directory is removed, since the bench's root lies inside it.
  if (bench_ != nullptr) {
    bench_->Stop();
    bench_.reset();
  }
  if (variablesSet_) {
    RestoreVariable("HIDBENCH_SYSFS", savedSysfs_);
    RestoreVariable("HIDBENCH_DEV", savedDev_);
    variablesSet_ = false;
  }
  if (!workDir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
    workDir_.clear();
  }
}
