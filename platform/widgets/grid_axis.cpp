/*
 * Computes where cells lie along one grid direction and how far the view must scroll. The object
 * stores only sizes; the scroll position `first` is passed in by the caller on each query.
 * Distances are summed from pitches, a cell's size plus its line, with the fixed cells always
 * counted first.
 */
#include "platform/widgets/grid_axis.h"

#include <algorithm>
#include <utility>

// The fixed count is clamped against sizes_, the member already filled, since the parameter has
// been moved from.
GridAxis::GridAxis(std::vector<int> sizes, int fixed, int lineWidth)
    : sizes_(std::move(sizes)),
      fixed_(std::clamp(fixed, 0, static_cast<int>(sizes_.size()))),
      lineWidth_(std::max(lineWidth, 0)) {
  for (int& size : sizes_) size = std::max(size, 0);
}

int GridAxis::Size(int index) const {
  return index >= 0 && index < Count() ? sizes_[index] : 0;
}

void GridAxis::SetSize(int index, int size) {
  if (index >= 0 && index < Count()) sizes_[index] = std::max(size, 0);
}

int GridAxis::FixedExtent() const {
  int extent = 0;
  for (int i = 0; i < fixed_; ++i) extent += Pitch(i);
  return extent;
}

int GridAxis::Start(int index, int first) const {
  if (index < 0 || index >= Count()) return -1;
  if (index < fixed_) {
    int start = 0;
    for (int i = 0; i < index; ++i) start += Pitch(i);
    return start;
  }
  if (index < first) return -1;
  int start = FixedExtent();
  // A `first` inside the fixed cells counts as the first scrollable one.
  for (int i = std::max(first, fixed_); i < index; ++i) start += Pitch(i);
  return start;
}

int GridAxis::At(int position, int first) const {
  if (position < 0) return -1;
  int end = 0;
  for (int i = 0; i < Count(); ++i) {
    // After the fixed cells the walk jumps over those scrolled out. With pitch 65, one fixed cell
    // and first 3, position 70 is past the fixed end at 65 and falls in cell 3.
    if (i == fixed_) i = std::max(first, fixed_);
    if (i >= Count()) break;
    end += Pitch(i);
    if (position < end) return i;
  }
  return -1;
}

int GridAxis::LastFirst(int viewLength) const {
  // Counts back from the end while cells fit. Five cells of pitch 65, one fixed, in a view of 200
  // leave room 135: cells 4 and 3 take 130, so the result is 3.
  const int room = viewLength - FixedExtent();
  int used = 0;
  int first = Count();
  while (first > fixed_ && used + Pitch(first - 1) <= room) used += Pitch(--first);
  // The last one is always reachable, even when it does not fit.
  return std::clamp(first, fixed_, std::max(Count() - 1, fixed_));
}

int GridAxis::WholeInView(int first, int viewLength) const {
  int end = FixedExtent();
  int whole = 0;
  for (int i = std::max(first, fixed_); i < Count(); ++i) {
    end += Pitch(i);
    if (end > viewLength) break;
    ++whole;
  }
  return whole;
}

int GridAxis::FirstShowing(int index, int first, int viewLength) const {
  if (index < fixed_ || index >= Count()) return first;
  // A cell scrolled out before the view becomes the first one.
  if (index < first) return index;
  const int room = viewLength - FixedExtent();
  // The smallest scroll that makes the cell's end fit: walk back from it.
  int used = Pitch(index);
  int showing = index;
  while (showing > first && used + Pitch(showing - 1) <= room) used += Pitch(--showing);
  // A cell larger than the room leads the view, so its beginning shows.
  return used > room ? index : showing;
}
