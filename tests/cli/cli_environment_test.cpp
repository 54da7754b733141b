// hidbench-cli where something around it is missing or wrong: no hidraw in
// the kernel, no HID class library beside it, a node this user may not open.
// Real processes, files and directories; no bench needed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/linux/access_fix.h"
#include "tests/cli/run_cli.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class CliEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hidbench-cli-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Another user may have to walk it (see the unreadable node).
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const char* name : {"HIDBENCH_SYSFS", "HIDBENCH_DEV"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    }
    setenv("HIDBENCH_SYSFS", (dir_ + "/sys").c_str(), 1);
    setenv("HIDBENCH_DEV", (dir_ + "/dev").c_str(), 1);
    fs::create_directories(dir_ + "/sys");
    fs::create_directories(dir_ + "/dev");
  }
  void TearDown() override {
    unsetenv("HIDBENCH_SYSFS");
    unsetenv("HIDBENCH_DEV");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The program and its private libraries, laid out as its RUNPATH expects,
  // in the test's folder, which every user may read: the build tree may be
  // in a folder that only its owner can (a clone in /root).
  std::string CopyForAnotherUser() {
    const fs::path bin = dir_ + "/bin";
    const fs::path libraries = dir_ + "/lib/hidbench";
    std::error_code error;
    fs::create_directories(bin, error);
    fs::create_directories(libraries, error);
    for (const auto& [from, to] : {std::pair<fs::path, fs::path>{HIDBENCH_CLI, bin},
                                   {HID_LIBRARY, libraries},
                                   {KERNEL_STATE_LIBRARY, libraries}}) {
      if (!error) fs::copy_file(from, to / from.filename(), error);
    }
    if (error) {
      ADD_FAILURE() << "cannot copy the program for another user: " << error.message();
      return {};
    }
    return (bin / fs::path(HIDBENCH_CLI).filename()).string();
  }

  // A USB hidraw node as sysfs shows it, with its node under dev/; `uniq`
  // is the serial number the kernel keeps, here on USB interface 2.
  void AddNode(const std::string& mode, const std::string& uniq = "") {
    const std::string hid = dir_ + "/sys/devices/usb1/1-1:1.0/0003:1209:0003.0001";
    fs::create_directories(hid + "/hidraw/hidraw0");
    std::ofstream(hid + "/uevent") << "HID_ID=0003:00001209:00000003\nHID_NAME=Locked Device\n"
                                   << "HID_PHYS=usb-1/input2\nHID_UNIQ=" << uniq << "\n"
                                   << "MODALIAS=hid:b0003g0001v00001209p00000003\n";
    // A vendor's device: two bytes of input.
    const char descriptor[] =
        "\x06\x00\xFF\x09\x01\xA1\x01\x15\x00\x26\xFF\x00"
        "\x75\x08\x95\x02\x81\x02\xC0";
    std::ofstream(hid + "/report_descriptor").write(descriptor, sizeof descriptor - 1);
    std::ofstream(dir_ + "/sys/devices/usb1/1-1:1.0/bInterfaceNumber") << "02\n";
    fs::create_directory_symlink("../../", hid + "/hidraw/hidraw0/device");
    fs::create_directories(dir_ + "/sys/class/hidraw");
    fs::create_directory_symlink("../../devices/usb1/1-1:1.0/0003:1209:0003.0001/hidraw/hidraw0",
                                 dir_ + "/sys/class/hidraw/hidraw0");
    const std::string node = dir_ + "/dev/hidraw0";
    std::ofstream{node};
    chmod(node.c_str(), static_cast<mode_t>(std::stoi(mode, nullptr, 8)));
  }

  std::string dir_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(CliEnvironmentTest, KernelWithoutHidraw) {
  const CliRun doctor = RunCli({"doctor"});
  EXPECT_EQ(doctor.exitCode, 3);
  EXPECT_THAT(doctor.out, HasSubstr("/class/hidraw does not exist: this kernel has no hidraw"));
  EXPECT_THAT(doctor.out, HasSubstr("sudo modprobe hidraw"));
  const CliRun list = RunCli({"list"});
  EXPECT_EQ(list.exitCode, 3);
  EXPECT_THAT(list.out, HasSubstr("No HID devices found."));
}

// The class directory is there but cannot be listed (here: a file in its
// place): that is said, not taken for "no devices" or "no hidraw".
TEST_F(CliEnvironmentTest, DeviceClassThatCannotBeListed) {
  fs::create_directories(dir_ + "/sys/class");
  std::ofstream(dir_ + "/sys/class/hidraw") << "not a directory\n";
  const CliRun doctor = RunCli({"doctor"});
  EXPECT_EQ(doctor.exitCode, 1);
  EXPECT_THAT(doctor.out, HasSubstr("/class/hidraw cannot be listed: Not a directory"));
  EXPECT_THAT(doctor.out, Not(HasSubstr("no hidraw")));
  for (const auto& args : {std::vector<std::string>{"list"}, {"list", "--json"}}) {
    const CliRun list = RunCli(args);
    EXPECT_EQ(list.exitCode, 1) << args.size();
    EXPECT_EQ(list.err, "hidbench-cli: the HID devices cannot be listed: Not a directory\n");
    EXPECT_EQ(list.out, args.size() == 1 ? ""
                                         : "{\n  \"error\": {\n    \"code\": \"ENOTDIR\",\n"
                                           "    \"message\": \"the HID devices cannot be listed: "
                                           "Not a directory\"\n  }\n}\n");
  }
  // Every command that selects a device meets the same failure, and says it
  // as list does, for each form of --device that lists the devices.
  const std::vector<std::string> commands[] = {
      {"get-feature", "1", "--device", "0"},   {"get-input", "1", "--device", "0"},
      {"send", "55", "--device", "1209:0001"}, {"monitor", "--device", "serial:A1"},
      {"describe", "--device", "1209:0001:1"}, {"record", "--device", "0", "-o", "/dev/null"},
      {"send", "55", "--device", "all"},
  };
  for (const auto& args : commands) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, 1) << args[0] << " " << args.back();
    EXPECT_THAT(run.err, HasSubstr("the HID devices cannot be listed: Not a directory"))
        << args[0] << " " << args.back();
  }
}

