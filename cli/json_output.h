// hidbench-cli's JSON: one writer for every command, and errors in one shape,
// {"code": "ENODEV", "message": "..."}, the code stable for scripts
// (cli/cli_error.h, cli/error_names.h) and the message for people.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/cli_error.h"
#include "inventory/device_queries.h"

using Json = nlohmann::ordered_json;

// The value, indented by two, and a line end. JSON is UTF-8, and device text
// is any bytes: a byte that is not UTF-8 becomes U+FFFD.
void WriteJson(std::ostream& out, const Json& value);
// The value on one line (JSON Lines), flushed, so a reader sees it at once.
void WriteJsonLine(std::ostream& out, const Json& value);

Json ErrorJson(const CliError& error);
// The failure's code by name (FAILED when it carries none) and its line.
Json FailureJson(const Failure& failure);
std::string FailureCode(const Failure& failure);
// A value or null.
template <typename T>
Json Maybe(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}
