#include "platform/report_descriptor/report_descriptor.h"

#include <algorithm>
#include <array>

#include "platform/report_descriptor/report_descriptor_item.h"

namespace report_descriptor {
namespace {

// Item tags, by item type.
enum MainTag : std::uint8_t {
  kInput = 0x8,
  kOutput = 0x9,
  kCollection = 0xA,
  kFeature = 0xB,
  kEndCollection = 0xC,
};
enum GlobalTag : std::uint8_t {
  kUsagePage = 0x0,
  kReportSize = 0x7,
  kReportId = 0x8,
  kReportCount = 0x9,
  kPush = 0xA,
  kPop = 0xB,
};
enum LocalTag : std::uint8_t { kUsage = 0x0, kUsageMinimum = 0x1, kUsageMaximum = 0x2 };

enum ReportType { kInputReport, kOutputReport, kFeatureReport, kReportTypes };

// A report's length is a 16-bit byte count that includes the report-ID byte,
// so its data may hold at most this many bits.
constexpr std::uint64_t kMaxReportDataBits = 65535 * 8 - 8;
constexpr std::size_t kReportIds = 256;  // 0 stands for "no report ID"
constexpr std::uint16_t kMaxCollections = 0xFFFF;

// The part of the global state that the capabilities depend on; Push saves
// it and Pop restores it whole.
struct Globals {
  std::uint32_t UsagePage = 0;
  std::uint8_t ReportId = 0;
  std::uint32_t ReportSize = 0;
  std::uint32_t ReportCount = 0;
};

// Locals live until the next main item. Only the first usage matters: it is
// the usage of a collection that follows. As in the kernel's parser (which
// follows Windows), a 1- or 2-byte usage takes the usage page in force where
// it is declared; at the main item, the last usage page completes only the
// usages declared since the last page change.
struct Locals {
  bool HasUsage = false;
  bool ExtendedUsage = false;  // a 4-byte usage carries its own usage page
  std::uint32_t Usage = 0;
  std::uint32_t UsagePage = 0;  // in force where the first usage was declared
  bool HasShortUsage = false;
  std::uint32_t LastShortUsagePage = 0;  // in force at the last 1- or 2-byte usage
  std::uint32_t UsageMinimum = 0;
};

// The usage page and the pages saved by Push, as they stood where the
// current locals began: enough to walk those locals again.
struct PagesAtLocals {
  std::size_t Offset = 0;
  std::uint32_t UsagePage = 0;
  std::array<std::uint32_t, kReportDescriptorMaxPushDepth> Pushed{};
  int PushedCount = 0;
};

class Parser {
 public:
  explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  ReportDescriptorParse Run() {
    std::size_t offset = 0;
    Item item;
    while (offset < bytes_.size()) {
      if (!FetchItem(bytes_, offset, item))
        return Fail(ReportDescriptorError::TruncatedItem, offset);
      ReportDescriptorError error = ReportDescriptorError::None;
      switch (item.Type) {
        case ItemType::Main:
          error = OnMain(item, offset);
          locals_ = Locals{};
          if (collections_ == 0) KeepPagesAtLocals(offset + item.Length);
          break;
        case ItemType::Global:
          error = OnGlobal(item);
          break;
        case ItemType::Local:
          OnLocal(item);
          break;
        case ItemType::Reserved:  // reserved short item types carry nothing we use
        case ItemType::Long:      // and nothing in the HID class defines a long item
          break;
      }
      if (error != ReportDescriptorError::None) return Fail(error, offset);
      offset += item.Length;
    }
    if (depth_ != 0) return Fail(ReportDescriptorError::UnbalancedCollection, bytes_.size());
    if (collections_ == 0) return Fail(ReportDescriptorError::NoCollection, bytes_.size());

    ReportDescriptorParse parse;
    parse.Summary = summary_;
    parse.Summary.NumberLinkCollectionNodes = collections_;
    parse.Summary.InputReportByteLength = ByteLength(kInputReport);
    parse.Summary.OutputReportByteLength = ByteLength(kOutputReport);
    parse.Summary.FeatureReportByteLength = ByteLength(kFeatureReport);
    return parse;
  }

