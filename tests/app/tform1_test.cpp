// The main window as it opens, for the binding outcome this program is built
// for (HID_LIBRARY_LOADED), and as it resizes and closes.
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

#include "hid/hid_library.h"
#include "platform/widgets/string_grid.h"
#include "tests/app/window_test_support.h"

namespace {

constexpr bool kLibraryLoaded = HID_LIBRARY_LOADED;

// Each outcome is a test program of its own; their tests need names of their own.
#if HID_LIBRARY_LOADED
#define TForm1Test TForm1LibraryLoadedTest
#else
#define TForm1Test TForm1LibraryNotLoadedTest
#endif
using TForm1Test = WindowTest;

TEST_F(TForm1Test, ShowsTheBindingOutcome) {
  EXPECT_EQ(HidLibrary.Module != nullptr, kLibraryLoaded);
  EXPECT_EQ(form_->StaticText1->text(),
            QString::fromUtf8(kLibraryLoaded ? " hid dll loaded OK " : " hid.dll NOT loaded "));
  EXPECT_EQ(form_->Button2->isEnabled(), kLibraryLoaded);
  EXPECT_TRUE(form_->Button3->isEnabled());
  EXPECT_TRUE(form_->Button4->isEnabled());
  EXPECT_EQ(form_->StaticText2->text(), QString());
  EXPECT_EQ(form_->StaticText3->text(), QString());

  StringGrid* grid = form_->StringGrid1;
  QAbstractItemModel* model = grid->model();
  if (kLibraryLoaded) {
    EXPECT_EQ(grid->CornerText(), QString::fromUtf8("   №"));
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), QString::fromUtf8("Имена устройств"));
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), QStringLiteral(" VendorID "));
    for (int col = 1; col <= 9; ++col)
      EXPECT_EQ(model->headerData(col - 1, Qt::Horizontal).toString(), QString::number(col));
  } else {
    EXPECT_EQ(grid->CornerText(), QString());
    for (int col = 1; col <= 9; ++col)
      EXPECT_EQ(model->headerData(col - 1, Qt::Horizontal).toString(), QString());
    for (int row = 1; row <= 19; ++row)
      EXPECT_EQ(model->headerData(row - 1, Qt::Vertical).toString(), QString());
  }
  for (int row = 1; row <= 19; ++row)
    for (int col = 1; col <= 9; ++col)
      EXPECT_EQ(model->index(row - 1, col - 1).data().toString(), QString());
}

// The darkest pixel of a button's caption, inside its frame.
int DarkestCaptionLightness(QPushButton* button) {
  const QImage picture = button->grab().toImage();
  int darkest = 255;
  for (int y = 6; y < picture.height() - 6; ++y)
    for (int x = 6; x < picture.width() - 6; ++x)
      darkest = std::min(darkest, picture.pixelColor(x, y).lightness());
  return darkest;
}

TEST_F(TForm1Test, ADisabledSearchButtonIsDrawnGreyed) {
  const int enabledCaption = DarkestCaptionLightness(form_->Button3);
  EXPECT_LT(enabledCaption, 48);  // clWindowText: black
  const int searchCaption = DarkestCaptionLightness(form_->Button2);
  if (kLibraryLoaded) {
    EXPECT_LT(searchCaption, 48);
  } else {
    // clGrayText, RGB (128, 128, 128): plainly grey, still readable.
    EXPECT_GE(searchCaption, 112);
    EXPECT_LE(searchCaption, 144);
  }
}

// Runs of consecutive indexes for which `ink` holds.
template <class Ink>
std::vector<std::pair<int, int>> InkRuns(int from, int to, Ink ink) {
  std::vector<std::pair<int, int>> runs;
  for (int i = from; i < to; ++i) {
    if (!ink(i)) continue;
    if (!runs.empty() && runs.back().second == i) {
      runs.back().second = i + 1;
    } else {
      runs.push_back({i, i + 1});
    }
  }
  return runs;
}

TEST_F(TForm1Test, StatusLineShowsTheExclamationMarksWhole) {
  form_->SetStatusText(" ЗАПРОС НЕ ПРОШЕЛ !!! ");
  const QImage picture = form_->StaticText1->grab().toImage();
  // Blue text on silver.
  const auto inked = [&picture](int x, int y) {
    const QColor pixel = picture.pixelColor(x, y);
    return pixel.blue() - pixel.red() > 64;
  };
  const int top = 2, bottom = picture.height() - 2;  // inside the border
  const auto columns = InkRuns(0, picture.width(), [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (inked(x, y)) return true;
    return false;
  });
  ASSERT_GE(columns.size(), 3u);
  // The last three glyphs are the marks: each a stroke above a separate dot.
  for (size_t mark = columns.size() - 3; mark < columns.size(); ++mark) {
    SCOPED_TRACE(mark);
    const auto [left, right] = columns[mark];
    const auto rows = InkRuns(top, bottom, [&, left = left, right = right](int y) {
      for (int x = left; x < right; ++x)
        if (inked(x, y)) return true;
      return false;
    });
    EXPECT_EQ(rows.size(), 2u) << "the dot of \"!\" merges with its stroke";
  }
}

