// What the HID platform costs over the syscalls it is made of: one search's
// worth of queries (open, attributes, both strings, capabilities, input
// buffers, close) over eight virtual devices, against a bare loop of the same
// opens, ioctls and sysfs reads on paths known in advance.
//
// Needs a virtual bench (root and /dev/fuse); says why and does nothing
// where there is none.
#include <benchmark/benchmark.h>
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
#include "platform/win32/win32.h"
#include "tools/virtual_bench/virtual_bench.h"

namespace {

constexpr int DeviceCount = 8;
constexpr const char* Keyboard =
    "05 01 09 06 A1 01 75 01 95 08 05 07 19 E0 29 E7 15 00 25 01 81 02 95 01 75 08 81 01 95 05 "
    "75 01 05 08 19 01 29 05 91 02 95 01 75 03 91 01 95 06 75 08 15 00 26 FF 00 05 07 19 00 2A "
    "FF 00 81 00 C0";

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

struct Bench {
  std::unique_ptr<vbench::VirtualBench> bench;
  std::string root;
  PHidD_FreePreparsedData freePreparsedData = nullptr;
  std::vector<std::string> nodes;       // <dev>/hidrawN
  std::vector<std::string> usbDevices;  // the USB device directory of each
};
Bench* TheBench = nullptr;

void FullPass(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& node : TheBench->nodes) {
      const HANDLE handle =
          CreateFileA(node.c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
      HIDD_ATTRIBUTES attributes{};
      attributes.Size = sizeof attributes;
      benchmark::DoNotOptimize(HidLibrary.HidD_GetAttributes(handle, &attributes));
      WCHAR text[1000] = {};
      benchmark::DoNotOptimize(HidLibrary.HidD_GetManufacturerString(handle, text, 500));
      benchmark::DoNotOptimize(HidLibrary.HidD_GetProductString(handle, text, 500));
      PHIDP_PREPARSED_DATA preparsed = nullptr;
      if (HidLibrary.HidD_GetPreparsedData(handle, &preparsed)) {
        HIDP_CAPS caps{};
        benchmark::DoNotOptimize(HidLibrary.HidP_GetCaps(preparsed, &caps));
        TheBench->freePreparsedData(preparsed);
      }
      ULONG buffers = 0;
      benchmark::DoNotOptimize(HidLibrary.HidD_GetNumInputBuffers(handle, &buffers));
      CloseHandle(handle);
    }
  }
  state.counters["devices/s"] =
      benchmark::Counter(DeviceCount * state.iterations(), benchmark::Counter::kIsRate);
}

void ReadSmallFile(const std::string& path, char* buffer, std::size_t size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (read(fd, buffer, size) > 0) {
  }
  close(fd);
}

void BareSyscalls(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < DeviceCount; ++i) {
      const int fd = open(TheBench->nodes[i].c_str(), O_RDWR | O_CLOEXEC);
      hidraw_devinfo info{};
      benchmark::DoNotOptimize(ioctl(fd, HIDIOCGRAWINFO, &info));
      char text[4096];
      ReadSmallFile(TheBench->usbDevices[i] + "/bcdDevice", text, sizeof text);
      ReadSmallFile(TheBench->usbDevices[i] + "/manufacturer", text, sizeof text);
      ReadSmallFile(TheBench->usbDevices[i] + "/product", text, sizeof text);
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

BENCHMARK(FullPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareSyscalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (const auto why = vbench::WhyBenchUnavailable()) {
    std::printf("hid_platform_benchmark: skipped, no virtual bench here: %s\n", why->c_str());
    return 0;
  }
  char rootTemplate[] = "/tmp/hidbench-benchmark-XXXXXX";
  Bench bench;
  bench.root = mkdtemp(rootTemplate);
  bench.bench = vbench::VirtualBench::Start(Devices(), bench.root);
  setenv("HIDBENCH_SYSFS", bench.bench->SysfsRoot().c_str(), 1);
  setenv("HIDBENCH_DEV", bench.bench->DevRoot().c_str(), 1);
  if (!BindHidLibrary().SearchEnabled) {
    std::printf("hid_platform_benchmark: libhid.so not found on the library path\n");
    return 1;
  }
  bench.freePreparsedData = EntryPointAs<PHidD_FreePreparsedData>(
      GetProcAddress(HidLibrary.Module, "HidD_FreePreparsedData"));
  for (int node = 0; node < DeviceCount; ++node) {
    const std::string name = "hidraw" + std::to_string(node);
    bench.nodes.push_back(bench.bench->DevRoot() + "/" + name);
    // HID device, then its USB interface, then the USB device.
    const auto hidDevice =
        std::filesystem::canonical(bench.bench->SysfsRoot() + "/class/hidraw/" + name + "/device");
    bench.usbDevices.push_back(hidDevice.parent_path().parent_path().string());
  }
  TheBench = &bench;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  UnbindHidLibrary();
  bench.bench.reset();
  std::filesystem::remove_all(bench.root);
  return 0;
}
