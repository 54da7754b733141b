// The two modal boxes of the class library: the message box (ShowMessage) and
// the exception display (ShowException). Both carry the application's title.
// Texts are UTF-8; a backend converts them at its toolkit's boundary.
//
// A presenter shows them; the default one is the backend's real modal box
// (PresentModalMessageBox), which returns when it is closed. Tests install
// their own to watch the boxes.
#pragma once

#include <functional>
#include <string>

#include "platform/widgets/exception.h"

struct MessageBoxRequest {
  enum class Kind {
    Message,  // no icon, one "OK"
    Error,    // the error (stop) icon, one "OK"
  };
  Kind kind = Kind::Message;
  std::string title;
  std::string text;
};

using MessageBoxPresenter = std::function<void(const MessageBoxRequest&)>;

// Installs a presenter and returns the one it replaces; an empty presenter
// restores the real boxes.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

// The backend's real modal box, centred on the screen.
void PresentModalMessageBox(const MessageBoxRequest& request);

// A modal box with the text and one "OK"; returns when it is closed.
void ShowMessage(const std::string& text);

// The exception display's text: the message, with a full stop appended when it
// is not empty and its last character's code is above that of the full stop.
std::string ExceptionDisplayText(const std::string& message);

// The exception display: the message by the rule above, the error icon, "OK".
void ShowException(const Exception& exception);
