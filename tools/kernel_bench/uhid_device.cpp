#include "tools/kernel_bench/uhid_device.h"

#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "tools/virtual_bench/feature_report_answer.h"

namespace kbench {
namespace {

// The kernel adds the HID device from a work queue and binds its driver
// there: the node appears a little after the device is created. Under
// emulation without KVM that may take a while.
constexpr auto NodeWait = std::chrono::seconds(20);

// A device's reports start no sooner than this after the open, as a USB
// device's first report answers the host's first poll. It matters: hidraw
// opens the device before it adds the new reader to the node, so a report
// sent the moment the device is opened can miss the reader that opened it.
constexpr auto FirstPollDelay = std::chrono::milliseconds(1);

std::string SystemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

void CopyText(std::uint8_t* field, std::size_t size, const std::string& text) {
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

bool Send(int fd, const uhid_event& event) {
  return write(fd, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
}

// Unique within this process: the uevent's HID_PHYS finds the device's node.
std::string NextTag() {
  static std::atomic<int> next{0};
  return "hidbench-uhid-" + std::to_string(getpid()) + "-" + std::to_string(next++);
}

// Whether the kernel has an event waiting: a close or an open that came
// while this thread was away must be taken before anything more is sent, or a
// report of the sequence the close ended reaches whoever opens the device next.
bool EventWaiting(int fd) {
  pollfd waiting = {fd, POLLIN, 0};
  return poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN) != 0;
}

}  // namespace

std::vector<std::string> HidrawNodes() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/hidraw", error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string HidrawNodeWithUeventLine(const std::string& wanted) {
  for (const std::string& name : HidrawNodes()) {
    std::ifstream uevent("/sys/class/hidraw/" + name + "/device/uevent");
    for (std::string line; std::getline(uevent, line);)
      if (line == wanted) return name;
  }
  return "";
}

std::unique_ptr<UhidDevice> UhidDevice::Create(const vbench::DeviceDescription& description) {
  const int fd = open("/dev/uhid", O_RDWR | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(SystemError("/dev/uhid"));
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) {
    close(fd);
    throw std::runtime_error(SystemError("pipe"));
  }
  std::unique_ptr<UhidDevice> device(new UhidDevice(fd, wake[0], wake[1], description));

  auto event = std::make_unique<uhid_event>();
  *event = uhid_event{};
  event->type = UHID_CREATE2;
  // The event is a packed structure: its fields are named in full, never bound.
  const std::string tag = NextTag();
  CopyText(event->u.create2.name, sizeof event->u.create2.name, description.product.value_or(""));
  CopyText(event->u.create2.phys, sizeof event->u.create2.phys, tag);
  CopyText(event->u.create2.uniq, sizeof event->u.create2.uniq, description.serial.value_or(""));
  event->u.create2.bus = static_cast<std::uint16_t>(vbench::BusNumber(description.bus));
  event->u.create2.vendor = description.vendorId;
  event->u.create2.product = description.productId;
  event->u.create2.version = description.version;
  if (description.reportDescriptor.size() > sizeof event->u.create2.rd_data)
    throw std::runtime_error("report descriptor larger than uhid takes");
  event->u.create2.rd_size = static_cast<std::uint16_t>(description.reportDescriptor.size());
  std::copy(description.reportDescriptor.begin(), description.reportDescriptor.end(),
            event->u.create2.rd_data);
  if (!Send(fd, *event)) throw std::runtime_error(SystemError("UHID_CREATE2"));
  device->server_ = std::thread([raw = device.get()] { raw->Serve(); });

  const auto deadline = std::chrono::steady_clock::now() + NodeWait;
  while (device->nodeName_.empty()) {
    device->nodeName_ = HidrawNodeWithUeventLine("HID_PHYS=" + tag);
    if (!device->nodeName_.empty()) break;
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the kernel gave the uhid device \"" +
                               description.product.value_or("") + "\" no hidraw node");
    usleep(20'000);
  }
  return device;
}

UhidDevice::UhidDevice(int fd, int wakeRead, int wakeWrite,
                       const vbench::DeviceDescription& description)
    : fd_(fd),
      wakeRead_(wakeRead),
      wakeWrite_(wakeWrite),
      description_(description),
      sequence_(description_),
      inputAnswers_(description_) {}

UhidDevice::~UhidDevice() {
  Stop();
  close(wakeRead_);
  close(wakeWrite_);
  if (fd_ >= 0) close(fd_);  // closing destroys a device not yet removed
}

void UhidDevice::Stop() {
  if (!server_.joinable()) return;
  const char stop = 0;
  (void)!write(wakeWrite_, &stop, 1);
  server_.join();
}

void UhidDevice::Remove() {
  Stop();
  uhid_event event{};
  event.type = UHID_DESTROY;
  Send(fd_, event);
  close(fd_);
  fd_ = -1;
}

std::vector<std::vector<std::uint8_t>> UhidDevice::FeatureReports() const {
  std::lock_guard lock(mutex_);
  return featureReports_;
}

std::vector<UhidDevice::OutputReport> UhidDevice::OutputReports() const {
  std::lock_guard lock(mutex_);
  return outputReports_;
}

std::uint64_t UhidDevice::InputReportsSent() const {
  std::lock_guard lock(mutex_);
  return inputReportsSent_;
}

std::optional<std::vector<std::uint8_t>> UhidDevice::LastFeatureReport(
    std::uint8_t reportId) const {
  std::lock_guard lock(mutex_);
  for (auto report = featureReports_.rbegin(); report != featureReports_.rend(); ++report)
    if (!report->empty() && (*report)[0] == reportId) return *report;
  return std::nullopt;
}

void UhidDevice::Serve() {
  // Large (each holds a whole report): not on the thread's stack.
  auto event = std::make_unique<uhid_event>();
  auto reply = std::make_unique<uhid_event>();
  for (;;) {
    int timeout = -1;  // milliseconds until the next input report is due
    if (const auto due = sequence_.NextDue()) {
      const auto wait =
          std::chrono::ceil<std::chrono::milliseconds>(*due - vbench::SequenceClock::now());
      timeout = static_cast<int>(std::clamp<std::int64_t>(wait.count(), 0, INT_MAX));
    }
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (poll(fds, 2, timeout) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    // The kernel's events come first: an UHID_CLOSE already there stops the
    // sequence before it sends again.
    if (fds[0].revents & POLLIN) {
      if (read(fd_, event.get(), sizeof *event) <= 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return;
      }
      Answer(*event, *reply);
      continue;
    }
    if (fds[0].revents != 0) return;
    SendDueInputReports(*reply);
  }
}

void UhidDevice::SendDueInputReports(uhid_event& event) {
  while (!EventWaiting(fd_)) {
    const vbench::InputReport* report = sequence_.TakeDue(vbench::SequenceClock::now());
    if (report == nullptr) return;
    event = uhid_event{};
    event.type = UHID_INPUT2;
    event.u.input2.size = static_cast<std::uint16_t>(report->bytes.size());
    std::copy(report->bytes.begin(), report->bytes.end(), event.u.input2.data);
    if (!Send(fd_, event)) return;
    inputAnswers_.Sent(*report);
    std::lock_guard lock(mutex_);
    ++inputReportsSent_;
  }
}

void UhidDevice::Answer(const uhid_event& event, uhid_event& reply) {
  // A refusal as the transport reports it: a stalled control request, or
  // a device that has gone. The kernel turns any into EIO.
  const auto answer = description_.featureReports;
  const std::uint16_t featureRefusal = answer == vbench::FeatureAnswer::Stall  ? EPIPE
                                       : answer == vbench::FeatureAnswer::Gone ? ENODEV
                                                                               : 0;
  reply = uhid_event{};
  switch (event.type) {
    case UHID_OPEN:
      sequence_.Start(vbench::SequenceClock::now() + FirstPollDelay);
      break;
    case UHID_CLOSE:
      sequence_.Stop();
      break;
    case UHID_OUTPUT: {
      const std::uint8_t* data = &event.u.output.data[0];
      std::lock_guard lock(mutex_);
      outputReports_.push_back(
          {{data, data + std::min<std::size_t>(event.u.output.size, UHID_DATA_MAX)},
           Transfer::Output});
      break;
    }
    case UHID_SET_REPORT: {
      const std::uint8_t* data = &event.u.set_report.data[0];
      const std::vector<std::uint8_t> bytes(
          data, data + std::min<std::size_t>(event.u.set_report.size, UHID_DATA_MAX));
      std::uint16_t refusal = 0;
      if (event.u.set_report.rtype == UHID_FEATURE_REPORT) {
        refusal = featureRefusal;
        std::lock_guard lock(mutex_);
        if (refusal == 0) featureReports_.push_back(bytes);
      } else if (event.u.set_report.rtype == UHID_OUTPUT_REPORT) {
        std::lock_guard lock(mutex_);
        outputReports_.push_back({bytes, Transfer::SetReport});
      } else {
        refusal = EPIPE;  // an input report is the device's to send
      }
      reply.type = UHID_SET_REPORT_REPLY;
      reply.u.set_report_reply.id = event.u.set_report.id;
      reply.u.set_report_reply.err = refusal;
      Send(fd_, reply);
      break;
    }
    case UHID_GET_REPORT: {
      reply.type = UHID_GET_REPORT_REPLY;
      reply.u.get_report_reply.id = event.u.get_report.id;
      std::optional<std::vector<std::uint8_t>> report;
      std::uint16_t refusal = EPIPE;
      if (event.u.get_report.rtype == UHID_FEATURE_REPORT) {
        refusal = featureRefusal;
        if (refusal == 0)
          report = vbench::FeatureReportAnswer(description_, event.u.get_report.rnum,
                                               LastFeatureReport(event.u.get_report.rnum));
      } else if (event.u.get_report.rtype == UHID_INPUT_REPORT) {
        report = inputAnswers_.Answer(event.u.get_report.rnum);
      }
      if (report) {
        reply.u.get_report_reply.size = static_cast<std::uint16_t>(report->size());
        std::copy(report->begin(), report->end(), reply.u.get_report_reply.data);
      } else {
        reply.u.get_report_reply.err = refusal;
      }
      Send(fd_, reply);
      break;
    }
    default:
      break;
  }
}

}  // namespace kbench
