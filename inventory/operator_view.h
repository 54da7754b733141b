// What the device search and the report commands need from the window: the
// device table, the status line, the current-device line and the modal
// message box. The window implements it; tests implement it without Qt.
#pragma once

#include <string>

#include "inventory/device_table.h"

class OperatorView {
 public:
  virtual ~OperatorView() = default;

  virtual DeviceTable& Table() = 0;

  // Replace the whole text of the status line (StaticText1).
  virtual void SetStatusText(const std::string& text) = 0;

  // Replace the whole text of the current-device line (StaticText3).
  virtual void SetCurrentDeviceText(const std::string& text) = 0;

  // A modal box with the text and an OK button; returns when it is closed.
  virtual void ShowMessage(const std::string& text) = 0;
};
