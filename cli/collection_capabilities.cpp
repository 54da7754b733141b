/*
 * Cuts a report descriptor into its outermost collections and hands each complete one to
 * ParseReportDescriptor as a small descriptor of its own. One pass over the items gathers the
 * global and local bytes and tracks the nesting depth; a collection is rebuilt when its End
 * Collection brings the depth back to zero.
 */
#include "cli/collection_capabilities.h"

#include "platform/report_descriptor/report_descriptor_item.h"

namespace {

using report_descriptor::Item;
using report_descriptor::ItemType;

constexpr std::uint8_t CollectionTag = 0xA;
constexpr std::uint8_t EndCollectionTag = 0xC;

}  // namespace

std::vector<CollectionCapabilities> CapabilitiesPerTopLevelCollection(
    std::span<const std::uint8_t> descriptor) {
  std::vector<CollectionCapabilities> collections;
  std::vector<std::uint8_t> globals;  // every global item so far
  std::vector<std::uint8_t> locals;   // local items since the last main item
  std::vector<std::uint8_t> pendingLocals;
  std::size_t start = 0;
  std::size_t globalsAtStart = 0;
  int depth = 0;
  Item item;
  for (std::size_t offset = 0; offset < descriptor.size(); offset += item.Length) {
    if (!report_descriptor::FetchItem(descriptor, offset, item)) break;
    const auto bytes = descriptor.subspan(offset, item.Length);
    if (item.Type == ItemType::Global) globals.insert(globals.end(), bytes.begin(), bytes.end());
    if (item.Type == ItemType::Local) locals.insert(locals.end(), bytes.begin(), bytes.end());
    if (item.Type != ItemType::Main) continue;

    // A nested Collection item only raises the depth, and an End Collection met at depth zero is
    // ignored.
    if (item.Tag == CollectionTag && depth++ == 0) {
      start = offset;
      // What the collection starts from; its own globals come with its bytes.
      pendingLocals = locals;
      // Until its End Collection is found, the collection is unbalanced.
      collections.push_back({offset, {}});
      collections.back().parse.Error = ReportDescriptorError::UnbalancedCollection;
      collections.back().parse.ErrorOffset = descriptor.size();
      globalsAtStart = globals.size();
    }
    if (item.Tag == EndCollectionTag && depth > 0 && --depth == 0) {
      std::vector<std::uint8_t> alone(globals.begin(), globals.begin() + globalsAtStart);
      alone.insert(alone.end(), pendingLocals.begin(), pendingLocals.end());
      // The End Collection item is included: a collection that starts at 4 and whose one-byte end
      // is at 20 takes 20 + 1 - 4 = 17 bytes.
      const auto own = descriptor.subspan(start, offset + item.Length - start);
      alone.insert(alone.end(), own.begin(), own.end());
      collections.back().parse = ParseReportDescriptor(alone);
    }
    // Local items hold only up to the next main item, so they are dropped here, after
    // pendingLocals took its copy.
    locals.clear();
  }
  return collections;
}
