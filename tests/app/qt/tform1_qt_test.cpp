// The main window on the Qt backend: how it is drawn, its scroll bars, the
// keyboard focus, and where it lands on the screen.
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/tform1_layout.h"
#include "platform/widgets/application.h"
#include "platform/widgets/form.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/form_window.h"
#include "platform/widgets/qt/qt_string_grid.h"
#include "tests/app/window_test_support.h"
#include "tests/support/widgets/user_input.h"

namespace {

// Checks the main window from the Qt side: the fixture casts the form and its controls to the
// widgets behind them, and the tests grab their pixels, read their properties, or send them keys,
// scroll positions and sizes. Pixel positions are fixed points of the client area, so they depend
// on the layout. HID_LIBRARY_LOADED selects one of two builds in which the search button is
// enabled or disabled; this constant lets tests branch on that with a plain if, so both branches
// are compiled in either build.
constexpr bool LibraryLoaded = HID_LIBRARY_LOADED;

#if HID_LIBRARY_LOADED
// The preprocessor replaces the name in the class below and in each TEST_F, so the two builds
// report their tests under different suite names.
#define TForm1QtTest TForm1QtLibraryLoadedTest
#else
#define TForm1QtTest TForm1QtLibraryNotLoadedTest
#endif

class TForm1QtTest : public WindowTest {
 protected:
  // The cast is unchecked: it holds only while the backend's native handle is a pointer to a
  // QWidget.
  QWidget* Window() { return static_cast<QWidget*>(form_->Window().NativeHandle()); }
  template <class Widget>
  static Widget* As(Control* control) {
    // Goes by the object's real type and gives null when the control is not a Widget, so one
    // control can be viewed as QWidget, QLabel or QtStringGrid.
    return dynamic_cast<Widget*>(control);
  }
  QtStringGrid* Grid() { return As<QtStringGrid>(form_->StringGrid1); }
};

// The darkest pixel of a button's caption, inside its frame.
int DarkestCaptionLightness(QWidget* button) {
  const QImage picture = button->grab().toImage();
  // Starts at the lightest value, so a picture with no area inside the 6-pixel margin gives 255.
  int darkest = 255;
  for (int y = 6; y < picture.height() - 6; ++y)
    for (int x = 6; x < picture.width() - 6; ++x)
      darkest = std::min(darkest, picture.pixelColor(x, y).lightness());
  return darkest;
}

TEST_F(TForm1QtTest, ADisabledSearchButtonIsDrawnGreyed) {
  // Button3 serves as the yardstick: its caption must measure dark before the measurement of
  // Button2 can mean anything.
  const int enabledCaption = DarkestCaptionLightness(As<QWidget>(form_->Button3));
  EXPECT_LT(enabledCaption, 48);  // clWindowText: black
  const int searchCaption = DarkestCaptionLightness(As<QWidget>(form_->Button2));
  if (LibraryLoaded) {
    EXPECT_LT(searchCaption, 48);
  } else {
    // clGrayText, RGB (128, 128, 128): plainly grey, still readable.
    EXPECT_GE(searchCaption, 112);
    // The band is 128 plus or minus 16: the lower bound tells the caption from an enabled black
    // one, the upper bound from one too faint to read.
    EXPECT_LE(searchCaption, 144);
  }
}

// Runs of consecutive indexes for which `ink` holds.
template <class Ink>
std::vector<std::pair<int, int>> InkRuns(int from, int to, Ink ink) {
  std::vector<std::pair<int, int>> runs;
  for (int i = from; i < to; ++i) {
    if (!ink(i)) continue;
    // Runs are half-open, so second is one past the last inked index, and being equal to i means
    // there is no gap. Ink at 3, 4 and 7 gives {3, 5} and {7, 8}.
    if (!runs.empty() && runs.back().second == i) {
      runs.back().second = i + 1;
    } else {
      runs.push_back({i, i + 1});
    }
  }
  return runs;
}

TEST_F(TForm1QtTest, StatusLineShowsTheExclamationMarksWhole) {
  form_->SetStatusText(" ЗАПРОС НЕ ПРОШЕЛ !!! ");
  const QImage picture = As<QWidget>(form_->StaticText1)->grab().toImage();
  // Blue text on silver.
  const auto inked = [&picture](int x, int y) {
    const QColor pixel = picture.pixelColor(x, y);
    // Silver has equal red and blue, so its difference is 0. A pixel mixed from silver and pure
    // blue differs by 255 times its share of blue, so edge pixels count as ink from about a
    // quarter blue.
    return pixel.blue() - pixel.red() > 64;
  };
  const int top = 2, bottom = picture.height() - 2;  // inside the border
  // A column counts as inked if any row in it is, so a glyph becomes a run of its own once a blank
  // column separates it from its neighbours.
  const auto columns = InkRuns(0, picture.width(), [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (inked(x, y)) return true;
    return false;
  });
  // Must stop the test here: size() is unsigned, so with fewer than three runs the subtraction
  // below would wrap around to a huge index.
  ASSERT_GE(columns.size(), 3u);
  // The last three glyphs are the marks: each a stroke above a separate dot.
  for (size_t mark = columns.size() - 3; mark < columns.size(); ++mark) {
    SCOPED_TRACE(mark);
    const auto [left, right] = columns[mark];
    // The init captures copy left and right because C++17 does not let a lambda capture structured
    // bindings by name.
    const auto rows = InkRuns(top, bottom, [&, left = left, right = right](int y) {
      for (int x = left; x < right; ++x)
        if (inked(x, y)) return true;
      return false;
    });
    EXPECT_EQ(rows.size(), 2u) << "the dot of \"!\" merges with its stroke";
  }
}

TEST_F(TForm1QtTest, ColoursFramesAndGridLinesComeFromTheLayout) {
  const QImage picture = Window()->grab().toImage();
  const QColor silver(192, 192, 192), moneyGreen(192, 220, 192), shadow(128, 128, 128);
  const QColor fixed(185, 209, 234), line(160, 160, 160);
  struct Pixel {
    const char* what;
    QPoint at;  // in the client area
    QColor colour;
  };
  // A sunken border is dark at the top and left and white at the bottom and right, so each side
  // has its own probe. The lines beside the fixed cells have one probe per pixel: a line only one
  // pixel thick would pass at 217 and fail at 218.
  const Pixel pixels[] = {
      {"StaticText1 inside", {20, 90}, silver},
      {"StaticText1 sunken border, top", {400, 65}, shadow},
      {"StaticText1 sunken border, left", {9, 80}, shadow},
      {"StaticText1 sunken border, bottom", {400, 95}, Qt::white},
      {"StaticText1 sunken border, right", {895, 80}, Qt::white},
      {"StaticText2 inside", {20, 130}, moneyGreen},
      {"StaticText2 single border", {400, 104}, Qt::black},
      {"StaticText2 single border, right", {896, 120}, Qt::black},
      {"StaticText3 inside", {20, 170}, moneyGreen},
      {"StaticText3 flat bevel", {400, 176}, shadow},
      {"fixed cell", {20, 200}, fixed},
      {"line below the fixed row, 1st pixel", {400, 217}, line},
      {"line below the fixed row, 2nd pixel", {400, 218}, line},
      {"line after the fixed column, 1st pixel", {159, 260}, line},
      {"line after the fixed column, 2nd pixel", {160, 260}, line},
      {"cell (1, 2)", {400, 260}, Qt::white},
  };
  for (const Pixel& pixel : pixels) {
    SCOPED_TRACE(pixel.what);
    EXPECT_EQ(picture.pixelColor(pixel.at), pixel.colour);
  }
}

// The window's grid with one of the four line options taken away: that
// option's lines are gone, the other three's stay.
TEST_F(TForm1QtTest, EachLineOptionDrawsItsOwnLines) {
  const QColor line(160, 160, 160);
  const GridOption options[] = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine};
  for (const GridOption without : options) {
    SCOPED_TRACE(testing::Message() << "without option " << static_cast<unsigned>(without));
    // A fresh copy in each round, so exactly one option is missing and removals do not add up.
    FormLayout layout = TForm1Layout();
    for (ControlLayout& control : layout.controls) control.grid.options &= ~without;
    // The options enter through the layout, so each round builds a form of its own beside the
    // fixture's.
    Form form(Application::Instance(), layout);
    user_input::ShowAndWait(form);
    auto* window = static_cast<QWidget*>(form.Window().NativeHandle());
    auto* grid = dynamic_cast<QtStringGrid*>(form.FindControl<StringGrid>("StringGrid1"));
    const QRect cell = grid->visualRect(grid->IndexOf(1, 1));  // its lines included
    const QImage picture = window->grab().toImage();
    struct Probe {
      GridOption option;
      QPoint at;  // in the client area
    };
    // QRect's right() and bottom() are the last pixels inside the rectangle, which is where the
    // cell's own lines lie. These two points are in viewport coordinates and are mapped to the
    // window, because the picture is of the whole window.
    const Probe probes[] = {
        {goFixedVertLine, {159, 260}},
        {goFixedHorzLine, {400, 217}},
        {goVertLine, grid->viewport()->mapTo(window, QPoint(cell.right(), cell.center().y()))},
        {goHorzLine, grid->viewport()->mapTo(window, QPoint(cell.center().x(), cell.bottom()))},
    };
    for (const Probe& probe : probes) {
      SCOPED_TRACE(testing::Message() << "line of option " << static_cast<unsigned>(probe.option));
      // Compares two truth values: the line colour must be there exactly when the probed option
      // was kept. With goVertLine removed, the third probe must show another colour and the other
      // three the line's.
      EXPECT_EQ(picture.pixelColor(probe.at) == line, probe.option != without);
    }
  }
}

