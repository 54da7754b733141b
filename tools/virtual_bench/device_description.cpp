#include "tools/virtual_bench/device_description.h"

#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <stdexcept>

#include "tools/virtual_bench/input_report_ids.h"

namespace vbench {
namespace {

using Json = nlohmann::json;

// The file's own structure is four deep at most (an array of devices, whose
// inputReports is an array of objects) and its other values are plain: deeper
// nesting is a mistake, refused as the parser meets it.
constexpr int MaxNesting = 8;

// Builds messages of the form: device 2 (node 5), field "vendor_id": ...
class FieldError {
 public:
  FieldError(std::size_t index, std::optional<int> node) : index_(index), node_(node) {}

  [[noreturn]] void Throw(const std::string& field, const std::string& problem) const {
    std::string where = "device " + std::to_string(index_);
    if (node_) where += " (node " + std::to_string(*node_) + ")";
    // A field name from the file may be anything: long ones are cut, and
    // control characters are escaped as JSON escapes them.
    const std::string name = field.size() <= 40 ? field : field.substr(0, 40) + "...";
    throw std::runtime_error("devices file: " + where + ", field " +
                             Json(name).dump(-1, ' ', false, Json::error_handler_t::replace) +
                             ": " + problem);
  }

  void SetNode(int node) { node_ = node; }

 private:
  std::size_t index_;
  std::optional<int> node_;
};

// How a value appears in a message: a short one as JSON, a long string cut,
// and an array or object by its size only. A devices file is anyone's: a
// message must stay one short line whatever the value is.
std::string Quote(const Json& value) {
  constexpr std::size_t Shown = 40;
  if (value.is_array() || value.is_object()) {
    return std::string(value.is_array() ? "an array" : "an object") + " of " +
           std::to_string(value.size()) + (value.size() == 1 ? " element" : " elements");
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() <= Shown) return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return Json(text.substr(0, Shown)).dump(-1, ' ', false, Json::error_handler_t::replace) +
           "... (a string of " + std::to_string(text.size()) + " bytes)";
  }
  return value.dump();
}

std::optional<std::uint64_t> NumberFromText(const std::string& text) {
  std::string digits = text;
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
    base = 16;
  }
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    int digit;
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) {
      digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
  }
  return value;
}

// A number given either as a JSON number or as a decimal or "0x" hex string.
std::uint64_t ReadNumber(const Json& value, const std::string& field, std::uint64_t max,
                         const FieldError& error) {
  std::optional<std::uint64_t> number;
  if (value.is_number_unsigned()) {
    number = value.get<std::uint64_t>();
  } else if (value.is_string()) {
    number = NumberFromText(value.get<std::string>());
  } else if (!value.is_number()) {
    error.Throw(field, "expected a number or a hex string such as \"0x046D\"");
  }
  if (!number || *number > max) {
    error.Throw(field, "expected a whole number from 0 to " + std::to_string(max) + ", got " +
                           Quote(value));
  }
  return *number;
}

std::string ReadString(const Json& value, const std::string& field, const FieldError& error) {
  if (!value.is_string()) error.Throw(field, "expected a string, got " + Quote(value));
  return value.get<std::string>();
}

// Hex bytes, blanks or commas between them optional; `what` names them in
// the messages ("report descriptor"), `maxSize` is the kernel's limit.
std::vector<std::uint8_t> ReadHexBytes(const Json& value, const std::string& field,
                                       const std::string& what, std::size_t maxSize,
                                       const FieldError& error) {
  std::string text = ReadString(value, field, error);
  std::vector<std::uint8_t> bytes;
  std::optional<int> high;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isspace(c) || c == ',') {
      if (high) error.Throw(field, "odd number of hex digits before offset " + std::to_string(i));
      continue;
    }
    if (!std::isxdigit(c)) {
      error.Throw(field, "unexpected character '" + std::string(1, text[i]) + "' at offset " +
                             std::to_string(i) + " (expected hex bytes such as \"05 01 A1 01\")");
    }
    const int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
    if (high) {
      bytes.push_back(static_cast<std::uint8_t>(*high << 4 | digit));
      high.reset();
    } else {
      high = digit;
    }
  }
  if (high) error.Throw(field, "odd number of hex digits at the end");
  if (bytes.empty()) error.Throw(field, "the " + what + " is empty");
  if (bytes.size() > maxSize) {
    error.Throw(field, std::to_string(bytes.size()) + " bytes, more than the kernel's limit of " +
                           std::to_string(maxSize));
  }
  return bytes;
}

