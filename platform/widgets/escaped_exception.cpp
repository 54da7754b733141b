#include "platform/widgets/escaped_exception.h"

#include "platform/widgets/exception.h"
#include "platform/widgets/message_boxes.h"

void ShowEscapedException() noexcept {
  try {
    try {
      throw;
    } catch (const Exception& exception) {
      ShowException(exception);
    } catch (...) {
      // A foreign exception carries nothing the display could show.
      try {
        throw Exception("");
      } catch (const Exception& exception) {
        ShowException(exception);
      }
    }
  } catch (...) {
    // Showing the box failed too (out of memory); there is nobody left to tell.
  }
}
