// TForm1: the main window, a thin class over its stored layout (tform1.ui).
//
// Its event handlers hold the program's behaviour; the search and the report
// commands write to the window through OperatorView.
#pragma once

#include <string>

#include "inventory/device_table.h"
#include "inventory/operator_view.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/form.h"

class TForm1 : public Form, public OperatorView {
 public:
  // The controls, created and owned by the window.
  Button* Button2 = nullptr;
  Button* Button3 = nullptr;
  Button* Button4 = nullptr;
  StaticText* StaticText1 = nullptr;
  StringGrid* StringGrid1 = nullptr;
  StaticText* StaticText2 = nullptr;
  StaticText* StaticText3 = nullptr;

  void Button2Click(Component* Sender);
  void Button3Click(Component* Sender);
  void Button4Click(Component* Sender);
  void FormClose(Component* Sender, CloseAction& Action);
  void StringGrid1SelectCell(Component* Sender, int ACol, int ARow, bool& CanSelect);

  explicit TForm1(Component* Owner);
  ~TForm1() override;

  // OperatorView
  DeviceTable& Table() override { return table_; }
  void SetStatusText(const std::string& text) override;
  void SetCurrentDeviceText(const std::string& text) override;
  void ShowMessage(const std::string& text) override;

 private:
  void FindControls();
  void ConnectHandlers();

  DeviceTable table_;
};

// The one main window; null before it is created and if its construction fails.
extern TForm1* Form1;
