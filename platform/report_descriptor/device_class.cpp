#include "platform/report_descriptor/device_class.h"

#include "platform/report_descriptor/report_descriptor.h"
#include "platform/report_descriptor/report_descriptor_item.h"

namespace {

using report_descriptor::Item;
using report_descriptor::ItemType;

// Tags of the items that matter here.
using report_descriptor::kCollection;
using report_descriptor::kEndCollection;
using report_descriptor::kPop;
using report_descriptor::kPush;
using report_descriptor::kUsage;
using report_descriptor::kUsageMaximum;
using report_descriptor::kUsageMinimum;
using report_descriptor::kUsagePage;

struct Seen {
  bool keyboard = false;
  bool securityKey = false;
  // A 1- or 2-byte usage (or range) whose number is Keyboard's or Keypad's:
  // Linux completes such a usage with the last Usage Page before the
  // Collection when the page changed after it, so it is a keyboard under
  // either page.
  bool shortKeyboardNumber = false;
};

// A 4-byte usage carries its own page in the high half; a shorter one is on
// the page in force.
void Declared(std::uint32_t page, const Item& item, std::uint32_t& usagePage,
              std::uint32_t& usage) {
  usagePage = item.DataSize == 4 ? item.Data >> 16 : page;
  usage = item.DataSize == 4 ? item.Data & 0xFFFF : item.Data;
}

}  // namespace

HidDeviceClass ClassifyReportDescriptor(std::span<const std::uint8_t> descriptor) {
  // The parser decides whether the bytes are a descriptor at all; only one
  // that parses is read for its collections.
  if (!ParseReportDescriptor(descriptor).Ok()) return HidDeviceClass::Unreadable;

  std::uint32_t page = 0;
  std::uint32_t pushed[ReportDescriptorMaxPushDepth] = {};
  int pushedCount = 0;
  int depth = 0;
  // What the local items since the last main item declare.
  Seen locals;
  bool haveMinimum = false;
  std::uint32_t minimumPage = 0, minimum = 0;
  Seen seen;
  Item item;
  for (std::size_t offset = 0; offset < descriptor.size(); offset += item.Length) {
    if (!report_descriptor::FetchItem(descriptor, offset, item)) break;
    if (item.Type == ItemType::Global) {
      if (item.Tag == kUsagePage) page = item.Data;
      if (item.Tag == kPush && pushedCount < ReportDescriptorMaxPushDepth)
        pushed[pushedCount++] = page;
      if (item.Tag == kPop && pushedCount > 0) page = pushed[--pushedCount];
      continue;
    }
    if (item.Type == ItemType::Local) {
      std::uint32_t usagePage = 0, usage = 0;
      Declared(page, item, usagePage, usage);
      if (item.Tag == kUsage || item.Tag == kUsageMinimum) {
        if (usagePage == GenericDesktopPage && (usage == KeyboardUsage || usage == KeypadUsage))
          locals.keyboard = true;
        if (usagePage == FidoAlliancePage) locals.securityKey = true;
        if (item.DataSize < 4 && (usage == KeyboardUsage || usage == KeypadUsage))
          locals.shortKeyboardNumber = true;
      }
      if (item.Tag == kUsageMinimum) {
        haveMinimum = true;
        minimumPage = usagePage;
        minimum = usage;
      }
      if (item.Tag == kUsageMaximum) {
        if (usagePage == FidoAlliancePage) locals.securityKey = true;
        if (haveMinimum && minimumPage == GenericDesktopPage && usagePage == GenericDesktopPage &&
            minimum <= KeypadUsage && usage >= KeyboardUsage)
          locals.keyboard = true;
        if (haveMinimum && item.DataSize < 4 && minimum <= KeypadUsage && usage >= KeyboardUsage)
          locals.shortKeyboardNumber = true;
      }
      continue;
    }
    if (item.Type != ItemType::Main) continue;
    if (item.Tag == kCollection && depth++ == 0) {
      seen.keyboard = seen.keyboard || locals.keyboard ||
                      (locals.shortKeyboardNumber && page == GenericDesktopPage);
      // A collection opened while the FIDO page is in force is counted even
      // without a usage of its own.
      seen.securityKey = seen.securityKey || locals.securityKey || page == FidoAlliancePage;
    }
    if (item.Tag == kEndCollection && depth > 0) --depth;
    locals = {};
    haveMinimum = false;
  }
  if (seen.keyboard) return HidDeviceClass::Keyboard;
  if (seen.securityKey) return HidDeviceClass::SecurityKey;
  return HidDeviceClass::Ordinary;
}

const char* HidDeviceClassName(HidDeviceClass deviceClass) {
  switch (deviceClass) {
    case HidDeviceClass::Ordinary:
      return "ordinary";
    case HidDeviceClass::Keyboard:
      return "keyboard";
    case HidDeviceClass::SecurityKey:
      return "security-key";
    case HidDeviceClass::Unreadable:
      break;
  }
  return "unreadable";
}
