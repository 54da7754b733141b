// One complete search over eight virtual devices, through the real platform
// and libhid.so, with a window that only keeps the texts. Every query
// succeeds, so no box is shown.
//
// Compare it with EnumerateAndBareSyscalls, run on the same bench: the floor
// of benchmarks/hid_platform (open, attributes, both strings, the report
// descriptor, close, on paths known in advance) plus the one thing a search
// does that a pass over known nodes does not, reading the class directory.
//
// Needs a virtual bench (root and /dev/fuse); says why and does nothing
// where there is none.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "inventory/device_search.h"
#include "inventory/device_slots.h"
#include "tools/virtual_bench/virtual_bench.h"

namespace {

constexpr int DeviceCount = 8;
constexpr const char* Keyboard =
    "05 01 09 06 A1 01 75 01 95 08 05 07 19 E0 29 E7 15 00 25 01 81 02 95 01 75 08 81 01 95 05 "
    "75 01 05 08 19 01 29 05 91 02 95 01 75 03 91 01 95 06 75 08 15 00 26 FF 00 05 07 19 00 2A "
    "FF 00 81 00 C0";

// The same devices as the platform's benchmark.
std::string Devices() {
  std::string json = "[";
  for (int node = 0; node < DeviceCount; ++node) {
    json += std::string(node ? "," : "") + R"({"node": )" + std::to_string(node) +
            R"(, "bus": "usb", "vendor_id": "0x046D", "product_id": ")" +
            std::to_string(0xC520 + node) +
            R"(", "version": "0x1201", "manufacturer": "Logitech", "product": "USB Receiver",
               "report_descriptor": ")" +
            Keyboard + R"("})";
  }
  return json + "]";
}

class QuietView : public OperatorView {
 public:
  DeviceTable& Table() override { return table_; }
  void SetStatusText(const std::string& text) override { status_ = text; }
  void SetCurrentDeviceText(const std::string& text) override { current_ = text; }
  void ShowMessage(const std::string&) override { ++boxes; }
  int boxes = 0;

 private:
  DeviceTable table_;
  std::string status_;
  std::string current_;
};

void Search(benchmark::State& state) {
  QuietView view;
  for (auto _ : state) SearchDevices(view);
  if (view.boxes != 0) state.SkipWithError("a query failed");
  state.counters["devices/s"] =
      benchmark::Counter(DeviceCount * state.iterations(), benchmark::Counter::kIsRate);
}

// Paths of the bench, found once, for the floor.
struct FloorPaths {
  std::string classDirectory;           // <sysfs>/class/hidraw
  std::vector<std::string> nodes;       // <dev>/hidrawN
  std::vector<std::string> usbDevices;  // the USB device directory of each
};
const FloorPaths* Paths = nullptr;

void ReadSmallFile(const std::string& path, char* buffer, std::size_t size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (read(fd, buffer, size) > 0) {
  }
  close(fd);
}

void EnumerateAndBareSyscalls(benchmark::State& state) {
  for (auto _ : state) {
    DIR* directory = opendir(Paths->classDirectory.c_str());
    while (const dirent* entry = readdir(directory)) benchmark::DoNotOptimize(entry->d_name[0]);
    closedir(directory);
    for (int i = 0; i < DeviceCount; ++i) {
      const int fd = open(Paths->nodes[i].c_str(), O_RDWR | O_CLOEXEC);
      hidraw_devinfo info{};
      benchmark::DoNotOptimize(ioctl(fd, HIDIOCGRAWINFO, &info));
      char text[4096];
      ReadSmallFile(Paths->usbDevices[i] + "/bcdDevice", text, sizeof text);
      ReadSmallFile(Paths->usbDevices[i] + "/manufacturer", text, sizeof text);
      ReadSmallFile(Paths->usbDevices[i] + "/product", text, sizeof text);
      int size = 0;
      benchmark::DoNotOptimize(ioctl(fd, HIDIOCGRDESCSIZE, &size));
      hidraw_report_descriptor descriptor{};
      descriptor.size = static_cast<std::uint32_t>(size);
      benchmark::DoNotOptimize(ioctl(fd, HIDIOCGRDESC, &descriptor));
      close(fd);
    }
  }
  state.counters["devices/s"] =
      benchmark::Counter(DeviceCount * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(Search)->Unit(benchmark::kMicrosecond);
BENCHMARK(EnumerateAndBareSyscalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (const auto why = vbench::WhyBenchUnavailable()) {
    std::printf("search_benchmark: skipped, no virtual bench here: %s\n", why->c_str());
    return 0;
  }
  char rootTemplate[] = "/tmp/hidbench-search-benchmark-XXXXXX";
  const std::string root = mkdtemp(rootTemplate);
  auto bench = vbench::VirtualBench::Start(Devices(), root);
  setenv("HIDBENCH_SYSFS", bench->SysfsRoot().c_str(), 1);
  setenv("HIDBENCH_DEV", bench->DevRoot().c_str(), 1);
  if (!BindHidLibrary().SearchEnabled) {
    std::printf("search_benchmark: libhid.so not found on the library path\n");
    return 1;
  }
  FloorPaths paths;
  paths.classDirectory = bench->SysfsRoot() + "/class/hidraw";
  for (int node = 0; node < DeviceCount; ++node) {
    const std::string name = "hidraw" + std::to_string(node);
    paths.nodes.push_back(bench->DevRoot() + "/" + name);
    // HID device, then its USB interface, then the USB device.
    const auto hidDevice =
        std::filesystem::canonical(paths.classDirectory + "/" + name + "/device");
    paths.usbDevices.push_back(hidDevice.parent_path().parent_path().string());
  }
  Paths = &paths;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (HANDLE handle : DeviceHandles)
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  UnbindHidLibrary();
  bench.reset();
  std::filesystem::remove_all(root);
  return 0;
}
