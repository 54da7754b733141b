#include "platform/report_descriptor/report_descriptor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/report_descriptor/report_descriptor_item.h"

namespace report_descriptor {
namespace {

constexpr std::uint8_t DataSizes[4] = {0, 1, 2, 4};
constexpr std::uint32_t DataMasks[4] = {0, 0xFF, 0xFFFF, 0xFFFFFFFF};
constexpr std::uint8_t LongItemPrefix = 0xFE;

// Item types, as they stand in bits 2-3 of an item's prefix.
enum ItemTypeBits : std::uint8_t { kMainType = 0, kGlobalType = 1, kLocalType = 2 };

enum ReportType { kInputReport, kOutputReport, kFeatureReport, kReportTypes };

// What an item does to what we compute. Other globals (ranges, units) and
// locals (designators, strings, delimiters) change nothing, nor do items of
// the reserved type; reserved main tags describe no data but end the locals.
enum class Action : std::uint8_t {
  Ignore,
  OtherMainItem,
  SetUsagePage,
  SetReportSize,
  SetReportCount,
  SetReportId,
  Push,
  Pop,
  AddUsage,
  SetUsageMinimum,
  AddUsageRange,
  AddInput,
  AddOutput,
  AddFeature,
  OpenCollection,
  CloseCollection,
  SkipLongItem,
};

constexpr Action MainAction(int tag) {
  switch (tag) {
    case kInput:
      return Action::AddInput;
    case kOutput:
      return Action::AddOutput;
    case kFeature:
      return Action::AddFeature;
    case kCollection:
      return Action::OpenCollection;
    case kEndCollection:
      return Action::CloseCollection;
    default:
      return Action::OtherMainItem;
  }
}

constexpr Action GlobalAction(int tag) {
  switch (tag) {
    case kUsagePage:
      return Action::SetUsagePage;
    case kReportSize:
      return Action::SetReportSize;
    case kReportCount:
      return Action::SetReportCount;
    case kReportId:
      return Action::SetReportId;
    case kPush:
      return Action::Push;
    case kPop:
      return Action::Pop;
    default:
      return Action::Ignore;
  }
}

constexpr Action LocalAction(int tag) {
  switch (tag) {
    case kUsage:
      return Action::AddUsage;
    case kUsageMinimum:
      return Action::SetUsageMinimum;
    case kUsageMaximum:
      return Action::AddUsageRange;
    default:
      return Action::Ignore;
  }
}

// The action of every prefix byte, from its type and tag bits at once, so
// that an item costs one table load and one jump whatever it is.
constexpr std::array<Action, 256> MakeActions() {
  std::array<Action, 256> actions{};
  for (int prefix = 0; prefix < 256; ++prefix) {
    const int tag = prefix >> 4;
    switch ((prefix >> 2) & 0x03) {
      case kMainType:
        actions[prefix] = MainAction(tag);
        break;
      case kGlobalType:
        actions[prefix] = GlobalAction(tag);
        break;
      case kLocalType:
        actions[prefix] = LocalAction(tag);
        break;
      default:
        actions[prefix] = Action::Ignore;
        break;
    }
  }
  actions[LongItemPrefix] = Action::SkipLongItem;
  return actions;
}
constexpr std::array<Action, 256> ActionsByPrefix = MakeActions();

// A report's length is a 16-bit byte count that includes the report-ID byte,
// so its data may hold at most this many bits.
constexpr std::uint64_t MaxReportDataBits = 65535 * 8 - 8;
constexpr std::size_t ReportIds = 256;  // 0 stands for "no report ID"
constexpr std::uint16_t MaxCollections = 0xFFFF;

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
  std::array<std::uint32_t, ReportDescriptorMaxPushDepth> Pushed{};
  int PushedCount = 0;
};

// The globals that Push saved, one array per field: saved and restored
// field by field, never as one block that the fields were just written to.
struct PushStack {
  std::array<std::uint32_t, ReportDescriptorMaxPushDepth> UsagePage{};
  std::array<std::uint8_t, ReportDescriptorMaxPushDepth> ReportId{};
  std::array<std::uint32_t, ReportDescriptorMaxPushDepth> ReportSize{};
  std::array<std::uint32_t, ReportDescriptorMaxPushDepth> ReportCount{};
};

// Each top-level collection's own reports, kept beside the whole
// descriptor's while one is open. A tally belongs to the collection whose
// number it carries, so starting the next one clears nothing.
struct TopLevelTally {
  std::vector<TopLevelCollectionSummary>* Out = nullptr;
  std::uint32_t Number = 0;  // of the open top-level collection, from 1
  std::uint32_t Bits[kReportTypes][ReportIds] = {};
  std::uint32_t BitsOf[kReportTypes][ReportIds] = {};  // the number Bits belongs to
  std::uint32_t MaxBits[kReportTypes] = {};
  bool Present[kReportTypes] = {};
  std::uint16_t CollectionsBefore = 0;
};
struct NoTally {};

// With PerTopLevel, the parse also measures each top-level collection with
// the state in force where it opens; without, it costs nothing more.
template <bool PerTopLevel>
class Parser {
 public:
  explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  Parser(std::span<const std::uint8_t> bytes, std::vector<TopLevelCollectionSummary>& out)
      : bytes_(bytes) {
    tally_.Out = &out;
  }

