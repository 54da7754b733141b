// Exceptions that escape event handlers: shown by the exception display, and
// nothing else sees them. Through the window class library's interface only.
#include "platform/widgets/escaped_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/widgets/message_boxes.h"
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
    EXPECT_EQ(shown_[0].text, c.shown);
  }
}

}  // namespace
