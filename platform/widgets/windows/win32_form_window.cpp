/*
 * Builds a top-level window and its child controls from a form layout and runs its window
 * procedure. Windows' messages enter through Procedure, which finds the object and passes them to
 * Handle; that one paints the background, passes notifications to the child they came from,
 * scrolls, and asks the form before closing. The contents scroll by moving the child windows
 * themselves, so scroll_ must always match the distance they have been moved. Closing only hides
 * the window; it is destroyed with the object.
 */
#include "platform/widgets/windows/win32_form_window.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/widgets/escaped_exception.h"
#include "platform/widgets/exception.h"
#include "platform/widgets/form.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/form_window.h"
#include "platform/widgets/windows/layout_gdi.h"
#include "platform/widgets/windows/win32_button.h"
#include "platform/widgets/windows/win32_child_window.h"
#include "platform/widgets/windows/win32_static_text.h"
#include "platform/widgets/windows/win32_string_grid.h"
#include "platform/windows/utf8_conversion.h"

namespace {

// What one line of a scroll bar's arrow moves the contents, in pixels.
constexpr int ScrollLine = 8;
// Push buttons' child-window identifiers start here, clear of IDOK and IDCANCEL.
constexpr int FirstButtonId = 100;

// A scroll bar over contents of the given extent, of which a page is in view;
// Windows hides it while the page holds the whole extent.
void SetScrollBar(HWND window, int bar, int extent, int page, int position) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The range includes both ends, hence the 1. An extent of 500 with a page of 300 gives 0 to 499,
  // and the last position is 499 - 300 + 1 = 200.
  info.nMax = std::max(extent - 1, 0);
  info.nPage = static_cast<UINT>(std::max(page, 0));
  info.nPos = position;
  SetScrollInfo(window, bar, &info, TRUE);
}

class Win32FormWindow final : public FormWindow {
 public:
  Win32FormWindow(Form& form, const FormLayout& layout);
  ~Win32FormWindow() override;

  std::string Caption() const override { return WindowTextUtf8(window_); }
  Bounds BoundsRect() const override;
  Bounds ClientRect() const override;
  bool Visible() const override { return IsWindowVisible(window_) != FALSE; }
  void Show() override;
  // Takes the same way as the close button, so the form is asked here too, and the answer has been
  // acted on when the call returns.
  void Close() override { SendMessageW(window_, WM_CLOSE, 0, 0); }
  void* NativeHandle() const override { return window_; }

 private:
  static void RegisterWindowClass();
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls(const FormLayout& layout, int screenDpi);
  Win32ChildWindow* Child(HWND window) const;
  void RestoreFocus();
  void UpdateScrollBars();
  void Scroll(int bar, WORD request);
  void ScrollTo(int x, int y);

  Form& form_;
  // Created before the window and deleted after it, since WM_ERASEBKGND fills with it.
  HBRUSH background_;
  HWND window_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  // Borrowed pointers into controls_, for finding the sender of a message by its handle. Grids are
  // not entered.
  std::map<HWND, Win32ChildWindow*> children_;
  SIZE extent_{};   // the part of the client area the controls need
  POINT scroll_{};  // how far the contents are scrolled
  bool updatingScrollBars_ = false;
  // May name a window that is gone by now; RestoreFocus checks it before use.
  HWND lastFocus_ = nullptr;
};

Win32FormWindow::Win32FormWindow(Form& form, const FormLayout& layout)
    : form_(form), background_(CreateSolidBrush(LayoutColorRef(layout.color))) {
  // The class must exist before a window of it can be created.
  RegisterWindowClass();
  const int screenDpi = ScreenDpi();
  // The position is the screen's; the size follows the screen's density.
  window_ = CreateWindowExW(0, FormWindowClassName, Utf8ToUtf16(layout.caption).c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, layout.left, layout.top,
                            ScaleToScreen(layout.width, screenDpi, layout.pixelsPerInch),
                            ScaleToScreen(layout.height, screenDpi, layout.pixelsPerInch), nullptr,
                            nullptr, GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) {
    DeleteObject(background_);
    throw Exception("Cannot create the window " + layout.name);
  }
  try {
    CreateControls(layout, screenDpi);
  } catch (...) {
    // The destructor does not run after a throw here, so its work is repeated: controls first,
    // then their parent, then the brush.
    controls_.clear();
    DestroyWindow(window_);
    DeleteObject(background_);
    throw;
  }
  // Only now is extent_ known, so the bars can get their real ranges.
  UpdateScrollBars();
}

