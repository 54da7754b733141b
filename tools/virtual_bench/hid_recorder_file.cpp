#include "tools/virtual_bench/hid_recorder_file.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "tools/virtual_bench/input_report_ids.h"

namespace vbench {
namespace {

// Our own comment lines: "# hidbench KEY: VALUE".
constexpr const char* OwnComment = "# hidbench ";

// Longest time a recording may span: hid-recorder writes six digits of
// seconds, and the bench's delays stop at a day each.
constexpr std::uint64_t MaxSeconds = 999999;

class LineError {
 public:
  explicit LineError(std::size_t line) : line_(line) {}
  [[noreturn]] void Throw(const std::string& reason) const {
    throw std::runtime_error("hid-recorder file: line " + std::to_string(line_) + ": " + reason);
  }

 private:
  std::size_t line_;
};

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

std::optional<std::uint64_t> Number(std::string_view word, int base, std::size_t maxDigits) {
  if (word.empty() || word.size() > maxDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : word) {
    const auto u = static_cast<unsigned char>(c);
    int digit;
    if (std::isdigit(u)) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(u)) {
      digit = std::tolower(u) - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + static_cast<unsigned>(digit);
  }
  return value;
}

// "LENGTH B0 B1 ...": the bytes, once their count matches LENGTH.
std::vector<std::uint8_t> LengthAndBytes(const std::vector<std::string_view>& words,
                                         std::size_t first, std::size_t maxLength, const char* what,
                                         const LineError& error) {
  if (words.size() <= first) error.Throw(std::string("no length for the ") + what);
  const auto length = Number(words[first], 10, 6);
  if (!length) error.Throw("the length of the " + std::string(what) + " is not a number");
  if (*length == 0) error.Throw(std::string("the ") + what + " is empty");
  if (*length > maxLength)
    error.Throw(std::string("the ") + what + " is " + std::to_string(*length) +
                " bytes, more than the kernel's limit of " + std::to_string(maxLength));
  const std::size_t given = words.size() - first - 1;
  if (given != *length)
    error.Throw(std::string("the ") + what + " says " + std::to_string(*length) +
                " bytes but has " + std::to_string(given));
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = first + 1; i < words.size(); ++i) {
    const auto byte = words[i].size() == 2 ? Number(words[i], 16, 2) : std::nullopt;
    if (!byte) error.Throw("bad hex byte at byte " + std::to_string(i - first - 1));
    bytes.push_back(static_cast<std::uint8_t>(*byte));
  }
  return bytes;
}

// "SSSSSS.UUUUUU" in microseconds.
std::uint64_t EventTime(std::string_view word, const LineError& error) {
  const std::size_t dot = word.find('.');
  const auto seconds = Number(word.substr(0, dot), 10, 6);
  std::optional<std::uint64_t> micros = 0;
  if (dot != std::string_view::npos) {
    std::string fraction(word.substr(dot + 1));
    if (fraction.empty() || fraction.size() > 6) micros.reset();
    fraction.resize(6, '0');
    if (micros) micros = Number(fraction, 10, 6);
  }
  if (!seconds || !micros || *seconds > MaxSeconds)
    error.Throw("the time is not seconds.microseconds (such as 000001.250000)");
  return *seconds * 1000000 + *micros;
}

// Device text as a recording holds it: a person reads recordings with cat,
// so nothing a terminal acts on is written as it is. Control characters (C0,
// DEL, and C1 as UTF-8 writes it, C2 80 to C2 9F) become \xNN, a byte at a
// time, and a backslash \\; UnescapedText takes them back.
std::string EscapedText(std::string_view text) {
  std::string out;
  char escape[16];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<std::uint8_t>(text[i + 1]) >= 0x80 &&
                    static_cast<std::uint8_t>(text[i + 1]) <= 0x9F;
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    } else if (c1) {
      std::snprintf(escape, sizeof escape, "\\x%02x\\x%02x", byte,
                    static_cast<std::uint8_t>(text[++i]));
      out += escape;
    } else {
      out += text[i];
    }
  }
  return out;
}

