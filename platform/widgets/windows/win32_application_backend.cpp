// The application on Win32: Windows' message loop for the thread.
//
// The dialog manager (IsDialogMessageW) sees every message first, so that Tab
// and Shift+Tab move the focus through a form's controls and Enter and Space
// press the focused button, as in a dialog box.
// <windows.h> first: <commctrl.h> uses its types without including it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "platform/widgets/application_backend.h"

namespace {

class Win32ApplicationBackend final : public ApplicationBackend {
 public:
  ~Win32ApplicationBackend() override {
    // A quit request this application left unread must not end the next
    // one's loop.
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  void Initialize(const char* const* /*icon*/) override {
    // The icon is the executable's MAINICON resource, which each form's
    // window class takes. Common controls in the version the manifest asks
    // for (the visual styles of 6.0).
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
  }

  void RunLoop() override {
    MSG message;
    while (!quit_) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0 || got == -1) break;
      Dispatch(message);
    }
    quit_ = true;
  }

  void Quit() override {
    quit_ = true;
    PostQuitMessage(0);
  }

  void ProcessMessages() override {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit_ = true;
        break;
      }
      Dispatch(message);
    }
  }

 private:
  static void Dispatch(MSG& message) {
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  bool quit_ = false;
};

}  // namespace

std::unique_ptr<ApplicationBackend> CreateApplicationBackend(Application& /*application*/,
                                                             int& /*argc*/, char** /*argv*/) {
  return std::make_unique<Win32ApplicationBackend>();
}