Win32FormWindow::~Win32FormWindow() {
  // Emptied first, so that a message sent while the controls are being destroyed finds no pointer
  // to one of them.
  children_.clear();
  // Destroying the form's window would take its child windows along, so the controls destroy
  // theirs before that.
  controls_.clear();
  DestroyWindow(window_);
  DeleteObject(background_);
}

void Win32FormWindow::RegisterWindowClass() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // The class stays registered for the life of the process, and registering it again for a second
  // form would fail and throw.
  if (GetClassInfoExW(instance, FormWindowClassName, &existing)) return;

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  // A program without the resource (a test) gets Windows' default icon.
  windowClass.hIcon = LoadIconW(instance, L"MAINICON");
  windowClass.hIconSm = static_cast<HICON>(
      LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  if (windowClass.hIcon == nullptr)
    windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // No background brush is set, because forms share the class but each has its own colour;
  // WM_ERASEBKGND does the filling.
  windowClass.lpszClassName = FormWindowClassName;
  if (RegisterClassExW(&windowClass) == 0) throw Exception("Cannot register the form's class");
}

void Win32FormWindow::CreateControls(const FormLayout& layout, int screenDpi) {
  // Windows moves the focus with Tab in the order the children were created.
  const int layoutDpi = layout.pixelsPerInch;
  int nextButtonId = FirstButtonId;
  for (const ControlLayout* tabStop : ControlsInTabOrder(layout)) {
    const ControlLayout& control = *tabStop;
    switch (control.kind) {
      case ControlKind::Button: {
        auto button = std::make_unique<Win32Button>(&form_, window_, nextButtonId++, control,
                                                    screenDpi, layoutDpi);
        // The address stays valid after the move below, which hands over ownership but leaves the
        // object in place.
        children_[button->Handle()] = button.get();
        controls_.push_back(std::move(button));
        break;
      }
      case ControlKind::StaticText: {
        auto text =
            std::make_unique<Win32StaticText>(&form_, window_, control, screenDpi, layoutDpi);
        children_[text->Handle()] = text.get();
        controls_.push_back(std::move(text));
        break;
      }
      case ControlKind::StringGrid:
        controls_.push_back(CreateWin32StringGrid(&form_, window_, control, screenDpi, layoutDpi));
        break;
    }
    // Each case above appends exactly one control, so the last element is the new one. A new kind
    // has to do the same.
    AddControl(*controls_.back());
  }
  const Extent extent = ControlsExtent(layout, [&](const ControlLayout& control) {
    // Measures with the same scaled and rounded rectangles that the controls were created with, so
    // the scroll range is in device pixels.
    const ScaledRect place = ScaleLayoutRect(control, screenDpi, layoutDpi);
    return Bounds{place.left, place.top, place.width, place.height};
  });
  extent_ = {extent.width, extent.height};
}

Bounds Win32FormWindow::BoundsRect() const {
  RECT rect{};
  GetWindowRect(window_, &rect);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

Bounds Win32FormWindow::ClientRect() const {
  RECT rect{};
  GetClientRect(window_, &rect);
  // A client rectangle starts at (0, 0), so right and bottom are its width and height.
  return {0, 0, rect.right, rect.bottom};
}

void Win32FormWindow::Show() {
  ShowWindow(window_, SW_SHOWNORMAL);
  // Paints at once instead of waiting for the message loop to get to WM_PAINT.
  UpdateWindow(window_);
}

Win32ChildWindow* Win32FormWindow::Child(HWND window) const {
  const auto found = children_.find(window);
  return found != children_.end() ? found->second : nullptr;
}

void Win32FormWindow::RestoreFocus() {
  // Back to the control that had the focus when the window was deactivated,
  // else to the first one in the tab order.
  HWND target = lastFocus_;
  // IsChild also fails for a handle whose window has been destroyed. A disabled or hidden control
  // cannot usefully take the focus either.
  if (target == nullptr || !IsChild(window_, target) || !IsWindowEnabled(target) ||
      !IsWindowVisible(target))
    target = GetNextDlgTabItem(window_, nullptr, FALSE);
  // With no tab stop on the form the focus stays on the window itself.
  if (target != nullptr) SetFocus(target);
}

void Win32FormWindow::UpdateScrollBars() {
  // Showing or hiding a bar resizes the client area, and the WM_SIZE this sends leads back here
  // before SetScrollInfo returns.
  if (updatingScrollBars_) return;
  updatingScrollBars_ = true;
  // Showing or hiding one bar narrows or widens the client area for the
  // other: settle in a few rounds.
  for (int round = 0; round < 3; ++round) {
    // Example with bars 17 wide: contents of 500 x 300 in a client area of 505 x 290 first need
    // only the vertical bar. That leaves a width of 488, so the second round adds the horizontal
    // bar, and the third finds nothing changed.
    RECT before{};
    GetClientRect(window_, &before);
    SetScrollBar(window_, SB_HORZ, extent_.cx, before.right, scroll_.x);
    SetScrollBar(window_, SB_VERT, extent_.cy, before.bottom, scroll_.y);
    RECT after{};
    GetClientRect(window_, &after);
    if (EqualRect(&before, &after)) break;
  }
  // A larger client area may leave less to scroll.
  ScrollTo(GetScrollPos(window_, SB_HORZ), GetScrollPos(window_, SB_VERT));
  updatingScrollBars_ = false;
}

void Win32FormWindow::Scroll(int bar, WORD request) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  // SIF_ALL includes nTrackPos, the thumb's full 32-bit position; the scroll message itself
  // carries only 16 bits of it.
  info.fMask = SIF_ALL;
  GetScrollInfo(window_, bar, &info);
  int position = info.nPos;
  const int page = static_cast<int>(info.nPage);
  switch (request) {
    case SB_LINEUP:
      position -= ScrollLine;
      break;
    case SB_LINEDOWN:
      position += ScrollLine;
      break;
    case SB_PAGEUP:
      position -= page;
      break;
    case SB_PAGEDOWN:
      position += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      // Other requests, such as the end of a scroll, move nothing.
      return;
  }
  // With a range up to 499 and a page of 300, a request for 250 becomes 200. The inner max keeps
  // the upper bound from falling below 0, which std::clamp does not allow.
  position = std::clamp(position, 0, std::max(0, info.nMax - page + 1));
  SetScrollPos(window_, bar, position, TRUE);
  if (bar == SB_HORZ) {
    ScrollTo(position, scroll_.y);
  } else {
    ScrollTo(scroll_.x, position);
  }
}

