// Start-up with main windows whose construction throws: the start-up body
// shows what was thrown and returns 0. Through the window class library's
// interface only.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/run_application.h"
#include "platform/widgets/form.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/message_boxes.h"
#include "tests/support/message_box_recording_test.h"
#include "tests/support/widgets/test_application.h"

namespace {

class StartUpTest : public MessageBoxRecordingTest {
 protected:
  void SetUp() override {
    ChooseTestDisplay();
    MessageBoxRecordingTest::SetUp();
  }

  int argc_ = 1;
  char name_[16] = "hidbench";
  char* argv_[2] = {name_, nullptr};
};

const FormLayout& EmptyLayout() {
  static const FormLayout layout = [] {
    FormLayout empty;
    empty.name = "FailingForm";
    empty.width = 200;
    empty.height = 100;
    return empty;
  }();
  return layout;
}

// Main windows whose construction fails in different ways.
template <class Thrown>
class FailingForm : public Form {
 public:
  explicit FailingForm(Component* Owner) : Form(Owner, EmptyLayout()) {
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
void ExpectStartUpShows(std::vector<MessageBoxRequest>& shown, int& argc, char** argv,
                        const std::string& text) {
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
  ExpectStartUpShows<Exception>(shown_, argc_, argv_, "construction failed.");
  ExpectStartUpShows<DerivedException>(shown_, argc_, argv_, "construction failed.");
  // Not an Exception: replaced by one with an empty message.
  ExpectStartUpShows<std::runtime_error>(shown_, argc_, argv_, "");
}

}  // namespace
