// How the string grid draws its cells: each cell with the lines after it (to
// its right and below it, as the options have them) in the grid's line width,
// the fixed cells in the fixed colour, texts on the left and centred in
// height.
#pragma once

#include <QColor>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include "platform/widgets/grid_settings.h"

struct GridLook {
  int lineWidth = 1;
  QColor line;
  QColor fixed;
  QColor text;
  // The lines the options draw after fixed cells and after the others.
  CellLines fixedLines;
  CellLines cellLines;
};

// Draws a fixed cell, text included, into its rectangle (lines included).
void PaintFixedCell(QPainter& painter, const QRect& rect, const QString& text,
                    const GridLook& look);

// The fixed row or column: the header's sections drawn as fixed cells.
class FixedCellsHeader : public QHeaderView {
 public:
  FixedCellsHeader(Qt::Orientation orientation, const GridLook& look, QWidget* parent);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  GridLook look_;
};

// The other cells: the selection's colour on a selected cell, no focus frame.
class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(const GridLook& look, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  GridLook look_;
};
