/*
 * Checks whether a FUSE mount is possible here, and brings up a bench. Both forms of Start end in
 * the one that takes descriptions: it builds the server, creates the root directory, mounts there
 * and only then wraps the server in a VirtualBench, so a caller never holds one that is not
 * mounted. After that the object owns the server and passes calls straight to it.
 */
#include "tools/virtual_bench/virtual_bench.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tools/virtual_bench/bench_server.h"
#include "tools/virtual_bench/device_description.h"

namespace vbench {
namespace {

// Without root, libfuse mounts through the setuid fusermount3 helper.
bool HasSetuidFusermount() {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= directories.size()) {
    std::size_t end = directories.find(':', start);
    // The last entry has no colon after it, so it ends at the end of the string. For
    // "/usr/bin:/bin" (13 characters) that makes the next start 14, which ends the loop.
    if (end == std::string::npos) end = directories.size();
    const std::string candidate = directories.substr(start, end - start) + "/fusermount3";
    struct stat st;
    // The setuid bit lends the rights of the file's owner, so it helps with mounting only if that
    // owner is root. stat() follows symlinks, so the target is what counts.
    if (stat(candidate.c_str(), &st) == 0 && (st.st_mode & S_ISUID) && st.st_uid == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::optional<std::string> WhyBenchUnavailable() {
  if (access("/dev/fuse", R_OK | W_OK) != 0) {
    return std::string("FUSE is not available here: /dev/fuse: ") + std::strerror(errno);
  }
  if (geteuid() != 0 && !HasSetuidFusermount()) {
    return std::string("FUSE cannot be mounted here: not root and no setuid fusermount3");
  }
  return std::nullopt;
}

std::unique_ptr<VirtualBench> VirtualBench::Start(const std::string& devicesJson,
                                                  const std::string& root) {
  return Start(ParseDeviceDescriptions(devicesJson), root);
}

std::unique_ptr<VirtualBench> VirtualBench::Start(std::vector<DeviceDescription> devices,
                                                  const std::string& root) {
  auto server = std::make_unique<BenchServer>(std::move(devices));
  std::error_code error;
  std::filesystem::create_directories(root, error);
  if (error)
    throw std::runtime_error("cannot create the bench root " + root + ": " + error.message());
  // Made absolute so that the paths handed out still hold if the process changes its working
  // directory later.
  const std::string absoluteRoot = std::filesystem::absolute(root).lexically_normal().string();
  server->Mount(absoluteRoot);
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<VirtualBench>(new VirtualBench(std::move(server), absoluteRoot));
}

// Trailing slashes go, so that "/tmp/b/" gives "/tmp/b/sys" and not "/tmp/b//sys"; a root of "/"
// alone is kept.
VirtualBench::VirtualBench(std::unique_ptr<BenchServer> server, std::string root)
    : server_(std::move(server)), root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

VirtualBench::~VirtualBench() {
  Stop();
}

void VirtualBench::Stop() {
  server_->Stop();
}

void VirtualBench::GuardAgainstStalls() {
  server_->GuardAgainstStalls();
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> VirtualBench::FeatureReports()
    const {
  return server_->FeatureReports();
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> VirtualBench::OutputReports() const {
  return server_->OutputReports();
}

std::uint64_t VirtualBench::InputReportsSent(int node) const {
  return server_->InputReportsSent(node);
}

std::uint64_t VirtualBench::InputReportsDropped(int node) const {
  return server_->InputReportsDropped(node);
}

void VirtualBench::TellDrops(std::function<void(const std::string&)> tell) {
  server_->TellDrops(std::move(tell));
}

void VirtualBench::RemoveDevice(int node) {
  server_->RemoveDevice(node);
}

}  // namespace vbench
