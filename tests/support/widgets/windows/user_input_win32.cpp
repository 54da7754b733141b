// What a user does to the Win32 backend's push buttons and forms, carried out
// with the messages Windows itself sends the windows for that input. The
// string grid's input is in user_input_win32_grid.cpp.
#include <windows.h>

#include "platform/widgets/application.h"
#include "platform/widgets/form_window.h"
#include "platform/widgets/windows/win32_child_window.h"
#include "tests/support/widgets/user_input.h"

namespace user_input {

namespace {

HWND FormWindow(Form& form) {
  return static_cast<HWND>(form.Window().NativeHandle());
}

}  // namespace

void ClickButton(Button& button) {
  HWND window = dynamic_cast<Win32ChildWindow&>(button).Handle();
  // Windows sends a disabled window no mouse input at all.
  if (IsWindowEnabled(window)) {
    RECT client{};
    GetClientRect(window, &client);
    const LPARAM centre = MAKELPARAM(client.right / 2, client.bottom / 2);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    SendMessageW(window, WM_LBUTTONUP, 0, centre);
  }
  ProcessMessages();
}

void CloseWindow(Form& form) {
  // The close button, Alt+F4 and the window manager's close request all reach
  // the window as this system command.
  SendMessageW(FormWindow(form), WM_SYSCOMMAND, SC_CLOSE, 0);
  ProcessMessages();
}

void ShowAndWait(Form& form) {
  form.Show();
  HWND window = FormWindow(form);
  // Make it the active window, as a click on it would, so that it has the
  // keyboard.
  SetForegroundWindow(window);
  SetActiveWindow(window);
  for (int round = 0; round < 100 && !IsWindowVisible(window); ++round) {
    ProcessMessages();
    Sleep(10);
  }
  ProcessMessages();
}

void ProcessMessages() {
  if (Application* application = Application::Instance()) {
    application->ProcessMessages();
    return;
  }
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace user_input
