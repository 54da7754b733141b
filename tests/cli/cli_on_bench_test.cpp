// hidbench-cli as a user meets it: the built program, run as a process over
// the virtual bench's sample devices and one device that refuses to be opened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/linux/access_fix.h"
#include "inventory/search_messages.h"
#include "tests/cli/run_cli.h"
#include "tests/support/device_descriptors.h"
#include "tests/support/virtual_bench_test.h"
#include "tools/virtual_bench/identical_keyboards.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Bytes = std::vector<std::uint8_t>;

// The sample devices (keyboard, vendor device, Bluetooth mouse without a
// manufacturer, stalling monitor) and, as hidraw4, a device whose node
// refuses to open.
std::string Devices() {
  std::ifstream file(SAMPLE_DEVICES);
  nlohmann::json devices = nlohmann::json::parse(file);
  // The copy is by value, so the changes below leave device 0 as it is. All that isn't
  // overwritten, such as product and descriptor, stays that of the keyboard. Later tests rely on
  // this: list must show the same product for both, and doctor must call hidraw4 a keyboard.
  nlohmann::json denied = devices[0];
  // The number must be 4 and the entry must come last: the tests address this device both as index
  // 4 and as the path Node(4).
  denied["node"] = 4;
  denied["vendor_id"] = "0x1209";
  denied["product_id"] = "0x0002";
  denied["open"] = "deny";
  devices.push_back(denied);
  return devices.dump();
}

// Builds the 256 bytes that a send of 55 or AA must deliver: eight head bytes, then 248 zeros. For
// 0x55 the report starts 00 55 00 00 54 55 56 57. Each value other than 0x55 gives the AA report,
// so a third pattern would need a branch of its own.
Bytes TestReport(std::uint8_t pattern) {
  Bytes report(256, 0);
  const Bytes head = pattern == 0x55 ? Bytes{0x00, 0x55, 0x00, 0x00, 0x54, 0x55, 0x56, 0x57}
                                     : Bytes{0x00, 0xAA, 0x00, 0x00, 0xF4, 0xF5, 0xF6, 0xF7};
  std::copy(head.begin(), head.end(), report.begin());
  return report;
}

class CliOnBenchTest : public VirtualBenchTest {
 protected:
  // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test of this
  // fixture runs its commands on a bench that did not start.
  void SetUp() override { ASSERT_TRUE(StartBench(Devices())); }

  // With the devices of this fixture, n is the hidraw number and also the index that list prints,
  // which is why the tests pair "[1] " with Node(1).
  std::string Node(int n) { return Bench().DevRoot() + "/hidraw" + std::to_string(n); }

  // What the bench received since the test began, as in feature-reports.log.
  std::vector<std::pair<std::string, Bytes>> Received() { return Bench().FeatureReports(); }
};

TEST_F(CliOnBenchTest, ListShowsEveryDeviceAndEachFailureInItsRow) {
  const CliRun run = RunCli({"list"});
  // Device 4 cannot be opened: it is listed by what it is, and marked.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Where lines belong together they are matched as one string, which checks their order and ties
  // them to one device: the refusal and the allow hint must stand in the entry of hidraw4, not
  // just somewhere in the output. IDs appear in hex and in decimal, so 16C0:05DF is also
  // 5824:1503.
  for (const std::string& expected : std::vector<std::string>{
           "[1] " + Node(1), std::string("16C0:05DF (5824:1503), version 0100"),
           std::string("Feature Test Device"), std::string("input 9, output 3, feature 2"),
           std::string("page 0xFF00, usage 0x0021"),
           std::string("bus             USB, interface 0"),
           // The mouse has no manufacturer string: no failure, nothing to show.
           std::string("    manufacturer    (none)\n    product         Bluetooth Mouse\n"),
           std::string("serial number   (none)"),
           "[4] " + Node(4) +
               "\n    bus             USB, interface 0\n"
               "    openable        no: Permission denied\n"
               "                    to open it: hidbench-cli allow --device " +
               Node(4) +
               "\n"
               "    vendor:product  1209:0002 (4617:2)",
           std::string("page 0x0001, usage 0x0006\n")})
    EXPECT_THAT(run.out, HasSubstr(expected));
  // An absent manufacturer string has to end up as "(none)" and must not bring this message into
  // the listing.
  EXPECT_THAT(run.out, Not(HasSubstr(ManufacturerMessage)));
  for (const std::string& line : Lines(run.out)) {
    // Lines with a path below the bench's root are exempt from the 80 columns, since the length of
    // that path does not depend on how list lays out its text.
    if (line.find(Bench().Root()) == std::string::npos) {
      EXPECT_LE(Columns(line), 80u) << line;
    }
  }
}

