/*
 * Records window calls as lines in a journal owned by the caller, which must outlive the view.
 * Cell writes arrive through the table's change listener and the rest through the overrides, so
 * all share one order.
 */
#include "tests/inventory/recording_view.h"

RecordingView::RecordingView(std::vector<std::string>& journal) : journal_(journal) {
  table.SetChangeListener([this](int col, int row) {
    journal_.push_back("cell " + std::to_string(col) + " " + std::to_string(row) + " = " +
                       table.Cell(col, row));
  });
}

void RecordingView::SetStatusText(const std::string& text) {
  status = text;
  journal_.push_back("status = " + text);
}

void RecordingView::SetCurrentDeviceText(const std::string& text) {
  current = text;
  journal_.push_back("current = " + text);
}

void RecordingView::ShowMessage(const std::string& text) {
  boxes.push_back(text);
  journal_.push_back("box = " + text);
}

std::vector<std::string> RecordingView::CellWrites() const {
  std::vector<std::string> writes;
  for (const std::string& entry : journal_) {
    if (entry.rfind("cell ", 0) != 0) continue;
    // For "cell 3 7 = x" the separator is found at 8, and the three characters from 5 give "3 7".
    // Taking the first match keeps a " = " inside the text harmless.
    const std::size_t end = entry.find(" = ");
    writes.push_back(entry.substr(5, end - 5));
  }
  return writes;
}
