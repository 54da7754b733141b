// The seam between Form and a backend: the native window a backend builds
// from a form's layout, with the controls it creates. Each backend defines
// CreateFormWindow; the form owns what it returns.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/widgets/controls.h"

class Form;
struct FormLayout;

class FormWindow {
 public:
  virtual ~FormWindow() = default;

  // A control created from the layout, or null.
  virtual Control* FindControl(std::string_view name) const = 0;

  virtual std::string Caption() const = 0;
  virtual Bounds BoundsRect() const = 0;
  virtual Bounds ClientRect() const = 0;
  virtual bool Visible() const = 0;
  virtual void Show() = 0;
  // As if the user asked the window to close: the window calls
  // Form::CloseRequested and closes only when it answers true.
  virtual void Close() = 0;

  // The toolkit's window (QWidget*, HWND), for the backend's own tests.
  virtual void* NativeHandle() const = 0;
};

// Builds the window and its controls, hidden, for the form; the controls are
// owned by the window and have the form as their owner.
std::unique_ptr<FormWindow> CreateFormWindow(Form& form, const FormLayout& layout);
