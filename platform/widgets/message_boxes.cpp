#include "platform/widgets/message_boxes.h"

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

void ShowMessage(const std::string& text) {
  Present({MessageBoxRequest::Kind::Message, ApplicationTitle(), text});
}

std::string ExceptionDisplayText(const std::string& message) {
  // In UTF-8 the last byte of a character above U+007F is above 0x7F too, so
  // the last byte decides as the last character would.
  if (message.empty() || static_cast<unsigned char>(message.back()) <= '.') return message;
  return message + '.';
}

void ShowException(const Exception& exception) {
  Present({MessageBoxRequest::Kind::Error, ApplicationTitle(),
           ExceptionDisplayText(exception.Message())});
}
