// A shown main window for tests, on one application object per test program,
// with the grid's selection events recorded on their way to the window's
// handler.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <memory>
#include <ostream>
#include <vector>

#include "app/tform1.h"

struct CellEvent {
  int col;
  int row;
  bool operator==(const CellEvent&) const = default;
};

void PrintTo(const CellEvent& cell, std::ostream* os);

// Runs the tests on the offscreen platform unless another one is chosen.
inline void ChooseOffscreenPlatform() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QPoint& point, std::ostream* os) {
  *os << "(" << point.x() << ", " << point.y() << ")";
}
QT_END_NAMESPACE

class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The centre of a cell (grid coordinates) in the grid's viewport, scrolled
  // into view first.
  QPoint CellCentre(int col, int row);

  std::unique_ptr<TForm1> form_;
  std::vector<CellEvent> selected_;
};
