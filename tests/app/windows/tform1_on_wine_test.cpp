// The main window on the Win32 backend with Wine's own services and hid.dll:
// a click on the search fills the grid's columns of Wine's two HID devices,
// and a send to one of them reports its outcome in the status line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/tform1.h"
#include "inventory/device_slots.h"
#include "inventory/device_table.h"
#include "platform/widgets/application.h"
#include "tests/platform/widgets/windows/wine_display.h"
#include "tests/support/running_under_wine.h"
#include "tests/support/widgets/user_input.h"

namespace {

TEST(TForm1OnWineTest, ASearchFillsTheColumnsOfWinesDevicesAndASendReportsItsOutcome) {
  SKIP_UNLESS_UNDER_WINE();
  SKIP_WITHOUT_A_DISPLAY();
  char name[] = "hidbench";
  char* argv[] = {name, nullptr};
  int argc = 1;
  Application application(argc, argv);
  application.Initialize(nullptr);
  application.CreateForm(Form1);
  user_input::ShowAndWait(*Form1);
  ASSERT_EQ(Form1->StaticText1->Caption(), " hid dll loaded OK ");

  user_input::ClickButton(*Form1->Button2);

  EXPECT_EQ(Form1->StaticText1->Caption(), "32");
  EXPECT_EQ(Form1->StaticText3->Caption(), "Работаем с устройством №  0");
  // What the grid shows, as the operator reads it.
  std::vector<std::string> products;
  StringGrid& grid = *Form1->StringGrid1;
  for (int column = 1; column < grid.ColCount(); ++column) {
    if (grid.Cell(column, RowVendorId) != "33886") continue;
    EXPECT_EQ(grid.Cell(column, RowNumber), std::to_string(column));
    EXPECT_EQ(grid.Cell(column, RowManufacturer), "The Wine Project");
    products.push_back(grid.Cell(column, RowProduct));
  }
  EXPECT_THAT(products, testing::UnorderedElementsAre("Wine HID mouse", "Wine HID keyboard"));

  // Slot 0 is current after a search; Wine's devices take no feature reports.
  user_input::ClickButton(*Form1->Button3);
  EXPECT_EQ(Form1->StaticText1->Caption(), " ЗАПРОС НЕ ПРОШЕЛ !!! ");

  user_input::CloseWindow(*Form1);
  EXPECT_TRUE(application.Terminated());
  for (HANDLE& handle : DeviceHandles)
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

}  // namespace
