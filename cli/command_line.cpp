/*
 * Turns the arguments into a filled options struct and a call of the matching runner.
 * RunCommandLine registers the commands, binding their options to local structs and giving each a
 * callback that runs the command and stores its result in exitCode. app.parse fills the struct and
 * fires the callback, so the command has already finished when parsing returns. A mistyped command
 * is caught before parsing, and parse errors go through CommandReport, as JSON too when --json was
 * among the arguments. Apart from flags, values stay text here and reach the runners as typed.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <string_view>

#include "cli/command_runners.h"
#include "cli/exit_codes.h"
#include "cli/platform_commands.h"

namespace {

constexpr const char* ExitCodes =
    "Exit codes:\n"
    "  0  success\n"
    "  1  the device refused, a query failed or timed out, or output was lost\n"
    "  2  bad usage: unknown command or option, malformed hex, no such device index\n"
    "  3  nothing to do: no HID devices, or no HID class library\n"
    "  4  record caught no report (the description alone is written)\n";

// Ends in a blank line because the footers put it directly in front of ExitCodes.
constexpr const char* DeviceForms =
    "Devices (--device): N, the index list shows (from 0); PATH; VVVV:PPPP, the one\n"
    "interface with these hex IDs, VVVV:PPPP:N the N-th of them (from 0);\n"
    "serial:TEXT[:N], by serial number; all (send). allow and revoke read VVVV:PPPP\n"
    "as every interface of that model.\n\n";

constexpr const char* DeviceHelp = "required: N, PATH, VVVV:PPPP[:N] or serial:TEXT[:N]";
constexpr const char* JsonHelp = "one JSON document, for scripts";
// The 5000 repeats DefaultTimeoutText in cli/command_runners.h; the two have to change together.
constexpr const char* TimeoutHelp = "wait at most MS for the device (default 5000)";

constexpr const char* AccessHelp =
    "What access means: whoever may open a device's hidraw node reads everything the\n"
    "device sends and may send it anything, with no prompt, and so may every program\n"
    "they run. Reading a keyboard's node is reading every keystroke, passwords\n"
    "included; a security key's node is the key. So access is granted per device, to\n"
    "the device you are testing only, and keyboards, keypads and security keys are\n"
    "refused unless you add --allow-sensitive. The rule goes to\n"
    "/etc/udev/rules.d/70-hidbench-allow-*.rules (root, through sudo or pkexec); it\n"
    "adds access (the uaccess tag, or an ACL for --group) and changes no group or\n"
    "mode that another rule gave. --station is for machines without a seat (SSH,\n"
    "CI): the group hidbench may open every device that is not a keyboard or a\n"
    "security key.\n\n";

constexpr const char* RecordHelp =
    "record writes what hidbench-virtual replays, with no root and no device:\n"
    "  hidbench-cli record --device 046d:c52b --duration 10 -o mouse.json\n"
    "  hidbench-virtual mouse.json /tmp/bench\n"
    "It stops at --count, --duration or Ctrl-C, then writes the description.\n"
    "--features also reads each feature report the descriptor declares, for the\n"
    "bench to answer with; off by default, as reading one can change some devices'\n"
    "state (a counter reset, a mode switched).\n\n";

// An option given an empty value (`--timeout ''`, `--count "$UNSET"`) is
// refused: taken as not given, it would lift the very limit it was meant to set.
const CLI::Validator NotEmpty(
    [](const std::string& value) { return value.empty() ? std::string("a value is needed") : ""; },
    "", "NotEmpty");

// A script that asked for JSON gets a usage error as JSON too.
bool AskedForJson(int argc, const char* const* argv) {
  // Reads the raw arguments, because after a failed parse the options structs may not be filled.
  // argv[0] is skipped, and a "--json" anywhere else counts, whichever command it follows.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--json") return true;
  return false;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, const DeviceQueries& queries,
                   std::ostream& out, std::ostream& err) {
  CLI::App app{"hidbench-cli: the HID devices of this machine, from a terminal or a script.",
               "hidbench-cli"};
  app.set_version_flag("--version", std::string("hidbench-cli ") + HIDBENCH_VERSION);
  // Exactly one command per run: with none, app.parse throws a ParseError, which ends below as a
  // usage error.
  app.require_subcommand(1);
  app.footer(ExitCodes);
  app.get_formatter()->column_width(24);
  // The callbacks write the runner's result here by reference. They also read the options structs
  // by reference while app.parse runs, so those structs must stay at function scope; moved into a
  // block per command, they would be gone by then.
  int exitCode = ExitSuccess;

  ListOptions list;
  CLI::App* listCommand = app.add_subcommand("list", "the devices the window's search finds");
  listCommand->add_flag("--json", list.json, "one JSON array, for scripts");
  listCommand->add_flag("--all", list.all, "(every device is listed; kept for scripts)");
  listCommand->callback([&] { exitCode = RunList(queries, list, out, err); });

  SendOptions send;
  CLI::App* sendCommand =
      app.add_subcommand("send", "a feature report (55, aa or yours), or an output report");
  // The pattern, --report and --output are not declared exclusive, so the parser accepts them
  // together and RunSend gets whatever was given.
  sendCommand->add_option("pattern", send.pattern,
                          "55 or aa: the 256 bytes of Send 0x55 / Send 0xAA");
  sendCommand->add_option("--report", send.report,
                          "your own report in hex, byte 0 the ID: \"02 AA 00 F4\"");
  sendCommand->add_option("--output", send.output, "an output report in hex, byte 0 the ID");
  sendCommand->add_option("--device", send.device, "required: as below, or all");
  sendCommand->add_flag("--json", send.json, "one JSON array, a result per device");
  // Without the option the struct's initial value stays, "5000" for this command. An empty value
  // is stopped by NotEmpty, but whether the text is a number in range is not checked at this
  // point.
  sendCommand->add_option("--timeout", send.timeout, TimeoutHelp)
      ->option_text("MS")
      ->check(NotEmpty);
  sendCommand->callback([&] { exitCode = RunSend(queries, send, out, err); });

  // get-feature and get-input take the same arguments.
  const auto addGetReport = [&](const char* name, const char* help, GetReportOptions& options,
                                auto run) -> CLI::App* {
    // The callback runs long after this lambda has returned. It may hold options by reference,
    // since that names the caller's GetReportOptions, but run is a parameter that dies with the
    // call and so has to be captured by value.
    CLI::App* command = app.add_subcommand(name, help);
    // The one argument the parser itself insists on. An omitted --device does not stop the parse:
    // it reaches the runner as an empty string.
    command->add_option("id", options.reportId, "the report ID, 0 to 255")->required();
    command->add_option("--length", options.length, "bytes to read with the ID (default: device's)")
        ->check(NotEmpty);
    command->add_option("--device", options.device, DeviceHelp);
    command->add_flag("--json", options.json, JsonHelp);
    command->add_option("--timeout", options.timeout, TimeoutHelp)
        ->option_text("MS")
        ->check(NotEmpty);
    command->callback([&, run] { exitCode = run(queries, options, out, err); });
    return command;
  };
  GetReportOptions getFeature;
  CLI::App* getFeatureCommand = addGetReport(
      "get-feature", "read a feature report and print it in hex", getFeature, RunGetFeature);
  GetReportOptions getInput;
  CLI::App* getInputCommand = addGetReport(
      "get-input", "ask for an input report and print it in hex", getInput, RunGetInput);

  MonitorOptions monitor;
  CLI::App* monitorCommand =
      app.add_subcommand("monitor", "each input report as it comes, decoded, until Ctrl-C");
  monitorCommand->add_option("--device", monitor.device, DeviceHelp);
  // For count, duration and timeout an empty string means no limit, the state they start in.
  // NotEmpty therefore keeps an option that was given apart from one that was left out.
  monitorCommand->add_option("--count", monitor.count, "stop after N reports")
      ->option_text("N")
      ->check(NotEmpty);
  monitorCommand->add_option("--duration", monitor.duration, "stop after S seconds")
      ->option_text("S")
      ->check(NotEmpty);
  monitorCommand->add_flag("--json", monitor.json, "one JSON object per line");
  monitorCommand->add_flag("--raw", monitor.raw, "the bytes only, not decoded");
  monitorCommand
      ->add_option("--timeout", monitor.timeout, "fail when no report comes for MS (default: wait)")
      ->option_text("MS")
      ->check(NotEmpty);
  monitorCommand->callback([&] { exitCode = RunMonitor(queries, monitor, out, err); });

  RecordOptions record;
  CLI::App* recordCommand =
      app.add_subcommand("record", "a device and its reports, for hidbench-virtual to replay");
  recordCommand->add_option("--device", record.device, DeviceHelp);
  recordCommand->add_option("--count", record.count, "stop after N reports")
      ->option_text("N")
      ->check(NotEmpty);
  recordCommand->add_option("--duration", record.duration, "stop after S seconds")
      ->option_text("S")
      ->check(NotEmpty);
  recordCommand->add_option("-o,--output", record.outputFile, "write to FILE, not standard output")
      ->option_text("FILE");
  // The format is not checked against the two names here; any text gets through to RunRecord.
  recordCommand
      ->add_option("--format", record.format, "json (default) or hid-recorder (hid-tools' text)")
      ->option_text("FORMAT");
  recordCommand
      ->add_option("--timeout", record.timeout, "fail when no report comes for MS (default: wait)")
      ->option_text("MS")
      ->check(NotEmpty);
  recordCommand->add_flag("--features", record.features,
                          "also read each feature report (see below: side effects)");
  recordCommand->callback([&] { exitCode = RunRecord(queries, record, out, err); });

  DescribeOptions describe;
  CLI::App* describeCommand =
      app.add_subcommand("describe", "the report descriptor, its items and capabilities");
  describeCommand->add_option("--device", describe.device, DeviceHelp);
  describeCommand->add_flag("--json", describe.json, JsonHelp);
  describeCommand->callback([&] { exitCode = RunDescribe(queries, describe, out, err); });

  AllowOptions allow;
  CLI::App* allowCommand =
      app.add_subcommand("allow", "let the user at this machine open one device (udev rule)");
  allowCommand->add_option("--device", allow.device, "index in list, path, or VVVV:PPPP");
  allowCommand->add_flag("--allow-sensitive", allow.allowSensitive,
                         "also a keyboard, keypad or security key (see below)");
  allowCommand->add_option("--group", allow.group, "a group instead of the seat's user (ACL)");
  allowCommand->add_flag("--station", allow.station, "group hidbench, every non-sensitive device");
  allowCommand->callback([&] { exitCode = RunAllow(queries, allow, out, err); });

  RevokeOptions revoke;
  CLI::App* revokeCommand = app.add_subcommand("revoke", "undo allow for a device, or --station");
  revokeCommand->add_option("--device", revoke.device, "index in list, path, or VVVV:PPPP");
  revokeCommand->add_flag("--station", revoke.station, "remove the station rule");
  revokeCommand->callback([&] { exitCode = RunRevoke(queries, revoke, out, err); });

  DoctorOptions doctor;
  CLI::App* doctorCommand =
      app.add_subcommand("doctor", "why a device cannot be used, and the fix");
  doctorCommand->add_flag("--json", doctor.json, JsonHelp);
  // The only runner called without err: doctor has just the one stream for its answer.
  doctorCommand->callback([&] { exitCode = RunDoctor(queries, doctor, out); });

  // No arguments, or a first argument that starts with a dash, is left to the parser, which
  // handles --help and a missing command. Otherwise the first argument has to equal a command's
  // name: for "lst" no name in the loop matches, known stays false and the run ends before
  // parsing.
  bool known = argc < 2 || argv[1][0] == '-';
  for (CLI::App* command :
       {listCommand, sendCommand, getFeatureCommand, getInputCommand, monitorCommand, recordCommand,
        describeCommand, allowCommand, revokeCommand, doctorCommand}) {
    // Replaces any footer the command has so far, so a command with help of its own must get it
    // after this loop.
    command->footer(std::string(DeviceForms) + ExitCodes);
    if (argc > 1 && command->get_name() == argv[1]) known = true;
    // Out of --help, but still understood: run, it says why not here.
    if (!CommandWorksHere(command->get_name())) command->group("");
  }
  // Has to follow the loop, which would otherwise overwrite these two longer footers with the
  // common one.
  recordCommand->footer(std::string(RecordHelp) + DeviceForms + ExitCodes);
  allowCommand->footer(std::string(AccessHelp) + DeviceForms + ExitCodes);

  // Named here, so that a mistyped command is named in the error.
  if (!known) {
    // The empty command name gives the prefix "hidbench-cli: ", as no command was recognised.
    // ExitBadUsage is passed explicitly because CliError would otherwise carry exit code 1.
    return CommandReport("", AskedForJson(argc, argv), out, err)
        .Fail({error_code::Usage,
               "unknown command '" + std::string(argv[1]) + "' (see hidbench-cli --help)",
               ExitBadUsage});
  }
  try {
    // Runs the chosen command as well as parsing, through its callback; what the command prints is
    // already written when this returns.
    app.parse(argc, argv);
  } catch (const CLI::CallForVersion& version) {
    // CallForVersion is itself a kind of ParseError, so its handler must stay ahead of the general
    // one to be reached.
    out << version.what() << '\n';
    return ExitSuccess;
  } catch (const CLI::ParseError& error) {
    // --help and --version end parsing as "errors" with exit code 0.
    if (error.get_exit_code() == 0) {
      // Lets the library print the help text to out; its return value is not needed, as the code
      // is known to be 0.
      app.exit(error, out, err);
      return ExitSuccess;
    }
    // The library's own non-zero exit code is dropped in favour of ExitBadUsage, so scripts see
    // one code for a bad command line whatever the parser objected to.
    return CommandReport("", AskedForJson(argc, argv), out, err)
        .Fail({error_code::Usage, std::string(error.what()) + " (see hidbench-cli --help)",
               ExitBadUsage});
  }
  return exitCode;
}
