// What every control of the Qt backend shares: it is its Qt widget, placed
// and named as its layout says, and the widget answers for the control's
// state and place.
#pragma once

#include <QWidget>

#include "platform/widgets/controls.h"
#include "platform/widgets/form_layout.h"

template <class Widget, class Interface>
class QtControl : public Widget, public Interface {
 public:
  QtControl(Component* owner, const ControlLayout& layout, QWidget* parent)
      : Widget(parent), Interface(owner, layout.name) {
    this->setObjectName(QString::fromStdString(layout.name));
    this->setGeometry(layout.left, layout.top, layout.width, layout.height);
  }

  bool Enabled() const override { return this->isEnabled(); }
  void SetEnabled(bool enabled) override { this->setEnabled(enabled); }
  bool Visible() const override { return this->isVisible(); }
  Bounds BoundsRect() const override {
    const QRect geometry = this->geometry();
    return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
  }
  bool Focused() const override { return this->hasFocus(); }
};