Bus ReadBus(const Json& value, const FieldError& error) {
  const std::string name = ReadString(value, "bus", error);
  for (Bus bus : {Bus::Usb, Bus::Bluetooth, Bus::I2c, Bus::Virtual}) {
    if (name == BusName(bus)) return bus;
  }
  // Another bus by its number, written as the IDs are: "0x001C".
  if (name.size() == 6 && name.starts_with("0x") &&
      name.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos)
    return static_cast<Bus>(std::stoul(name.substr(2), nullptr, 16));
  error.Throw("bus", Quote(name) +
                         " is not one of usb, bluetooth, i2c, virtual, or a bus number such as "
                         "\"0x001C\"");
}

FeatureAnswer ReadFeatureAnswer(const Json& value, const FieldError& error) {
  const std::string name = ReadString(value, "feature_reports", error);
  if (name == "accept") return FeatureAnswer::Accept;
  if (name == "stall") return FeatureAnswer::Stall;
  if (name == "gone") return FeatureAnswer::Gone;
  error.Throw("feature_reports", Quote(name) + " is not one of accept, stall, gone");
}

bool ReadOpenDenied(const Json& value, const FieldError& error) {
  const std::string name = ReadString(value, "open", error);
  if (name == "accept") return false;
  if (name == "deny") return true;
  error.Throw("open", Quote(name) + " is not one of accept, deny");
}

bool ReadUsbParent(const Json& value, Bus bus, const FieldError& error) {
  if (!value.is_boolean()) error.Throw("usb_parent", "expected true or false");
  const bool parent = value.get<bool>();
  if (parent && bus != Bus::Usb) error.Throw("usb_parent", "only a USB device has a USB parent");
  return parent;
}

// The scripted input reports. Each must be one the kernel would pass on: an
// ID the descriptor gives an input report, or none where it gives none.
std::vector<InputReport> ReadInputReports(const Json& value,
                                          std::span<const std::uint8_t> descriptor,
                                          const FieldError& error) {
  if (!value.is_array())
    error.Throw("inputReports",
                "expected an array of {\"delayMs\", \"bytes\"}, got " + Quote(value));
  const InputReportIds declared = DeclaredInputReports(descriptor);
  std::vector<InputReport> reports;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string field = "inputReports[" + std::to_string(i) + "]";
    const Json& entry = value[i];
    if (!entry.is_object())
      error.Throw(field, "expected an object {\"delayMs\", \"bytes\"}, got " + Quote(entry));
    for (const auto& [key, member] : entry.items()) {
      if (key != "delayMs" && key != "delayUs" && key != "bytes")
        error.Throw(field + "." + key, "unknown field");
    }
    for (const char* key : {"delayMs", "bytes"}) {
      if (!entry.contains(key)) error.Throw(field + "." + key, "missing");
    }
    InputReport report;
    report.delayMs = static_cast<std::uint32_t>(
        ReadNumber(entry.at("delayMs"), field + ".delayMs", MaxInputReportDelayMs, error));
    if (entry.contains("delayUs"))
      report.delayUs = static_cast<std::uint32_t>(
          ReadNumber(entry.at("delayUs"), field + ".delayUs", 999, error));
    report.bytes =
        ReadHexBytes(entry.at("bytes"), field + ".bytes", "input report", MaxReportSize, error);
    const std::uint8_t id = declared.numbered ? report.bytes[0] : 0;
    if (!declared.ids.contains(id)) {
      error.Throw(field + ".bytes",
                  declared.numbered
                      ? "the report descriptor has no input report with ID " + std::to_string(id) +
                            " (the first byte), so the kernel would drop it"
                      : "the report descriptor has no input report, so the kernel would drop it");
    }
    reports.push_back(std::move(report));
  }
  return reports;
}

// Recorded feature reports: {"bytes": "02 aa 00"}, ID byte first.
std::vector<std::vector<std::uint8_t>> ReadFeatureReportAnswers(const Json& value,
                                                                const FieldError& error) {
  if (!value.is_array())
    error.Throw("featureReportAnswers", "expected an array of {\"bytes\"}, got " + Quote(value));
  std::vector<std::vector<std::uint8_t>> answers;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string field = "featureReportAnswers[" + std::to_string(i) + "]";
    const Json& entry = value[i];
    if (!entry.is_object() || entry.size() != 1 || !entry.contains("bytes"))
      error.Throw(field, "expected an object {\"bytes\"}, got " + Quote(entry));
    answers.push_back(
        ReadHexBytes(entry.at("bytes"), field + ".bytes", "feature report", MaxReportSize, error));
  }
  return answers;
}

