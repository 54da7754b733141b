// The main window as it opens, for the binding outcome this program is built
// for (HID_LIBRARY_LOADED), and as it closes; through the window class
// library's interface only.
#include <string>
#include <vector>

#include "hid/hid_library.h"
#include "tests/app/window_test_support.h"
#include "tests/support/widgets/user_input.h"

namespace {

// Checks the main window of one build: its texts, layout, grid and buttons as it opens, then its
// state once closed. Each test gets a fresh form_, already shown, from WindowTest, which also
// records grid selection events in selected_. LibraryLoaded carries the build's expected outcome
// into ordinary run-time conditions, so one set of test bodies serves both builds, and the first
// test compares it with what HidLibrary really holds.
constexpr bool LibraryLoaded = HID_LIBRARY_LOADED;

// Each outcome is a test program of its own; their tests need names of their own.
#if HID_LIBRARY_LOADED
#define TForm1Test TForm1LibraryLoadedTest
#else
#define TForm1Test TForm1LibraryNotLoadedTest
#endif
using TForm1Test = WindowTest;

TEST_F(TForm1Test, ShowsTheBindingOutcome) {
  EXPECT_EQ(HidLibrary.Module != nullptr, LibraryLoaded);
  EXPECT_EQ(form_->StaticText1->Caption(),
            LibraryLoaded ? " hid dll loaded OK " : " hid.dll NOT loaded ");
  EXPECT_EQ(form_->Button2->Enabled(), LibraryLoaded);
  EXPECT_TRUE(form_->Button3->Enabled());
  EXPECT_TRUE(form_->Button4->Enabled());
  EXPECT_EQ(form_->StaticText2->Caption(), "");
  EXPECT_EQ(form_->StaticText3->Caption(), "");

  StringGrid* grid = form_->StringGrid1;
  ASSERT_EQ(grid->ColCount(), 10);
  ASSERT_EQ(grid->RowCount(), 20);
  for (int row = 0; row < 20; ++row) {
    for (int col = 0; col < 10; ++col) {
      std::string label;
      // Unbound, all 200 cells must be empty. Bound, (3, 0) expects "3", (0, 5) expects what the
      // form's table holds there, and (3, 5) stays empty. The corner (0, 0) is excluded here
      // because column 0 takes its text from the table.
      if (LibraryLoaded && row == 0 && col > 0) label = std::to_string(col);
      if (LibraryLoaded && col == 0) label = form_->Table().Cell(0, row);
      EXPECT_EQ(grid->Cell(col, row), label) << "(" << col << ", " << row << ")";
    }
  }
  // The loop only shows that grid and table agree in column 0; these literals pin the text itself.
  if (LibraryLoaded) {
    EXPECT_EQ(grid->Cell(0, 0), "   №");
    EXPECT_EQ(grid->Cell(0, 1), "Имена устройств");
    EXPECT_EQ(grid->Cell(0, 2), " VendorID ");
  }
}

TEST_F(TForm1Test, ControlsHaveTheirNamesPlacesAndCaptions) {
  struct Expected {
    Control* control;
    const char* name;
    Bounds bounds;
    const char* caption;
  };
  // Bounds read left, top, width, height: Button4 ends at 720 + 177 = 897, the same right edge as
  // the controls 889 wide that start at 8. A null caption leaves the caption unchecked here.
  const Expected controls[] = {
      {form_->Button2, "Button2", {8, 24, 201, 33}, "Поиск HID - устройств"},
      {form_->Button3, "Button3", {536, 24, 177, 33}, "Send 0x55"},
      {form_->Button4, "Button4", {720, 24, 177, 33}, "Send 0xAA"},
      {form_->StaticText1, "StaticText1", {8, 64, 889, 33}, nullptr},
      {form_->StringGrid1, "StringGrid1", {8, 192, 889, 521}, nullptr},
      {form_->StaticText2, "StaticText2", {8, 104, 889, 33}, nullptr},
      {form_->StaticText3, "StaticText3", {8, 144, 889, 33}, nullptr},
  };
  for (const Expected& expected : controls) {
    SCOPED_TRACE(expected.name);
    ASSERT_NE(expected.control, nullptr);
    EXPECT_EQ(expected.control->Name(), expected.name);
    EXPECT_EQ(expected.control->Owner(), form_.get());
    EXPECT_EQ(expected.control->BoundsRect(), expected.bounds);
    EXPECT_TRUE(expected.control->Visible());
    // Only the three Button rows carry a caption, so the cast below cannot yield null; a caption
    // on another kind of control would make it do so.
    if (expected.caption != nullptr) {
      EXPECT_EQ(dynamic_cast<Button*>(expected.control)->Caption(), expected.caption);
    }
  }
  EXPECT_EQ(form_->Caption(), "Form1");
  EXPECT_EQ(form_->Name(), "Form1");
  // The lookup must throw both for a name it cannot find and for StaticText1, which exists but is
  // not a Button.
  EXPECT_THROW(form_->FindControl<Button>("Button1"), Exception);
  EXPECT_THROW(form_->FindControl<Button>("StaticText1"), Exception);
}

TEST_F(TForm1Test, GridHasItsSizesAndStartsAtTheFirstCell) {
  StringGrid* grid = form_->StringGrid1;
  // These add up to 9 * 150 + 681 = 2031, far more than the grid's own width of 889, so the
  // columns never all fit in view.
  const int widths[] = {150, 681, 150, 150, 150, 150, 150, 150, 150, 150};
  for (int col = 0; col < 10; ++col) EXPECT_EQ(grid->ColWidth(col), widths[col]) << col;
  const int heights[] = {24, 29, 24, 25, 24, 24, 24, 24, 24, 24,
                         24, 24, 24, 24, 24, 24, 24, 24, 24, 24};
  for (int row = 0; row < 20; ++row) EXPECT_EQ(grid->RowHeight(row), heights[row]) << row;
  EXPECT_EQ(grid->GridLineWidth(), 2);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Selection(), (GridRect{1, 1, 1, 1}));
  EXPECT_EQ(grid->LeftCol(), 1);
  EXPECT_EQ(grid->TopRow(), 1);
  // WindowTest installs its recorder before it shows the window, so an event raised by showing
  // would be in this list.
  EXPECT_TRUE(selected_.empty());  // opening raises no selection event
}

