// The message box, the exception display and the title they carry, through
// the window class library's interface only.
#include "platform/widgets/message_boxes.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/widgets/application_title.h"
#include "tests/support/message_box_recording_test.h"

namespace {

struct TextCase {
  const char* message;
  const char* shown;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// TextCase. Without it a failing case would be printed as the raw bytes of two pointers.
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << '"' << c.message << '"';
}

class ExceptionDisplayTextTest : public testing::TestWithParam<TextCase> {};

// The last character decides: one above the full stop (2E) gets a full stop after it, one at or
// below it leaves the message alone. "Error 5" ends in 35 and becomes "Error 5.", "a-" ends in 2D
// and stays. "Нет связи" ends in the UTF-8 bytes D0 B8, which a comparison of signed chars would
// put below 2E.
TEST_P(ExceptionDisplayTextTest, AppendsAFullStopAfterCharactersAboveIt) {
  EXPECT_EQ(ExceptionDisplayText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Messages, ExceptionDisplayTextTest,
                         testing::Values(TextCase{"Device lost", "Device lost."},  // a letter
                                         TextCase{"Error 5", "Error 5."},          // a digit
                                         TextCase{"Нет связи", "Нет связи."},  // a Cyrillic letter
                                         TextCase{"Report sent/",
                                                  "Report sent/."},   // 2F, just above
                                         TextCase{"Done.", "Done."},  // the full stop itself
                                         TextCase{"Stop!", "Stop!"},  // below it
                                         TextCase{"Trailing blank ", "Trailing blank "},
                                         TextCase{"(see log)", "(see log)"},  // 29
                                         TextCase{"a-", "a-"},                // 2D
                                         TextCase{"", ""}));

struct TitleCase {
  const char* path;
  const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << '"' << c.path << '"';
}

class ApplicationTitleTest : public testing::TestWithParam<TitleCase> {};

// The title is the part after the last slash, cut at its first dot, with the first letter raised
// and the rest lowered. "/opt/my.tool.v2/Bench.Test.exe" leaves "Bench.Test.exe", then "Bench";
// the dots of the directory play no part. "/tmp/.hidden" has nothing before its dot and gives an
// empty title.
TEST_P(ApplicationTitleTest, ComesFromTheExecutableName) {
  EXPECT_EQ(ApplicationTitleFromPath(GetParam().path), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Paths, ApplicationTitleTest,
                         testing::Values(TitleCase{"/usr/local/bin/hidbench", "Hidbench"},
                                         TitleCase{"hidbench", "Hidbench"},
                                         TitleCase{"C/HIDBENCH.EXE", "Hidbench"},
                                         TitleCase{"/opt/my.tool.v2/Bench.Test.exe", "Bench"},
                                         TitleCase{"/home/x/hidBench_Test", "Hidbench_test"},
                                         TitleCase{"/tmp/.hidden", ""}, TitleCase{"", ""}));

class MessageBoxesTest : public MessageBoxRecordingTest {};

TEST_F(MessageBoxesTest, ShowMessageHasNoIconAndTheApplicationTitle) {
  ShowMessage("Нет доступа к устройству");
  // Stops the test here on a mismatch, because the lines below index shown_.
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].kind, MessageBoxRequest::Kind::Message);
  EXPECT_EQ(shown_[0].text, "Нет доступа к устройству");
  EXPECT_EQ(shown_[0].title, ApplicationTitle());
}

TEST_F(MessageBoxesTest, ShowExceptionIsAnErrorBoxWithTheTextRule) {
  ShowException(Exception("Device lost"));
  // An empty message still opens a box, and its text stays empty rather than becoming a lone full
  // stop.
  ShowException(Exception(""));
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[0].kind, MessageBoxRequest::Kind::Error);
  EXPECT_EQ(shown_[0].text, "Device lost.");
  EXPECT_EQ(shown_[0].title, ApplicationTitle());
  EXPECT_EQ(shown_[1].text, "");
}

}  // namespace