// A node listed in the tree whose device went before it was checked: its
// class entry no longer leads to a device, and its node is gone with it.
TEST_F(CliEnvironmentTest, DeviceGoneBetweenListAndCheck) {
  fs::create_directories(dir_ + "/sys/class/hidraw");
  fs::create_directory_symlink("../../devices/usb1/1-1:1.0/0003:1209:0003.0001/hidraw/hidraw0",
                               dir_ + "/sys/class/hidraw/hidraw0");
  const CliRun doctor = RunCli({"doctor"});
  EXPECT_EQ(doctor.exitCode, 1);
  EXPECT_THAT(doctor.out, HasSubstr("the device has gone since the list was made"));
  EXPECT_THAT(doctor.out, Not(HasSubstr("is udev running")));
}

TEST_F(CliEnvironmentTest, NodeThisUserCannotOpen) {
  AddNode(getuid() == 0 ? "0600" : "0000");
  // Root opens anything: the program then runs as nobody, as a user would.
  const std::vector<std::string> asUser =
      getuid() == 0 ? std::vector<std::string>{"setpriv", "--reuid=nobody", "--regid=nogroup",
                                               "--clear-groups"}
                    : std::vector<std::string>{};
  const std::string program = getuid() == 0 ? CopyForAnotherUser() : HIDBENCH_CLI;
  ASSERT_FALSE(program.empty());
  const CliRun run = RunCli({"doctor"}, asUser, program);
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_THAT(run.out,
              HasSubstr("hidraw0  " + dir_ +
                        "/dev/hidraw0  USB 1209:0003\n"
                        "  Locked Device\n"
                        "  cannot be opened for reading and writing: Permission denied\n"));
  EXPECT_THAT(run.out,
              HasSubstr(getuid() == 0 ? "  node: -rw-------, owner root" : "  node: ----------"));
  if (!FindPackageRule()) {
    EXPECT_THAT(run.out, HasSubstr("    hidbench-cli allow --device " + dir_ + "/dev/hidraw0"));
  }
  // list knows it by what the device tree says, without opening it, and
  // says what grants access; that is no failure.
  const CliRun list = RunCli({"list"}, asUser, program);
  EXPECT_EQ(list.exitCode, 0) << list.out << list.err;
  EXPECT_THAT(list.out, HasSubstr("[0] " + dir_ +
                                  "/dev/hidraw0\n"
                                  "    bus             USB, interface 2\n"
                                  "    openable        no: Permission denied\n"
                                  "                    to open it: hidbench-cli allow --device " +
                                  dir_ +
                                  "/dev/hidraw0\n"
                                  "    vendor:product  1209:0003 (4617:3), version 0000\n"));
  EXPECT_THAT(list.out, HasSubstr("    product         Locked Device\n"));
  EXPECT_THAT(list.out, HasSubstr("page 0xFF00, usage 0x0001\n"));
  // A selector finds it the same way, and the open says why it fails.
  const CliRun describe = RunCli({"describe", "--device", "1209:0003"}, asUser, program);
  EXPECT_EQ(describe.exitCode, 1);
  EXPECT_THAT(describe.err, HasSubstr(": Permission denied; to let this user open it: "
                                      "hidbench-cli allow --device " +
                                      dir_ + "/dev/hidraw0\n"));
}

