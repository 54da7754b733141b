#include "platform/widgets/qt/qt_layout_look.h"

#include <QApplication>
#include <QPainter>
#include <QPolygonF>

namespace {

// Colours Qt's palette does not have, at their Windows defaults.
const QColor GrayTextColor(128, 128, 128);
const QColor GradientActiveCaptionColor(185, 209, 234);
// The darker half of a 3D edge (clBtnShadow) and its lit half (clBtnHighlight).
const QColor ShadowColor(128, 128, 128);
const QColor HighlightColor(255, 255, 255);

}  // namespace

QColor LayoutQColor(const Color& color) {
  const QPalette palette = QApplication::palette();
  switch (color.system) {
    case Color::System::None:
      return QColor(color.red, color.green, color.blue);
    case Color::System::BtnFace:
      return palette.color(QPalette::Button);
    case Color::System::Window:
      return palette.color(QPalette::Base);
    case Color::System::WindowText:
      return palette.color(QPalette::WindowText);
    case Color::System::GrayText:
      return GrayTextColor;
    case Color::System::GradientActiveCaption:
      return GradientActiveCaptionColor;
  }
  return {};
}

QFont LayoutQFont(const FontLayout& layout) {
  QFont font;
  if (!layout.name.empty()) font.setFamilies({QString::fromStdString(layout.name)});
  if (layout.height > 0) font.setPixelSize(layout.height);
  font.setBold(layout.bold);
  return font;
}

QPalette OwnPalette() {
  QPalette palette = QApplication::palette();
  palette.setResolveMask(~QPalette::ResolveMask(0));
  return palette;
}

EdgeFrame StaticTextFrame(const ControlLayout& control) {
  // A sunken border is a 3D edge two pixels wide, dark above and on the left;
  // a single border a black line. Without a border a flat bevel leaves one
  // line in the shadow colour.
  switch (control.borderStyle) {
    case StaticBorderStyle::Sunken:
      return {2, ShadowColor, HighlightColor, HighlightColor, ShadowColor};
    case StaticBorderStyle::Single:
      return {1, Qt::black, Qt::black, Qt::black, Qt::black};
    case StaticBorderStyle::None:
      break;
  }
  if (control.bevelKind == BevelKind::None) return {};
  return {1, ShadowColor, ShadowColor, ShadowColor, ShadowColor};
}

void DrawEdgeFrame(QPainter& painter, const QRect& rect, const EdgeFrame& frame) {
  const int w = frame.width;
  if (w <= 0) return;
  if (frame.top == frame.right && frame.top == frame.bottom && frame.top == frame.left) {
    painter.fillRect(rect.x(), rect.y(), rect.width(), w, frame.top);
    painter.fillRect(rect.x(), rect.bottom() + 1 - w, rect.width(), w, frame.top);
    painter.fillRect(rect.x(), rect.y() + w, w, rect.height() - 2 * w, frame.top);
    painter.fillRect(rect.right() + 1 - w, rect.y() + w, w, rect.height() - 2 * w, frame.top);
    return;
  }
  // Each edge a trapezoid, smoothed where it meets its neighbours; the lit
  // edges first, so that the dark ones lie over them in the corners.
  const qreal x0 = rect.x(), y0 = rect.y();
  const qreal x1 = x0 + rect.width(), y1 = y0 + rect.height();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  const auto edge = [&painter](const QColor& color, std::initializer_list<QPointF> corners) {
    painter.setBrush(color);
    painter.drawPolygon(QPolygonF(QList<QPointF>(corners)));
  };
  edge(frame.bottom, {{x0, y1}, {x1, y1}, {x1 - w, y1 - w}, {x0 + w, y1 - w}});
  edge(frame.right, {{x1, y0}, {x1, y1}, {x1 - w, y1 - w}, {x1 - w, y0 + w}});
  edge(frame.top, {{x0, y0}, {x1, y0}, {x1 - w, y0 + w}, {x0 + w, y0 + w}});
  edge(frame.left, {{x0, y0}, {x0, y1}, {x0 + w, y1 - w}, {x0 + w, y0 + w}});
  painter.restore();
}
