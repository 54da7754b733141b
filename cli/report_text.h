// An input report as monitor shows it: the time since monitoring began, the
// report ID, the bytes and the decoded fields, as a line for people (escaped
// for a terminal) or as one JSON object (JSON Lines) for scripts.
//
// The bytes are shown as the device sent them (cli/report_bytes.h): the ID
// byte first only when the device numbers its reports.
//
// JSON fields: time_us, report_id, bytes ("01 0A FF"), and unless --raw,
// fields: one object each, kind ("button", "value" or "array"), report_id,
// link_collection, usage_page and then for buttons and arrays usages
// ([{usage_page, usage, name}], the buttons pressed or array usages
// present), for values usage, name, logical, physical (null when the value
// is null or out of range), unit ("" for none) and state ("valid", "null",
// "out_of_range"); of a value array, logical, physical and state are lists,
// one entry per element. A name is usb.ids' or null.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/json_output.h"
#include "cli/usb_ids.h"
#include "inventory/report_decoding.h"

struct MonitoredReport {
  std::uint64_t timeUs = 0;
  // As the class library hands it: ID byte first, 0 for a device without IDs.
  std::vector<std::uint8_t> bytes;
  std::vector<DecodedField> fields;
};

// "Button 1 (Primary)" or "Direction-X" from usb.ids, else "0x09:0x0001".
std::string UsageText(const UsbIds& names, USAGE page, USAGE usage);

// The decoded fields as a line shows them, "Button 1 (Primary); X 5",
// not yet escaped: usage names come from a file.
std::string DecodedFieldsText(const std::vector<DecodedField>& fields, const UsbIds& names);

// One line, without its line end: "0.012345 s  id 1  01 0A FF  | ..."
// ("id 0  0A FF" for a device without report IDs)
// (without the decoded fields when `decoded` is false).
std::string ReportLine(const MonitoredReport& report, const UsbIds& names, bool decoded);

// "button", "array" or "value", and "valid", "null" or "out_of_range": as
// scripts see a field's kind and a value's state.
const char* KindName(DecodedKind kind);
const char* StateName(ValueState state);

// One JSON object, without its line end, in the text WriteJsonLine prints,
// written without building a Json value: monitor --json makes one per report.
std::string ReportJsonLine(const MonitoredReport& report, const UsbIds& names, bool decoded);
