// How a command says that it failed: one line on standard error, prefixed
// with the command's name, and with --json also the error as JSON on
// standard output, {"error": {"code": ..., "message": ...}}, so that a script
// reading the output always gets a document.
#pragma once

#include <ostream>
#include <string>

#include "cli/cli_error.h"

// The message is kept as it is for JSON and escaped for the terminal.
class CommandReport {
 public:
  // An empty command: "hidbench-cli: message".
  CommandReport(std::string command, bool json, std::ostream& out, std::ostream& err)
      : command_(std::move(command)), json_(json), out_(out), err_(err) {}

  // For a command whose output is JSON Lines (monitor): the error is one
  // more line.
  CommandReport& InLines() {
    lines_ = true;
    return *this;
  }

  bool Json() const { return json_; }
  // Says so, and returns the error's exit code.
  int Fail(const CliError& error) const;
  // The human line only: for a failure inside a result the command
  // still writes.
  void Note(const std::string& message) const;

 private:
  std::string command_;
  bool json_;
  bool lines_ = false;
  std::ostream& out_;
  std::ostream& err_;
};
