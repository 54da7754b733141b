#include "platform/report_descriptor/report_fields.h"

#include <array>
#include <memory>

#include "platform/report_descriptor/report_descriptor_item.h"

namespace report_descriptor {
namespace {

// A signed item value as its size gives it.
std::int64_t Signed(std::uint32_t data, std::uint8_t size) {
  switch (size) {
    case 1:
      return static_cast<std::int8_t>(data);
    case 2:
      return static_cast<std::int16_t>(data);
    case 4:
      return static_cast<std::int32_t>(data);
    default:
      return 0;
  }
}

struct ExtentItem {
  std::uint32_t Data = 0;
  std::uint8_t Size = 0;
};

// A minimum read as signed; the maximum signed too when the minimum is
// negative, else unsigned, so that 15 00 26 FF 00 and 15 00 25 FF both mean
// 0 to 255 and 15 81 25 7F means -127 to 127, as the kernel reads them.
void Extent(const ExtentItem& minimum, const ExtentItem& maximum, std::int64_t& low,
            std::int64_t& high) {
  low = Signed(minimum.Data, minimum.Size);
  high = low < 0 ? Signed(maximum.Data, maximum.Size) : std::int64_t{maximum.Data};
}

struct Globals {
  std::uint16_t UsagePage = 0;
  ExtentItem LogicalMinimum, LogicalMaximum, PhysicalMinimum, PhysicalMaximum;
  std::uint32_t Unit = 0;
  std::uint32_t UnitExponent = 0;
  std::uint32_t ReportSize = 0;
  std::uint8_t ReportId = 0;
  std::uint32_t ReportCount = 0;
};

class FieldWalk {
 public:
  FieldWalk(std::span<const std::uint8_t> bytes, ReportLayout& layout)
      : bytes_(bytes), layout_(layout) {}

  // Walks a descriptor the checked parse accepted; every bound is checked
  // again all the same, so a disagreement can only lose fields.
  void Run() {
    Item item;
    for (std::size_t offset = 0; offset < bytes_.size(); offset += item.Length) {
      if (!FetchItem(bytes_, offset, item)) return;
      switch (item.Type) {
        case ItemType::Main:
          Main(item);
          break;
        case ItemType::Global:
          Global(item);
          break;
        case ItemType::Local:
          Local(item);
          break;
        default:
          break;
      }
    }
  }

 private:
  void Main(const Item& item) {
    PageUsagesAtMainItem();
    switch (item.Tag) {
      case kInput:
        AddField(ReportKind::Input, item.Data);
        break;
      case kOutput:
        AddField(ReportKind::Output, item.Data);
        break;
      case kFeature:
        AddField(ReportKind::Feature, item.Data);
        break;
      case kCollection:
        OpenCollection(item.Data);
        break;
      case kEndCollection:
        if (depth_ > 0) --depth_;
        break;
      default:
        break;
    }
    usages_.clear();
    extended_.clear();
    hasMinimum_ = false;
  }

  // A usage names its page when the main item comes, not where it is
  // declared (HID 1.11 6.2.2.8, as Windows reads it and the kernel since it
  // moved the concatenation to the main item): `05 08 19 00 2A FF 00 05 07
  // ... 81 00` is a keyboard's keys. As the kernel does, the last Usage Page
  // goes to the usages before it back to the first that already has that
  // page, which keeps it and so do those before it (`05 01 09 30 05 09 09
  // 01`: X and Button 1); a usage that names its page (4 bytes) keeps it.
  void PageUsagesAtMainItem() {
    for (std::size_t i = usages_.size(); i-- > 0;) {
      if (extended_[i]) continue;
      if (usages_[i].Page == globals_.UsagePage) break;
      usages_[i].Page = globals_.UsagePage;
    }
  }

  void Global(const Item& item) {
    switch (item.Tag) {
      case kUsagePage:
        globals_.UsagePage = static_cast<std::uint16_t>(item.Data);
        break;
      case kLogicalMinimum:
        globals_.LogicalMinimum = {item.Data, item.DataSize};
        break;
      case kLogicalMaximum:
        globals_.LogicalMaximum = {item.Data, item.DataSize};
        break;
      case kPhysicalMinimum:
        globals_.PhysicalMinimum = {item.Data, item.DataSize};
        break;
      case kPhysicalMaximum:
        globals_.PhysicalMaximum = {item.Data, item.DataSize};
        break;
      case kUnitExponent:
        globals_.UnitExponent = item.Data;
        break;
      case kUnit:
        globals_.Unit = item.Data;
        break;
      case kReportSize:
        globals_.ReportSize = item.Data;
        break;
      case kReportId:
        globals_.ReportId = static_cast<std::uint8_t>(item.Data);
        break;
      case kReportCount:
        globals_.ReportCount = item.Data;
        break;
      case kPush:
        if (pushed_ < pushStack_.size()) pushStack_[pushed_++] = globals_;
        break;
      case kPop:
        if (pushed_ > 0) globals_ = pushStack_[--pushed_];
        break;
      default:
        break;
    }
  }

