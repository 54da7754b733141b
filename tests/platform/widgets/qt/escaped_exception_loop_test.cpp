// Exceptions that escape the handling of an event in the Qt backend's loop:
// shown by the exception display, and the loop goes on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <memory>

#include "platform/widgets/application.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/message_boxes.h"
#include "tests/support/message_box_recording_test.h"
#include "tests/support/widgets/test_application.h"

namespace {

using EscapedExceptionLoopTest = MessageBoxRecordingTest;

// A receiver whose own event handling throws, past every guard but the
// application's.
class ThrowingReceiver : public QObject {
 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw Exception("Posted event failed");
    return QObject::event(event);
  }
};

// A form with one button, whose click handler throws.
class OneButtonForm : public Form {
 public:
  explicit OneButtonForm(Component* Owner) : Form(Owner, Layout()) {
    button = FindControl<Button>("Button1");
  }
  Button* button = nullptr;

 private:
  static const FormLayout& Layout() {
    static const FormLayout layout = [] {
      FormLayout form;
      form.name = "Form1";
      form.width = 300;
      form.height = 200;
      ControlLayout control;
      control.name = "Button1";
      control.width = 100;
      control.height = 30;
      form.controls.push_back(control);
      return form;
    }();
    return layout;
  }
};

TEST_F(EscapedExceptionLoopTest, LoopShowsHandlerExceptionsAndGoesOn) {
  // The application sets the reference back to null when it ends: it must
  // outlive the application.
  OneButtonForm* form = nullptr;
  std::unique_ptr<Application> application = CreateTestApplication();
  application->CreateForm(form);
  int clicks = 0;
  form->button->OnClick = [&](Component* Sender) {
    EXPECT_EQ(Sender, form->button);
    ++clicks;
    throw Exception("Button failed");
  };
  ThrowingReceiver receiver;

  bool ranAfterwards = false;
  // Started from inside the loop, one after the other.
  QTimer::singleShot(0, [&] {
    form->button->Click();
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QTimer::singleShot(20, [&] {
      form->button->Click();
      QTimer::singleShot(0, [&] {
        ranAfterwards = true;
        application->Terminate();
      });
    });
  });
  application->Run();

  EXPECT_TRUE(ranAfterwards);
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_EQ(shown_[0].text, "Button failed.");
  EXPECT_EQ(shown_[1].text, "Posted event failed.");
  EXPECT_EQ(shown_[2].text, "Button failed.");
}

}  // namespace
