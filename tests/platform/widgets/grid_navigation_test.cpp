// Where keys and wheel steps move a string grid's current cell, how the range
// follows, and where the columns of a view that scrolls by whole columns lie.
#include "platform/widgets/grid_navigation.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/widgets/grid_axis.h"

namespace {

constexpr GridShape Shape{10, 20, 1, 1};

struct KeyCase {
  GridCell from;
  GridKey key;
  bool control;
  GridCell to;
};

TEST(GridNavigationTest, KeysMoveWithinTheMovableCells) {
  const KeyCase cases[] = {
      {{2, 15}, GridKey::Up, false, {2, 14}},
      {{2, 15}, GridKey::Down, false, {2, 16}},
      {{2, 15}, GridKey::Left, false, {1, 15}},
      {{2, 15}, GridKey::Right, false, {3, 15}},
      {{2, 15}, GridKey::Home, false, {1, 15}},
      {{2, 15}, GridKey::End, false, {9, 15}},
      {{2, 15}, GridKey::Home, true, {1, 1}},
      {{2, 15}, GridKey::End, true, {9, 19}},
      {{2, 15}, GridKey::PageUp, false, {2, 8}},
      {{2, 5}, GridKey::PageUp, false, {2, 1}},  // never onto the fixed row
      {{2, 5}, GridKey::PageDown, false, {2, 12}},
      {{2, 15}, GridKey::PageDown, false, {2, 19}},
      {{1, 1}, GridKey::Up, false, {1, 1}},  // never onto the fixed row or column
      {{1, 1}, GridKey::Left, false, {1, 1}},
      {{9, 19}, GridKey::Right, false, {9, 19}},
      {{9, 19}, GridKey::Down, true, {9, 19}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from (" << c.from.col << ", " << c.from.row << ") key "
                                    << static_cast<int>(c.key) << " control " << c.control);
    const GridCell to = KeyTarget(Shape, c.from, c.key, c.control, 7);
    EXPECT_EQ(to.col, c.to.col);
    EXPECT_EQ(to.row, c.to.row);
  }
  // A page is at least one row, whatever the view shows.
  EXPECT_EQ(KeyTarget(Shape, {3, 3}, GridKey::PageDown, false, 0), (GridCell{3, 4}));
}

TEST(GridNavigationTest, WheelStepsMoveOneRowAndStopAtTheEnds) {
  EXPECT_EQ(WheelTarget(Shape, {4, 3}, 1), (GridCell{4, 4}));
  EXPECT_EQ(WheelTarget(Shape, {4, 3}, -1), (GridCell{4, 2}));
  EXPECT_EQ(WheelTarget(Shape, {4, 1}, -1), (GridCell{4, 1}));
  EXPECT_EQ(WheelTarget(Shape, {4, 19}, 1), (GridCell{4, 19}));
}

TEST(GridNavigationTest, CursorStartsOnTheFirstMovableCellAndStretchesItsRange) {
  GridCursor cursor(Shape);
  EXPECT_EQ(cursor.Current(), (GridCell{1, 1}));
  EXPECT_EQ(cursor.Selection(), (GridRect{1, 1, 1, 1}));

  cursor.MoveTo({4, 6}, false);
  cursor.StretchTo({2, 9});  // a drag up-left of the current cell
  EXPECT_EQ(cursor.Current(), (GridCell{4, 6}));
  EXPECT_EQ(cursor.Selection(), (GridRect{2, 6, 4, 9}));
  EXPECT_TRUE(cursor.IsSelected({3, 8}));
  EXPECT_FALSE(cursor.IsSelected({5, 8}));

  cursor.MoveTo({5, 7}, true);  // Shift+key: the far corner stays
  EXPECT_EQ(cursor.Selection(), (GridRect{2, 7, 5, 9}));
  cursor.MoveTo({5, 8}, false);
  EXPECT_EQ(cursor.Selection(), (GridRect{5, 8, 5, 8}));

  cursor.StretchTo({0, 0});  // a drag over the fixed cells stops at the movable ones
  EXPECT_EQ(cursor.Selection(), (GridRect{1, 1, 5, 8}));
}

// The main window's columns: 150 681 150 ... with 2-pixel lines, in a view
// 868 pixels wide.
class GridAxisTest : public testing::Test {
 protected:
  GridAxis columns_{{150, 681, 150, 150, 150, 150, 150, 150, 150, 150}, 1, 2};
  static constexpr int ViewExtent = 868;
};

TEST_F(GridAxisTest, CellsStartAfterTheFixedOnesWhereverTheViewIsScrolled) {
  EXPECT_EQ(columns_.FixedExtent(), 152);
  EXPECT_EQ(columns_.Start(0, 5), 0);
  EXPECT_EQ(columns_.Start(1, 1), 152);
  EXPECT_EQ(columns_.Start(2, 1), 835);
  EXPECT_EQ(columns_.Start(5, 5), 152);
  EXPECT_EQ(columns_.Start(6, 5), 304);
  EXPECT_EQ(columns_.Start(4, 5), -1);  // scrolled out

  EXPECT_EQ(columns_.At(0, 5), 0);
  EXPECT_EQ(columns_.At(151, 5), 0);  // the line belongs to the cell before it
  EXPECT_EQ(columns_.At(152, 5), 5);
  EXPECT_EQ(columns_.At(152 + 5 * 152, 5), -1);  // after the last column
  EXPECT_EQ(columns_.At(-1, 5), -1);
}

TEST_F(GridAxisTest, ScrollRangeEndsWhereTheLastColumnsFitWhole) {
  // Four 152-pixel pitches fit into 868 - 152 = 716, five do not.
  EXPECT_EQ(columns_.LastFirst(ViewExtent), 6);
  EXPECT_EQ(columns_.WholeInView(6, ViewExtent), 4);
  EXPECT_EQ(columns_.WholeInView(1, ViewExtent), 1);
  // Everything fits: nothing to scroll.
  EXPECT_EQ(columns_.LastFirst(5000), 1);
  // Not even the last one fits: it can still be scrolled to.
  EXPECT_EQ(columns_.LastFirst(100), 9);
}

TEST_F(GridAxisTest, BringingACellIntoViewScrollsAsLittleAsPossible) {
  EXPECT_EQ(columns_.FirstShowing(1, 1, ViewExtent), 1);  // already whole
  EXPECT_EQ(columns_.FirstShowing(2, 1, ViewExtent), 2);  // 681 + 150 do not fit together
  EXPECT_EQ(columns_.FirstShowing(9, 2, ViewExtent), 6);
  EXPECT_EQ(columns_.FirstShowing(3, 6, ViewExtent), 3);  // before the view: first
  EXPECT_EQ(columns_.FirstShowing(1, 3, 400), 1);         // larger than the view
  EXPECT_EQ(columns_.FirstShowing(0, 4, ViewExtent), 4);  // fixed ones are always in view

  columns_.SetSize(1, 100);
  EXPECT_EQ(columns_.Start(2, 1), 254);
  columns_.SetSize(1, -5);
  EXPECT_EQ(columns_.Size(1), 0);
}

}  // namespace
