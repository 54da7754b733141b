#pragma once

// Reads a HID report descriptor -- bytes that come straight from a device and
// are therefore untrusted -- and works out the capabilities that Windows'
// HidP_GetCaps would give for it.
//
// Guarantees, whatever the bytes: no read outside the span, time linear in its
// length, constant memory (no allocation), and either a summary or an error
// with the byte offset of the item where parsing stopped. There is no limit on
// the descriptor's length.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct ReportDescriptorSummary {
  std::uint16_t UsagePage = 0;  // of the first top-level collection
  std::uint16_t Usage = 0;
  std::uint16_t InputReportByteLength = 0;
  std::uint16_t OutputReportByteLength = 0;
  std::uint16_t FeatureReportByteLength = 0;
  std::uint16_t NumberLinkCollectionNodes = 0;  // number of collections
};

enum class ReportDescriptorError {
  None,
  TruncatedItem,                   // an item's data runs past the end
  UnbalancedCollection,            // collections still open at the end
  EndCollectionWithoutCollection,  // End Collection with none open
  PushStackOverflow,               // more than ReportDescriptorMaxPushDepth Pushes
  PopWithoutPush,
  CollectionTooDeep,   // more than ReportDescriptorMaxCollectionDepth nested
  ReportTooLong,       // a report would exceed 65535 bytes
  TooManyReportIds,    // a report ID above 255 (the ID table holds 1..255)
  InvalidReportId,     // report ID 0, which is reserved
  TooManyCollections,  // more than 65535 collections
  NoCollection,        // no collection at all: nothing a device could expose
};

// Bounds on what a descriptor may ask of the parser's fixed-size state.
inline constexpr int ReportDescriptorMaxPushDepth = 16;
inline constexpr int ReportDescriptorMaxCollectionDepth = 64;

struct ReportDescriptorParse {
  ReportDescriptorError Error = ReportDescriptorError::None;
  std::size_t ErrorOffset = 0;  // byte offset of the item where parsing failed
  ReportDescriptorSummary Summary;
  bool Ok() const { return Error == ReportDescriptorError::None; }
};

ReportDescriptorParse ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

// One top-level collection measured on its own, as Windows makes it a device
// interface: its usage named with the parser's state where it opens (as the
// whole descriptor's is named at the first one), the lengths of the reports
// its own fields make, and the collections it holds, itself included.
struct TopLevelCollectionSummary {
  std::size_t Offset = 0;  // of its Collection item
  bool Closed = false;     // false: the parse stopped before its End Collection
  ReportDescriptorSummary Summary;
};

// The same parse, with one entry per top-level collection that it reached, in
// order. It reads and fails as the parse above, in linear time; it allocates
// the entries and a fixed-size tally.
ReportDescriptorParse ParseTopLevelCollections(std::span<const std::uint8_t> descriptor,
                                               std::vector<TopLevelCollectionSummary>& collections);

// Short English text for an error; never null.
const char* DescribeReportDescriptorError(ReportDescriptorError error);
