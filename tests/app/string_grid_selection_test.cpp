// When StringGrid1 raises its selection event, driven by the user's mouse,
// keys and wheel (user_input.h), through the window class library's
// interface only.
#include "app/tform1_layout.h"
#include "platform/widgets/application.h"
#include "platform/widgets/form.h"
#include "platform/widgets/form_layout.h"
#include "tests/app/window_test_support.h"
#include "tests/support/widgets/user_input.h"

namespace {

using user_input::Key;

// Plays the user's mouse, keys and wheel on the grid and compares three results that can change
// separately: the events collected in selected_, the current cell, and the selected range.
// Stretching a range, for instance, can leave the current cell alone and raise no event. Cells are
// given as column, then row; row 0 and column 0 are fixed, and the movable cells run from (1, 1)
// to (9, 19). Events pile up in selected_ until a test clears it, so the expected lists depend on
// the order of the steps.
class GridSelectionTest : public WindowTest {
 protected:
  StringGrid& Grid() { return *form_->StringGrid1; }
  void Press(int col, int row, unsigned modifiers = user_input::None) {
    user_input::PressCell(Grid(), col, row, modifiers);
  }
  // Returned as a CellEvent so that it compares directly with the entries of selected_.
  CellEvent Current() { return {Grid().Col(), Grid().Row()}; }
};

TEST_F(GridSelectionTest, PressSelectsTheCellUnderTheMouse) {
  Press(2, 15);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 15}}));
  EXPECT_EQ(Current(), (CellEvent{2, 15}));
  EXPECT_EQ(Grid().Selection(), (GridRect{2, 15, 2, 15}));

  Press(2, 15);  // again on the current cell
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 15}, {2, 15}}));

  Press(9, 3);
  EXPECT_EQ(selected_.back(), (CellEvent{9, 3}));
  EXPECT_EQ(Current(), (CellEvent{9, 3}));
}

TEST_F(GridSelectionTest, DragStretchesTheRangeButKeepsTheCurrentCell) {
  user_input::DragCells(Grid(), 2, 4, 5, 6);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 4}}));
  EXPECT_EQ(Current(), (CellEvent{2, 4}));
  // The range runs from the pressed cell to the one where the drag ended, as left, top, right,
  // bottom.
  EXPECT_EQ(Grid().Selection(), (GridRect{2, 4, 5, 6}));
}

TEST_F(GridSelectionTest, ShiftPressOnlyStretchesTheRange) {
  Press(2, 3);
  Press(4, 5, user_input::Shift);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 3}}));
  EXPECT_EQ(Current(), (CellEvent{2, 3}));
  EXPECT_EQ(Grid().Selection(), (GridRect{2, 3, 4, 5}));
}

TEST_F(GridSelectionTest, SecondPressOfADoubleClickRaisesNothing) {
  user_input::DoubleClickCell(Grid(), 3, 2);
  // One entry for two presses: only the first counts, whereas two separate presses on the same
  // cell raise two events.
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{3, 2}}));
  EXPECT_EQ(Current(), (CellEvent{3, 2}));
}

TEST_F(GridSelectionTest, KeysThatMoveTheCurrentCellRaiseTheEvent) {
  Press(2, 15);
  struct KeyCase {
    Key key;
    unsigned modifiers;
    CellEvent to;
  };
  // The cases form a chain, each starting where the one before ended: from (2, 15) Up leads to row
  // 14, then Down back to row 15. Reordering them or dropping one changes the targets of those
  // that follow.
  const KeyCase cases[] = {
      {Key::Up, user_input::None, {2, 14}},     {Key::Down, user_input::None, {2, 15}},
      {Key::Right, user_input::None, {3, 15}},  {Key::Left, user_input::None, {2, 15}},
      {Key::Home, user_input::None, {1, 15}},   {Key::End, user_input::None, {9, 15}},
      {Key::Home, user_input::Control, {1, 1}}, {Key::End, user_input::Control, {9, 19}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "to (" << c.to.col << ", " << c.to.row << ")");
    selected_.clear();
    user_input::PressKey(Grid(), c.key, c.modifiers);
    EXPECT_EQ(Current(), c.to);
    EXPECT_EQ(selected_, (std::vector<CellEvent>{c.to}));
    EXPECT_EQ(Grid().Selection(), (GridRect{c.to.col, c.to.row, c.to.col, c.to.row}));
  }

  selected_.clear();
  // Starts from (9, 19), where the last case ended. How far a page goes depends on the visible
  // height, so only the direction and the single event are checked.
  user_input::PressKey(Grid(), Key::PageUp);
  EXPECT_LT(Current().row, 19);
  EXPECT_EQ(selected_.size(), 1u);

  // Keys never leave the movable cells, and a key that moves nothing raises
  // nothing; a letter neither edits nor searches.
  user_input::PressKey(Grid(), Key::Home, user_input::Control);
  // Control+Home has just raised an event of its own, which must not be counted against the keys
  // below.
  selected_.clear();
  user_input::PressKey(Grid(), Key::Up);
  user_input::PressKey(Grid(), Key::Left);
  user_input::PressKey(Grid(), Key::Letter);
  EXPECT_EQ(Current(), (CellEvent{1, 1}));
  EXPECT_TRUE(selected_.empty());
  EXPECT_EQ(Grid().Cell(1, 1), "");
}

