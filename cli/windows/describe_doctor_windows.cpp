// describe and doctor on Windows. Both read what Linux shows of a device: the
// report descriptor from its hidraw node, the node's owner and mode, the
// loader's view of the HID class library. Windows offers none of these in the
// same form, so the commands say plainly that they are not available here.
#include "cli/command_runners.h"
#include "cli/exit_codes.h"

int RunDescribe(const DeviceQueries&, const DescribeOptions& options, std::ostream& out,
                std::ostream& err) {
  return CommandReport("", options.json, out, err)
      .Fail({error_code::NotAvailable,
             "describe is not available on Windows: it reads the report descriptor from "
             "Linux's hidraw device nodes",
             ExitNothingToDo});
}

int RunDoctor(const DeviceQueries&, const DoctorOptions& options, std::ostream& out) {
  const std::string message =
      "doctor is not available on Windows: it checks Linux's hidraw device nodes, their "
      "permissions and the HID class library libhid.so";
  // Its report has always gone to standard output.
  return CommandReport("", options.json, out, out)
      .Fail({error_code::NotAvailable, message, ExitNothingToDo});
}

int RunRecord(const DeviceQueries&, const RecordOptions&, std::ostream& out, std::ostream& err) {
  return CommandReport("", false, out, err)
      .Fail({error_code::NotAvailable,
             "record is not available on Windows: Windows' HID class library does not hand out "
             "a device's report descriptor",
             ExitNothingToDo});
}