TEST_F(CliEnvironmentTest, ListJsonCarriesAPathThatIsNotUtf8) {
  AddNode("0600");
  const std::string devRoot = dir_ + "/d\xFF\xC3v";  // a lone byte and a cut sequence
  fs::create_directories(devRoot);
  setenv("HIDBENCH_DEV", devRoot.c_str(), 1);
  const CliRun run = RunCli({"list", "--json"});
  EXPECT_EQ(run.exitCode, 1) << run.err;  // the node is not there to open
  const nlohmann::json list = nlohmann::json::parse(run.out);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["path"], dir_ + "/d\uFFFD\uFFFDv/hidraw0");
  EXPECT_THAT(list[0]["errors"]["open"].get<std::string>(), HasSubstr("No such file"));
}

// The bus and interface as the device tree keeps them. The serial number is
// the HID class library's, which a plain file (the node here) does not give:
// no device has the one the tree names.
TEST_F(CliEnvironmentTest, BusAndInterfaceFromTheDeviceTree) {
  AddNode("0666", "AB:1");
  const nlohmann::json list = nlohmann::json::parse(RunCli({"list", "--json"}).out);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["bus"], "usb");
  EXPECT_EQ(list[0]["interface_number"], 2);
  EXPECT_TRUE(list[0]["serial_number"].is_null());
  const CliRun run = RunCli({"get-feature", "1", "--length", "2", "--device", "serial:AB:1"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_THAT(run.err, HasSubstr("no such device is connected"));
}

TEST_F(CliEnvironmentTest, NoHidClassLibraryBesideTheProgram) {
  // The program, built to find our other libraries but no HID class library.
  AddNode("0666");
  const std::string program = CLI_WITHOUT_HID_LIBRARY;
  const std::optional<std::string> libraryPath =
      std::getenv("LD_LIBRARY_PATH") ? std::optional<std::string>(std::getenv("LD_LIBRARY_PATH"))
                                     : std::nullopt;
  unsetenv("LD_LIBRARY_PATH");

  const CliRun doctor = RunCli({"doctor"}, {}, program);
  EXPECT_EQ(doctor.exitCode, 3);
  EXPECT_THAT(doctor.out, HasSubstr("HID class library: hid.dll (libhid.so) cannot be loaded."));
  EXPECT_THAT(doctor.out, HasSubstr("ok: opens for reading and writing"));
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"list"}, {"send", "55", "--device", "0"}, {"describe", "--device", "0"}}) {
    const CliRun run = RunCli(args, {}, program);
    EXPECT_EQ(run.exitCode, 3) << args[0];
    EXPECT_THAT(run.err, HasSubstr("hid.dll (libhid.so) cannot be loaded")) << args[0];
  }
  if (libraryPath) setenv("LD_LIBRARY_PATH", libraryPath->c_str(), 1);
}

TEST(CliHelpTest, HelpAndVersionFitTheTerminalAndNameTheExitCodes) {
  for (const std::string& command :
       std::vector<std::string>{"", "list", "send", "get-feature", "get-input", "monitor",
                                "describe", "doctor", "allow", "revoke"}) {
    std::vector<std::string> args;
    if (!command.empty()) args.push_back(command);
    args.push_back("--help");
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, 0) << command;
    EXPECT_THAT(run.out, HasSubstr("3  nothing to do: no HID devices, or no HID class library"));
    for (const std::string& line : Lines(run.out)) EXPECT_LE(Columns(line), 80u) << line;
  }
  // allow says what it gives away before it is used.
  EXPECT_THAT(RunCli({"allow", "--help"}).out,
              HasSubstr("Reading a keyboard's node is reading every keystroke"));
  const CliRun version = RunCli({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("hidbench-cli ") + HIDBENCH_VERSION + "\n");
}

}  // namespace
