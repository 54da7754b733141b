/*
 * Prints JSON values, indented or on one line, and shapes errors and failures into objects; both
 * printers share one dump call, so they treat bad UTF-8 alike.
 */
#include "cli/json_output.h"

#include "cli/error_names.h"
#include "cli/list_output.h"

namespace {

std::string Text(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

void WriteJson(std::ostream& out, const Json& value) {
  out << Text(value, 2) << '\n';
}

void WriteJsonLine(std::ostream& out, const Json& value) {
  // An indent of -1 selects nlohmann's compact form, which has no line breaks.
  out << Text(value, -1) << '\n';
  out.flush();
}

Json ErrorJson(const CliError& error) {
  return {{"code", error.code}, {"message", error.message}};
}

std::string FailureCode(const Failure& failure) {
  return failure.code == 0 ? error_code::Failed : ErrorCodeName(failure.code);
}

Json FailureJson(const Failure& failure) {
  return {{"code", FailureCode(failure)}, {"message", FailureLine(failure)}};
}
