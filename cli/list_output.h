// The device list for people (blocks that fit 80 columns) and for scripts
// (one JSON array with stable field names).
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "cli/device_listing.h"

void WriteDeviceListText(std::ostream& out, const std::vector<ListedDevice>& devices);

// One object per device: index, path, vendor_id, product_id, version,
// vendor_name (usb.ids), manufacturer, product, serial_number, bus,
// interface_number, input_report_length, output_report_length,
// feature_report_length, usage_page, usage, input_buffers (numbers as
// numbers, null where the query failed or the device has no such string),
// errors, an object from the failed query's name to its text, and
// error_codes, from the same names to the error's code (cli/json_output.h).
nlohmann::ordered_json DeviceListJson(const std::vector<ListedDevice>& devices);

// The same as text, indented, with a line end. JSON is UTF-8, and a path is
// any bytes the system allows: a byte that is not UTF-8 becomes U+FFFD.
void WriteDeviceListJson(std::ostream& out, const std::vector<ListedDevice>& devices);

// "message: system text", or the message alone.
std::string FailureLine(const Failure& failure);
