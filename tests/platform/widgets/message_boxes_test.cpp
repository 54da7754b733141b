// The message box, the exception display and the title they carry.
#include "platform/widgets/message_boxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QTimer>
#include <ostream>
#include <vector>

#include "platform/widgets/application_title.h"
#include "tests/support/message_box_recording_test.h"

namespace {

struct TextCase {
  const char* message;
  const char* shown;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << '"' << c.message << '"';
}

class ExceptionDisplayTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(ExceptionDisplayTextTest, AppendsAFullStopAfterCharactersAboveIt) {
  EXPECT_EQ(ExceptionDisplayText(QString::fromUtf8(GetParam().message)),
            QString::fromUtf8(GetParam().shown));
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

TEST_P(ApplicationTitleTest, ComesFromTheExecutableName) {
  EXPECT_EQ(ApplicationTitleFromPath(QString::fromUtf8(GetParam().path)),
            QString::fromUtf8(GetParam().title));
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
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].kind, MessageBoxRequest::Kind::Message);
  EXPECT_EQ(shown_[0].text, QString::fromUtf8("Нет доступа к устройству"));
  EXPECT_EQ(shown_[0].title, ApplicationTitle());
}

TEST_F(MessageBoxesTest, ShowExceptionIsAnErrorBoxWithTheTextRule) {
  ShowException(Exception("Device lost"));
  ShowException(Exception(""));
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[0].kind, MessageBoxRequest::Kind::Error);
  EXPECT_EQ(shown_[0].text, QStringLiteral("Device lost."));
  EXPECT_EQ(shown_[0].title, ApplicationTitle());
  EXPECT_EQ(shown_[1].text, QString());
}

// A desktop theme that puts pictures on dialog buttons, as some do.
class ButtonIconsStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// The real modal boxes, closed by clicking their OK button as a person would.
TEST(ModalMessageBoxTest, ShowsModalBoxesWithOneOkButtonUntilClosed) {
  int argc = 1;
  char name[] = "message_boxes_test";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  QApplication::setStyle(new ButtonIconsStyle);

  struct Seen {
    QString title, text;
    QMessageBox::Icon icon;
    int buttons;
    bool okHasIcon;
    bool modal;
  };
  std::vector<Seen> seen;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seen.push_back({box->windowTitle(), box->text(), box->icon(),
                    static_cast<int>(box->buttons().size()),
                    !box->button(QMessageBox::Ok)->icon().isNull(), box->isModal()});
    box->button(QMessageBox::Ok)->click();
  });
  closer.start(10);

  ShowMessage("Search finished");
  ShowException(Exception("Device lost"));

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, QStringLiteral("Message_boxes_test"));
  EXPECT_EQ(seen[0].text, QStringLiteral("Search finished"));
  EXPECT_EQ(seen[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen[0].buttons, 1);
  EXPECT_FALSE(seen[0].okHasIcon);
  EXPECT_TRUE(seen[0].modal);
  EXPECT_EQ(seen[1].title, QStringLiteral("Message_boxes_test"));
  EXPECT_EQ(seen[1].text, QStringLiteral("Device lost."));
  EXPECT_EQ(seen[1].icon, QMessageBox::Critical);
  EXPECT_EQ(seen[1].buttons, 1);
  EXPECT_FALSE(seen[1].okHasIcon);
}

}  // namespace