TEST_F(TForm1Test, ControlsHaveTheirNamesAndPlaces) {
  struct Control {
    const char* name;
    const char* className;
    QRect geometry;
    QString text;
  };
  const Control controls[] = {
      {"Button2", "QPushButton", {8, 24, 201, 33}, QString::fromUtf8("Поиск HID - устройств")},
      {"Button3", "QPushButton", {536, 24, 177, 33}, QStringLiteral("Send 0x55")},
      {"Button4", "QPushButton", {720, 24, 177, 33}, QStringLiteral("Send 0xAA")},
      {"StaticText1", "QLabel", {8, 64, 889, 33}, {}},
      {"StringGrid1", "StringGrid", {8, 192, 889, 521}, {}},
      {"StaticText2", "QLabel", {8, 104, 889, 33}, {}},
      {"StaticText3", "QLabel", {8, 144, 889, 33}, {}},
  };
  QWidget* client = form_->findChild<QWidget*>(QStringLiteral("ClientArea"));
  ASSERT_NE(client, nullptr);
  for (const Control& control : controls) {
    SCOPED_TRACE(control.name);
    auto* widget = client->findChild<QWidget*>(QString::fromLatin1(control.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), control.className);
    EXPECT_EQ(widget->geometry(), control.geometry);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      EXPECT_EQ(button->text(), control.text);
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
      EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    }
  }
  EXPECT_EQ(form_->Button2, client->findChild<QPushButton*>(QStringLiteral("Button2")));
  EXPECT_EQ(form_->StringGrid1, client->findChild<StringGrid*>(QStringLiteral("StringGrid1")));
}

TEST_F(TForm1Test, GridHasItsSizesAndStartsAtTheFirstCell) {
  StringGrid* grid = form_->StringGrid1;
  const int widths[] = {150, 681, 150, 150, 150, 150, 150, 150, 150, 150};
  for (int col = 0; col < 10; ++col) EXPECT_EQ(grid->ColWidth(col), widths[col]) << col;
  const int heights[] = {24, 29, 24, 25, 24, 24, 24, 24, 24, 24,
                         24, 24, 24, 24, 24, 24, 24, 24, 24, 24};
  for (int row = 0; row < 20; ++row) EXPECT_EQ(grid->RowHeight(row), heights[row]) << row;
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Selection(), QRect(QPoint(1, 1), QPoint(1, 1)));
  EXPECT_TRUE(grid->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
  EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
  EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_TRUE(selected_.empty());  // opening raises no selection event
}

TEST_F(TForm1Test, GridScrollsByWholeColumnsAndRows) {
  StringGrid* grid = form_->StringGrid1;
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
    ASSERT_GT(direction.bar->maximum(), 0);
    for (int value = 0; value <= direction.bar->maximum(); ++value) {
      SCOPED_TRACE(value);
      direction.bar->setValue(value);
      const int first = direction.header->logicalIndexAt(0);
      EXPECT_EQ(direction.header->sectionViewportPosition(first), 0);
    }
    // The end of the range shows the last one whole.
    const int last = direction.header->count() - 1;
    EXPECT_LE(direction.header->sectionViewportPosition(last) + direction.header->sectionSize(last),
              direction.viewportLength);
  }
}

TEST_F(TForm1Test, TabCyclesTheButtonsAndTheGrid) {
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  // A disabled search button takes no focus.
  const QStringList cycle = kLibraryLoaded
                                ? QStringList({"Button2", "Button3", "Button4", "StringGrid1"})
                                : QStringList({"Button3", "Button4", "StringGrid1"});
  form_->findChild<QWidget*>(cycle.front())->setFocus();
  QStringList order;
  for (int i = 0; i <= cycle.size(); ++i) {
    order.append(QApplication::focusWidget()->objectName());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(order, cycle + QStringList({cycle.front()}));
  EXPECT_TRUE(selected_.empty());  // Tab does not move between cells
}

TEST_F(TForm1Test, WindowOpensWhereAndHowItWasDesigned) {
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Form1"));
  EXPECT_EQ(form_->frameGeometry(), QRect(70, 141, 930, 765));
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).size(), QSize(32, 32));
  const QImage picture = form_->grab().toImage();
  EXPECT_EQ(picture.pixelColor(300, 10), QColor(166, 202, 240));   // between the buttons
  EXPECT_EQ(picture.pixelColor(920, 400), QColor(166, 202, 240));  // beside the layout
}

TEST_F(TForm1Test, ShrinkingScrollsTheContentsAndMovesNoControl) {
  auto* scroller = form_->findChild<QScrollArea*>(QStringLiteral("ClientScroller"));
  ASSERT_NE(scroller, nullptr);
  QList<QWidget*> controls = {form_->Button2,     form_->Button3,     form_->Button4,
                              form_->StaticText1, form_->StringGrid1, form_->StaticText2,
                              form_->StaticText3};
  QList<QRect> before;
  for (QWidget* control : controls) before.append(control->geometry());
  EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());

  form_->resize(500, 400);
  QCoreApplication::processEvents();
  EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
  for (int i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->geometry(), before[i]);

  form_->resize(1200, 900);
  QCoreApplication::processEvents();
  EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
  for (int i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->geometry(), before[i]);
}

TEST_F(TForm1Test, TableWritesShowInTheGrid) {
  form_->Table().SetCell(2, 7, "Acme");
  form_->Table().SetCell(0, 0, "corner");
  EXPECT_EQ(form_->StringGrid1->model()->index(6, 1).data().toString(), QStringLiteral("Acme"));
  EXPECT_EQ(form_->StringGrid1->CornerText(), QStringLiteral("corner"));
  form_->SetCurrentDeviceText("Работаем с устройством № 2");
  EXPECT_EQ(form_->StaticText3->text(), QString::fromUtf8("Работаем с устройством № 2"));
}

TEST_F(TForm1Test, ClosingUnbindsTheLibraryAndIsNeverRefused) {
  EXPECT_EQ(HidLibrary.Module != nullptr, kLibraryLoaded);
  EXPECT_TRUE(form_->close());
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(HidLibrary.Module, nullptr);
  EXPECT_EQ(HidLibrary.HidD_SetFeature, nullptr);
}

}  // namespace
