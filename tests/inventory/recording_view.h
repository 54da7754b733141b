// An OperatorView without Qt that records everything the search and the
// commands do to the window, in order, in one journal.
#pragma once

#include <string>
#include <vector>

#include "inventory/operator_view.h"

class RecordingView : public OperatorView {
 public:
  // Entries read "cell C R = text", "status = text", "current = text" and
  // "box = text". Others (the scripted system's) may be appended to the same
  // journal, so that their order against the window's is visible.
  explicit RecordingView(std::vector<std::string>& journal);

  DeviceTable& Table() override { return table; }
  void SetStatusText(const std::string& text) override;
  void SetCurrentDeviceText(const std::string& text) override;
  void ShowMessage(const std::string& text) override;

  // Only the cell writes, as "C R", in order.
  std::vector<std::string> CellWrites() const;

  DeviceTable table;
  std::string status;
  std::string current;
  std::vector<std::string> boxes;

 private:
  std::vector<std::string>& journal_;
};