 private:
  ReportDescriptorError OnMain(const Item& item, std::size_t offset) {
    switch (item.Tag) {
      case kInput:
        return AddField(kInputReport);
      case kOutput:
        return AddField(kOutputReport);
      case kFeature:
        return AddField(kFeatureReport);
      case kCollection:
        return OpenCollection(offset);
      case kEndCollection:
        if (depth_ == 0) return ReportDescriptorError::EndCollectionWithoutCollection;
        --depth_;
        return ReportDescriptorError::None;
      default:  // reserved main tags describe no data
        return ReportDescriptorError::None;
    }
  }

  ReportDescriptorError OnGlobal(const Item& item) {
    switch (item.Tag) {
      case kUsagePage:
        globals_.UsagePage = item.Data;
        break;
      case kReportSize:
        globals_.ReportSize = item.Data;
        break;
      case kReportCount:
        globals_.ReportCount = item.Data;
        break;
      case kReportId:
        if (item.Data == 0) return ReportDescriptorError::InvalidReportId;
        if (item.Data >= kReportIds) return ReportDescriptorError::TooManyReportIds;
        globals_.ReportId = static_cast<std::uint8_t>(item.Data);
        break;
      case kPush:
        if (pushed_ == kReportDescriptorMaxPushDepth) {
          return ReportDescriptorError::PushStackOverflow;
        }
        pushStack_[pushed_++] = globals_;
        break;
      case kPop:
        if (pushed_ == 0) return ReportDescriptorError::PopWithoutPush;
        globals_ = pushStack_[--pushed_];
        break;
      default:  // logical/physical ranges and units do not change lengths
        break;
    }
    return ReportDescriptorError::None;
  }

  void OnLocal(const Item& item) {
    switch (item.Tag) {
      case kUsage:
        AddUsage(item.Data, item.DataSize);
        break;
      case kUsageMinimum:
        locals_.UsageMinimum = item.Data;
        break;
      case kUsageMaximum:
        // A range adds its usages, the minimum first, each the size of the
        // Maximum item; an empty range adds none.
        if (locals_.UsageMinimum <= item.Data) AddUsage(locals_.UsageMinimum, item.DataSize);
        break;
      default:  // designators, strings and delimiters name no collection
        break;
    }
  }

  void AddUsage(std::uint32_t usage, std::uint8_t dataSize) {
    const bool extended = dataSize == 4;
    if (!extended) {
      locals_.HasShortUsage = true;
      locals_.LastShortUsagePage = globals_.UsagePage;
    }
    if (locals_.HasUsage) return;
    locals_.HasUsage = true;
    locals_.ExtendedUsage = extended;
    locals_.Usage = usage;
    locals_.UsagePage = globals_.UsagePage;
  }

  void KeepPagesAtLocals(std::size_t offset) {
    pagesAtLocals_.Offset = offset;
    pagesAtLocals_.UsagePage = globals_.UsagePage;
    pagesAtLocals_.PushedCount = pushed_;
    for (int i = 0; i < pushed_; ++i) pagesAtLocals_.Pushed[i] = pushStack_[i].UsagePage;
  }

  // Whether a 1- or 2-byte usage of the current locals, which end at `end`,
  // was declared under `page`. Walks those items again; only the first
  // collection asks, so the parse stays linear.
  bool ShortUsageDeclaredUnder(std::uint32_t page, std::size_t end) const {
    std::uint32_t current = pagesAtLocals_.UsagePage;
    auto pushed = pagesAtLocals_.Pushed;
    int pushedCount = pagesAtLocals_.PushedCount;
    std::uint32_t minimum = 0;
    Item item;
    // Every item here was fetched and checked on the first walk.
    for (std::size_t offset = pagesAtLocals_.Offset; offset < end; offset += item.Length) {
      FetchItem(bytes_, offset, item);
      if (item.Type == ItemType::Global) {
        if (item.Tag == kUsagePage) current = item.Data;
        if (item.Tag == kPush) pushed[pushedCount++] = current;
        if (item.Tag == kPop) current = pushed[--pushedCount];
      } else if (item.Type == ItemType::Local) {
        if (item.Tag == kUsageMinimum) minimum = item.Data;
        const bool adds = item.Tag == kUsage || (item.Tag == kUsageMaximum && minimum <= item.Data);
        if (adds && item.DataSize != 4 && current == page) return true;
      }
    }
    return false;
  }