TEST_F(CliOnBenchTest, ListJsonHasNumbersNullsAndNamedErrors) {
  const CliRun run = RunCli({"list", "--json"});
  EXPECT_EQ(run.exitCode, 0);
  const nlohmann::json list = nlohmann::json::parse(run.out);
  // This has to stop the test on failure: the accesses below go up to list[4], and indexing a
  // const JSON array past its end is undefined.
  ASSERT_EQ(list.size(), 5u);
  const nlohmann::json& vendor = list[1];
  EXPECT_EQ(vendor["index"], 1);
  EXPECT_EQ(vendor["path"], Node(1));
  // The IDs are JSON numbers, not hex text: 0x16C0 here compares equal to 5824 in the output.
  EXPECT_EQ(vendor["vendor_id"], 0x16C0);
  EXPECT_EQ(vendor["product_id"], 0x05DF);
  EXPECT_EQ(vendor["version"], 0x0100);
  EXPECT_EQ(vendor["manufacturer"], "Bench Instruments");
  EXPECT_EQ(vendor["product"], "Feature Test Device");
  EXPECT_EQ(vendor["input_report_length"], 9);
  EXPECT_EQ(vendor["output_report_length"], 3);
  EXPECT_EQ(vendor["feature_report_length"], 2);
  EXPECT_EQ(vendor["usage_page"], 0xFF00);
  EXPECT_EQ(vendor["usage"], 0x21);
  EXPECT_EQ(vendor["input_buffers"], 64);
  EXPECT_EQ(vendor["bus"], "usb");
  EXPECT_EQ(vendor["interface_number"], 0);
  EXPECT_TRUE(vendor["serial_number"].is_null());  // the bench's devices have none
  EXPECT_TRUE(vendor["errors"].empty());
  EXPECT_TRUE(vendor["error_codes"].empty());

  // A string the device does not have is null, and no failure.
  const nlohmann::json& mouse = list[2];
  EXPECT_TRUE(mouse["manufacturer"].is_null());
  EXPECT_EQ(mouse["product"], "Bluetooth Mouse");
  EXPECT_EQ(mouse["bus"], "bluetooth");
  EXPECT_TRUE(mouse["interface_number"].is_null());
  EXPECT_TRUE(mouse["errors"].empty());

  EXPECT_EQ(vendor["openable"], true);

  // A device that will not open is known all the same, without opening it.
  const nlohmann::json& denied = list[4];
  EXPECT_EQ(denied["path"], Node(4));
  EXPECT_EQ(denied["openable"], false);
  EXPECT_EQ(denied["open_error"], "cannot open the device: Permission denied");
  EXPECT_EQ(denied["vendor_id"], 0x1209);
  EXPECT_EQ(denied["product_id"], 0x0002);
  // Equal because Devices() made hidraw4 from entry 0 and kept its product. The same holds for the
  // keyboard usage, page 1 and usage 6, expected next.
  EXPECT_EQ(denied["product"], list[0]["product"]);
  EXPECT_EQ(denied["usage_page"], 0x0001);
  EXPECT_EQ(denied["usage"], 0x0006);
  // The failed open is told by openable and open_error alone. The errors field stays empty, as
  // each property could still be found.
  EXPECT_TRUE(denied["errors"].empty());
}

TEST_F(CliOnBenchTest, SendDeliversExactlyTheBytesOrSaysWhyNot) {
  // Two cases below must both arrive as these four bytes: one typed with spaces and a colon in
  // mixed case, the other with a 0x before each byte.
  const Bytes own = {0x02, 0xAA, 0x00, 0xF4};
  // The output is looked for in stdout only, refusals included. An empty delivered list means that
  // the bench must not have logged anything for that command. The cases also name devices both by
  // index and by path, and give the pattern as AA in capitals.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string output;
    std::vector<std::pair<std::string, Bytes>> delivered;
  } cases[] = {
      {{"send", "55", "--device", "1"}, 0, "accepted (256 bytes)", {{"hidraw1", TestReport(0x55)}}},
      {{"send", "AA", "--device", Node(2)}, 0, "accepted", {{"hidraw2", TestReport(0xAA)}}},
      {{"send", "--report", "02 aa 00:f4", "--device", "1"},
       0,
       "accepted (4 bytes)",
       {{"hidraw1", own}}},
      // 0x bytes, as the report ID is typed.
      {{"send", "--report", "0x02 0xaa 0x00 0xF4", "--device", "1"},
       0,
       "accepted (4 bytes)",
       {{"hidraw1", own}}},
      {{"send", "55", "--device", "3"}, 1, "refused: Broken pipe", {}},
      {{"send", "55", "--device", "4"}, 1, "Permission denied", {}},
  };
  for (const auto& c : cases) {
    // The bench's log grows through the whole test, so the size before the run marks where this
    // command's reports begin: 0 for the first case, 1 for the second.
    const std::size_t before = Received().size();
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[1] << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.output));
    // Kept in a variable because Received() returns a new vector at each call, and begin and end
    // below must come from the same one.
    const auto received = Received();
    // Compares node names and whole reports, so a stray report to another device, a second copy or
    // a missing zero byte at the end fails as well.
    EXPECT_EQ(std::vector(received.begin() + before, received.end()), c.delivered) << c.args[1];
  }
}

TEST_F(CliOnBenchTest, WhichDevicesAcceptThe55ReportIsOneCommand) {
  const CliRun run = RunCli({"send", "55", "--device", "all"});
  // Three devices accept the report and two do not, and the failures decide the exit code.
  EXPECT_EQ(run.exitCode, 1) << "a failed send never exits 0";
  const auto lines = Lines(run.out);
  for (int n : {0, 1, 2})
    EXPECT_THAT(run.out, HasSubstr("[" + std::to_string(n) + "] " + Node(n) + ": accepted"));
  // A device that refuses the report and one that cannot be opened are worded differently. That
  // hidraw4 has its line too shows that the command goes on after the refusal by hidraw3.
  EXPECT_THAT(run.out, HasSubstr("[3] " + Node(3) + ": refused: Broken pipe"));
  EXPECT_THAT(run.out, HasSubstr("[4] " + Node(4) + ": not opened"));
  // One report each for hidraw0, 1 and 2. The refused one does not count as received.
  EXPECT_EQ(Received().size(), 3u);
}

