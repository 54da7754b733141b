/*
 * Renders devices that were queried beforehand, as aligned text or as a JSON array. The link
 * between a missing value and its reason is the query name in the device's errors: the text form
 * looks failures up by it, and the JSON form uses it as a key. Renaming a query where errors are
 * filled in therefore needs the same change here, or its failure vanishes from the text. Strings
 * that come from the device pass through TerminalText before they are printed.
 */
#include "cli/list_output.h"

#include <cstdio>
#include <string>

#include "cli/failure_text.h"
#include "cli/interface_facts.h"
#include "cli/json_output.h"
#include "cli/open_advice.h"
#include "cli/terminal_text.h"

namespace {

// The longest labels, such as vendor:product, have 14 characters, which leaves two spaces. Line
// resizes the label to this width, so one longer than 16 would be cut.
constexpr int LabelWidth = 16;

std::string Hex4(unsigned value) {
  char text[8];
  // The mask keeps the value to four digits, which fit the buffer with the closing zero.
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

// The result points into the device's own errors and is valid only as long as they stay unchanged.
// Null means that no failure was recorded under that name.
const Failure* FailureOf(const ListedDevice& device, const std::string& name) {
  for (const auto& [query, failure] : device.errors)
    if (query == name) return &failure;
  return nullptr;
}

void Line(std::ostream& out, const std::string& label, const std::string& text) {
  std::string padded = label;
  padded.resize(LabelWidth, ' ');
  out << "    " << padded << text << '\n';
}

// The window's text on the label's line, the system's below it: each fits
// 80 columns on its own.
void FailureLines(std::ostream& out, const std::string& label, const Failure& failure) {
  Line(out, label, FailureMessage(failure));
  // The empty label becomes 16 spaces, so this text lines up under the message.
  if (!failure.systemText.empty()) Line(out, "", "failed: " + failure.systemText);
}

// Prints the value, else the failure recorded for its query. With neither, no line appears, so a
// query that was not made is not shown as an empty value.
template <typename T, typename Format>
void Field(std::ostream& out, const ListedDevice& device, const char* label, const char* query,
           const std::optional<T>& value, Format format) {
  if (value) {
    Line(out, label, format(*value));
  } else if (const Failure* failure = FailureOf(device, query)) {
    FailureLines(out, label, *failure);
  }
}

// A string the device may not have: its text, the failure, or "(none)"
// once the device answered.
void StringField(std::ostream& out, const ListedDevice& device, const char* label,
                 const char* query, const std::optional<std::string>& value) {
  if (value) {
    Line(out, label, TerminalText(*value));
  } else if (const Failure* failure = FailureOf(device, query)) {
    // A failure goes before "(none)", so that a string that could not be read is not passed off as
    // one the device lacks. Attributes serve as the sign that the device answered; without them
    // the line is left out.
    FailureLines(out, label, *failure);
  } else if (device.attributes) {
    Line(out, label, "(none)");
  }
}

std::string BusLine(const ListedDevice& device) {
  std::string text = device.bus ? BusText(*device.bus) : "";
  // Either part may be missing: with no bus the line is just "interface 1", with no interface just
  // the bus, and with neither the text is empty and the caller drops the line.
  if (device.interfaceNumber)
    text += (text.empty() ? "" : ", ") + std::string("interface ") +
            std::to_string(*device.interfaceNumber);
  return text;
}

}  // namespace

// The one-line form of what FailureLines spreads over two, for JSON values and notes.
std::string FailureLine(const Failure& failure) {
  const std::string message = FailureMessage(failure);
  return failure.systemText.empty() ? message : message + ": " + failure.systemText;
}

void WriteDeviceListText(std::ostream& out, const std::vector<ListedDevice>& devices) {
  for (const ListedDevice& device : devices) {
    out << '[' << device.index << "] " << (device.path ? TerminalText(*device.path) : "(no path)")
        << '\n';
    if (const std::string bus = BusLine(device); !bus.empty()) Line(out, "bus", bus);
    if (const Failure* failure = FailureOf(device, "path")) FailureLines(out, "path", *failure);
    if (const Failure* failure = FailureOf(device, "open")) FailureLines(out, "open", *failure);
    // A refusal is kept apart from a failed open: it has its own line, with the system's reason
    // preferred, and below it the command that would give access, if AccessCommand has one for
    // this path and code.
    if (device.notOpenable) {
      const Failure& refusal = *device.notOpenable;
      Line(out, "openable",
           "no: " + (refusal.systemText.empty() ? refusal.message : refusal.systemText));
      if (const std::string command = AccessCommand(device.path.value_or(""), refusal.code);
          !command.empty())
        Line(out, "", "to open it: " + TerminalText(command));
    }
    // IDs come in hex and again in decimal: 046D:C31C (1133:49948), version 0110.
    Field(out, device, "vendor:product", "attributes", device.attributes,
          [](const HIDD_ATTRIBUTES& a) {
            return Hex4(a.VendorID) + ":" + Hex4(a.ProductID) + " (" + std::to_string(a.VendorID) +
                   ":" + std::to_string(a.ProductID) + "), version " + Hex4(a.VersionNumber);
          });
    if (device.vendorName) Line(out, "vendor name", TerminalText(*device.vendorName));
    StringField(out, device, "manufacturer", "manufacturer", device.manufacturer);
    StringField(out, device, "product", "product", device.product);
    StringField(out, device, "serial number", "serial_number", device.serialNumber);
    Field(out, device, "report lengths", "capabilities", device.capabilities,
          [](const HIDP_CAPS& c) {
            return "input " + std::to_string(c.InputReportByteLength) + ", output " +
                   std::to_string(c.OutputReportByteLength) + ", feature " +
                   std::to_string(c.FeatureReportByteLength);
          });
    // Usage comes from the same query as the lengths, whose failure is already printed above, so
    // here it is simply left out.
    if (device.capabilities) {
      Line(out, "usage",
           "page 0x" + Hex4(device.capabilities->UsagePage) + ", usage 0x" +
               Hex4(device.capabilities->Usage));
    }
    Field(out, device, "input buffers", "input_buffers", device.inputBuffers,
          [](ULONG count) { return std::to_string(count); });
  }
}

// Every device gets the same keys in the same order, with null where a value is missing, so a
// reader need not test whether a key exists.
nlohmann::ordered_json DeviceListJson(const std::vector<ListedDevice>& devices) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ListedDevice& device : devices) {
    const auto& a = device.attributes;
    const auto& c = device.capabilities;
    // Made as objects from the start, so that a device without failures shows {} and not null.
    // Both use the query name as key, which pairs each text with its code.
    nlohmann::ordered_json errors = nlohmann::ordered_json::object();
    nlohmann::ordered_json codes = nlohmann::ordered_json::object();
    for (const auto& [query, failure] : device.errors) {
      errors[query] = FailureLine(failure);
      codes[query] = FailureCode(failure);
    }
    // openable has three states: false when the open was refused, null when the path or the open
    // failed otherwise and the answer is unknown, and true when none of these was recorded.
    // open_error is filled only for the refusal; the other failures are found in errors.
    list.push_back({
        {"index", device.index},
        {"path", Maybe(device.path)},
        {"openable", device.notOpenable ? nlohmann::ordered_json(false)
                     : FailureOf(device, "open") || FailureOf(device, "path")
                         ? nlohmann::ordered_json(nullptr)
                         : nlohmann::ordered_json(true)},
        {"open_error", device.notOpenable ? nlohmann::ordered_json(FailureLine(*device.notOpenable))
                                          : nlohmann::ordered_json(nullptr)},
        {"vendor_id", a ? nlohmann::ordered_json(a->VendorID) : nullptr},
        {"product_id", a ? nlohmann::ordered_json(a->ProductID) : nullptr},
        {"version", a ? nlohmann::ordered_json(a->VersionNumber) : nullptr},
        {"vendor_name", Maybe(device.vendorName)},
        {"manufacturer", Maybe(device.manufacturer)},
        {"product", Maybe(device.product)},
        {"serial_number", Maybe(device.serialNumber)},
        {"bus", Maybe(device.bus)},
        {"interface_number", Maybe(device.interfaceNumber)},
        {"input_report_length", c ? nlohmann::ordered_json(c->InputReportByteLength) : nullptr},
        {"output_report_length", c ? nlohmann::ordered_json(c->OutputReportByteLength) : nullptr},
        {"feature_report_length", c ? nlohmann::ordered_json(c->FeatureReportByteLength) : nullptr},
        {"usage_page", c ? nlohmann::ordered_json(c->UsagePage) : nullptr},
        {"usage", c ? nlohmann::ordered_json(c->Usage) : nullptr},
        {"input_buffers", Maybe(device.inputBuffers)},
        {"errors", std::move(errors)},
        {"error_codes", std::move(codes)},
    });
  }
  return list;
}

void WriteDeviceListJson(std::ostream& out, const std::vector<ListedDevice>& devices) {
  WriteJson(out, DeviceListJson(devices));
}
