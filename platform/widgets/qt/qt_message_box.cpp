// The message box and the exception display as QMessageBox, and the title
// they carry, from the executable's path as Qt knows it.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>

#include "platform/widgets/application_title.h"
#include "platform/widgets/message_boxes.h"

void PresentModalMessageBox(const MessageBoxRequest& request) {
  const QMessageBox::Icon icon =
      request.kind == MessageBoxRequest::Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
  // Without a parent the box is application-modal and centred on the screen.
  QMessageBox box(icon, QString::fromStdString(request.title), QString::fromStdString(request.text),
                  QMessageBox::Ok);
  // Some desktop themes put a picture on dialog buttons; the class library's
  // boxes show only the caption "OK".
  for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
  box.exec();
}

std::string ApplicationTitle() {
  return ApplicationTitleFromPath(QCoreApplication::applicationFilePath().toStdString());
}
