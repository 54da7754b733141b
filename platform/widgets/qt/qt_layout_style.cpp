/*
 * Turns a layout's colours, fonts, borders and grid settings into Qt style sheet text. The small
 * builders for colour, font and frame return fragments, and the functions for each kind of control
 * insert them into a template. Nothing is kept between calls and no widget is touched; the caller
 * applies the returned string.
 */
#include "platform/widgets/qt/qt_layout_style.h"

#include <QApplication>
#include <QPalette>

#include "platform/widgets/qt/qt_layout_look.h"

namespace {

QString Rgb(int red, int green, int blue) {
  return QStringLiteral("rgb(%1, %2, %3)").arg(red).arg(green).arg(blue);
}

QString Rgb(const QColor& color) {
  return Rgb(color.red(), color.green(), color.blue());
}

// The darker half of a 3D edge (clBtnShadow) and its lit half (clBtnHighlight).
const QColor kShadow(128, 128, 128);
const QColor kHighlight(255, 255, 255);
// The lines between a grid's cells.
const QColor kGridLine(160, 160, 160);

}  // namespace

// Desktop colours with a palette role stay symbolic, so the styled widget's palette supplies them.
// The rest become fixed numbers through LayoutQColor: a plain colour of 10, 20, 30 gives "rgb(10,
// 20, 30)", and GrayText gives its constant grey.
QString StyleSheetColor(const Color& color) {
  switch (color.system) {
    case Color::System::BtnFace:
      return QStringLiteral("palette(button)");
    case Color::System::Window:
      return QStringLiteral("palette(base)");
    case Color::System::WindowText:
      return QStringLiteral("palette(window-text)");
    default:
      return Rgb(LayoutQColor(color));
  }
}

// The parts must keep the order weight, size, family that the font shorthand expects. Each
// optional part brings its own leading space, so a layout with no height and no name gives just
// "normal".
QString StyleSheetFont(const FontLayout& font) {
  QString text = font.bold ? QStringLiteral("bold") : QStringLiteral("normal");
  if (font.height > 0) text += QStringLiteral(" %1px").arg(font.height);
  if (!font.name.empty()) text += QStringLiteral(" \"%1\"").arg(QString::fromStdString(font.name));
  return text;
}

QString StaticTextFrameStyle(const ControlLayout& control) {
  // A sunken border is a 3D edge two pixels wide, dark above and on the left;
  // a single border a black line. Without a border a flat bevel leaves one
  // line in the shadow colour.
  switch (control.borderStyle) {
    case StaticBorderStyle::Sunken:
      // The four colours go clockwise from the top: top and left take the shadow, right and bottom
      // the highlight.
      return QStringLiteral("border-width: 2px; border-style: inset; border-color: %1 %2 %2 %1;")
          .arg(Rgb(kShadow), Rgb(kHighlight));
    case StaticBorderStyle::Single:
      return QStringLiteral("border: 1px solid %1;").arg(Rgb(0, 0, 0));
    case StaticBorderStyle::None:
      break;
  }
  // Reached only without a border, so a border takes precedence over any bevel. The empty result
  // tells StaticTextStyleSheet to add nothing.
  if (control.bevelKind == BevelKind::None) return {};
  return QStringLiteral("border: 1px solid %1;").arg(Rgb(kShadow));
}

QString FormStyleSheet(const FormLayout& layout) {
  // The selectors go by object name, so the background applies to the widgets named so and not to
  // the controls inside them.
  return QStringLiteral("#ClientScroller, #ClientArea { background-color: %1; }")
      .arg(StyleSheetColor(layout.color));
}

QString ButtonStyleSheet(const ControlLayout& control) {
  // A single arg() call fills in all three strings at once, so a percent sign with a digit in a
  // font name is not taken for a place marker.
  return QStringLiteral(
             "QPushButton { font: %1; color: %2; }\n"
             "QPushButton:disabled { color: %3; }")
      .arg(StyleSheetFont(control.font), StyleSheetColor(control.font.color),
           StyleSheetColor(Color{Color::System::GrayText}));
}

QString StaticTextStyleSheet(const ControlLayout& control) {
  // These declarations have no selector, so they apply to the widget the sheet is set on. Each
  // ends in a semicolon, which lets the frame be appended after a space.
  QString sheet = QStringLiteral("background-color: %1; color: %2; font: %3;")
                      .arg(StyleSheetColor(control.color), StyleSheetColor(control.font.color),
                           StyleSheetFont(control.font));
  const QString frame = StaticTextFrameStyle(control);
  if (!frame.isEmpty()) sheet += QLatin1Char(' ') + frame;
  return sheet;
}

QString StringGridStyleSheet(const ControlLayout& control) {
  // The view draws one pixel of each line between cells; the cells' and the
  // fixed cells' borders draw the rest.
  const GridLayout& grid = control.grid;
  // With a line width of 3, cells get borders of 2 pixels beside the view's own pixel, while the
  // fixed cells get the full 3, as the template's %6 shows.
  const int cellLine = grid.gridLineWidth - 1;
  // Each arg() call replaces every occurrence of the lowest markers left, so the calls must follow
  // the numbering: font, text colour and line colour, then the cell border, the fixed colour and
  // the full width.
  return QStringLiteral(
             "QTableView {\n"
             "  font: %1;\n"
             "  color: %2;\n"
             "  gridline-color: %3;\n"
             "}\n"
             "QTableView::item {\n"
             "  border: 0px solid %3;\n"
             "  border-right-width: %4px;\n"
             "  border-bottom-width: %4px;\n"
             "  padding-left: 1px;\n"
             "}\n"
             "QHeaderView, QTableCornerButton {\n"
             "  font: %1;\n"
             "}\n"
             "QHeaderView::section, QTableCornerButton::section {\n"
             "  background-color: %5;\n"
             "  color: %2;\n"
             "  border: 0px solid %3;\n"
             "  border-right-width: %6px;\n"
             "  border-bottom-width: %6px;\n"
             "  padding-left: 2px;\n"
             "}")
      .arg(StyleSheetFont(control.font), StyleSheetColor(control.font.color), Rgb(kGridLine))
      .arg(cellLine)
      .arg(StyleSheetColor(grid.fixedColor))
      .arg(grid.gridLineWidth);
}
