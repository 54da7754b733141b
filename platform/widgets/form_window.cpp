/*
 * Holds the layout work that needs no toolkit: name lookup, tab order and the space the controls
 * cover.
 */
#include "platform/widgets/form_window.h"

#include <algorithm>
#include <climits>

#include "platform/widgets/form_layout.h"

Control* FormWindow::FindControl(std::string_view name) const {
  // With duplicate names, the control added first wins.
  for (Control* control : controls_)
    if (control->Name() == name) return control;
  return nullptr;
}

std::vector<const ControlLayout*> ControlsInTabOrder(const FormLayout& layout) {
  std::vector<const ControlLayout*> order;
  // The pointers refer into the layout, so it must outlive the result unchanged.
  for (const ControlLayout& control : layout.controls) order.push_back(&control);
  const auto rank = [](const ControlLayout* control) {
    // Negative orders rank last: 2, -1, 0 comes out as 0, 2, -1. The stable sort keeps ties in
    // layout order.
    return control->tabOrder < 0 ? INT_MAX : control->tabOrder;
  };
  std::stable_sort(
      order.begin(), order.end(),
      [&rank](const ControlLayout* a, const ControlLayout* b) { return rank(a) < rank(b); });
  return order;
}

Bounds LayoutBounds(const ControlLayout& control) {
  return {control.left, control.top, control.width, control.height};
}

Extent ControlsExtent(const FormLayout& layout,
                      const std::function<Bounds(const ControlLayout&)>& place) {
  Extent extent;
  // The extent starts at zero, so controls wholly left of or above the origin add nothing.
  for (const ControlLayout& control : layout.controls) {
    const Bounds bounds = place(control);
    extent.width = std::max(extent.width, bounds.left + bounds.width);
    extent.height = std::max(extent.height, bounds.top + bounds.height);
  }
  return extent;
}
