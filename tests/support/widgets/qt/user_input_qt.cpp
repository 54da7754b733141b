// What a user does, as Qt's synthesised input events sent to the controls'
// widgets (QTest), which handle them as they handle a person's.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "platform/widgets/form_window.h"
#include "platform/widgets/qt/qt_string_grid.h"
#include "tests/support/widgets/user_input.h"

namespace user_input {
namespace {

QtStringGrid& QtGrid(StringGrid& grid) {
  return dynamic_cast<QtStringGrid&>(grid);
}

Qt::KeyboardModifiers QtModifiers(unsigned modifiers) {
  Qt::KeyboardModifiers qt;
  if (modifiers & Shift) qt |= Qt::ShiftModifier;
  if (modifiers & Control) qt |= Qt::ControlModifier;
  return qt;
}

Qt::Key QtKey(Key key) {
  switch (key) {
    case Key::Left:
      return Qt::Key_Left;
    case Key::Right:
      return Qt::Key_Right;
    case Key::Up:
      return Qt::Key_Up;
    case Key::Down:
      return Qt::Key_Down;
    case Key::Home:
      return Qt::Key_Home;
    case Key::End:
      return Qt::Key_End;
    case Key::PageUp:
      return Qt::Key_PageUp;
    case Key::PageDown:
      return Qt::Key_PageDown;
    case Key::Tab:
      return Qt::Key_Tab;
    case Key::Letter:
      return Qt::Key_A;
  }
  return Qt::Key_unknown;
}

QWidget* FormWidget(Form& form) {
  return static_cast<QWidget*>(form.Window().NativeHandle());
}

}  // namespace

void PressCell(StringGrid& grid, int col, int row, unsigned modifiers) {
  QtStringGrid& qtGrid = QtGrid(grid);
  const QPoint at = qtGrid.ShowCell(col, row).center();
  QTest::mousePress(qtGrid.viewport(), Qt::LeftButton, QtModifiers(modifiers), at);
  QTest::mouseRelease(qtGrid.viewport(), Qt::LeftButton, QtModifiers(modifiers), at);
}

void DoubleClickCell(StringGrid& grid, int col, int row) {
  // Through the window, so that Qt itself recognises the double click.
  QtStringGrid& qtGrid = QtGrid(grid);
  QWidget* window = qtGrid.window();
  const QPoint at = qtGrid.viewport()->mapTo(window, qtGrid.ShowCell(col, row).center());
  QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
}

void DragCells(StringGrid& grid, int fromCol, int fromRow, int toCol, int toRow) {
  QtStringGrid& qtGrid = QtGrid(grid);
  QTest::mousePress(qtGrid.viewport(), Qt::LeftButton, {},
                    qtGrid.ShowCell(fromCol, fromRow).center());
  const QPoint end = qtGrid.ShowCell(toCol, toRow).center();  // scrolls, as the drag would
  QTest::mouseMove(qtGrid.viewport(), end);
  QTest::mouseRelease(qtGrid.viewport(), Qt::LeftButton, {}, end);
}

void DragColumnLine(StringGrid& grid, int col, int dx) {
  QtStringGrid& qtGrid = QtGrid(grid);
  QHeaderView* header = qtGrid.horizontalHeader();
  const QRect cell = qtGrid.ShowCell(col, 0);
  // The line after the column ends the header's section; grab its middle.
  const QPoint from(cell.right() - qtGrid.GridLineWidth() / 2, header->height() / 2);
  const QPoint to = from + QPoint(dx, 0);
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
  // A header follows the moving mouse only while it sees a button held.
  QMouseEvent move(QEvent::MouseMove, to, header->viewport()->mapToGlobal(to), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(header->viewport(), &move);
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
}

void PressKey(StringGrid& grid, Key key, unsigned modifiers) {
  QtStringGrid& qtGrid = QtGrid(grid);
  qtGrid.setFocus();
  QTest::keyClick(&qtGrid, QtKey(key), QtModifiers(modifiers));
}

void TurnWheel(StringGrid& grid, int steps) {
  QWidget* viewport = QtGrid(grid).viewport();
  const QPoint at = viewport->rect().center();
  QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(),
                    QPoint(0, -QWheelEvent::DefaultDeltasPerStep * steps), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &event);
}

void ClickButton(Button& button) {
  QTest::mouseClick(dynamic_cast<QAbstractButton*>(&button), Qt::LeftButton);
}

void CloseWindow(Form& form) {
  // What a window manager's close request comes to: the window's own close.
  QWidget* widget = FormWidget(form);
  if (QWindow* window = widget->windowHandle()) {
    window->close();
  } else {
    widget->close();
  }
}

void ShowAndWait(Form& form) {
  form.Show();
  // A new window is the active one, as under a window manager.
  QWidget* widget = FormWidget(form);
  widget->activateWindow();
  (void)QTest::qWaitForWindowExposed(widget);
  (void)QTest::qWaitForWindowActive(widget);
}

void ProcessMessages() {
  QCoreApplication::processEvents();
}

}  // namespace user_input
