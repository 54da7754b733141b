/*
 * Joins the window's controls to the device search and the test report commands. Construction
 * looks up the controls, connects the table and the events, then binds the HID library; closing
 * the window unbinds it. Clicks and cell selections are passed on with the window itself as the
 * OperatorView, so results come back through the table and the text setters.
 */
#include "app/tform1.h"

#include "app/tform1_layout.h"
#include "commands/device_selection.h"
#include "commands/pattern_feature_reports.h"
#include "hid/hid_library.h"
#include "inventory/device_search.h"
#include "platform/widgets/message_boxes.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(Component* Owner) : Form(Owner, TForm1Layout()) {
  // This must come first: the listener and the handlers below use the control pointers, which are
  // null until then.
  FindControls();
  // The grid shows the device table: every write to the table reaches it.
  table_.SetChangeListener(
      [this](int col, int row) { StringGrid1->SetCell(col, row, table_.Cell(col, row)); });
  ConnectHandlers();

  const HidBindResult bound = BindHidLibrary();
  SetStatusText(bound.StatusText);
  // The search button follows the binding result. The column and row labels are written only when
  // searching is possible, and they reach the grid because the listener is already set.
  Button2->SetEnabled(bound.SearchEnabled);
  if (bound.SearchEnabled) LabelDeviceTable(table_);
}

TForm1::~TForm1() = default;

void TForm1::FindControls() {
  Button2 = FindControl<Button>("Button2");
  Button3 = FindControl<Button>("Button3");
  Button4 = FindControl<Button>("Button4");
  StaticText1 = FindControl<StaticText>("StaticText1");
  StringGrid1 = FindControl<StringGrid>("StringGrid1");
  StaticText2 = FindControl<StaticText>("StaticText2");
  StaticText3 = FindControl<StaticText>("StaticText3");
}

void TForm1::ConnectHandlers() {
  Button2->OnClick = [this](Component* Sender) { Button2Click(Sender); };
  Button3->OnClick = [this](Component* Sender) { Button3Click(Sender); };
  Button4->OnClick = [this](Component* Sender) { Button4Click(Sender); };
  OnClose = [this](Component* Sender, CloseAction& Action) { FormClose(Sender, Action); };
  StringGrid1->OnSelectCell = [this](Component* Sender, int ACol, int ARow, bool& CanSelect) {
    StringGrid1SelectCell(Sender, ACol, ARow, CanSelect);
  };
}

void TForm1::Button2Click(Component* /*Sender*/) {
  SearchDevices(*this, HidServices, HidLibrary);
}

void TForm1::Button3Click(Component* /*Sender*/) {
  SendTestFeatureReport(*this, TestPattern::Send55);
}

void TForm1::Button4Click(Component* /*Sender*/) {
  SendTestFeatureReport(*this, TestPattern::SendAA);
}

void TForm1::FormClose(Component* /*Sender*/, CloseAction& /*Action*/) {
  UnbindHidLibrary();
}

// Each grid column stands for a device, so only ACol matters: a click on any row of column 3
// selects with 3. CanSelect keeps the value the caller gave it.
void TForm1::StringGrid1SelectCell(Component* /*Sender*/, int ACol, int /*ARow*/,
                                   bool& /*CanSelect*/) {
  SelectDevice(*this, ACol);
}

void TForm1::SetStatusText(const std::string& text) {
  StaticText1->SetCaption(text);
}

void TForm1::SetCurrentDeviceText(const std::string& text) {
  StaticText3->SetCaption(text);
}

// The leading :: picks the free function; without it the method would call itself without end.
void TForm1::ShowMessage(const std::string& text) {
  ::ShowMessage(text);
}