TEST_F(TForm1QtTest, ControlsAreQtWidgetsOfTheClientArea) {
  struct Expected {
    Control* control;
    const char* className;
  };
  const Expected controls[] = {
      {form_->Button2, "QPushButton"},    {form_->Button3, "QPushButton"},
      {form_->Button4, "QPushButton"},    {form_->StaticText1, "QLabel"},
      {form_->StringGrid1, "QTableView"}, {form_->StaticText2, "QLabel"},
      {form_->StaticText3, "QLabel"},
  };
  QWidget* client = Window()->findChild<QWidget*>(QStringLiteral("ClientArea"));
  ASSERT_NE(client, nullptr);
  for (const Expected& expected : controls) {
    SCOPED_TRACE(expected.control->Name());
    auto* widget = As<QWidget>(expected.control);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), client);
    EXPECT_EQ(widget->objectName().toStdString(), expected.control->Name());
    // metaObject() names the nearest class that has Q_OBJECT. The grid is a QtStringGrid yet
    // answers QTableView, and giving the subclass a Q_OBJECT of its own would change this name.
    EXPECT_STREQ(widget->metaObject()->className(), expected.className);
    // The cast gives null for the buttons and the grid, so these checks apply to the labels alone.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
      EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
      // Plain text keeps a caption that contains markup characters from being rendered as rich
      // text.
      EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
  }
}

