// The class library's push button and static text over Qt's own widgets. Each
// is its Qt widget: the form's client area owns it, and the form finds it by
// the name the layout gives it.
#pragma once

#include <QLabel>
#include <QPushButton>

#include "platform/widgets/controls.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/qt/qt_control.h"
#include "platform/widgets/qt/qt_layout_look.h"

// A push button: OnClick runs when the user clicks it (or presses Space on it
// while it has the focus).
class QtButton : public QtControl<QPushButton, Button> {
 public:
  QtButton(Component* owner, const ControlLayout& layout, QWidget* parent);

  std::string Caption() const override { return text().toStdString(); }
  void Click() override { click(); }
};

// A static text: plain text of a fixed size that never takes the focus, on
// its own background, inside the frame its bevel and border make.
class QtStaticText : public QtControl<QLabel, StaticText> {
 public:
  QtStaticText(Component* owner, const ControlLayout& layout, QWidget* parent);

  std::string Caption() const override { return text().toStdString(); }
  void SetCaption(const std::string& text) override { setText(QString::fromStdString(text)); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  EdgeFrame frame_;
};