bool ReadLoop(const Json& value, const std::vector<InputReport>& reports, const FieldError& error) {
  if (!value.is_boolean()) error.Throw("loopInputReports", "expected true or false");
  const bool loop = value.get<bool>();
  std::uint64_t cycle = 0;
  for (const InputReport& report : reports) cycle += report.delayMs * 1000ULL + report.delayUs;
  // Round and round without a pause, the device would do nothing but send.
  if (loop && cycle == 0) {
    error.Throw("loopInputReports",
                reports.empty() ? "no inputReports to loop"
                                : "a loop needs a delayMs above 0 somewhere in inputReports");
  }
  return loop;
}

const std::set<std::string>& KnownFields() {
  static const std::set<std::string> fields = {"node",
                                               "bus",
                                               "vendor_id",
                                               "product_id",
                                               "version",
                                               "manufacturer",
                                               "product",
                                               "report_descriptor",
                                               "feature_reports",
                                               "open",
                                               "usb_parent",
                                               "comment",
                                               "inputReports",
                                               "loopInputReports",
                                               "serial",
                                               "featureReportAnswers"};
  return fields;
}

DeviceDescription ReadDevice(const Json& object, std::size_t index) {
  FieldError error(index, std::nullopt);
  if (!object.is_object()) {
    throw std::runtime_error("devices file: device " + std::to_string(index) +
                             " is not a JSON object");
  }
  for (const auto& [key, value] : object.items()) {
    if (!KnownFields().contains(key)) error.Throw(key, "unknown field");
  }
  const auto required = [&](const char* field) -> const Json& {
    if (!object.contains(field)) error.Throw(field, "missing");
    return object.at(field);
  };

  DeviceDescription device;
  device.node = static_cast<int>(index);
  if (object.contains("node")) {
    device.node = static_cast<int>(ReadNumber(object.at("node"), "node", MaxNode, error));
  } else if (device.node > MaxNode) {
    // The same limit as a node given: the kernel's hidraw nodes stop there.
    error.Throw("node", "none given, and position " + std::to_string(index) +
                            " is past the last node, " + std::to_string(MaxNode) +
                            ": the bench serves at most " + std::to_string(MaxNode + 1) +
                            " devices");
  }
  error.SetNode(device.node);
  device.bus = ReadBus(required("bus"), error);
  device.usbParent = device.bus == Bus::Usb;
  if (object.contains("usb_parent"))
    device.usbParent = ReadUsbParent(object.at("usb_parent"), device.bus, error);
  device.vendorId =
      static_cast<std::uint16_t>(ReadNumber(required("vendor_id"), "vendor_id", 0xFFFF, error));
  device.productId =
      static_cast<std::uint16_t>(ReadNumber(required("product_id"), "product_id", 0xFFFF, error));
  if (object.contains("version")) {
    device.version =
        static_cast<std::uint16_t>(ReadNumber(object.at("version"), "version", 0xFFFF, error));
  }
  if (object.contains("manufacturer")) {
    device.manufacturer = ReadString(object.at("manufacturer"), "manufacturer", error);
  }
  if (object.contains("product")) {
    device.product = ReadString(object.at("product"), "product", error);
  }
  if (object.contains("serial")) device.serial = ReadString(object.at("serial"), "serial", error);
  device.reportDescriptor = ReadHexBytes(required("report_descriptor"), "report_descriptor",
                                         "report descriptor", MaxReportDescriptorSize, error);
  device.numberedInputReports = DeclaredInputReports(device.reportDescriptor).numbered;
  if (object.contains("inputReports"))
    device.inputReports =
        ReadInputReports(object.at("inputReports"), device.reportDescriptor, error);
  if (object.contains("loopInputReports"))
    device.loopInputReports = ReadLoop(object.at("loopInputReports"), device.inputReports, error);
  if (object.contains("feature_reports")) {
    device.featureReports = ReadFeatureAnswer(object.at("feature_reports"), error);
  }
  if (object.contains("featureReportAnswers"))
    device.featureReportAnswers =
        ReadFeatureReportAnswers(object.at("featureReportAnswers"), error);
  if (object.contains("open")) device.openDenied = ReadOpenDenied(object.at("open"), error);
  return device;
}