  // The items are cut here rather than with FetchItem: this loop is the
  // parser's whole cost, and a short item's header says all it needs.
  ReportDescriptorParse Run() {
    const std::uint8_t* const bytes = bytes_.data();
    const std::uint8_t* const end = bytes + bytes_.size();
    const std::uint8_t* p = bytes;
    // While five bytes are left every short item fits: its data is read
    // whole and masked to its size, with no check and no branch on the size.
    // The loop steps by pointer, so that the next prefix's address is one
    // addition away from this one's.
    if (bytes_.size() >= 5) {
      const std::uint8_t* const lastFive = end - 5;
      while (p <= lastFive) {
        const std::uint8_t prefix = p[0];
        const Action action = ActionsByPrefix[prefix];
        std::uint32_t data;
        std::memcpy(&data, p + 1, sizeof data);
        if constexpr (std::endian::native == std::endian::big) data = __builtin_bswap32(data);
        data &= DataMasks[prefix & 0x03];
        const std::uint8_t dataSize = DataSizes[prefix & 0x03];
        const std::uint8_t* next = p + 1 + dataSize;
        const ReportDescriptorError error =
            Apply(action, data, dataSize, p, static_cast<std::size_t>(end - p), next);
        if (error != ReportDescriptorError::None) return Fail(error, Offset(p));
        p = next;
      }
    }
    // The last few bytes, each item checked against the end.
    while (p < end) {
      const std::size_t left = static_cast<std::size_t>(end - p);
      const std::uint8_t prefix = p[0];
      const Action action = ActionsByPrefix[prefix];
      const std::uint8_t dataSize = DataSizes[prefix & 0x03];
      std::uint32_t data = 0;
      if (action != Action::SkipLongItem) {
        if (left - 1 < dataSize) return Fail(ReportDescriptorError::TruncatedItem, Offset(p));
        for (std::uint8_t i = 0; i < dataSize; ++i) data |= std::uint32_t{p[1 + i]} << (8 * i);
      }
      const std::uint8_t* next = p + 1 + dataSize;
      const ReportDescriptorError error = Apply(action, data, dataSize, p, left, next);
      if (error != ReportDescriptorError::None) return Fail(error, Offset(p));
      p = next;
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
  // One item, which starts at `p` with `left` bytes from there to the end;
  // `next` is where the next item starts, as far as the prefix tells.
  [[gnu::always_inline]] ReportDescriptorError Apply(Action action, std::uint32_t data,
                                                     std::uint8_t dataSize, const std::uint8_t* p,
                                                     std::size_t left, const std::uint8_t*& next) {
    if (action > Action::SkipLongItem) __builtin_unreachable();  // spares the jump a range check
    switch (action) {
      case Action::Ignore:
        break;
      case Action::OtherMainItem:
        EndMainItem(next);
        break;
      case Action::SetUsagePage:
        globals_.UsagePage = data;
        break;
      case Action::SetReportSize:
        globals_.ReportSize = data;
        break;
      case Action::SetReportCount:
        globals_.ReportCount = data;
        break;
      case Action::SetReportId:
        if (data == 0) return ReportDescriptorError::InvalidReportId;
        if (data >= ReportIds) return ReportDescriptorError::TooManyReportIds;
        globals_.ReportId = static_cast<std::uint8_t>(data);
        break;
      case Action::Push:
        if (pushed_ == ReportDescriptorMaxPushDepth)
          return ReportDescriptorError::PushStackOverflow;
        pushStack_.UsagePage[pushed_] = globals_.UsagePage;
        pushStack_.ReportId[pushed_] = globals_.ReportId;
        pushStack_.ReportSize[pushed_] = globals_.ReportSize;
        pushStack_.ReportCount[pushed_] = globals_.ReportCount;
        ++pushed_;
        break;
      case Action::Pop:
        if (pushed_ == 0) return ReportDescriptorError::PopWithoutPush;
        --pushed_;
        globals_.UsagePage = pushStack_.UsagePage[pushed_];
        globals_.ReportId = pushStack_.ReportId[pushed_];
        globals_.ReportSize = pushStack_.ReportSize[pushed_];
        globals_.ReportCount = pushStack_.ReportCount[pushed_];
        break;
      case Action::AddUsage:
        AddUsage(data, dataSize);
        break;
      case Action::SetUsageMinimum:
        locals_.UsageMinimum = data;
        break;
      case Action::AddUsageRange:
        // A range adds its usages, the minimum first, each the size of the
        // Maximum item; an empty range adds none.
        if (locals_.UsageMinimum <= data) AddUsage(locals_.UsageMinimum, dataSize);
        break;
      case Action::AddInput:
        return AddField(kInputReport, next);
      case Action::AddOutput:
        return AddField(kOutputReport, next);
      case Action::AddFeature:
        return AddField(kFeatureReport, next);
      case Action::OpenCollection:
        return OpenCollection(Offset(p), next);
      case Action::CloseCollection:
        if (depth_ == 0) return ReportDescriptorError::EndCollectionWithoutCollection;
        --depth_;
        if constexpr (PerTopLevel) {
          if (depth_ == 0) CloseTopLevelCollection();
        }
        EndMainItem(next);
        break;
      case Action::SkipLongItem:
        // FE, data size, tag, then data that nothing we compute depends on,
        // and that nothing in the HID class defines. Its prefix's size bits
        // count the size and tag bytes, so `next` is just past those.
        if (left < 3 || left - 3 < p[1]) return ReportDescriptorError::TruncatedItem;
        next += p[1];
        break;
    }
    return ReportDescriptorError::None;
  }

  std::size_t Offset(const std::uint8_t* at) const {
    return static_cast<std::size_t>(at - bytes_.data());
  }

  // Locals live until the next main item, which starts at `next`. The pages
  // where they begin are kept while a collection that gets named may follow.
  void EndMainItem(const std::uint8_t* next) {
    locals_ = Locals{};
    if (collections_ == 0 || (PerTopLevel && depth_ == 0)) KeepPagesAtLocals(Offset(next));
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
    for (int i = 0; i < pushed_; ++i) pagesAtLocals_.Pushed[i] = pushStack_.UsagePage[i];
  }

  // Whether a 1- or 2-byte usage of the current locals, which end at `end`,
  // was declared under `page`. Walks those items again; only top-level
  // collections ask, and each walks its own locals, so the parse stays linear.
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
  void NameCollection(std::size_t offset, ReportDescriptorSummary& named) const {
    if (!locals_.HasUsage) return;  // no usage: 0:0, whatever the page
    named.Usage = static_cast<std::uint16_t>(locals_.Usage);
    if (locals_.ExtendedUsage) {
      named.UsagePage = static_cast<std::uint16_t>(locals_.Usage >> 16);
      return;
    }
    const std::uint32_t last = globals_.UsagePage;
    const bool keepsItsPage = locals_.UsagePage == last || locals_.LastShortUsagePage == last ||
                              ShortUsageDeclaredUnder(last, offset);
    named.UsagePage = static_cast<std::uint16_t>(keepsItsPage ? locals_.UsagePage : last);
  }

  // Every field counts, constant padding included: the bytes are on the
  // wire whether or not they mean anything.
  ReportDescriptorError AddField(ReportType type, const std::uint8_t* next) {
    // Both factors are below 2^32, so the product cannot wrap in 64 bits.
    const std::uint64_t bits = std::uint64_t{globals_.ReportSize} * globals_.ReportCount;
    std::uint32_t& total = bits_[type][globals_.ReportId];
    if (bits > MaxReportDataBits - total) return ReportDescriptorError::ReportTooLong;
    total += static_cast<std::uint32_t>(bits);
    maxBits_[type] = std::max(maxBits_[type], total);
    present_[type] = true;
    if constexpr (PerTopLevel) {
      if (depth_ > 0) TallyField(type, static_cast<std::uint32_t>(bits));
    }
    EndMainItem(next);
    return ReportDescriptorError::None;
  }

  ReportDescriptorError OpenCollection(std::size_t offset, const std::uint8_t* next) {
    if (depth_ == ReportDescriptorMaxCollectionDepth) {
      return ReportDescriptorError::CollectionTooDeep;
    }
    if (collections_ == MaxCollections) return ReportDescriptorError::TooManyCollections;
    if (depth_ == 0 && collections_ == 0) NameCollection(offset, summary_);
    if constexpr (PerTopLevel) {
      if (depth_ == 0) OpenTopLevelCollection(offset);
    }
    ++depth_;
    ++collections_;
    EndMainItem(next);
    return ReportDescriptorError::None;
  }

  void OpenTopLevelCollection(std::size_t offset) {
    TopLevelCollectionSummary opened;
    opened.Offset = offset;
    NameCollection(offset, opened.Summary);
    tally_.Out->push_back(opened);
    ++tally_.Number;
    std::fill(std::begin(tally_.MaxBits), std::end(tally_.MaxBits), 0);
    std::fill(std::begin(tally_.Present), std::end(tally_.Present), false);
    tally_.CollectionsBefore = collections_;
  }

  // The same sum as the whole descriptor's, over this collection's fields.
  void TallyField(ReportType type, std::uint32_t bits) {
    const std::uint8_t id = globals_.ReportId;
    if (tally_.BitsOf[type][id] != tally_.Number) {
      tally_.BitsOf[type][id] = tally_.Number;
      tally_.Bits[type][id] = 0;
    }
    tally_.Bits[type][id] += bits;
    tally_.MaxBits[type] = std::max(tally_.MaxBits[type], tally_.Bits[type][id]);
    tally_.Present[type] = true;
  }

  void CloseTopLevelCollection() {
    TopLevelCollectionSummary& closed = tally_.Out->back();
    closed.Closed = true;
    closed.Summary.NumberLinkCollectionNodes =
        static_cast<std::uint16_t>(collections_ - tally_.CollectionsBefore);
    closed.Summary.InputReportByteLength =
        ByteLength(tally_.Present[kInputReport], tally_.MaxBits[kInputReport]);
    closed.Summary.OutputReportByteLength =
        ByteLength(tally_.Present[kOutputReport], tally_.MaxBits[kOutputReport]);
    closed.Summary.FeatureReportByteLength =
        ByteLength(tally_.Present[kFeatureReport], tally_.MaxBits[kFeatureReport]);
  }

  std::uint16_t ByteLength(ReportType type) const {
    return ByteLength(present_[type], maxBits_[type]);
  }

  // The report-ID byte is counted even when the device uses no report IDs.
  static std::uint16_t ByteLength(bool present, std::uint32_t maxBits) {
    if (!present) return 0;
    return static_cast<std::uint16_t>((8 + maxBits + 7) / 8);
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
  PushStack pushStack_;
  int pushed_ = 0;
  int depth_ = 0;
  std::uint16_t collections_ = 0;
  ReportDescriptorSummary summary_;
  // Data bits per report type and report ID, bounded by MaxReportDataBits.
  std::uint32_t bits_[kReportTypes][ReportIds] = {};
  std::uint32_t maxBits_[kReportTypes] = {};
  bool present_[kReportTypes] = {};
  [[no_unique_address]] std::conditional_t<PerTopLevel, TopLevelTally, NoTally> tally_;
};

}  // namespace
}  // namespace report_descriptor

ReportDescriptorParse ParseReportDescriptor(std::span<const std::uint8_t> descriptor) {
  return report_descriptor::Parser<false>(descriptor).Run();
}

ReportDescriptorParse ParseTopLevelCollections(
    std::span<const std::uint8_t> descriptor, std::vector<TopLevelCollectionSummary>& collections) {
  collections.clear();
  // The tally's tables are too big for the stack of every caller.
  auto parser = std::make_unique<report_descriptor::Parser<true>>(descriptor, collections);
  return parser->Run();
}
