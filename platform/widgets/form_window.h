// The seam between Form and a backend: the native window a backend builds
// from a form's layout, with the controls it creates. Each backend defines
// CreateFormWindow; the form owns what it returns. What both backends do alike
// with the layout's controls is here: finding one by name, the order Tab
// moves through them, the room they take.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/widgets/controls.h"

class Form;
struct ControlLayout;
struct FormLayout;

class FormWindow {
 public:
  virtual ~FormWindow() = default;

  // A control created from the layout, or null.
  Control* FindControl(std::string_view name) const;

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

 protected:
  // Each control the backend creates, for FindControl; the backend owns it.
  void AddControl(Control& control) { controls_.push_back(&control); }

 private:
  std::vector<Control*> controls_;
};

// The layout's controls in the order Tab moves the focus through them: by
// their tab order, those that never take the focus last, and in the layout's
// order where the tab orders are equal.
std::vector<const ControlLayout*> ControlsInTabOrder(const FormLayout& layout);

// How far right and down the controls reach in the client area, each where
// `place` puts it (the layout's rectangle, or the backend's scaled one).
struct Extent {
  int width = 0;
  int height = 0;
};
Bounds LayoutBounds(const ControlLayout& control);
Extent ControlsExtent(const FormLayout& layout,
                      const std::function<Bounds(const ControlLayout&)>& place = LayoutBounds);

// Builds the window and its controls, hidden, for the form; the controls are
// owned by the window and have the form as their owner.
std::unique_ptr<FormWindow> CreateFormWindow(Form& form, const FormLayout& layout);
