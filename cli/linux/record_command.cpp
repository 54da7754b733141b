// record: a device as the virtual bench replays it, anywhere and without
// root: its identity and strings, its report descriptor and the input reports
// it sends, with the time between them, as a JSON description or as
// hid-tools' hid-recorder text.
#include "cli/bounded_call.h"
#include "cli/command_runners.h"
#include "cli/device_listing.h"
#include "cli/device_targets.h"
#include "cli/error_names.h"
#include "cli/exit_codes.h"
#include "cli/input_report_stream.h"
#include "cli/interface_facts.h"
#include "cli/json_output.h"
#include "cli/linux/hidraw_node_facts.h"
#include "cli/linux/report_descriptor_bytes.h"
#include "cli/linux/whole_file.h"
#include "cli/list_output.h"
#include "cli/report_text.h"
#include "cli/usb_ids.h"
#include "tools/virtual_bench/description_writer.h"
#include "tools/virtual_bench/hid_recorder_file.h"
#include "tools/virtual_bench/input_report_ids.h"

int RunRecord(const DeviceQueries& queries, const RecordOptions& options, std::ostream& out,
              std::ostream& err) {
  const CommandReport report("record", false, out, err);
  if (options.format != "json" && options.format != "hid-recorder")
    return report.Fail(
        {error_code::Usage, "--format " + options.format + ": json or hid-recorder", ExitBadUsage});
  const std::optional<StreamLimits> limits =
      ParseStreamLimits(options.count, options.duration, options.timeout, report);
  if (!limits) return ExitBadUsage;
  if (!DeviceGiven(options.device, false, report)) return ExitBadUsage;
  if (!RequireLibrary(queries, report)) return ExitNothingToDo;
  // Known to be writable before the device is opened, not after the capture.
  WholeFile file;
  if (!options.outputFile.empty()) {
    if (const auto error = file.Prepare(options.outputFile)) return report.Fail(*error);
  }

  int exitCode = 0;
  const auto opened = OpenOneTarget(queries, options.device, report, exitCode, OpenFor::Reports);
  if (!opened) return exitCode;
  const std::string& path = opened->first.path;
  const std::string name = TargetLabel(opened->first);
  HANDLE handle = opened->second;
  const auto fail = [&](const Failure& failure) {
    queries.Close(handle);
    return report.Fail(
        {FailureCode(failure), name + ": " + FailureLine(failure), ExitDeviceFailed});
  };

  vbench::DeviceDescription device;
  const Answer<HIDD_ATTRIBUTES> attributes = queries.Attributes(handle);
  if (!attributes.value) return fail(attributes.failure);
  device.vendorId = attributes.value->VendorID;
  device.productId = attributes.value->ProductID;
  device.version = attributes.value->VersionNumber;
  const InterfaceFacts facts = ReadInterfaceFacts(path);
  // The kernel's own number, whatever the bus; virtual where the system gives none.
  device.bus = facts.busNumber && *facts.busNumber <= 0xFFFF
                   ? static_cast<vbench::Bus>(*facts.busNumber)
                   : vbench::Bus::Virtual;
  // A USB interface names its number only where a USB device is above it.
  device.usbParent = device.bus == vbench::Bus::Usb && facts.interfaceNumber.has_value();
  // Each string as list takes it; one that cannot be read is said, with why,
  // rather than left out without a word.
  std::vector<std::pair<std::string, Failure>> stringErrors;
  TakeDeviceString(queries.Manufacturer(handle), device.manufacturer, "manufacturer", stringErrors);
  TakeDeviceString(queries.Product(handle), device.product, "product", stringErrors);
  TakeDeviceString(SerialNumberOf(queries, handle), device.serial, "serial number", stringErrors);
  for (std::optional<std::string>* text : {&device.manufacturer, &device.product})
    if (*text && (*text)->empty()) text->reset();
  for (const auto& [what, failure] : stringErrors)
    report.Note(name + ": " + what + " not recorded: " + FailureLine(failure));
  Answer<std::vector<std::uint8_t>> descriptor = ReadReportDescriptorBytes(queries, handle);
  if (!descriptor.value) return fail(descriptor.failure);
  device.reportDescriptor = std::move(*descriptor.value);
  const bool numbered = vbench::DeclaredInputReports(device.reportDescriptor).numbered;
  device.numberedInputReports = numbered;

  const Answer<HIDP_CAPS> caps = queries.Capabilities(handle);
  // hid-recorder text shows each report decoded, for whoever reads the file;
  // the decoder keeps the device's parsed descriptor, not the handle.
  std::optional<Answer<ReportDecoder>> decoder;
  if (options.format == "hid-recorder") decoder = ReportDecoder::For(queries, handle);
  if (options.features && caps.value && caps.value->FeatureReportByteLength > 0) {
    const ULONG length = caps.value->FeatureReportByteLength;
    for (const std::uint8_t id : vbench::DeclaredFeatureReports(device.reportDescriptor).ids) {
      // HidD_GetFeature has no time limit of its own.
      const auto read = CallWithin(DefaultTimeoutMs, [&queries, handle, id, length] {
        return queries.GetFeature(handle, id, length);
      });
      // The call still holds the handle: it is left open as the program ends.
      if (!read) {
        return report.Fail({ErrorCodeName(TimeoutErrorCode()),
                            name + ": feature report " + std::to_string(id) + ": timed out",
                            ExitDeviceFailed});
      }
      if (read->value) {
        device.featureReportAnswers.push_back(*read->value);
      } else {
        report.Note(name + ": feature report " + std::to_string(id) +
                    " not recorded: " + FailureLine(read->failure));
      }
    }
  }
  StreamResult result;
  if (caps.value && caps.value->InputReportByteLength > 0) {
    // The reports are read on a handle of their own, opened once the
    // description is complete: on the first, those the device sent while it
    // was being described would wait in its queue and then seem to arrive
    // all at once. A device that starts its reports at the open starts them
    // again.
    queries.Close(handle);
    const Answer<HANDLE> reopened = queries.OpenForReports(path);
    if (!reopened.value)
      return report.Fail({FailureCode(reopened.failure),
                          name + ": " + FailureLine(reopened.failure), ExitDeviceFailed});
    handle = *reopened.value;
    std::uint64_t previousUs = 0;
    result = StreamInputReports(
        queries, handle, caps.value->InputReportByteLength, name, *limits, report,
        [&](const std::vector<std::uint8_t>& bytes, std::uint64_t offsetUs) {
          // The class library hands a report ID byte first, 0 where the
          // device numbers none; hidraw's read(), which the bench answers as,
          // gives that 0 no room.
          const std::size_t from = numbered ? 0 : 1;
          if (bytes.size() <= from) return true;
          const std::uint64_t delay = std::min<std::uint64_t>(
              offsetUs - previousUs, std::uint64_t{vbench::MaxInputReportDelayMs} * 1000);
          previousUs = offsetUs;
          device.inputReports.push_back(
              {static_cast<std::uint32_t>(delay / 1000),
               std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                         bytes.end()),
               static_cast<std::uint32_t>(delay % 1000)});
          return true;
        });
  } else {
    report.Note(name + ": the device declares no input report; only its description is recorded");
  }
  queries.Close(handle);

  std::string text;
  if (options.format == "json") {
    text = vbench::DeviceDescriptionsJson({device});
  } else {
    vbench::RecordingNotes notes;
    if (const auto node = HidrawNodeFactsOfPath(path)) notes.physicalPath = node->hidPhys;
    // Decoded as monitor shows them, once the capture is over; without a
    // decoder the file has no decoded lines rather than wrong ones.
    if (decoder && decoder->value) {
      const UsbIds& names = InstalledUsbIds();
      for (const vbench::InputReport& captured : device.inputReports) {
        // The buffer as the class library hands it: the ID byte first, 0
        // where the device numbers none.
        std::vector<std::uint8_t> buffer(numbered ? 0 : 1, 0);
        buffer.insert(buffer.end(), captured.bytes.begin(), captured.bytes.end());
        notes.decodedReports.push_back(DecodedFieldsText(decoder->value->Decode(buffer), names));
      }
    }
    text = vbench::HidRecordingText(device, notes);
  }
  // The file first: after a hang-up the summary may have nowhere to go.
  if (options.outputFile.empty()) {
    out << text;
    out.flush();
  } else if (const auto error = file.Commit(text)) {
    return report.Fail(*error);
  }
  if (caps.value && caps.value->InputReportByteLength > 0) {
    StreamSummary(err, "record", result);
    if (result.exitCode == ExitSuccess && device.inputReports.empty()) {
      report.Note(name + ": no input report came; the file holds the description alone");
      return ExitNothingRecorded;
    }
  }
  return result.exitCode;
}
