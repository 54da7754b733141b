// A stand-in for a device handle on Windows: the program's end of a
// message-mode named pipe, opened overlapped, which keeps report boundaries
// as a HID device does. The other end is the device: it sends and takes
// reports, blocking.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class MessagePipe {
 public:
  MessagePipe() {
    static int made = 0;
    const std::string name = "\\\\.\\pipe\\hidbench-test-" + std::to_string(GetCurrentProcessId()) +
                             "-" + std::to_string(++made);
    program_ = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 4096,
                                4096, 0, nullptr);
    EXPECT_NE(program_, INVALID_HANDLE_VALUE);
    device_ = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr);
    EXPECT_NE(device_, INVALID_HANDLE_VALUE);
  }
  ~MessagePipe() {
    CloseHandle(program_);
    CloseHandle(device_);
  }
  MessagePipe(const MessagePipe&) = delete;
  MessagePipe& operator=(const MessagePipe&) = delete;

  HANDLE handle() const { return program_; }
  void DeviceSends(const std::vector<std::uint8_t>& report) const {
    DWORD written = 0;
    EXPECT_TRUE(
        WriteFile(device_, report.data(), static_cast<DWORD>(report.size()), &written, nullptr));
  }
  std::vector<std::uint8_t> DeviceReceived() const {
    std::vector<std::uint8_t> report(64);
    DWORD count = 0;
    EXPECT_TRUE(ReadFile(device_, report.data(), 64, &count, nullptr));
    report.resize(count);
    return report;
  }

 private:
  HANDLE program_ = INVALID_HANDLE_VALUE;
  HANDLE device_ = INVALID_HANDLE_VALUE;
};