  void Local(const Item& item) {
    switch (item.Tag) {
      case kUsage: {
        const auto [page, usage] = UsageOf(item);
        AddUsage({page, usage, usage, false}, item.DataSize == 4);
        break;
      }
      case kUsageMinimum:
        hasMinimum_ = true;
        minimum_ = UsageOf(item);
        minimumExtended_ = item.DataSize == 4;
        break;
      case kUsageMaximum: {
        if (!hasMinimum_) break;
        hasMinimum_ = false;
        const std::uint16_t maximum = static_cast<std::uint16_t>(item.Data);
        if (minimum_.second <= maximum)
          AddUsage({minimum_.first, minimum_.second, maximum, true}, minimumExtended_);
        break;
      }
      default:
        break;
    }
  }

  std::pair<std::uint16_t, std::uint16_t> UsageOf(const Item& item) const {
    const auto usage = static_cast<std::uint16_t>(item.Data);
    if (item.DataSize == 4) return {static_cast<std::uint16_t>(item.Data >> 16), usage};
    return {globals_.UsagePage, usage};
  }

  void AddUsage(const FieldUsage& usage, bool extended) {
    if (usages_.size() >= MaxUsagesPerField) return;
    usages_.push_back(usage);
    extended_.push_back(extended);
  }

  std::uint16_t CurrentCollection() const { return depth_ > 0 ? collectionStack_[depth_ - 1] : 0; }

  void OpenCollection(std::uint32_t data) {
    if (layout_.Collections.size() >= 0xFFFF || depth_ >= collectionStack_.size()) return;
    const auto number = static_cast<std::uint16_t>(layout_.Collections.size());
    LinkCollection node;
    if (!usages_.empty()) {
      node.UsagePage = usages_.front().Page;
      node.Usage = usages_.front().Minimum;
    }
    node.Parent = depth_ > 0 ? CurrentCollection() : number;
    node.Type = static_cast<std::uint8_t>(data);
    layout_.Collections.push_back(node);
    collectionStack_[depth_++] = number;
  }

  void AddField(ReportKind kind, std::uint32_t flags) {
    ReportField field;
    field.Kind = kind;
    field.ReportId = globals_.ReportId;
    std::uint64_t& used = bitsUsed_[static_cast<int>(kind)][globals_.ReportId];
    field.BitOffset = static_cast<std::uint32_t>(8 + used);
    field.BitSize = globals_.ReportSize;
    field.ReportCount = globals_.ReportCount;
    used += std::uint64_t{globals_.ReportSize} * globals_.ReportCount;
    field.Flags = flags;
    field.Usages = usages_;
    Extent(globals_.LogicalMinimum, globals_.LogicalMaximum, field.LogicalMinimum,
           field.LogicalMaximum);
    Extent(globals_.PhysicalMinimum, globals_.PhysicalMaximum, field.PhysicalMinimum,
           field.PhysicalMaximum);
    if (field.PhysicalMinimum == 0 && field.PhysicalMaximum == 0) {
      field.PhysicalMinimum = field.LogicalMinimum;
      field.PhysicalMaximum = field.LogicalMaximum;
    }
    field.Unit = globals_.Unit;
    field.UnitExponent = globals_.UnitExponent;
    field.LinkCollection = CurrentCollection();
    layout_.Fields.push_back(std::move(field));
  }

  std::span<const std::uint8_t> bytes_;
  ReportLayout& layout_;
  Globals globals_;
  std::array<Globals, ReportDescriptorMaxPushDepth> pushStack_{};
  std::size_t pushed_ = 0;
  std::vector<FieldUsage> usages_;
  std::vector<bool> extended_;  // per usage: it named its page (4 bytes)
  bool hasMinimum_ = false;
  bool minimumExtended_ = false;
  std::pair<std::uint16_t, std::uint16_t> minimum_{};
  std::array<std::uint16_t, ReportDescriptorMaxCollectionDepth> collectionStack_{};
  std::size_t depth_ = 0;
  // Bits so far per report type and report ID; the checked parse keeps each
  // below 65535 bytes.
  std::uint64_t bitsUsed_[3][256] = {};
};

}  // namespace
}  // namespace report_descriptor

ReportDescriptorParse ParseReportFields(std::span<const std::uint8_t> descriptor,
                                        ReportLayout& layout) {
  layout = ReportLayout{};
  const ReportDescriptorParse parse = ParseReportDescriptor(descriptor);
  if (!parse.Ok()) return parse;
  // The tally of bits per report ID is too big for every caller's stack.
  auto walk = std::make_unique<report_descriptor::FieldWalk>(descriptor, layout);
  walk->Run();
  return parse;
}
