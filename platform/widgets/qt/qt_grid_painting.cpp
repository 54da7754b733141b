/*
 * Paints the string grid's cells with plain fills, clipped text and a focus frame from the style.
 * PaintFixedCell serves the header sections here and can paint any other rectangle, while
 * CellDelegate draws the model's cells; both go through PaintLinesAfter and PaintText. A rectangle
 * handed in covers the cell and its line strips, so each painter trims the strips off before
 * placing text.
 */
#include "platform/widgets/qt/qt_grid_painting.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// Where a text starts after its cell's left edge.
constexpr int FixedTextIndent = 2;
// A cell keeps a margin of one pixel on its left, and its text leaves the
// style's text margin after that.
constexpr int CellMargin = 1;
constexpr int CellTextIndent = CellMargin + 3;

// The strips lie inside the rectangle, at its far edges. QRect's right() is the last pixel, so a
// rect from 0 that is 65 wide with a line of 1 gets its strip at 64 + 1 - 1 = 64.
void PaintLinesAfter(QPainter& painter, const QRect& rect, const GridLook& look,
                     const CellLines& lines) {
  const int w = look.lineWidth;
  if (lines.right) painter.fillRect(rect.right() + 1 - w, rect.top(), w, rect.height(), look.line);
  if (lines.below) painter.fillRect(rect.left(), rect.bottom() + 1 - w, rect.width(), w, look.line);
}

void PaintText(QPainter& painter, const QRect& cell, int indent, const QString& text,
               const QColor& color) {
  if (text.isEmpty()) return;
  painter.save();
  // Text too long for the cell is cut off here; restore() then brings back the caller's clip and
  // pen.
  painter.setClipRect(cell);
  painter.setPen(color);
  painter.drawText(cell.adjusted(indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
  painter.restore();
}

}  // namespace

void PaintFixedCell(QPainter& painter, const QRect& rect, const QString& text,
                    const GridLook& look) {
  // The fill covers the strips too, so it must come before the lines. Where an option turns a line
  // off, its strip keeps the fixed colour.
  painter.fillRect(rect, look.fixed);
  PaintLinesAfter(painter, rect, look, look.fixedLines);
  const QRect cell = rect.adjusted(0, 0, -look.lineWidth, -look.lineWidth);
  PaintText(painter, cell, FixedTextIndent, text, look.text);
}

FixedCellsHeader::FixedCellsHeader(Qt::Orientation orientation, const GridLook& look,
                                   QWidget* parent)
    : QHeaderView(orientation, parent), look_(look) {}

void FixedCellsHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  // An empty section or a header without a model has nothing to draw.
  if (!rect.isValid() || model() == nullptr) return;
  PaintFixedCell(*painter, rect, model()->headerData(logicalIndex, orientation()).toString(),
                 look_);
}

CellDelegate::CellDelegate(const GridLook& look, QObject* parent)
    : QStyledItemDelegate(parent), look_(look) {}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  PaintLinesAfter(*painter, option.rect, look_, look_.cellLines);
  // The strips are left out even when their lines are off, so the selection's colour never runs
  // into them.
  const QRect cell = option.rect.adjusted(0, 0, -look_.lineWidth, -look_.lineWidth);
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : option.state & QStyle::State_Active   ? QPalette::Active
                                                                             : QPalette::Inactive;
  if (selected) painter->fillRect(cell, option.palette.brush(group, QPalette::Highlight));
  PaintText(*painter, cell, CellTextIndent, index.data().toString(),
            selected ? option.palette.color(group, QPalette::HighlightedText) : look_.text);
  if (option.state & QStyle::State_HasFocus) {
    // The style's frame around the current cell, inside the cell's margin.
    QStyleOptionFocusRect focus;
    // Copies just the part common to all style options; the rectangle and state are then adjusted
    // for the frame.
    focus.QStyleOption::operator=(option);
    focus.rect = cell.adjusted(CellMargin, 0, 0, 0);
    // Styles such as Fusion draw a focus frame only when the keyboard flag is set, so without it
    // the frame would be missing after a mouse click.
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    focus.backgroundColor =
        option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
}
