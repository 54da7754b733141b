#include "platform/widgets/message_boxes.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>

#include "platform/widgets/application_title.h"

namespace {

MessageBoxPresenter& CurrentPresenter() {
  static MessageBoxPresenter presenter;
  return presenter;
}

void Present(const MessageBoxRequest& request) {
  const MessageBoxPresenter& presenter = CurrentPresenter();
  if (presenter) {
    presenter(request);
  } else {
    PresentModalMessageBox(request);
  }
}

}  // namespace

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  MessageBoxPresenter previous = std::move(CurrentPresenter());
  CurrentPresenter() = std::move(presenter);
  return previous;
}

void PresentModalMessageBox(const MessageBoxRequest& request) {
  const QMessageBox::Icon icon =
      request.kind == MessageBoxRequest::Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
  // Without a parent the box is application-modal and centred on the screen.
  QMessageBox box(icon, request.title, request.text, QMessageBox::Ok);
  // Some desktop themes put a picture on dialog buttons; the class library's
  // boxes show only the caption "OK".
  for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
  box.exec();
}

void ShowMessage(const std::string& text) {
  Present({MessageBoxRequest::Kind::Message, ApplicationTitle(), QString::fromStdString(text)});
}

QString ExceptionDisplayText(const QString& message) {
  if (message.isEmpty() || message.back().unicode() <= u'.') return message;
  return message + QLatin1Char('.');
}

void ShowException(const Exception& exception) {
  Present({MessageBoxRequest::Kind::Error, ApplicationTitle(),
           ExceptionDisplayText(QString::fromStdString(exception.Message()))});
}
