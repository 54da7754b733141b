/*
 * Builds a push button and a static text from their layouts, on top of the name and geometry the
 * base class has already set. The button passes Qt's click signal on to RaiseClick. The static
 * text works out its frame once, and both its margins and its painting rely on that result.
 */
#include "platform/widgets/qt/qt_controls.h"

#include <QPainter>

namespace {

constexpr int TextTopGap = 3;

Qt::Alignment HorizontalAlignment(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::LeftJustify:
      return Qt::AlignLeft;
    case TextAlignment::RightJustify:
      return Qt::AlignRight;
    case TextAlignment::Center:
      return Qt::AlignHCenter;
  }
  // Reached only by a value outside the enumerators.
  return Qt::AlignLeft;
}

}  // namespace

QtButton::QtButton(Component* owner, const ControlLayout& layout, QWidget* parent)
    : QtControl(owner, layout, parent) {
  setFont(LayoutQFont(layout.font));
  QPalette palette = OwnPalette();
  palette.setColor(QPalette::ButtonText, LayoutQColor(layout.font.color));
  // Must follow the line above, which sets the colour for every group, the disabled one included.
  palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                   LayoutQColor(Color{Color::System::GrayText}));
  setPalette(palette);
  setText(QString::fromStdString(layout.caption));
  // Enter presses the button that has the focus, not a default one.
  setAutoDefault(false);
  // Qt emits clicked for click() too, so Click() raises the event by this same route.
  connect(this, &QAbstractButton::clicked, this, [this] { RaiseClick(); });
}

QtStaticText::QtStaticText(Component* owner, const ControlLayout& layout, QWidget* parent)
    : QtControl(owner, layout, parent) {
  setFont(LayoutQFont(layout.font));
  QPalette palette = OwnPalette();
  palette.setColor(QPalette::Window, LayoutQColor(layout.color));
  palette.setColor(QPalette::WindowText, LayoutQColor(layout.font.color));
  setPalette(palette);
  setAutoFillBackground(true);
  // A frame 2 pixels wide gives a top margin of 5 and 2 on the other sides.
  frame_ = StaticTextFrame(layout);
  // The text starts a few pixels below the frame, as the window has always
  // drawn it.
  setContentsMargins(frame_.width, frame_.width + TextTopGap, frame_.width, frame_.width);
  // Keeps markup in a caption literal.
  setTextFormat(Qt::PlainText);
  setAlignment(HorizontalAlignment(layout.alignment) | Qt::AlignTop);
  setText(QString::fromStdString(layout.caption));
  setFocusPolicy(Qt::NoFocus);
}

void QtStaticText::paintEvent(QPaintEvent* event) {
  // The label paints first, so the frame lies on top of it.
  QLabel::paintEvent(event);
  QPainter painter(this);
  DrawEdgeFrame(painter, rect(), frame_);
}
