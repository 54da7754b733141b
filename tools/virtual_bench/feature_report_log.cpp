/*
 * Turns each report into a line of text at the end of a temporary file, and parses those lines
 * back on request. Record writes at size_ and advances it only once the whole line is in, so Read
 * and Reports, which stop at size_, do not see a partial line. Reads and writes pass their own
 * offsets, so the descriptor's file position plays no part. Last answers from the map, which
 * Record updates after the write has succeeded.
 */
#include "tools/virtual_bench/feature_report_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace vbench {

namespace {

// An empty TMPDIR counts as unset.
std::string TemporaryDirectory() {
  const char* const directory = std::getenv("TMPDIR");
  return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

// A file without a name: gone with the bench, whatever way the bench ends.
int UnnamedTemporaryFile() {
  const std::string directory = TemporaryDirectory();
  int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without O_TMPFILE: a named file, unlinked at once.
  std::string pattern = directory + "/hidbench-feature-reports-XXXXXX";
  // mkostemp replaces the X's in pattern in place, so unlink gets the real name; the open
  // descriptor keeps the file usable after that.
  fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) unlink(pattern.c_str());
  return fd;
}

// What sets an output report's line apart; a feature report's line has none.
constexpr std::string_view OutputTag = " output";

// Takes lower case only, which is what Record's digit table produces.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

FeatureReportLog::FeatureReportLog() : file_(UnnamedTemporaryFile()) {
  if (file_ < 0) {
    throw std::runtime_error("cannot make a temporary file for the feature-report log in " +
                             TemporaryDirectory() + ": " + std::strerror(errno));
  }
}

FeatureReportLog::~FeatureReportLog() {
  close(file_);
}

int FeatureReportLog::Record(int device, const std::string& nodeName,
                             std::span<const std::uint8_t> bytes, ReportKind kind) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string line = nodeName;
  line.reserve(nodeName.size() + OutputTag.size() + 3 * bytes.size() + 1);
  if (kind == ReportKind::Output) line += OutputTag;
  for (std::uint8_t byte : bytes) {
    line += ' ';
    // High half first: 0x5a becomes " 5a", the three characters a byte that Reports steps by.
    line += hex[byte >> 4];
    line += hex[byte & 0xF];
  }
  line += '\n';
  // pwrite may take only part of the line; the loop goes on from there.
  for (std::size_t written = 0; written < line.size();) {
    const ssize_t count = pwrite(file_, line.data() + written, line.size() - written,
                                 static_cast<off_t>(size_ + written));
    if (count < 0 && errno == EINTR) continue;
    // A line cut short is written over by the next one.
    if (count < 0) return errno;
    written += static_cast<std::size_t>(count);
  }
  size_ += line.size();
  // An empty report has no ID byte to file it under, so it is logged but not remembered.
  if (kind == ReportKind::Feature && !bytes.empty())
    last_[{device, bytes[0]}].assign(bytes.begin(), bytes.end());
  return 0;
}

std::optional<std::vector<std::uint8_t>> FeatureReportLog::Last(int device,
                                                                std::uint8_t reportId) const {
  const auto found = last_.find({device, reportId});
  if (found == last_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> FeatureReportLog::Read(std::uint64_t offset, std::size_t length) const {
  if (offset >= size_) return std::string();
  // With size_ 100, offset 90 and length 50 this makes room for 10 bytes; the subtraction cannot
  // wrap, as offset is below size_ here.
  std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset)), '\0');
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t count =
        pread(file_, text.data() + done, text.size() - done, static_cast<off_t>(offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    // The file ended before size_: return what was there, without the zero padding.
    if (count == 0) {
      text.resize(done);
      break;
    }
    done += static_cast<std::size_t>(count);
  }
  return text;
}

std::vector<FeatureReportLog::Report> FeatureReportLog::Reports(ReportKind kind) const {
  std::vector<Report> reports;
  const auto text = Read(0, static_cast<std::size_t>(size_));
  // A failed read gives the same empty list as an empty log.
  if (!text) return reports;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const std::size_t space = line.find(' ');
    Report report{std::string(line.substr(0, space)), {}};
    line.remove_prefix(space == std::string_view::npos ? line.size() : space);
    // No data byte can pass for the tag, as 'o' is not a hex digit.
    const bool output = line.starts_with(OutputTag);
    if (output) line.remove_prefix(OutputTag.size());
    if (output != (kind == ReportKind::Output)) continue;
    // " xx" per byte, as Record writes it.
    for (; line.size() >= 3; line.remove_prefix(3))
      report.second.push_back(
          static_cast<std::uint8_t>(HexDigit(line[1]) << 4 | HexDigit(line[2])));
    reports.push_back(std::move(report));
  }
  return reports;
}

}  // namespace vbench
