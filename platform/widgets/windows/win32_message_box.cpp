// The class library's modal boxes on Win32: Windows' own message box. Without
// an owner window it is centred on the screen; task-modal, it keeps every
// window of the program from input until it is closed.
#include <windows.h>

#include "platform/widgets/message_boxes.h"
#include "platform/windows/utf8_conversion.h"

void PresentModalMessageBox(const MessageBoxRequest& request) {
  UINT style = MB_OK | MB_TASKMODAL;
  if (request.kind == MessageBoxRequest::Kind::Error) style |= MB_ICONERROR;
  MessageBoxW(nullptr, Utf8ToUtf16(request.text).c_str(), Utf8ToUtf16(request.title).c_str(),
              style);
}
