#include "tests/app/window_test_support.h"

#include <QTest>
#include <ostream>

#include "app/main_icon.h"
#include "hid/hid_library.h"
#include "platform/widgets/application.h"
#include "platform/widgets/string_grid.h"

namespace {

class ApplicationEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ChooseOffscreenPlatform();
    application_ = std::make_unique<Application>(argc_, argv_);
    application_->Initialize(MainIcon());
  }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "hidbench";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<Application> application_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

void PrintTo(const CellEvent& cell, std::ostream* os) {
  *os << "(" << cell.col << ", " << cell.row << ")";
}

void WindowTest::SetUp() {
  form_ = std::make_unique<TForm1>(qApp);
  StringGrid::SelectCellEvent handler = form_->StringGrid1->OnSelectCell;
  ASSERT_TRUE(handler);
  form_->StringGrid1->OnSelectCell = [this, handler](QObject* Sender, int ACol, int ARow,
                                                     bool& CanSelect) {
    selected_.push_back({ACol, ARow});
    handler(Sender, ACol, ARow, CanSelect);
  };
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
}

void WindowTest::TearDown() {
  form_.reset();
  UnbindHidLibrary();
}

QPoint WindowTest::CellCentre(int col, int row) {
  StringGrid* grid = form_->StringGrid1;
  const QModelIndex cell =
      grid->model()->index(row - StringGrid::FixedRows, col - StringGrid::FixedCols);
  grid->scrollTo(cell);
  return grid->visualRect(cell).center();
}
