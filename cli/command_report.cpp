/*
 * Writes a failure to the error stream first, then, if JSON was asked for, to the output stream as
 * one line or a whole document.
 */
#include "cli/command_report.h"

#include "cli/json_output.h"
#include "cli/terminal_text.h"

int CommandReport::Fail(const CliError& error) const {
  Note(error.message);
  if (json_ && lines_) {
    WriteJsonLine(out_, {{"error", ErrorJson(error)}});
  } else if (json_) {
    WriteJson(out_, {{"error", ErrorJson(error)}});
  }
  return error.exitCode;
}

void CommandReport::Note(const std::string& message) const {
  err_ << "hidbench-cli" << (command_.empty() ? "" : " " + command_) << ": "
       << TerminalText(message) << '\n';
}
