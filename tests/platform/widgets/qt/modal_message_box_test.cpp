// The real modal boxes of the Qt backend.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QTimer>
#include <vector>

#include "platform/widgets/message_boxes.h"

namespace {

// A desktop theme that puts pictures on dialog buttons, as some do.
class ButtonIconsStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Answers this one hint with yes and leaves the rest to the wrapped style, so a box that does
    // not suppress button icons itself would show one on OK.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// The real modal boxes, closed by clicking their OK button as a person would.
TEST(ModalMessageBoxTest, ShowsModalBoxesWithOneOkButtonUntilClosed) {
  // QApplication keeps using argc and argv, so both are locals declared before it and outlive it.
  int argc = 1;
  char name[] = "message_boxes_test";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  // The application takes ownership of the style, hence no delete.
  QApplication::setStyle(new ButtonIconsStyle);

  // Values are copied out while the box is open, since it may be gone once OK has been clicked.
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
    // A tick can fall before a box is open or between the two.
    if (box == nullptr) return;
    seen.push_back({box->windowTitle(), box->text(), box->icon(),
                    static_cast<int>(box->buttons().size()),
                    !box->button(QMessageBox::Ok)->icon().isNull(), box->isModal()});
    box->button(QMessageBox::Ok)->click();
  });
  // Has to start before the first box opens: ShowMessage returns only after the box closes, and
  // the timer fires from the event loop the box runs meanwhile.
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