// \xNN as the byte and \\ as one backslash; any other backslash, as
// hid-recorder's own recordings may hold, is kept as it is.
std::string UnescapedText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == "\\\\") {
      out += '\\';
      ++i;
      continue;
    }
    if (text.substr(i, 2) == "\\x" && i + 3 < text.size()) {
      if (const auto byte = Number(text.substr(i + 2, 2), 16, 2)) {
        out += static_cast<char>(*byte);
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

bool LooksLikeHidRecording(const std::string& text) {
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    return c != '[' && c != '{';
  }
  return false;
}

std::vector<DeviceDescription> ParseHidRecording(const std::string& text) {
  // What is known of each device so far, by its D: number.
  struct Recorded {
    DeviceDescription device;
    bool haveDescriptor = false;
    bool haveIds = false;
    InputReportIds declared;
    std::optional<std::uint64_t> lastTime;
    // The product from our own comment line, which N: (manufacturer and
    // product in one) would otherwise overwrite.
    std::optional<std::string> product;
  };
  std::map<std::uint64_t, Recorded> recorded;
  Recorded* current = nullptr;
  const auto device = [&]() -> Recorded& {
    if (!current) current = &recorded[0];  // a recording of one device may leave out "D: 0"
    return *current;
  };
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    ++lineNumber;
    const LineError error(lineNumber);
    const std::size_t end = text.find('\n', start);
    // hid-recorder ends every line: one without an end was cut off.
    if (end == std::string::npos) error.Throw("truncated: the file ends inside this line");
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // What hid-recorder's lines leave out, in a comment its tools pass over;
    // only after a D: line, where we write it, so that the opening comment
    // (the device's own name) can never be taken for one.
    if (current && line.starts_with(OwnComment)) {
      const std::string_view field = line.substr(std::string_view(OwnComment).size());
      const std::size_t colon = field.find(": ");
      if (colon == std::string_view::npos) continue;
      const std::string_view key = field.substr(0, colon);
      const std::string value = UnescapedText(field.substr(colon + 2));
      Recorded& d = device();
      if (key == "manufacturer") {
        d.device.manufacturer = value;
      } else if (key == "product") {
        d.product = value;
      } else if (key == "serial") {
        d.device.serial = value;
      } else if (key == "version") {
        const auto version = Number(value, 16, 4);
        if (!version) error.Throw("expected # hidbench version: and four hex digits");
        d.device.version = static_cast<std::uint16_t>(*version);
      }
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (line.size() < 2 || line[1] != ':')
      error.Throw("expected a line such as \"E: ...\", a comment or nothing");
    const char kind = line[0];
    const std::string_view rest = line.substr(2);
    const std::vector<std::string_view> words = Words(rest);
    switch (kind) {
      case 'D': {
        const auto index = words.size() == 1 ? Number(words[0], 10, 2) : std::nullopt;
        if (!index || *index > MaxNode)
          error.Throw("expected D: and a device number from 0 to " + std::to_string(MaxNode));
        current = &recorded[*index];
        break;
      }
      case 'N': {
        std::size_t from = 0;
        while (from < rest.size() && rest[from] == ' ') ++from;
        device().device.product = UnescapedText(rest.substr(from));
        break;
      }
      case 'P':
        break;
      case 'I': {
        if (words.size() != 3) error.Throw("expected I: BUS VENDOR PRODUCT, in hex");
        const auto bus = Number(words[0], 16, 4);
        const auto vendor = Number(words[1], 16, 4);
        const auto product = Number(words[2], 16, 4);
        if (!bus || !vendor || !product) error.Throw("bad hex in I: BUS VENDOR PRODUCT");
        Recorded& d = device();
        d.device.bus = static_cast<Bus>(*bus);  // at most four hex digits
        d.device.vendorId = static_cast<std::uint16_t>(*vendor);
        d.device.productId = static_cast<std::uint16_t>(*product);
        d.haveIds = true;
        break;
      }
      case 'R': {
        Recorded& d = device();
        if (d.haveDescriptor) error.Throw("a second report descriptor for the same device");
        d.device.reportDescriptor =
            LengthAndBytes(words, 0, MaxReportDescriptorSize, "report descriptor", error);
        d.declared = DeclaredInputReports(d.device.reportDescriptor);
        d.device.numberedInputReports = d.declared.numbered;
        d.haveDescriptor = true;
        break;
      }
      case 'E': {
        Recorded& d = device();
        if (!d.haveDescriptor) error.Throw("an input report before the report descriptor (R:)");
        if (words.empty()) error.Throw("expected E: SECONDS.MICROSECONDS LENGTH BYTES");
        const std::uint64_t time = EventTime(words[0], error);
        if (d.lastTime && time < *d.lastTime) error.Throw("the time goes backwards");
        InputReport report;
        report.bytes = LengthAndBytes(words, 1, MaxReportSize, "input report", error);
        const std::uint8_t id = d.declared.numbered ? report.bytes[0] : 0;
        if (!d.declared.ids.contains(id))
          error.Throw("the report descriptor declares no input report with ID " +
                      std::to_string(id));
        // The first report comes at its own time after the open.
        const std::uint64_t delay = time - d.lastTime.value_or(0);
        if (delay > std::uint64_t{MaxInputReportDelayMs} * 1000)
          error.Throw("more than a day after the report before it");
        report.delayMs = static_cast<std::uint32_t>(delay / 1000);
        report.delayUs = static_cast<std::uint32_t>(delay % 1000);
        d.device.inputReports.push_back(std::move(report));
        d.lastTime = time;
        break;
      }
      default:
        error.Throw(std::string("unknown line kind '") +
                    (std::isprint(static_cast<unsigned char>(kind)) ? std::string(1, kind) : "?") +
                    ":'");
    }
  }
  if (recorded.empty()) throw std::runtime_error("hid-recorder file: no report descriptor (R:)");
  std::vector<DeviceDescription> devices;
  for (auto& [index, d] : recorded) {
    const std::string which = recorded.size() > 1 ? " of device " + std::to_string(index) : "";
    if (!d.haveDescriptor)
      throw std::runtime_error("hid-recorder file: no report descriptor (R:)" + which);
    if (!d.haveIds) throw std::runtime_error("hid-recorder file: no bus and IDs (I:)" + which);
    d.device.node = static_cast<int>(index);
    if (d.product) d.device.product = d.product;
    // A recording names the device by its HID name only, as uhid creates one.
    d.device.usbParent = false;
    devices.push_back(std::move(d.device));
  }
  return devices;
}

std::string HidRecordingText(const DeviceDescription& device, const RecordingNotes& notes) {
  std::string name;
  if (device.manufacturer && !device.manufacturer->empty()) name = *device.manufacturer;
  if (device.product && !device.product->empty())
    name += (name.empty() ? "" : " ") + *device.product;
  // Device text is any bytes: escaped, a line end in it cannot end the line
  // nor an escape sequence reach the terminal of whoever reads the file.
  name = EscapedText(name);
  std::string out = "# " + name + "\n# recorded by hidbench-cli record\nD: 0\n";
  char word[32];
  // The strings apart and the version, which N: and I: do not hold.
  const auto own = [&out](const char* key, const std::optional<std::string>& value) {
    if (value) out += OwnComment + std::string(key) + ": " + EscapedText(*value) + "\n";
  };
  own("manufacturer", device.manufacturer);
  own("product", device.product);
  own("serial", device.serial);
  std::snprintf(word, sizeof word, "%04x", device.version);
  own("version", std::string(word));
  const auto bytes = [&](const std::vector<std::uint8_t>& data) {
    out += std::to_string(data.size());
    for (std::uint8_t byte : data) {
      std::snprintf(word, sizeof word, " %02x", byte);
      out += word;
    }
    out += '\n';
  };
  out += "R: ";
  bytes(device.reportDescriptor);
  // hid-recorder writes P: empty where a device has no physical path.
  out += "N: " + name + "\nP: " + EscapedText(notes.physicalPath) + "\n";
  std::snprintf(word, sizeof word, "I: %x %04x %04x\n", BusNumber(device.bus), device.vendorId,
                device.productId);
  out += word;
  std::uint64_t time = 0;
  for (std::size_t i = 0; i < device.inputReports.size(); ++i) {
    const InputReport& report = device.inputReports[i];
    // Always after "# ReportID: ", so that no decoded text, escaped as it
    // is, can read as one of our own "# hidbench " lines.
    if (i < notes.decodedReports.size()) {
      const std::uint8_t id =
          device.numberedInputReports && !report.bytes.empty() ? report.bytes[0] : 0;
      out +=
          "# ReportID: " + std::to_string(id) + " / " + EscapedText(notes.decodedReports[i]) + "\n";
    }
    time += report.delayMs * 1000ULL + report.delayUs;
    std::snprintf(word, sizeof word, "E: %06llu.%06llu ",
                  static_cast<unsigned long long>(time / 1000000),
                  static_cast<unsigned long long>(time % 1000000));
    out += word;
    bytes(report.bytes);
  }
  return out;
}

}  // namespace vbench