TEST_F(GridSelectionTest, ShiftArrowMovesTheCurrentCellAndGrowsTheRange) {
  Press(2, 15);
  user_input::PressKey(Grid(), Key::Right, user_input::Shift);
  user_input::PressKey(Grid(), Key::Down, user_input::Shift);
  // Unlike a Shift+press, a Shift+arrow makes the cell it reaches current and raises an event for
  // it; the range still begins at the pressed cell (2, 15).
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 15}, {3, 15}, {3, 16}}));
  EXPECT_EQ(Current(), (CellEvent{3, 16}));
  EXPECT_EQ(Grid().Selection(), (GridRect{2, 15, 3, 16}));
}

TEST_F(GridSelectionTest, TabLeavesTheGridWithoutMovingTheCell) {
  user_input::PressKey(Grid(), Key::Tab);
  EXPECT_FALSE(Grid().Focused());
  EXPECT_EQ(Current(), (CellEvent{1, 1}));
  EXPECT_TRUE(selected_.empty());
}

TEST_F(GridSelectionTest, WheelStepsMoveTheCurrentCellOneRow) {
  const int topRow = Grid().TopRow();
  // Positive steps go down. One step and then two give rows 2, 3 and 4, with an event for each row
  // rather than one for each turn.
  user_input::TurnWheel(Grid(), 1);
  user_input::TurnWheel(Grid(), 2);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{1, 2}, {1, 3}, {1, 4}}));
  EXPECT_EQ(Grid().TopRow(), topRow);  // moved, not scrolled
  user_input::TurnWheel(Grid(), -1);
  EXPECT_EQ(selected_.back(), (CellEvent{1, 3}));
  EXPECT_EQ(Current(), (CellEvent{1, 3}));

  // Never above row 1 nor below row 19.
  selected_.clear();
  // Only two of the five steps can move, from row 3 to 2 and from 2 to 1; the other three raise
  // nothing.
  user_input::TurnWheel(Grid(), -5);
  EXPECT_EQ(Current(), (CellEvent{1, 1}));
  EXPECT_EQ(selected_.size(), 2u);
  Press(4, 18);
  selected_.clear();
  // The first of the three steps reaches row 19, and the other two have nowhere to go and raise
  // nothing.
  user_input::TurnWheel(Grid(), 3);
  EXPECT_EQ(Current(), (CellEvent{4, 19}));
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{4, 19}}));
}

TEST_F(GridSelectionTest, ProgramWritesRaiseNothing) {
  LabelDeviceTable(form_->Table());
  form_->Table().SetCell(1, 1, "/dev/hidraw0");
  // Handles waiting messages first, so that an event raised late would be seen as well.
  user_input::ProcessMessages();
  EXPECT_TRUE(selected_.empty());
  EXPECT_EQ(Current(), (CellEvent{1, 1}));
}

TEST_F(GridSelectionTest, HandlerCanRefuseTheCell) {
  // This takes the place of the fixture's handler, so it has to record the cells itself.
  Grid().OnSelectCell = [this](Component*, int ACol, int ARow, bool& CanSelect) {
    selected_.push_back({ACol, ARow});
    CanSelect = false;
  };
  Press(3, 3);
  user_input::PressKey(Grid(), Key::Down);
  // Down asks for (1, 2) and not (3, 4): the refused press left the current cell at (1, 1), and
  // the key starts from there.
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{3, 3}, {1, 2}}));
  EXPECT_EQ(Current(), (CellEvent{1, 1}));
}

TEST_F(GridSelectionTest, SelectionTellsTheHandlerWhichDeviceIsCurrent) {
  Press(4, 7);
  // The line names the column as its fixed cell does (empty while unlabelled).
  EXPECT_EQ(form_->StaticText3->Caption(), "Работаем с устройством № " + Grid().Cell(4, 0));
}

// The window's grid without the range-select option: a Shift+press, a drag
// and a Shift+arrow each make one cell current and selected, as a press and an
// arrow do.
TEST(GridWithoutRangeSelectTest, EveryMoveSelectsOneCell) {
  FormLayout layout = TForm1Layout();
  // Clears this one bit in the local copy of the layout and leaves the other options as designed.
  for (ControlLayout& control : layout.controls) control.grid.options &= ~goRangeSelect;
  Form form(Application::Instance(), layout);
  auto& grid = *form.FindControl<StringGrid>("StringGrid1");
  std::vector<CellEvent> selected;
  grid.OnSelectCell = [&selected](Component*, int ACol, int ARow, bool&) {
    selected.push_back({ACol, ARow});
  };
  user_input::ShowAndWait(form);
  const auto single = [&grid](int col, int row) {
    EXPECT_EQ((CellEvent{grid.Col(), grid.Row()}), (CellEvent{col, row}));
    EXPECT_EQ(grid.Selection(), (GridRect{col, row, col, row}));
  };

  user_input::PressCell(grid, 2, 3);
  user_input::PressCell(grid, 4, 5, user_input::Shift);
  // With range selection the Shift+press would raise no event and leave (2, 3) current; here it
  // acts as a plain press.
  EXPECT_EQ(selected, (std::vector<CellEvent>{{2, 3}, {4, 5}}));
  single(4, 5);

  user_input::DragCells(grid, 2, 4, 5, 6);
  EXPECT_EQ(selected.back(), (CellEvent{2, 4}));
  // The pressed cell stays selected alone, although the drag went on to (5, 6).
  single(2, 4);

  user_input::PressKey(grid, Key::Right, user_input::Shift);
  EXPECT_EQ(selected.back(), (CellEvent{3, 4}));
  single(3, 4);
}

}  // namespace
