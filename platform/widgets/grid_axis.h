// One direction of a string grid's view, without any toolkit: the columns (or
// rows) with their sizes, the fixed ones first, each followed by a grid line.
// The view scrolls by whole columns: `first` is the first scrollable one in
// view, and it always starts right after the fixed ones.
#pragma once

#include <vector>

class GridAxis {
 public:
  GridAxis(std::vector<int> sizes, int fixed, int lineWidth);

  int Count() const { return static_cast<int>(sizes_.size()); }
  int Fixed() const { return fixed_; }
  int LineWidth() const { return lineWidth_; }
  // A cell's size without its line; 0 outside the axis.
  int Size(int index) const;
  // Sizes below 0 become 0; indexes outside the axis are ignored.
  void SetSize(int index, int size);

  // Where the fixed ones with their lines end.
  int FixedExtent() const;
  // Where a cell starts in the view, or -1 when it is scrolled out before
  // `first` (or outside the axis).
  int Start(int index, int first) const;
  // The cell at a position in the view (a line belongs to the cell before
  // it), or -1 beyond the last one.
  int At(int position, int first) const;

  // The first scrollable one that ends the scroll range: from it on, every
  // cell fits whole with its line into viewLength (or it is the last one).
  int LastFirst(int viewLength) const;
  // How many scrollable cells from `first` on fit whole into viewLength.
  int WholeInView(int first, int viewLength) const;
  // The `first` that brings the cell whole into view with the least scrolling
  // (the cell itself first when it is larger than the view).
  int FirstShowing(int index, int first, int viewLength) const;

 private:
  int Pitch(int index) const { return Size(index) + lineWidth_; }

  std::vector<int> sizes_;
  int fixed_;
  int lineWidth_;
};
