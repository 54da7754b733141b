// A stored layout's colours, fonts and frames in Qt's terms: palettes, fonts
// and the frames the static texts draw around themselves.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include "platform/widgets/form_layout.h"

class QPainter;
class QRect;

// An RGB value as it is; a desktop colour from the application's palette, or
// the Windows default where Qt's palette has no such colour.
QColor LayoutQColor(const Color& color);

// The layout's font: its height is the characters' height in pixels.
QFont LayoutQFont(const FontLayout& font);

// The application's palette, every colour of it the control's own, so that
// none comes from the parent.
QPalette OwnPalette();

// The frame a static text's bevel and border give it: edges of a width, each
// in its own colour.
struct EdgeFrame {
  int width = 0;
  QColor top, right, bottom, left;
};
EdgeFrame StaticTextFrame(const ControlLayout& control);

// Draws the frame along the inside of the rectangle. Where two edges of
// different colours meet, the corner is split on its diagonal.
void DrawEdgeFrame(QPainter& painter, const QRect& rect, const EdgeFrame& frame);
