/*
 * Gives window tests one application object per program and a fresh, shown form per test.
 * WindowTest puts a recorder in front of the grid's selection handler, and the PrintTo overloads
 * make failed comparisons readable.
 */
#include "tests/app/window_test_support.h"

#include <ostream>

#include "hid/hid_library.h"
#include "platform/widgets/application.h"
#include "tests/support/widgets/test_application.h"
#include "tests/support/widgets/user_input.h"

namespace {

class ApplicationEnvironment : public testing::Environment {
 public:
  void SetUp() override { application_ = CreateTestApplication(); }
  void TearDown() override { application_.reset(); }

 private:
  std::unique_ptr<Application> application_;
};

// Registered during static initialization; googletest then owns the object and calls its SetUp
// before the first test and its TearDown after the last.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

void PrintTo(const CellEvent& cell, std::ostream* os) {
  *os << "(" << cell.col << ", " << cell.row << ")";
}

void PrintTo(const GridRect& rect, std::ostream* os) {
  *os << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom << ")";
}

void PrintTo(const Bounds& bounds, std::ostream* os) {
  *os << "(" << bounds.left << ", " << bounds.top << ") " << bounds.width << " x " << bounds.height;
}

void WindowTest::SetUp() {
  form_ = std::make_unique<TForm1>(Application::Instance());
  SelectCellEvent handler = form_->StringGrid1->OnSelectCell;
  ASSERT_TRUE(handler);
  form_->StringGrid1->OnSelectCell = [this, handler](Component* Sender, int ACol, int ARow,
                                                     bool& CanSelect) {
    // Recorded before the form's handler runs, so refused selections count too. CanSelect is
    // passed on by reference, so the handler's verdict still reaches the grid.
    selected_.push_back({ACol, ARow});
    handler(Sender, ACol, ARow, CanSelect);
  };
  user_input::ShowAndWait(*form_);
}

void WindowTest::TearDown() {
  form_.reset();
  UnbindHidLibrary();
}
