// hidbench-cli.exe on Windows, run as a user would: a process of its own, its
// output read from a pipe. Under Wine the system's HID devices are its two
// virtual ones, a mouse and a keyboard (vendor 0x845E); on a real Windows
// machine they are whatever is plugged in, so the test skips there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/win32/win32.h"
#include "platform/windows/utf8_conversion.h"
#include "tests/support/running_under_wine.h"

namespace {

using ::testing::UnorderedElementsAre;

constexpr int WineVendorId = 0x845E;

// hidbench-cli.exe is built into the same folder as this test program.
std::wstring CliBesideThisProgram() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"hidbench-cli.exe";
}

struct CliRun {
  DWORD exitCode = 0;
  std::string out;
};

// Runs hidbench-cli.exe with `arguments`; its standard output comes back
// through a pipe, its errors go where this program's go.
CliRun RunCli(const std::wstring& arguments) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherited, 0));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + CliBesideThisProgram() + L"\" " + arguments;
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  CloseHandle(writeEnd);
  CliRun run;
  EXPECT_TRUE(started) << "cannot start " << Utf16ToUtf8(commandLine);
  if (started) {
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(readEnd, chunk, sizeof chunk, &read, nullptr) && read > 0)
      run.out.append(chunk, read);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  return run;
}

TEST(CliOnWindowsTest, ListJsonShowsWinesTwoDevices) {
  SKIP_UNLESS_UNDER_WINE();
  const CliRun run = RunCli(L"list --json");
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  const nlohmann::json devices = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(devices.is_array()) << run.out;

  std::vector<std::string> products;
  for (const nlohmann::json& device : devices) {
    EXPECT_EQ(device.at("vendor_id"), WineVendorId) << device.dump();
    EXPECT_TRUE(device.at("errors").empty()) << device.dump();
    products.push_back(device.at("product").get<std::string>());
  }
  EXPECT_THAT(products, UnorderedElementsAre("Wine HID mouse", "Wine HID keyboard"));
}

// --help offers only what works here; the rest, run anyway, say why not.
TEST(CliOnWindowsTest, HelpListsWhatWorksAndTheRestSayTheyAreNotAvailable) {
  const CliRun help = RunCli(L"--help");
  EXPECT_EQ(help.exitCode, 0u);
  for (const char* command : {"list", "send", "get-feature", "get-input", "monitor"})
    EXPECT_THAT(help.out, ::testing::HasSubstr(std::string("\n  ") + command + " "));
  for (const wchar_t* command : {L"describe --device 0", L"doctor", L"record --device 0",
                                 L"allow --device 0", L"revoke --device 0"}) {
    const std::string name = Utf16ToUtf8(command).substr(0, Utf16ToUtf8(command).find(' '));
    EXPECT_THAT(help.out, ::testing::Not(::testing::HasSubstr("\n  " + name + " "))) << name;
    EXPECT_EQ(RunCli(command).exitCode, 3u) << name;
  }
}

// A path is shown as it is, backslashes and all, so that it pastes back
// into --device; JSON escapes it as JSON does.
TEST(CliOnWindowsTest, ListShowsPathsThatPasteBack) {
  SKIP_UNLESS_UNDER_WINE();
  const nlohmann::json devices = nlohmann::json::parse(RunCli(L"list --json").out, nullptr, false);
  ASSERT_TRUE(devices.is_array() && !devices.empty());
  const CliRun list = RunCli(L"list");
  for (const nlohmann::json& device : devices) {
    const std::string path = device.at("path").get<std::string>();
    EXPECT_NE(path.find('\\'), std::string::npos) << path;
    // The whole line: "[N] PATH", then the line's end.
    const std::size_t at = list.out.find("] " + path);
    ASSERT_NE(at, std::string::npos) << path << "\n" << list.out;
    const std::size_t end = at + 2 + path.size();
    ASSERT_LT(end, list.out.size());
    EXPECT_TRUE(list.out[end] == '\r' || list.out[end] == '\n') << list.out.substr(at, 200);
  }
}

}  // namespace