TEST_F(TForm1Test, ButtonsRunOnClickWithThemselvesAsSenderWhileEnabled) {
  std::vector<Component*> senders;
  // These handlers replace the form's own, so the clicks below do nothing but record their sender.
  for (Button* button : {form_->Button2, form_->Button3, form_->Button4})
    button->OnClick = [&senders](Component* Sender) { senders.push_back(Sender); };
  form_->Button3->Click();
  user_input::ClickButton(*form_->Button4);
  form_->Button2->Click();
  user_input::ClickButton(*form_->Button2);
  std::vector<Component*> expected = {form_->Button3, form_->Button4};
  // Button2 is clicked twice, once by Click() and once by user input. Bound, the list is Button3,
  // Button4, Button2, Button2; unbound, the disabled button must ignore both ways and only the
  // first two remain.
  if (LibraryLoaded) expected.insert(expected.end(), 2, form_->Button2);
  EXPECT_EQ(senders, expected);
}

TEST_F(TForm1Test, ColumnLineDragResizesTheColumn) {
  user_input::DragColumnLine(*form_->StringGrid1, 2, 40);
  EXPECT_EQ(form_->StringGrid1->ColWidth(2), 190);
  EXPECT_EQ(form_->StringGrid1->ColWidth(3), 150);
  EXPECT_TRUE(selected_.empty());
}

TEST_F(TForm1Test, TableWritesShowInTheGridAndTheLines) {
  form_->Table().SetCell(2, 7, "Acme");
  form_->Table().SetCell(0, 0, "corner");
  EXPECT_EQ(form_->StringGrid1->Cell(2, 7), "Acme");
  EXPECT_EQ(form_->StringGrid1->Cell(0, 0), "corner");
  form_->SetCurrentDeviceText("Работаем с устройством № 2");
  form_->SetStatusText(" запроc прошел ");
  EXPECT_EQ(form_->StaticText3->Caption(), "Работаем с устройством № 2");
  EXPECT_EQ(form_->StaticText1->Caption(), " запроc прошел ");
  EXPECT_EQ(form_->StaticText2->Caption(), "");
}

TEST_F(TForm1Test, ClosingUnbindsTheLibraryAndIsNeverRefused) {
  EXPECT_TRUE(form_->Visible());
  EXPECT_EQ(HidLibrary.Module != nullptr, LibraryLoaded);
  user_input::CloseWindow(*form_);
  // Lets queued messages run before the checks. The form object outlives its closing, so it can
  // still be asked whether it is visible.
  user_input::ProcessMessages();
  EXPECT_FALSE(form_->Visible());
  EXPECT_EQ(HidLibrary.Module, nullptr);
  EXPECT_EQ(HidLibrary.HidD_SetFeature, nullptr);
}

}  // namespace