  // The first usage, completed with its page as the kernel's parser does at
  // the main item: a 1- or 2-byte usage keeps the page it was declared under
  // when some such usage was declared under the last page; else the last page
  // applies to it too.
  void NameFirstCollection(std::size_t offset) {
    if (!locals_.HasUsage) return;  // no usage: 0:0, whatever the page
    summary_.Usage = static_cast<std::uint16_t>(locals_.Usage);
    if (locals_.ExtendedUsage) {
      summary_.UsagePage = static_cast<std::uint16_t>(locals_.Usage >> 16);
      return;
    }
    const std::uint32_t last = globals_.UsagePage;
    const bool keepsItsPage = locals_.UsagePage == last || locals_.LastShortUsagePage == last ||
                              ShortUsageDeclaredUnder(last, offset);
    summary_.UsagePage = static_cast<std::uint16_t>(keepsItsPage ? locals_.UsagePage : last);
  }

  // Every field counts, constant padding included: the bytes are on the
  // wire whether or not they mean anything.
  ReportDescriptorError AddField(ReportType type) {
    // Both factors are below 2^32, so the product cannot wrap in 64 bits.
    const std::uint64_t bits = std::uint64_t{globals_.ReportSize} * globals_.ReportCount;
    std::uint32_t& total = bits_[type][globals_.ReportId];
    if (bits > kMaxReportDataBits - total) return ReportDescriptorError::ReportTooLong;
    total += static_cast<std::uint32_t>(bits);
    maxBits_[type] = std::max(maxBits_[type], total);
    present_[type] = true;
    return ReportDescriptorError::None;
  }

  ReportDescriptorError OpenCollection(std::size_t offset) {
    if (depth_ == kReportDescriptorMaxCollectionDepth) {
      return ReportDescriptorError::CollectionTooDeep;
    }
    if (collections_ == kMaxCollections) return ReportDescriptorError::TooManyCollections;
    if (depth_ == 0 && collections_ == 0) NameFirstCollection(offset);
    ++depth_;
    ++collections_;
    return ReportDescriptorError::None;
  }

  // The report-ID byte is counted even when the device uses no report IDs.
  std::uint16_t ByteLength(ReportType type) const {
    if (!present_[type]) return 0;
    return static_cast<std::uint16_t>((8 + maxBits_[type] + 7) / 8);
  }

  static ReportDescriptorParse Fail(ReportDescriptorError error, std::size_t offset) {
    ReportDescriptorParse parse;
    parse.Error = error;
    parse.ErrorOffset = offset;
    return parse;
  }

  std::span<const std::uint8_t> bytes_;
  Globals globals_;
  Locals locals_;
  PagesAtLocals pagesAtLocals_;
  std::array<Globals, kReportDescriptorMaxPushDepth> pushStack_{};
  int pushed_ = 0;
  int depth_ = 0;
  std::uint16_t collections_ = 0;
  ReportDescriptorSummary summary_;
  // Data bits per report type and report ID, bounded by kMaxReportDataBits.
  std::uint32_t bits_[kReportTypes][kReportIds] = {};
  std::uint32_t maxBits_[kReportTypes] = {};
  bool present_[kReportTypes] = {};
};

}  // namespace
}  // namespace report_descriptor

ReportDescriptorParse ParseReportDescriptor(std::span<const std::uint8_t> descriptor) {
  return report_descriptor::Parser(descriptor).Run();
}
