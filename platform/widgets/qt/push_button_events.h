// The OnClick event of a push button, in the manner of the class library: the
// handler gets the button as its sender, and an exception that escapes it is
// shown and goes no further.
#pragma once

#include <QAbstractButton>
#include <functional>

#include "platform/widgets/escaped_exception.h"

inline void SetOnClick(QAbstractButton* button, std::function<void(QObject* Sender)> handler) {
  QObject::connect(
      button, &QAbstractButton::clicked, button,
      [button, handler = std::move(handler)] { RunEventHandler([&] { handler(button); }); });
}
