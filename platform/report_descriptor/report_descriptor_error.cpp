/*
 * Turns a parse error code into a fixed English phrase by a plain switch; the result points to a
 * string literal, so callers may keep it and must not free it.
 */
#include "platform/report_descriptor/report_descriptor.h"

const char* DescribeReportDescriptorError(ReportDescriptorError error) {
  // Without a default label, compilers that check enum switches can warn when a new error has no
  // text here.
  switch (error) {
    case ReportDescriptorError::None:
      return "no error";
    case ReportDescriptorError::TruncatedItem:
      return "item runs past the end of the descriptor";
    case ReportDescriptorError::UnbalancedCollection:
      return "collection not closed at the end of the descriptor";
    case ReportDescriptorError::EndCollectionWithoutCollection:
      return "End Collection without an open collection";
    case ReportDescriptorError::PushStackOverflow:
      return "too many nested Push items";
    case ReportDescriptorError::PopWithoutPush:
      return "Pop without a matching Push";
    case ReportDescriptorError::CollectionTooDeep:
      return "collections nested too deeply";
    case ReportDescriptorError::ReportTooLong:
      return "report longer than 65535 bytes";
    // The text concerns the ID's value, not how many IDs occur.
    case ReportDescriptorError::TooManyReportIds:
      return "report ID above 255";
    case ReportDescriptorError::InvalidReportId:
      return "report ID 0 is reserved";
    case ReportDescriptorError::TooManyCollections:
      return "more than 65535 collections";
    case ReportDescriptorError::NoCollection:
      return "no collection in the descriptor";
  }
  // Reached only by a value outside the enumerators, such as a cast integer; it keeps the result
  // non-null.
  return "unknown report descriptor error";
}
