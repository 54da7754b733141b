// What the class library does with an exception that escapes start-up or an
// event handler: it shows it with the exception display and goes on.
#pragma once

// Call only inside a catch block. An Exception (or a class derived from it) is
// shown as it is; anything else is replaced by an Exception with an empty
// message, which gives a box without text. Never throws.
void ShowEscapedException() noexcept;

// Runs an event handler so that no exception leaves it: no toolkit's message
// loop may see one cross it.
template <class Handler>
void RunEventHandler(Handler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    ShowEscapedException();
  }
}