// {"version": 1, "devices": [...]}: the devices, once the version is one this
// reader knows.
Json DevicesOfVersionedFile(Json& document) {
  for (const auto& [key, value] : document.items()) {
    if (key != "version" && key != "devices" && key != "comment") {
      const std::string name = key.size() <= 40 ? key : key.substr(0, 40) + "...";
      throw std::runtime_error("devices file: unknown top-level field " + Quote(Json(name)));
    }
  }
  if (document.contains("version")) {
    const Json& version = document.at("version");
    if (!version.is_number_unsigned() || version.get<std::uint64_t>() != DescriptionFormatVersion)
      throw std::runtime_error("devices file: version " + Quote(version) +
                               " is not one this bench reads (" +
                               std::to_string(DescriptionFormatVersion) + ")");
  }
  if (!document.contains("devices"))
    throw std::runtime_error("devices file: the top-level object has no \"devices\" array");
  return std::move(document.at("devices"));
}

// A first pass over the text, through the parser's SAX events, that builds
// nothing and refuses what the document itself must not hold: values nested
// deeper than a devices file has them, refused as the parser meets them,
// before a value deep enough to exhaust the stack of whatever walks it (a
// message that prints it, the destructor) exists whole; malformed JSON; and
// a number too large for any type (1e400), the one mistake the parser finds
// inside a well-formed file. It keeps where the parser is for the messages.
// (The parser's own callback would do the same on the way, but it looks
// through an array for discarded elements each time an object in it ends,
// which makes a file of many input reports cost the square of its size.)
class DocumentCheck : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    if (depth_ == 2) field_ = name;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    constexpr int NumberOverflow = 406;
    if (e.id == NumberOverflow) {
      if (devicesSeen_ == 0 || !field_)
        throw std::runtime_error("devices file: a number is too large for any number type");
      FieldError(devicesSeen_ - 1, std::nullopt).Throw(*field_, "the number is too large");
    }
    // The parser's message quotes the token it stopped in, which may be a
    // string of any length.
    std::string message = e.what();
    if (message.size() > 200) message = message.substr(0, 200) + "...";
    throw std::runtime_error("devices file is not valid JSON: " + message);
  }

 private:
  // A value at depth 1 is a device (or, in a versioned file, a top-level
  // field): a new device's fields are named from here on.
  void SeeValue() {
    if (depth_ == 1) {
      ++devicesSeen_;
      field_.reset();
    }
  }
  bool Value() {
    SeeValue();
    return true;
  }
  bool Open() {
    if (depth_ > MaxNesting) {
      if (devicesSeen_ == 0) throw std::runtime_error("devices file: values nested too deeply");
      FieldError(devicesSeen_ - 1, std::nullopt)
          .Throw(field_.value_or("?"), "values nested more than " + std::to_string(MaxNesting) +
                                           " deep; expected a number, a string or true/false");
    }
    SeeValue();
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }

  int depth_ = 0;  // the containers open around the parser
  std::size_t devicesSeen_ = 0;
  std::optional<std::string> field_;
};

}  // namespace

std::vector<DeviceDescription> ParseDeviceDescriptions(const std::string& jsonText) {
  DocumentCheck check;
  Json::sax_parse(jsonText, &check);
  // Known good now: parsed whole, with no callback.
  Json document = Json::parse(jsonText);
  if (document.is_object() && (document.contains("devices") || document.contains("version")))
    document = DevicesOfVersionedFile(document);
  if (!document.is_array()) {
    throw std::runtime_error("devices file: expected a top-level array of device objects");
  }
  std::vector<DeviceDescription> devices;
  std::set<int> nodes;
  for (std::size_t i = 0; i < document.size(); ++i) {
    devices.push_back(ReadDevice(document[i], i));
    if (!nodes.insert(devices.back().node).second) {
      FieldError(i, devices.back().node).Throw("node", "another device already uses this node");
    }
  }
  return devices;
}

std::uint32_t BusNumber(Bus bus) {
  return static_cast<std::uint32_t>(bus);
}

std::string BusName(Bus bus) {
  switch (bus) {
    case Bus::Usb:
      return "usb";
    case Bus::Bluetooth:
      return "bluetooth";
    case Bus::I2c:
      return "i2c";
    case Bus::Virtual:
      return "virtual";
  }
  char number[8];
  std::snprintf(number, sizeof number, "0x%04X", BusNumber(bus));
  return number;
}

}  // namespace vbench