TEST_F(CliOnBenchTest, FeatureReportRoundTrip) {
  // The first two cases below read this report back from the bench, so the test stops here if it
  // was not accepted.
  ASSERT_EQ(RunCli({"send", "--report", "02 AA 00 F4", "--device", "1"}).exitCode, 0);
  // The four bytes stored above come back padded with zeros when 6 are asked for, and cut to 02 AA
  // when the device's own length applies. A report ID that was never sent reads as the ID followed
  // by zeros.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  } cases[] = {
      {{"get-feature", "2", "--length", "6", "--device", "1"}, 0, "02 AA 00 F4 00 00\n"},
      {{"get-feature", "0x02", "--device", "1"}, 0, "02 AA\n"},  // the device's length, 2
      {{"get-feature", "7", "--length", "3", "--device", "1"}, 0, "07 00 00\n"},  // never sent
      {{"get-feature", "1", "--device", "0"}, 1, ""},  // the keyboard has no feature report
      {{"get-feature", "1", "--length", "4", "--device", "3"}, 1, ""},  // stalls
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[1] << " " << c.args.back() << run.err;
    // Compared as a whole, not as a substring, so a failing command must leave stdout empty: a
    // script that reads it never gets half an answer.
    EXPECT_EQ(run.out, c.out);
  }
}

// The window keeps its own texts; a terminal and a script get English, on
// every path where a query fails (hidraw3 stalls, hidraw4 will not open).
TEST_F(CliOnBenchTest, FailuresAreInEnglish) {
  const std::vector<std::string> commands[] = {
      {"list"},
      {"list", "--json"},
      {"send", "55", "--device", "all"},
      {"send", "55", "--device", "all", "--json"},
      {"send", "--output", "01 05", "--device", "4"},
      {"get-feature", "1", "--device", "4"},
      {"get-feature", "1", "--device", "4", "--json"},
      {"get-feature", "1", "--length", "4", "--device", "3"},
      {"get-input", "1", "--device", "4"},
      {"describe", "--device", "4"},
      {"describe", "--device", "4", "--json"},
      {"monitor", "--device", "4", "--json"},
      {"record", "--device", "4"},
      {"doctor"},
  };
  // The search below is for single bytes, which works because UTF-8 continuation bytes are 80 to
  // BF: D0 to D3 can only begin a character. An é, which is C3 A9, passes. Both streams are
  // searched, as the JSON errors go to stdout as well.
  for (const auto& args : commands) {
    const CliRun run = RunCli(args);
    std::string line;
    // Put together only to name the command in a failure message.
    for (const std::string& arg : args) line += arg + " ";
    // list shows each failure in its device's entry and still ends with 0.
    if (args[0] != "list") {
      EXPECT_NE(run.exitCode, 0) << line;
    }
    // Cyrillic is U+0400 to U+04FF: in UTF-8, lead bytes D0 to D3.
    for (const std::string& text : {run.out, run.err})
      EXPECT_EQ(text.find_first_of("\xD0\xD1\xD2\xD3"), std::string::npos) << line << "\n" << text;
  }
}

TEST_F(CliOnBenchTest, BadInputIsNamedAndNothingIsWritten) {
  // Positions in the messages count from 1 over the text as typed: in "00 55 0" the lone digit is
  // the seventh character. The lengths lie just outside the range: "02" is one byte, and 32768
  // zeros make 16384 bytes, one above the limit. Some cases name no device, which is an error too,
  // yet the message must be about the bad argument.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"send", "--report", "0g", "--device", "1"}, "'g' at position 2 is not a hex digit"},
      {{"send", "--report", "00 55 0", "--device", "1"}, "group at position 7 has an odd number"},
      {{"send", "--report", "00 5é"}, "'é' at position 5"},
      {{"send", "--report", " "}, "no bytes given"},
      {{"send", "--report", "02", "--device", "1"},
       "1 byte; a feature report is 2 to 16383 bytes, the report ID first (00 for a device "
       "without report IDs: 00 01, not 01)"},
      {{"send", "--output", "0x01", "--device", "1"}, "(00 for a device without report IDs"},
      {{"send", "--report", "0x", "--device", "1"}, "the 0x at position 1 has no digits"},
      {{"send", "--report", std::string(2 * 16384, '0'), "--device", "1"},
       "16384 bytes; a feature report is 2 to 16383 bytes"},
      {{"send", "56"}, "the test reports are 55 and aa"},
      {{"send", "55", "--report", "00"}, "either 55, aa or --report"},
      {{"send", "55", "--device", "9"}, "no device with index 9: there are 5 (0 to 4)"},
      {{"send", "55", "--device", "first"}, "not a device index"},
      {{"get-feature", "256"}, "from 0 to 255"},
      {{"get-feature", "1", "--length", "0"}, "from 1 to"},
      {{"describe", "--device", "all"}, "not a device index"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"list", "--jsn"}, "--jsn"},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.error;
    EXPECT_THAT(run.err, HasSubstr(c.error));
    // One line exactly, so a bad argument does not bring a second complaint or a usage text with
    // it.
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
  // One check after the loop is enough: the log keeps all reports since the start of the test, so
  // a write by any of the cases would still be in it.
  EXPECT_TRUE(Received().empty());
}

