// A shown main window for tests, on one application object per test program,
// with the grid's selection events recorded on their way to the window's
// handler. Written against the window class library's interface only, so the
// same tests run on every backend.
#pragma once

#include <gtest/gtest.h>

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
void PrintTo(const GridRect& rect, std::ostream* os);
void PrintTo(const Bounds& bounds, std::ostream* os);

class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<TForm1> form_;
  std::vector<CellEvent> selected_;
};
