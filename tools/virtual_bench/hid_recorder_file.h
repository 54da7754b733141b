// hid-tools' hid-recorder text format, read and written: a recording made
// with hid-recorder replays on the virtual bench, and one that hidbench-cli
// records replays with hid-tools' hid-replay. The lines this system knows:
//   # text                      a comment; after D:, "# hidbench KEY: VALUE"
//                               carries what the lines below leave out
//                               (manufacturer, product, serial, version)
//   # ReportID: 1 / ...         the report below decoded, for people (not read)
//   D: 0                        the device the lines after it are about, when
//                               a recording holds several
//   R: 52 05 01 09 02 ...       the report descriptor: its length, its bytes
//   N: Logitech USB Receiver    the HID name (device text: control characters
//                               written \xNN, a backslash \\)
//   P: usb-0000:00:14.0-1/input1  the physical path (device text, escaped as
//                               N:; not read: a description has no place for it)
//   I: 3 046d c52b              bus, vendor and product ID, in hex
//   E: 000001.250000 8 02 00 ...  an input report: seconds since the first,
//                               its length, its bytes as hidraw's read() gives them
#pragma once

#include <string>
#include <vector>

#include "tools/virtual_bench/device_description.h"

namespace vbench {

// The devices recorded, in the order of their D: numbers (node N for "D: N";
// a file without D: lines holds device 0), each with its E: lines as input
// reports and the time between them. The file is untrusted: anything malformed (a line cut short,
// bad hex, a length that does not match, time going backwards, a descriptor
// longer than the kernel's limit, a report the descriptor does not declare)
// throws std::runtime_error with "line N: " and the reason, and nothing is
// kept.
std::vector<DeviceDescription> ParseHidRecording(const std::string& text);

// Whether a devices file is a hid-recorder recording rather than JSON: its
// first character that is not a blank is neither '[' nor '{'.
bool LooksLikeHidRecording(const std::string& text);

// What a recording shows beside the description, for the people who read
// it: neither is read back.
struct RecordingNotes {
  std::string physicalPath;  // the P: line; empty where the device has none
  // One line per input report, in order, written as "# ReportID: N / TEXT"
  // before its E: line; none where the reports could not be decoded.
  std::vector<std::string> decodedReports;
};

// The device as hid-recorder writes one; the N: line is the manufacturer and
// product, as the kernel's HID name joins them. Device text is escaped, so
// that showing the file (cat) runs nothing in the terminal, and read back
// as it was.
std::string HidRecordingText(const DeviceDescription& device, const RecordingNotes& notes = {});

}  // namespace vbench