TEST_F(CliOnBenchTest, DescribeShowsItemsAndCapabilitiesBothWays) {
  const CliRun run = RunCli({"describe", "--device", "1"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The offsets follow from the bytes: 06 00 FF takes 0 to 2, 09 21 starts at 3, A1 01 at 5, 09 01
  // at 7 and A1 00 at 9. Hence collection 1 is at 0005 and the physical one at 0009. The last of
  // 121 bytes is at 0x78. The byte FF in 25 FF would be -1 as a signed number, but it has to be
  // shown as 255.
  for (const std::string& expected : std::vector<std::string>{
           "Report descriptor, 121 bytes:\n  06 00 FF 09 21 A1 01 09 01 A1 00 85 02 19 01 29\n",
           "  0000  06 00 FF     Usage Page (Vendor-defined 0xFF00)\n",
           "  0009  A1 00          Collection (Physical)\n",
           "  0013  25 FF            Logical Maximum (255)\n",
           "  006F  B1 02            Feature (Data, Variable, Absolute)\n",
           "  0078  C0           End Collection\n",
           "Capabilities of the whole node (what the window shows):\n"
           "  usage page 0xFF00 (Vendor-defined 0xFF00), usage 0x0021\n"
           "  report lengths: input 9, output 3, feature 2; 3 collections\n",
           "  collection 1 at 0005:\n",
       })
    EXPECT_THAT(run.out, HasSubstr(expected));
}

TEST_F(CliOnBenchTest, DoctorExplainsTheDeviceThatWillNotOpen) {
  const CliRun run = RunCli({"doctor"});
  // One device that cannot be opened is enough for 1, although the other four are fine.
  EXPECT_EQ(run.exitCode, 1);
  for (const std::string& expected :
       std::vector<std::string>{"HIDBENCH_SYSFS/HIDBENCH_DEV point away", "hid.dll loaded from",
                                "hidraw: 5 nodes", "hidraw4  " + Node(4) + "  USB 1209:0002",
                                "cannot be opened for reading and writing: Permission denied",
                                std::string("1 of 5 devices cannot be opened.")})
    EXPECT_THAT(run.out, HasSubstr(expected));
  // Matched as one string, so that the "ok" is known to belong to hidraw1.
  EXPECT_THAT(run.out, HasSubstr("hidraw1  " + Node(1) +
                                 "  USB 16C0:05DF\n"
                                 "  Bench Instruments Feature Test Device\n"
                                 "  ok: opens for reading and writing\n"));
  // hidraw4 is a keyboard: allow is proposed, with what granting it means.
  EXPECT_THAT(run.out,
              HasSubstr("  this is a keyboard or keypad: whoever may open its node reads"));
  // The proposed command carries --allow-sensitive because allow refuses a keyboard without it, so
  // following the advice as printed must not end in that refusal.
  EXPECT_THAT(run.out,
              HasSubstr("    hidbench-cli allow --device " + Node(4) + " --allow-sensitive\n"));
  // The advice has to stay with opening this one node; changing the user's account is not to be
  // proposed here.
  EXPECT_THAT(run.out, Not(HasSubstr("usermod")));
}

// allow writes one rule file per device into the rules folder (here a
// temporary one, so no root and no udev is involved), and revoke removes it.
TEST_F(CliOnBenchTest, AllowGrantsOneDeviceRefusesTheKeyboardAndRevokeUndoesIt) {
  // mkdtemp replaces the six X in place, so this must be a writable array and not a pointer to a
  // literal.
  char folder[] = "/tmp/hidbench-rules-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string rules = folder;
  // The program runs as a child process and inherits this variable, which is how it finds the
  // temporary folder.
  setenv("HIDBENCH_UDEV_RULES_DIR", folder, 1);
  const auto exists = [&](const std::string& name) {
    return std::ifstream(rules + "/" + name).good();
  };
  // A USB device's file is named by vendor and product alone, while the Bluetooth one carries its
  // bus number 0005 as well. The hex digits are in lower case in both, however the IDs were typed
  // or shown.
  const std::string usbVendor = "70-hidbench-allow-usb-16c0-05df.rules";
  const std::string bluetoothMouse = "70-hidbench-allow-bus0005-045e-0916.rules";
  const std::string keyboard = "70-hidbench-allow-usb-046d-c31c.rules";
  // The steps build on each other and must keep their order: the keyboard is refused twice before
  // --allow-sensitive creates its file, and each revoke needs the file that an earlier step left.
  // Revoking the keyboard a second time finds nothing and is still a success with exit code 0.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string output;  // in out or err
    std::string file;    // there afterwards, or "-name": not there
  } steps[] = {
      {{"allow"}, 2, "say which device", ""},
      {{"allow", "--device", "0"},
       1,
       "hidraw0 is a keyboard or keypad: not granted",
       "-" + keyboard},
      {{"allow", "--device", "046d:c31c", "--group", "root"}, 1, "is a keyboard", "-" + keyboard},
      {{"allow", "--device", "1"},
       0,
       "ATTRS{idVendor}==\"16c0\", ATTRS{idProduct}==\"05df\"",
       usbVendor},
      {{"allow", "--device", Node(2)}, 0, "KERNELS==\"0005:045E:0916.*\"", bluetoothMouse},
      {{"allow", "--device", "0", "--allow-sensitive"}, 0, "every keystroke", keyboard},
      {{"allow", "--device", "beef:0001"}, 3, "no device with IDs beef:0001", ""},
      {{"revoke", "--device", "16c0:05df"},
       0,
       "removed " + rules + "/" + usbVendor,
       "-" + usbVendor},
      {{"revoke", "--device", "2"}, 0, "removed", "-" + bluetoothMouse},
      {{"revoke", "--device", "046d:c31c"}, 0, "removed", "-" + keyboard},
      {{"revoke", "--device", "046d:c31c"}, 0, "Nothing to revoke", ""},
  };
  for (const auto& step : steps) {
    const CliRun run = RunCli(step.args);
    // The third argument is the device, but a bare "allow" has only one argument, so the size is
    // checked before it is read.
    const std::string what = step.args[0] + " " + (step.args.size() > 2 ? step.args[2] : "");
    EXPECT_EQ(run.exitCode, step.exitCode) << what << "\n" << run.out << run.err;
    EXPECT_THAT(run.out + run.err, HasSubstr(step.output)) << what;
    // A leading dash is cut off to get the file name that must be absent. An empty name fits
    // neither branch, so nothing is checked for that step. The checks in this loop are not fatal,
    // so a failed step still reaches the cleanup at the end.
    if (step.file.starts_with('-')) {
      EXPECT_FALSE(exists(step.file.substr(1))) << what;
    } else if (!step.file.empty()) {
      EXPECT_TRUE(exists(step.file)) << what;
    }
  }
  // A file of the same name pattern that allow did not write is not ours to remove.
  std::ofstream(rules + "/" + usbVendor) << "SUBSYSTEM==\"hidraw\", TAG+=\"uaccess\"\n";
  // The stream above is a temporary, so the file is complete and closed before revoke starts. Its
  // name is just the one allow would choose for device 1, so only the contents can tell revoke to
  // leave it alone.
  EXPECT_THAT(RunCli({"revoke", "--device", "1"}).out, HasSubstr("Nothing to revoke"));
  EXPECT_TRUE(exists(usbVendor));
  // The file has to go first, since rmdir removes only an empty folder.
  std::remove((rules + "/" + usbVendor).c_str());
  rmdir(folder);
  // Tests that run later in this process would otherwise hand the removed folder on to their
  // commands.
  unsetenv("HIDBENCH_UDEV_RULES_DIR");
}

TEST_F(CliOnBenchTest, SendWritesNowhereWithoutDevice) {
  const CliRun run = RunCli({"send", "55"});
  // There is no default device, not even for a valid report: the command ends as a usage error
  // before anything reaches the bench.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, HasSubstr("say which device: --device N, PATH, VVVV:PPPP[:N] or "
                                 "serial:TEXT[:N], or all"));
  EXPECT_TRUE(Received().empty());
}

