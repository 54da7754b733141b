// TForm1: the main window, a thin class over its stored layout (tform1.ui).
//
// Its event handlers hold the program's behaviour; the search and the report
// commands write to the window through OperatorView.
#pragma once

#include <memory>
#include <string>

#include "app/device_table_model.h"
#include "inventory/device_table.h"
#include "inventory/operator_view.h"
#include "platform/widgets/form.h"

class QLabel;
class QPushButton;
class StringGrid;

namespace Ui {
class TForm1;
}

class TForm1 : public Form, public OperatorView {
 public:
  // The controls, created and owned by the window.
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QLabel* StaticText1 = nullptr;
  StringGrid* StringGrid1 = nullptr;
  QLabel* StaticText2 = nullptr;
  QLabel* StaticText3 = nullptr;

  void Button2Click(QObject* Sender);
  void Button3Click(QObject* Sender);
  void Button4Click(QObject* Sender);
  void FormClose(QObject* Sender, CloseAction& Action);
  void StringGrid1SelectCell(QObject* Sender, int ACol, int ARow, bool& CanSelect);

  explicit TForm1(QObject* Owner);
  ~TForm1() override;

  // OperatorView
  DeviceTable& Table() override { return table_; }
  void SetStatusText(const std::string& text) override;
  void SetCurrentDeviceText(const std::string& text) override;
  void ShowMessage(const std::string& text) override;

 private:
  void ConnectHandlers();

  std::unique_ptr<Ui::TForm1> ui_;
  DeviceTable table_;
  DeviceTableModel tableModel_{table_};
};

// The one main window; null before it is created and if its construction fails.
extern TForm1* Form1;