TEST_F(TForm1QtTest, GridHasScrollBarsAndNoEditing) {
  EXPECT_TRUE(Grid()->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(Grid()->verticalScrollBar()->isVisible());
  EXPECT_EQ(Grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
  // Column widths can be dragged by the user, row heights cannot; section 0 is taken as the sample
  // for each header.
  EXPECT_EQ(Grid()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
  EXPECT_EQ(Grid()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST_F(TForm1QtTest, GridScrollsByWholeColumnsAndRows) {
  QtStringGrid* grid = Grid();
  struct Direction {
    const char* name;
    QHeaderView* header;
    QScrollBar* bar;
    int viewportLength;
  };
  const Direction directions[] = {
      {"columns", grid->horizontalHeader(), grid->horizontalScrollBar(), grid->viewport()->width()},
      {"rows", grid->verticalHeader(), grid->verticalScrollBar(), grid->viewport()->height()},
  };
  for (const Direction& direction : directions) {
    SCOPED_TRACE(direction.name);
    // With a maximum of 0 the loop below would check only the unscrolled position.
    ASSERT_GT(direction.bar->maximum(), 0);
    // Visits each position of the bar, not just the ends: the section at pixel 0 must also begin
    // there. A bar that moved by pixels would stop inside a section and fail.
    for (int value = 0; value <= direction.bar->maximum(); ++value) {
      SCOPED_TRACE(value);
      direction.bar->setValue(value);
      const int first = direction.header->logicalIndexAt(0);
      EXPECT_EQ(direction.header->sectionViewportPosition(first), 0);
    }
    // The end of the range shows the last one whole.
    const int last = direction.header->count() - 1;
    // The loop has left the bar at its maximum, so the last section's far edge must fit into the
    // viewport.
    EXPECT_LE(direction.header->sectionViewportPosition(last) + direction.header->sectionSize(last),
              direction.viewportLength);
  }
  // Header sections count from 0 without the fixed column, while LeftCol counts it, hence the 1:
  // section 0 is column 1. The same goes for rows.
  EXPECT_EQ(grid->LeftCol(), grid->horizontalHeader()->logicalIndexAt(0) + 1);
  EXPECT_EQ(grid->TopRow(), grid->verticalHeader()->logicalIndexAt(0) + 1);
  // Both bars are still at their maximum, and this makes sure that the comparison above was made
  // on a scrolled grid.
  EXPECT_GT(grid->TopRow(), 1);
}

TEST_F(TForm1QtTest, TabCyclesTheButtonsAndTheGrid) {
  Window()->activateWindow();
  // The test waits because a widget gets the keyboard focus only once its window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
  // A disabled search button takes no focus.
  std::vector<Control*> cycle = {form_->Button2, form_->Button3, form_->Button4,
                                 form_->StringGrid1};
  if (!LibraryLoaded) cycle.erase(cycle.begin());
  As<QWidget>(cycle.front())->setFocus();
  std::vector<Control*> order;
  // Runs one round more than there are controls, to record the step back to the first. With four
  // controls the order has five entries: Button2, Button3, Button4, StringGrid1, Button2.
  for (size_t i = 0; i <= cycle.size(); ++i) {
    // If the focus went to a widget outside the cycle, nothing would be recorded for that round,
    // and the final comparison would fail on the length.
    for (Control* control : cycle)
      if (control->Focused()) order.push_back(control);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  cycle.push_back(cycle.front());
  EXPECT_EQ(order, cycle);
  EXPECT_TRUE(selected_.empty());  // Tab does not move between cells
}

TEST_F(TForm1QtTest, WindowOpensWhereAndHowItWasDesigned) {
  EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Form1"));
  EXPECT_EQ(Window()->frameGeometry(), QRect(70, 141, 930, 765));
  EXPECT_EQ(form_->BoundsRect(), (Bounds{70, 141, 930, 765}));
  // QWidget::size() leaves out the window frame, unlike frameGeometry() above, so it is the
  // measure for the client rectangle.
  const QSize client = Window()->size();
  EXPECT_EQ(form_->ClientRect(), (Bounds{0, 0, client.width(), client.height()}));
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  // QIcon does not scale pictures up, so getting the full 32 by 32 shows that the icon has a
  // picture at least that large.
  EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).size(), QSize(32, 32));
  const QImage picture = Window()->grab().toImage();
  EXPECT_EQ(picture.pixelColor(300, 10), QColor(166, 202, 240));   // between the buttons
  EXPECT_EQ(picture.pixelColor(920, 400), QColor(166, 202, 240));  // beside the layout
}

TEST_F(TForm1QtTest, ShrinkingScrollsTheContentsAndMovesNoControl) {
  auto* scroller = Window()->findChild<QScrollArea*>(QStringLiteral("ClientScroller"));
  ASSERT_NE(scroller, nullptr);
  const std::vector<Control*> controls = {
      form_->Button2,     form_->Button3,     form_->Button4,    form_->StaticText1,
      form_->StringGrid1, form_->StaticText2, form_->StaticText3};
  std::vector<Bounds> before;
  for (Control* control : controls) before.push_back(control->BoundsRect());
  // Without this baseline, the bars seen after shrinking could have been there all along.
  EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());

  Window()->resize(500, 400);
  // Qt may put off layout work to the event loop, so pending events are handled before the bars
  // are read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
  // The bounds must not change with the window's size: the contents move under the scroll area
  // while each control keeps its place within them.
  for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->BoundsRect(), before[i]);

  Window()->resize(1200, 900);
  QCoreApplication::processEvents();
  EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
  for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->BoundsRect(), before[i]);
}

}  // namespace