// Every way --device names a device, and each way it names none, with its
// exit code and its stable JSON code.
TEST_F(CliOnBenchTest, SelectorsNameOneDeviceOrSayWhyNot) {
  // The exit code tells more than the JSON code. An index or an ordinal out of range is 2, IDs or
  // a serial number that no device has are 3, and a device that is found but does not open is 1.
  // So 16c0:05df:1 gives 2, because ordinals start at 0 and there is one such device, while
  // beef:0001 gives 3, both with NO_SUCH_DEVICE.
  const struct {
    std::string device;
    int exitCode;
    std::string pathOrCode;  // the device read, or the error's code
  } cases[] = {
      {"1", 0, Node(1)},
      {Node(2), 0, Node(2)},
      {"16c0:05df", 0, Node(1)},
      {"16C0:05DF:0", 0, Node(1)},
      {"045e:0916", 0, Node(2)},
      {"16c0:05df:1", 2, "NO_SUCH_DEVICE"},
      {"beef:0001", 3, "NO_SUCH_DEVICE"},
      {"1209:0002", 1, "EACCES"},  // found by what it is; fails at the open
      {"serial:ABC123", 3, "NO_SUCH_DEVICE"},
      {"9", 2, "NO_SUCH_DEVICE"},
      {"first", 2, "USAGE"},
      {"4", 1, "EACCES"},
  };
  for (const auto& c : cases) {
    // Report 7 was never sent, so a device that opens answers 07 00 without any preparation, and
    // the path in the answer shows which device was read.
    const CliRun run =
        RunCli({"get-feature", "7", "--length", "2", "--json", "--device", c.device});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.device << run.err;
    // Stdout must parse as JSON in the failing cases too; the message for people goes to stderr,
    // as one line.
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    if (c.exitCode == 0) {
      EXPECT_EQ(answer["path"], c.pathOrCode) << c.device;
      EXPECT_EQ(answer["bytes"], "07 00") << c.device;
    } else {
      EXPECT_EQ(answer["error"]["code"], c.pathOrCode) << c.device;
      EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    }
  }
  // The refusal says what grants access, for whichever form found the device.
  for (const std::string device : {"1209:0002", "4", "1209:0002:0"}) {
    // The hint names the node's path, whatever form was typed, so it points at exactly the device
    // that was found.
    EXPECT_THAT(RunCli({"describe", "--device", device}).err,
                HasSubstr("Permission denied; to let this user open it: hidbench-cli allow "
                          "--device " +
                          Node(4) + "\n"))
        << device;
  }
}

