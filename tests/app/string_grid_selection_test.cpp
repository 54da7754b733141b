// When StringGrid1 raises its selection event, driven by real mouse, key and
// wheel events.
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "platform/widgets/string_grid.h"
#include "tests/app/window_test_support.h"

namespace {

class GridSelectionTest : public WindowTest {
 protected:
  StringGrid* Grid() { return form_->StringGrid1; }
  QWidget* Viewport() { return Grid()->viewport(); }

  void Press(int col, int row, Qt::KeyboardModifiers modifiers = {}) {
    const QPoint at = CellCentre(col, row);
    QTest::mousePress(Viewport(), Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, modifiers, at);
  }

  void Wheel(int steps) {  // positive: towards the user, down the grid
    const QPoint at = Viewport()->rect().center();
    QWheelEvent event(at, Viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Viewport(), &event);
  }

  QPoint Current() { return {Grid()->Col(), Grid()->Row()}; }
};

TEST_F(GridSelectionTest, PressSelectsTheCellUnderTheMouse) {
  Press(2, 15);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 15}}));
  EXPECT_EQ(Current(), QPoint(2, 15));
  EXPECT_EQ(Grid()->Selection(), QRect(QPoint(2, 15), QPoint(2, 15)));

  Press(2, 15);  // again on the current cell
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 15}, {2, 15}}));

  Press(9, 3);
  EXPECT_EQ(selected_.back(), (CellEvent{9, 3}));
  EXPECT_EQ(Current(), QPoint(9, 3));
}

TEST_F(GridSelectionTest, DragStretchesTheRangeButKeepsTheCurrentCell) {
  const QPoint start = CellCentre(2, 4);
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, start);
  const QPoint end = CellCentre(5, 6);  // scrolls, as the drag would
  QTest::mouseMove(Viewport(), end);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, end);

  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 4}}));
  EXPECT_EQ(Current(), QPoint(2, 4));
  EXPECT_EQ(Grid()->Selection(), QRect(QPoint(2, 4), QPoint(5, 6)));
}

TEST_F(GridSelectionTest, ShiftPressOnlyStretchesTheRange) {
  Press(2, 3);
  Press(4, 5, Qt::ShiftModifier);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 3}}));
  EXPECT_EQ(Current(), QPoint(2, 3));
  EXPECT_EQ(Grid()->Selection(), QRect(QPoint(2, 3), QPoint(4, 5)));
}

TEST_F(GridSelectionTest, SecondPressOfADoubleClickRaisesNothing) {
  // Through the window, so that Qt itself recognises the double click.
  const QPoint at = Viewport()->mapTo(form_.get(), CellCentre(3, 2));
  QTest::mouseDClick(form_->windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{3, 2}}));
  EXPECT_EQ(Current(), QPoint(3, 2));
}

TEST_F(GridSelectionTest, KeysThatMoveTheCurrentCellRaiseTheEvent) {
  Press(2, 15);
  selected_.clear();
  struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QPoint to;
  };
  const KeyCase cases[] = {
      {Qt::Key_Up, {}, {2, 14}},
      {Qt::Key_Down, {}, {2, 15}},
      {Qt::Key_Right, {}, {3, 15}},
      {Qt::Key_Left, {}, {2, 15}},
      {Qt::Key_Home, {}, {1, 15}},
      {Qt::Key_End, {}, {9, 15}},
      {Qt::Key_Home, Qt::ControlModifier, {1, 1}},
      {Qt::Key_End, Qt::ControlModifier, {9, 19}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "to (" << c.to.x() << ", " << c.to.y() << ")");
    selected_.clear();
    QTest::keyClick(Grid(), c.key, c.modifiers);
    EXPECT_EQ(Current(), c.to);
    EXPECT_EQ(selected_, (std::vector<CellEvent>{{c.to.x(), c.to.y()}}));
    EXPECT_EQ(Grid()->Selection(), QRect(c.to, c.to));
  }

  selected_.clear();
  QTest::keyClick(Grid(), Qt::Key_PageUp);
  EXPECT_LT(Current().y(), 19);
  EXPECT_EQ(selected_.size(), 1u);

  // Keys never leave the movable cells, and a key that moves nothing raises nothing.
  QTest::keyClick(Grid(), Qt::Key_Home, Qt::ControlModifier);
  selected_.clear();
  QTest::keyClick(Grid(), Qt::Key_Up);
  QTest::keyClick(Grid(), Qt::Key_Left);
  QTest::keyClick(Grid(), Qt::Key_A);
  EXPECT_EQ(Current(), QPoint(1, 1));
  EXPECT_TRUE(selected_.empty());
}

TEST_F(GridSelectionTest, ShiftArrowMovesTheCurrentCellAndGrowsTheRange) {
  Press(2, 15);
  QTest::keyClick(Grid(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(Grid(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{2, 15}, {3, 15}, {3, 16}}));
  EXPECT_EQ(Current(), QPoint(3, 16));
  EXPECT_EQ(Grid()->Selection(), QRect(QPoint(2, 15), QPoint(3, 16)));
}

TEST_F(GridSelectionTest, WheelStepsMoveTheCurrentCellOneRow) {
  const int scrolledTo = Grid()->verticalScrollBar()->value();
  Wheel(1);
  Wheel(2);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{1, 2}, {1, 3}, {1, 4}}));
  EXPECT_EQ(Grid()->verticalScrollBar()->value(), scrolledTo);  // moved, not scrolled
  Wheel(-1);
  EXPECT_EQ(selected_.back(), (CellEvent{1, 3}));
  EXPECT_EQ(Current(), QPoint(1, 3));

  // Never above row 1 nor below row 19.
  selected_.clear();
  Wheel(-5);
  EXPECT_EQ(Current(), QPoint(1, 1));
  EXPECT_EQ(selected_.size(), 2u);
  Press(4, 18);
  selected_.clear();
  Wheel(3);
  EXPECT_EQ(Current(), QPoint(4, 19));
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{4, 19}}));
}

TEST_F(GridSelectionTest, ProgramWritesRaiseNothing) {
  LabelDeviceTable(form_->Table());
  form_->Table().SetCell(1, 1, "/dev/hidraw0");
  QCoreApplication::processEvents();
  EXPECT_TRUE(selected_.empty());
  EXPECT_EQ(Current(), QPoint(1, 1));
}

TEST_F(GridSelectionTest, HandlerCanRefuseTheCell) {
  form_->StringGrid1->OnSelectCell = [this](QObject*, int ACol, int ARow, bool& CanSelect) {
    selected_.push_back({ACol, ARow});
    CanSelect = false;
  };
  Press(3, 3);
  QTest::keyClick(Grid(), Qt::Key_Down);
  EXPECT_EQ(selected_, (std::vector<CellEvent>{{3, 3}, {1, 2}}));
  EXPECT_EQ(Current(), QPoint(1, 1));
}

}  // namespace
