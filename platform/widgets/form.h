// Form: a top-level window built from a stored layout, in the manner of the
// class library's forms. The backend creates the window and its controls
// (form_window.h); the program finds its controls by the names the layout
// gives them.
//
// The window opens with its frame's top-left corner at the layout's position
// and its outer size, frame and title bar included, the layout's size; where
// there is no frame (no window manager) the client area is that rectangle.
// When the client area is smaller than the controls need, it scrolls.
//
// OnClose runs when the window is asked to close, with the close action
// passed by reference; only caNone refuses the close. When the application's
// main form closes, the application terminates.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/widgets/component.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/events.h"
#include "platform/widgets/exception.h"

struct FormLayout;
class FormWindow;

class Form : public Component {
 public:
  // The owner is the application object, which creates and destroys the form.
  Form(Component* Owner, const FormLayout& layout);
  ~Form() override;

  CloseEvent OnClose;

  std::string Caption() const;
  // The window's outer rectangle on the screen, and its client area's size.
  Bounds BoundsRect() const;
  Bounds ClientRect() const;
  bool Visible() const;

  void Show();
  // Asks the window to close, as its close button does.
  void Close();

  // The control the layout created under that name; throws an Exception when
  // there is none of that class.
  template <class ControlClass>
  ControlClass* FindControl(std::string_view name) const;

  // What the backend calls when the window is asked to close: runs OnClose and
  // answers whether the window closes; the main form's closing terminates the
  // application.
  bool CloseRequested();

  // The backend's window, for the backend itself and its own tests.
  FormWindow& Window() const { return *window_; }

 private:
  Control* FindControlOrThrow(std::string_view name) const;

  std::unique_ptr<FormWindow> window_;
};

template <class ControlClass>
ControlClass* Form::FindControl(std::string_view name) const {
  auto* control = dynamic_cast<ControlClass*>(FindControlOrThrow(name));
  if (control == nullptr) throw Exception("Control " + std::string(name) + " is of another class");
  return control;
}