TEST_F(CliOnBenchTest, JsonErrorsCarryStableCodes) {
  // Failures at the device give 1 and bad arguments give 2. In the last two cases the bad word
  // comes before --json, and the answer must be JSON all the same, so the option has to count even
  // when the rest of the command line is not understood.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string code;
  } cases[] = {
      {{"get-feature", "1", "--length", "4", "--device", "3", "--json"}, 1, "EPIPE"},
      {{"get-feature", "1", "--device", "0", "--json"}, 1, "NO_REPORT"},
      {{"describe", "--device", "4", "--json"}, 1, "EACCES"},
      {{"get-feature", "256", "--json"}, 2, "USAGE"},
      {{"send", "55", "--device", "1", "--timeout", "0", "--json"}, 2, "USAGE"},
      {{"send", "--report", "0g", "--device", "1", "--json"}, 2, "USAGE"},
      {{"list", "--jsn", "--json"}, 2, "USAGE"},
      {{"frobnicate", "--json"}, 2, "USAGE"},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0] << " " << c.code;
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    EXPECT_EQ(answer["error"]["code"], c.code) << c.args[0];
    // The wording is left free here and only has to be there; it is the code that scripts can
    // compare.
    EXPECT_FALSE(answer["error"]["message"].get<std::string>().empty());
  }
  // send answers per device, a refusal with the system's code.
  const CliRun send = RunCli({"send", "55", "--device", "all", "--json"});
  EXPECT_EQ(send.exitCode, 1);
  const nlohmann::json results = nlohmann::json::parse(send.out);
  // Must hold before the indexing below, which goes up to results[4]. Devices that failed have an
  // entry too, so the index in the array is still the device's index.
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[1]["accepted"], true);
  EXPECT_TRUE(results[1]["error"].is_null());
  EXPECT_EQ(results[1]["length"], 256);
  EXPECT_EQ(results[3]["error"]["code"], "EPIPE");
  EXPECT_EQ(results[4]["error"]["code"], "EACCES");
}

TEST_F(CliOnBenchTest, EveryCommandAnswersInJson) {
  const nlohmann::json described =
      nlohmann::json::parse(RunCli({"describe", "--device", "2", "--json"}).out);
  EXPECT_EQ(described["path"], Node(2));
  EXPECT_EQ(described["report_descriptor_length"], 50);
  EXPECT_EQ(described["capabilities"]["usage"], 2);
  EXPECT_EQ(described["capabilities"]["input_report_length"], 4);
  EXPECT_EQ(described["collections"].size(), 1u);
  EXPECT_EQ(described["items"][0], "0000  05 01        Usage Page (Generic Desktop)");
  // Null says that the items could be read to the end of the descriptor.
  EXPECT_TRUE(described["malformed_at"].is_null());

  const CliRun doctor = RunCli({"doctor", "--json"});
  EXPECT_EQ(doctor.exitCode, 1);
  const nlohmann::json found = nlohmann::json::parse(doctor.out);
  EXPECT_EQ(found["hidraw"]["state"], "ok");
  ASSERT_EQ(found["nodes"].size(), 5u);
  EXPECT_EQ(found["nodes"][1]["opens"], true);
  EXPECT_EQ(found["nodes"][4]["error"]["code"], "EACCES");
  // The same single device, hidraw4, is what makes doctor exit with 1 above.
  EXPECT_EQ(found["unopened"], 1);
}

// A script must never take a failed write for success.
TEST_F(CliOnBenchTest, OutputThatCannotBeWrittenExitsOne) {
  const std::vector<std::string> commands[] = {
      {"list"},
      {"list", "--json"},
      {"send", "--report", "02 01", "--device", "1"},
      {"get-feature", "2", "--device", "1"},
      {"describe", "--device", "1"},
      {"doctor", "--json"},
      {"--help"},
  };
  for (const auto& args : commands) {
    // /dev/full can be opened, but each write to it fails for lack of space. With buffered output
    // that can show as late as the last flush, so a command that looks only at its own work would
    // miss it.
    const CliRun run = RunCliWithOutputTo("/dev/full", args);
    EXPECT_EQ(run.exitCode, 1) << args[0];
    // For doctor the exit code proves little, as hidraw4 alone already makes it 1. The message is
    // what shows that the failed write was noticed.
    EXPECT_THAT(run.err, HasSubstr("the output could not be written")) << args[0];
  }
}

TEST_F(CliOnBenchTest, NamesComeFromUsbIds) {
  // The names below come from a database that a system need not have, so the test is skipped there
  // and does not fail.
  if (!std::ifstream("/usr/share/misc/usb.ids")) GTEST_SKIP() << "no usb.ids (package usb.ids)";
  EXPECT_THAT(RunCli({"list"}).out,
              HasSubstr("[0] " + Node(0) +
                        "\n    bus             USB, interface 0\n"
                        "    vendor:product  046D:C31C (1133:49948), "
                        "version 6400\n    vendor name     Logitech, Inc.\n"));
  EXPECT_EQ(nlohmann::json::parse(RunCli({"list", "--json"}).out)[0]["vendor_name"],
            "Logitech, Inc.");
  const CliRun describe = RunCli({"describe", "--device", "2"});
  EXPECT_THAT(describe.out, HasSubstr("  0002  09 02        Usage (0x02, Mouse)\n"));
  EXPECT_THAT(describe.out, HasSubstr("usage page 0x0001 (Generic Desktop), usage 0x0002 (Mouse)"));
}

// Benches of their own: none at all, and a device with a broken descriptor.
class CliOtherBenchTest : public VirtualBenchTest {};

