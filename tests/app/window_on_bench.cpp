/*
 * Puts the main window on a virtual bench and gives tests a user's view of it. SetUp clears the
 * global device slots, diverts message boxes into boxes_, starts the bench and only then creates
 * and shows the form; TearDown undoes this, form first and bench last. The helpers read the grid,
 * send user input to it, or ask the bench what arrived, so a test can compare both ends of a
 * request.
 */
#include "tests/app/window_on_bench.h"

#include "hid/hid_library.h"
#include "inventory/device_slots.h"
#include "platform/widgets/application.h"
#include "tests/support/widgets/user_input.h"

// Each node number N becomes the device path ending in hidrawN, so numbers and order must stay in
// step with the table in the header. Nodes 0 and 4 have the same report descriptor; node 4 differs
// in its identity and in refusing to open. Node 2 leaves out the manufacturer on purpose of its
// table entry.
const char* const BenchDevicesJson = R"([
  {"node": 0, "bus": "usb", "vendor_id": "0x046D", "product_id": "0xC31C", "version": "0x6400",
   "manufacturer": "Logitech", "product": "USB Keyboard",
   "report_descriptor": "05 01 09 06 A1 01 75 01 95 08 05 07 19 E0 29 E7 15 00 25 01 81 02 95 01 75 08 81 01 95 05 75 01 05 08 19 01 29 05 91 02 95 01 75 03 91 01 95 06 75 08 15 00 26 FF 00 05 07 19 00 2A FF 00 81 00 C0"},
  {"node": 1, "bus": "usb", "vendor_id": "0x16C0", "product_id": "0x05DF", "version": "0x0100",
   "manufacturer": "Bench Instruments", "product": "Gerät © №2",
   "report_descriptor": "06 00 FF 09 21 A1 01 09 01 A1 00 85 02 19 01 29 08 15 00 25 FF 95 08 75 08 81 02 C0 09 01 A1 00 85 01 06 00 FF 19 01 29 03 15 00 25 01 95 03 75 01 81 02 95 01 75 05 81 01 05 01 09 30 09 31 15 81 25 7F 75 10 95 02 81 06 06 00 FF 19 01 29 03 15 00 25 01 95 03 75 01 91 02 95 01 75 05 91 01 06 00 FF 19 06 29 08 15 00 25 01 95 03 75 01 B1 02 95 01 75 05 91 01 C0 C0"},
  {"node": 2, "bus": "bluetooth", "vendor_id": "0x045E", "product_id": "0x0916", "version": "0x0001",
   "product": "Bluetooth Mouse",
   "report_descriptor": "05 01 09 02 A1 01 09 01 A1 00 95 03 75 01 05 09 19 01 29 03 15 00 25 01 81 02 95 01 75 05 81 01 75 08 95 02 05 01 09 30 09 31 15 81 25 7F 81 06 C0 C0"},
  {"node": 3, "bus": "usb", "vendor_id": "0x0419", "product_id": "0x8002", "version": "0x0200",
   "manufacturer": "Bench Displays", "product": "Monitor Controls", "feature_reports": "stall",
   "report_descriptor": "05 80 09 01 A1 01 85 01 15 00 26 FF 00 75 08 95 80 09 02 B2 02 01 85 02 95 F3 09 03 B2 02 01 85 03 05 82 67 E1 00 00 01 55 0E 95 01 75 10 26 C8 00 09 10 B1 02 85 04 25 64 09 12 B1 02 95 06 26 FF 00 09 16 09 18 09 1A 09 6C 09 6E 09 70 B1 02 85 05 25 7F 09 20 09 22 09 30 09 32 09 42 09 44 B1 02 C0"},
  {"node": 4, "bus": "usb", "vendor_id": "0x1234", "product_id": "0x5678", "version": "0x0100",
   "manufacturer": "Locked Ltd", "product": "Locked Keyboard", "open": "deny",
   "report_descriptor": "05 01 09 06 A1 01 75 01 95 08 05 07 19 E0 29 E7 15 00 25 01 81 02 95 01 75 08 81 01 95 05 75 01 05 08 19 01 29 05 91 02 95 01 75 03 91 01 95 06 75 08 15 00 26 FF 00 05 07 19 00 2A FF 00 81 00 C0"},
  {"node": 5, "bus": "usb", "vendor_id": "0x04D8", "product_id": "0x003F", "version": "0x0001",
   "manufacturer": "Bench Instruments", "product": "Small Feature Device",
   "report_descriptor": "06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 08 09 02 B1 02 C0"}
])";

namespace {

// Closes what earlier searches opened and empties the slots, so that each test
// starts as the program does.
void ResetDeviceSlots() {
  // Null and INVALID_HANDLE_VALUE both mark a slot with nothing to close. Closing comes before the
  // fill, which would otherwise lose the handles; after the fill, a second call closes nothing.
  for (HANDLE& handle : DeviceHandles)
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  DeviceHandles.fill(nullptr);
  CurrentDevice = 0;
}

}  // namespace

void WindowOnBenchTest::SetUp() {
  ResetDeviceSlots();
  // Saved before the first early return, because googletest runs TearDown even after a skip or
  // failure in SetUp, and TearDown restores this value unconditionally.
  savedPresenter_ = SetMessageBoxPresenter(
      [this](const MessageBoxRequest& request) { boxes_.push_back(request.text); });
  if (!StartBench(BenchDevicesJson)) {
    // A skip ends the test here; a bench that would not start must too.
    if (!IsSkipped()) GTEST_FAIL() << "no virtual bench";
    return;
  }
  form_ = std::make_unique<TForm1>(Application::Instance());
  // The form enables Button2 only when the library is bound, so this stops a test that could not
  // search at all.
  ASSERT_TRUE(form_->Button2->Enabled()) << "libhid.so was not bound";
  user_input::ShowAndWait(*form_);
}

void WindowOnBenchTest::TearDown() {
  // The form goes while the library is still bound and the recording presenter still in place. The
  // handles are closed before the library is unbound and the bench is taken down. After an early
  // return from SetUp, form_ is null and the reset does nothing.
  form_.reset();
  ResetDeviceSlots();
  UnbindHidLibrary();
  SetMessageBoxPresenter(savedPresenter_);
  VirtualBenchTest::TearDown();
}

std::string WindowOnBenchTest::Shown(int col, int row) const {
  return form_->StringGrid1->Cell(col, row);
}

void WindowOnBenchTest::PressCell(int col, int row) {
  user_input::PressCell(*form_->StringGrid1, col, row);
}

void WindowOnBenchTest::Click(Button* button) {
  user_input::ClickButton(*button);
}

std::string WindowOnBenchTest::DevicePath(int node) {
  // Node 3 gives the bench's device root followed by "/hidraw3".
  return Bench().DevRoot() + "/hidraw" + std::to_string(node);
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> WindowOnBenchTest::Received() {
  return Bench().FeatureReports();
}
