// Exceptions that escape event handlers: shown by the exception display, and
// the event loop goes on.
#include "platform/widgets/escaped_exception.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/widgets/application.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/push_button_events.h"
#include "tests/support/message_box_recording_test.h"

namespace {

class DerivedException : public Exception {
 public:
  using Exception::Exception;
};

class EscapedExceptionTest : public MessageBoxRecordingTest {};

struct ThrowCase {
  const char* name;
  std::function<void()> handler;
  const char* shown;  // null: no box
};

TEST_F(EscapedExceptionTest, ShowsExceptionsAndReplacesForeignOnes) {
  const ThrowCase cases[] = {
      {"nothing thrown", [] {}, nullptr},
      {"Exception", [] { throw Exception("Device lost"); }, "Device lost."},
      {"derived", [] { throw DerivedException("Нет связи!"); }, "Нет связи!"},
      {"std::runtime_error", [] { throw std::runtime_error("hidden"); }, ""},
      {"int", [] { throw 42; }, ""},
  };
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    shown_.clear();
    RunEventHandler(c.handler);
    if (c.shown == nullptr) {
      EXPECT_TRUE(shown_.empty());
      continue;
    }
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].kind, MessageBoxRequest::Kind::Error);
    EXPECT_EQ(shown_[0].text, QString::fromUtf8(c.shown));
  }
}

// A receiver whose own event handling throws, past every guard but the
// application's.
class ThrowingReceiver : public QObject {
 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw Exception("Posted event failed");
    return QObject::event(event);
  }
};

TEST_F(EscapedExceptionTest, LoopShowsHandlerExceptionsAndGoesOn) {
  int argc = 1;
  char name[] = "escaped_exception_test";
  char* argv[] = {name, nullptr};
  Application application(argc, argv);

  QPushButton button;
  int clicks = 0;
  SetOnClick(&button, [&](QObject* Sender) {
    EXPECT_EQ(Sender, &button);
    ++clicks;
    throw Exception("Button failed");
  });
  ThrowingReceiver receiver;

  bool ranAfterwards = false;
  QTimer::singleShot(0, [&] { button.click(); });
  QTimer::singleShot(0, [&] { QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User)); });
  QTimer::singleShot(20, [&] { button.click(); });
  QTimer::singleShot(40, [&] {
    ranAfterwards = true;
    application.Terminate();
  });
  application.exec();

  EXPECT_TRUE(ranAfterwards);
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_EQ(shown_[0].text, QStringLiteral("Button failed."));
  EXPECT_EQ(shown_[1].text, QStringLiteral("Posted event failed."));
  EXPECT_EQ(shown_[2].text, QStringLiteral("Button failed."));
}

}  // namespace