TEST_F(CliOtherBenchTest, NothingToDoExitsThree) {
  // This fixture has no SetUp, so each test starts its own bench and ends here if that does not
  // work.
  if (!StartBench("[]")) return;
  const struct {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {{"list"}, "No HID devices found."},
      {{"send", "55", "--device", "0"}, "no HID devices found"},
      {{"doctor"}, "no HID devices;"},
  };
  for (const auto& c : cases) {
    // The sentence may be on either stream: list and doctor report a state, while for send the
    // missing device is an error.
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, 3) << c.args[0];
    EXPECT_THAT(run.out + run.err, HasSubstr(c.output));
  }
  // With --json the exit code stays 3, but stdout must still hold a valid document, the empty
  // array, so that a script can parse it without a special case.
  const CliRun json = RunCli({"list", "--json"});
  EXPECT_EQ(json.exitCode, 3);
  EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::array());
}

// Eight is the window's table; list shows every device (--all is kept for
// the scripts that give it).
TEST_F(CliOtherBenchTest, ListShowsEveryDevicePastTheWindowsEight) {
  if (!StartBench(vbench::IdenticalUsbKeyboards(10))) return;
  const struct {
    std::vector<std::string> args;
    std::size_t devices;
  } cases[] = {{{"list", "--json"}, 10}, {{"list", "--json", "--all"}, 10}};
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json list = nlohmann::json::parse(run.out);
    ASSERT_EQ(list.size(), c.devices);
    // The last of ten keyboards has product ID 0xC520 + 10 - 1 = 0xC529. Together with the size
    // this shows that the list was not cut at the end.
    EXPECT_EQ(list.back()["product_id"], 0xC520 + c.devices - 1);
  }
  // An index past the window's eight still names a device.
  EXPECT_EQ(RunCli({"send", "aa", "--device", "9"}).exitCode, 0);
  ASSERT_EQ(Bench().FeatureReports().size(), 1u);
  // Index 9 is the tenth device, and the node name proves that the report went there and not to
  // one of the first eight.
  EXPECT_EQ(Bench().FeatureReports()[0].first, "hidraw9");
}

// Two interfaces of one model: IDs alone are ambiguous, :N picks one.
TEST_F(CliOtherBenchTest, IdsOfTwoDevicesNeedTheirOrdinal) {
  std::ifstream file(SAMPLE_DEVICES);
  const nlohmann::json sample = nlohmann::json::parse(file);
  // Two objects in braces become a JSON array of two. The copies differ only in the node number
  // set below, so their IDs cannot tell them apart.
  nlohmann::json twins = {sample[1], sample[1]};
  twins[0]["node"] = 0;
  twins[1]["node"] = 1;
  if (!StartBench(twins.dump())) return;
  const CliRun ambiguous = RunCli({"describe", "--device", "16c0:05df", "--json"});
  EXPECT_EQ(ambiguous.exitCode, 2);
  EXPECT_EQ(nlohmann::json::parse(ambiguous.out)["error"]["code"], "AMBIGUOUS_DEVICE");
  EXPECT_THAT(ambiguous.err, HasSubstr("2 devices match"));
  EXPECT_THAT(ambiguous.err, HasSubstr("add :0 to :1"));
  // Ordinals start at 0, so :1 is the second twin, which is index 1 in the list. With a single
  // device of these IDs the same :1 would name nothing.
  const CliRun second = RunCli({"describe", "--device", "16c0:05df:1", "--json"});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(nlohmann::json::parse(second.out)["index"], 1);
}

// The largest descriptor, which hidraw's HIDIOCGRDESC will not hand over:
// describe reads it as the library does, from the device tree.
TEST_F(CliOtherBenchTest, DescribeReadsTheLargestDescriptor) {
  // The descriptor is put between the quotes as plain text, so it must not contain a quote or a
  // backslash. With 4096 bytes the last offset is 0FFF, where the closing item is expected below.
  if (!StartBench(R"([{"bus": "usb", "vendor_id": 1, "product_id": 2, "report_descriptor": ")" +
                  test_descriptors::FullSizeDescriptor() + R"("}])"))
    return;
  const CliRun run = RunCli({"describe", "--device", "0"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Report descriptor, 4096 bytes:\n"));
  EXPECT_THAT(run.out, HasSubstr("  0FFF  C0           End Collection\n"));
  EXPECT_THAT(run.out, HasSubstr("report lengths: input 5, output 0, feature 0; 1 collection"));
}

// A device's strings can hold anything; a terminal must not act on them.
TEST_F(CliOtherBenchTest, DeviceStringsReachTheTerminalEscapedAndJsonExact) {
  const std::string manufacturer = "Caf\u00e9 \x1b[31mRED\x1b[0m \\";
  // The literal is split because a hex escape takes in all hex digits that follow: the e of "evil"
  // would join \xae, and the 2 of "2J" would join \x9b. The text holds U+202E and U+2066, which
  // change the reading direction, U+009B, which can start a terminal command in one character, and
  // the control bytes 07 and 7F.
  const std::string product =
      "\xe2\x80\xae"
      "evil\xe2\x81\xa6 \xc2\x9b"
      "2J\x07\x7f";
  nlohmann::json device = {
      {"bus", "usb"},         {"vendor_id", 0x1209},
      {"product_id", 0x0001}, {"manufacturer", manufacturer},
      {"product", product},   {"report_descriptor", "06 00 FF 09 01 A1 01 C0"}};
  if (!StartBench(nlohmann::json::array({device}).dump())) return;

  // The é stays readable and only the escape bytes become visible text. A backslash that the
  // device itself sends is not doubled.
  const std::string shown = "Caf\u00e9 \\x1b[31mRED\\x1b[0m \\";
  for (const std::string command : {"list", "doctor"}) {
    const CliRun run = RunCli({command});
    EXPECT_THAT(run.out, HasSubstr(shown)) << command;
    EXPECT_THAT(run.out, HasSubstr("\\u202eevil\\u2066 \\u009b2J\\x07\\x7f")) << command;
    // The byte must be unsigned: as a signed char, the bytes of é would be negative and fail the
    // comparison with 0x20.
    for (const unsigned char c : run.out)
      EXPECT_TRUE(c >= 0x20 || c == '\n') << command << ": raw control byte " << int(c);
    // The loop above lets these pass, as their bytes are all 0x20 or more. U+009B is searched with
    // its lead byte C2, because 9B alone may be a part of some harmless character.
    for (const std::string raw : {"\x7f", "\xc2\x9b", "\xe2\x80\xae", "\xe2\x81\xa6"})
      EXPECT_THAT(run.out, Not(HasSubstr(raw))) << command;
  }
  const nlohmann::json list = nlohmann::json::parse(RunCli({"list", "--json"}).out);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["manufacturer"], manufacturer);
  EXPECT_EQ(list[0]["product"], product);
}

