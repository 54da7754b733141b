// Start-up: the program's own WinMain with the real window, and the start-up
// body with main windows whose construction throws.
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <stdexcept>
#include <vector>

#include "app/run_application.h"
#include "app/tform1.h"
#include "app/win_main.h"
#include "hid/hid_library.h"
#include "platform/widgets/form.h"
#include "platform/widgets/message_boxes.h"
#include "tests/app/window_test_support.h"
#include "tests/support/message_box_recording_test.h"

namespace {

class StartUpTest : public MessageBoxRecordingTest {
 protected:
  void SetUp() override {
    ChooseOffscreenPlatform();
    MessageBoxRecordingTest::SetUp();
  }

  int argc_ = 1;
  char name_[16] = "hidbench";
  char* argv_[2] = {name_, nullptr};
};

// What the window looked like while the loop ran, seen from inside the loop.
struct Observed {
  bool formExisted = false;
  bool visible = false;
  bool libraryBound = false;
};
Observed observed;

void CloseTheWindowFromTheLoop() {
  QTimer::singleShot(0, [] {
    observed.formExisted = Form1 != nullptr;
    if (Form1 == nullptr) return;
    observed.visible = Form1->isVisible();
    observed.libraryBound = HidLibrary.Module != nullptr;
    Form1->close();
  });
}

TEST_F(StartUpTest, WinMainRunsTheWindowUntilItClosesAndReturnsZero) {
  EXPECT_EQ(Form1, nullptr);
  qAddPreRoutine(CloseTheWindowFromTheLoop);  // runs as the application starts

  EXPECT_EQ(WinMain(argc_, argv_), 0);

  EXPECT_TRUE(observed.formExisted);
  EXPECT_TRUE(observed.visible);
  EXPECT_TRUE(observed.libraryBound);
  EXPECT_EQ(HidLibrary.Module, nullptr);  // FormClose unbound it
  EXPECT_EQ(Form1, nullptr);              // destroyed with the application
  EXPECT_TRUE(shown_.empty());
}

// Main windows whose construction fails in different ways.
template <class Thrown>
class FailingForm : public Form {
 public:
  explicit FailingForm(QObject* Owner) : Form(Owner) {
    constructedAt = this;
    throw Thrown("construction failed");
  }
  static inline FailingForm* constructedAt = nullptr;
};

class DerivedException : public Exception {
 public:
  using Exception::Exception;
};

template <class Thrown>
void ExpectStartUpShows(StartUpTest* test, std::vector<MessageBoxRequest>& shown, int& argc,
                        char** argv, const QString& text) {
  (void)test;
  FailingForm<Thrown>* form = nullptr;
  EXPECT_EQ(RunApplication(argc, argv, nullptr, form), 0);
  EXPECT_EQ(form, nullptr);
  EXPECT_NE(FailingForm<Thrown>::constructedAt, nullptr);  // the reference held it meanwhile
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, MessageBoxRequest::Kind::Error);
  EXPECT_EQ(shown[0].text, text);
  shown.clear();
}

TEST_F(StartUpTest, ConstructionFailuresAreShownAndTheResultIsZero) {
  ExpectStartUpShows<Exception>(this, shown_, argc_, argv_, QStringLiteral("construction failed."));
  ExpectStartUpShows<DerivedException>(this, shown_, argc_, argv_,
                                       QStringLiteral("construction failed."));
  // Not an Exception: replaced by one with an empty message.
  ExpectStartUpShows<std::runtime_error>(this, shown_, argc_, argv_, QString());
}

}  // namespace
