/*
 * Reads the descriptor in a single parse and gives each summary it collected a parse result of its
 * own, so that callers can test the collections one by one with Ok().
 */
#include "cli/linux/collection_capabilities.h"

std::vector<CollectionCapabilities> CapabilitiesPerTopLevelCollection(
    std::span<const std::uint8_t> descriptor) {
  std::vector<TopLevelCollectionSummary> summaries;
  const ReportDescriptorParse whole = ParseTopLevelCollections(descriptor, summaries);
  std::vector<CollectionCapabilities> collections;
  for (const TopLevelCollectionSummary& summary : summaries) {
    CollectionCapabilities collection{summary.Offset, {}};
    if (summary.Closed) {
      // Error keeps its default here, even if the parse failed later on.
      collection.parse.Summary = summary.Summary;
    } else {
      // The parse stopped inside it: the collection has the parse's error.
      collection.parse.Error = whole.Error;
      collection.parse.ErrorOffset = whole.ErrorOffset;
    }
    collections.push_back(collection);
  }
  return collections;
}
