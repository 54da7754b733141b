#include "app/tform1.h"

#include <QLabel>
#include <QPushButton>

#include "commands/device_selection.h"
#include "commands/test_feature_report.h"
#include "hid/hid_library.h"
#include "inventory/device_search.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/push_button_events.h"
#include "platform/widgets/string_grid.h"
#include "ui_tform1.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QObject* Owner) : Form(Owner), ui_(std::make_unique<Ui::TForm1>()) {
  ui_->setupUi(this);
  Button2 = ui_->Button2;
  Button3 = ui_->Button3;
  Button4 = ui_->Button4;
  StaticText1 = ui_->StaticText1;
  StringGrid1 = ui_->StringGrid1;
  StaticText2 = ui_->StaticText2;
  StaticText3 = ui_->StaticText3;
  StringGrid1->setModel(&tableModel_);
  StringGrid1->SetCornerText(tableModel_.CornerText());
  QObject::connect(&tableModel_, &DeviceTableModel::CornerTextChanged, StringGrid1,
                   &StringGrid::SetCornerText);
  ConnectHandlers();

  const HidBindResult bound = BindHidLibrary();
  SetStatusText(bound.StatusText);
  Button2->setEnabled(bound.SearchEnabled);
  if (bound.SearchEnabled) LabelDeviceTable(table_);
}

TForm1::~TForm1() = default;

void TForm1::ConnectHandlers() {
  SetOnClick(Button2, [this](QObject* Sender) { Button2Click(Sender); });
  SetOnClick(Button3, [this](QObject* Sender) { Button3Click(Sender); });
  SetOnClick(Button4, [this](QObject* Sender) { Button4Click(Sender); });
  OnClose = [this](QObject* Sender, CloseAction& Action) { FormClose(Sender, Action); };
  StringGrid1->OnSelectCell = [this](QObject* Sender, int ACol, int ARow, bool& CanSelect) {
    StringGrid1SelectCell(Sender, ACol, ARow, CanSelect);
  };
}

void TForm1::Button2Click(QObject* /*Sender*/) {
  SearchDevices(*this);
}

void TForm1::Button3Click(QObject* /*Sender*/) {
  SendTestFeatureReport(*this, TestPattern::Send55);
}

void TForm1::Button4Click(QObject* /*Sender*/) {
  SendTestFeatureReport(*this, TestPattern::SendAA);
}

void TForm1::FormClose(QObject* /*Sender*/, CloseAction& /*Action*/) {
  UnbindHidLibrary();
}

void TForm1::StringGrid1SelectCell(QObject* /*Sender*/, int ACol, int /*ARow*/,
                                   bool& /*CanSelect*/) {
  SelectDevice(*this, ACol);
}

void TForm1::SetStatusText(const std::string& text) {
  StaticText1->setText(QString::fromStdString(text));
}

void TForm1::SetCurrentDeviceText(const std::string& text) {
  StaticText3->setText(QString::fromStdString(text));
}

void TForm1::ShowMessage(const std::string& text) {
  ::ShowMessage(text);
}