void Win32FormWindow::ScrollTo(int x, int y) {
  // Old minus new, as the contents move against the scroll position: going from 0 to 40 gives -40
  // and shifts them left.
  const int dx = scroll_.x - x;
  const int dy = scroll_.y - y;
  if (dx == 0 && dy == 0) return;
  scroll_ = {x, y};
  // Moves the child windows along with the surface and has the uncovered strip erased and
  // repainted. The shift is relative, so a call that left scroll_ unchanged would put the controls
  // out of step with the bars.
  ScrollWindowEx(window_, dx, dy, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

LRESULT CALLBACK Win32FormWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created->lpCreateParams));
    // Handle works with window_, and messages reach it before CreateWindowExW has returned the
    // handle to the constructor.
    static_cast<Win32FormWindow*>(created->lpCreateParams)->window_ = window;
  }
  auto* self = reinterpret_cast<Win32FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages sent before WM_NCCREATE find no object yet and get the default treatment.
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // No exception may cross Windows' code on its way back to the loop.
  try {
    return self->Handle(message, wParam, lParam);
  } catch (...) {
    ShowEscapedException();
    return 0;
  }
}

LRESULT Win32FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(window_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, background_);
      // Nonzero tells Windows that the background is done.
      return 1;
    }
    case WM_CTLCOLORSTATIC:
      if (Win32ChildWindow* child = Child(reinterpret_cast<HWND>(lParam))) {
        if (HBRUSH brush = child->PrepareColors(reinterpret_cast<HDC>(wParam)))
          return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_COMMAND:
      // lParam is the sending control's handle; a command without one, or from a window not in
      // children_, goes to the default procedure.
      if (Win32ChildWindow* child = Child(reinterpret_cast<HWND>(lParam))) {
        child->Notify(HIWORD(wParam));
        return 0;
      }
      break;
    case WM_SIZE:
      UpdateScrollBars();
      return 0;
    case WM_HSCROLL:
      Scroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Remembered while the focus is still inside this window, for RestoreFocus to return to.
        if (focus != nullptr && IsChild(window_, focus)) lastFocus_ = focus;
      }
      // On activation the default procedure gives the focus to the form's window, whose
      // WM_SETFOCUS then passes it on to a control.
      break;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_CLOSE:
      // The default procedure would destroy the window, so the message ends here whether or not
      // the form agrees.
      if (form_.CloseRequested()) ShowWindow(window_, SW_HIDE);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The session ends: close as the close button would.
      if (wParam != FALSE && IsWindowVisible(window_)) {
        // Reached only if the session really ends, as wParam is FALSE when that was called off,
        // and only for a form still on view.
        if (form_.CloseRequested()) ShowWindow(window_, SW_HIDE);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace

// The window keeps a reference to form, which must outlive the returned object.
std::unique_ptr<FormWindow> CreateFormWindow(Form& form, const FormLayout& layout) {
  return std::make_unique<Win32FormWindow>(form, layout);
}