// A name that holds a newline adds lines of its choosing to the kernel's
// uevent file: the IDs that allow writes into a rule, the serial that list
// shows and selects on, come from what the device cannot name.
TEST_F(CliOtherBenchTest, NameWithANewlineForgesNeitherIdsNorSerial) {
  // The second line of this name looks like an ID entry. If it were believed, device 0 would count
  // as DEAD:BEEF on bus 0005 and not as 1209:A000 on USB.
  const std::string forgedIds = "Prod\nHID_ID=0005:0000DEAD:0000BEEF";
  const std::string forgedSerial = "BT\nHID_UNIQ=spoofed-serial";
  nlohmann::json devices =
      nlohmann::json::array({{{"bus", "usb"},
                              {"usb_parent", false},
                              {"vendor_id", 0x1209},
                              {"product_id", 0xA000},
                              {"product", forgedIds},
                              {"report_descriptor", test_descriptors::BootMouse}},
                             {{"bus", "bluetooth"},
                              {"vendor_id", 0x1209},
                              {"product_id", 0x0007},
                              {"product", forgedSerial},
                              {"serial", "real-serial"},
                              {"report_descriptor", test_descriptors::BootMouse}}});
  if (!StartBench(devices.dump())) return;
  char folder[] = "/tmp/hidbench-rules-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  setenv("HIDBENCH_UDEV_RULES_DIR", folder, 1);
  const CliRun allow = RunCli({"allow", "--device", "0"});
  // Only allow needs the folder, so the variable is taken back at once and the commands below run
  // without it.
  unsetenv("HIDBENCH_UDEV_RULES_DIR");
  EXPECT_EQ(allow.exitCode, 0) << allow.err;
  EXPECT_THAT(allow.out, HasSubstr("hidraw0  USB 1209:A000"));
  EXPECT_THAT(allow.out, HasSubstr("ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"a000\""));
  EXPECT_THAT(allow.out, Not(HasSubstr("DEAD")));
  // Unlike rmdir, this also deletes the rule file that allow has just written.
  std::filesystem::remove_all(folder);

  const CliRun list = RunCli({"list"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  // In the text output the newline appears as the four characters \x0a, so the forged part cannot
  // start a line of its own. The JSON below must return the name unchanged.
  EXPECT_THAT(list.out, HasSubstr("product         Prod\\x0aHID_ID=0005:0000DEAD:0000BEEF\n"));
  EXPECT_THAT(list.out, HasSubstr("product         BT\\x0aHID_UNIQ=spoofed-serial\n"));
  const nlohmann::json json = nlohmann::json::parse(RunCli({"list", "--json"}).out);
  ASSERT_EQ(json.size(), 2u);
  EXPECT_EQ(json[0]["product"], forgedIds);
  // The first device was given no serial number and must show none. The second has a real one,
  // which must win over the line in its name.
  EXPECT_EQ(json[0]["serial_number"], nullptr);
  EXPECT_EQ(json[1]["product"], forgedSerial);
  EXPECT_EQ(json[1]["serial_number"], "real-serial");
  // Selecting must use the same source as showing: the forged serial number finds no device and
  // gives 3, the real one finds the device.
  EXPECT_EQ(RunCli({"describe", "--device", "serial:spoofed-serial"}).exitCode, 3);
  EXPECT_EQ(RunCli({"describe", "--device", "serial:real-serial"}).exitCode, 0);
}

TEST_F(CliOtherBenchTest, MalformedDescriptorIsShownUpToWhereItBreaks) {
  // The items start at 0, 2, 4 and 6. The last byte, 81, announces one byte of data, but the
  // descriptor ends there, so the one byte left is the 81 itself.
  if (!StartBench(R"([{"bus": "i2c", "vendor_id": 1, "product_id": 2, "product": "Touchpad",
                       "report_descriptor": "05 01 09 02 A1 01 81"}])"))
    return;
  const CliRun run = RunCli({"describe", "--device", "0"});
  // The readable items are still printed, but the exit code is 1. The break at 0006 is named
  // twice, in the item list and as the reason why there are no capabilities.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.out, HasSubstr("  0004  A1 01        Collection (Application)\n"
                                 "  0006  item runs past the end of the descriptor (1 byte left)\n"
                                 "Capabilities of the whole node (what the window shows):\n"
                                 "  cannot get the capabilities\n"
                                 "  failed: Bad message\n"
                                 "  the descriptor is malformed at 0006: item runs past the end "
                                 "of the descriptor\n"));
}

}  // namespace
