// The class library's string grid (platform/widgets/controls.h) on a
// QTableView.
//
// The grid has one fixed column and one fixed row (StringGrid in controls.h
// says so), shown as the view's headers: the model's row r and column c are
// the grid's row r + 1 and column c + 1, the fixed row and column are the
// headers' texts, and the corner shows the text of cell (0, 0). The grid keeps
// its texts itself. What the user's input does is the backends' common model
// (grid_user_input.h); the view's current index and selection only show it.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>

#include "platform/widgets/controls.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/grid_user_input.h"
#include "platform/widgets/qt/qt_control.h"
#include "platform/widgets/qt/qt_grid_painting.h"

class QAbstractButton;

// The grid's texts as a Qt model: the fixed row is the horizontal header
// data, the fixed column the vertical one.
class GridCells : public QAbstractTableModel {
 public:
  GridCells(int colCount, int rowCount, QObject* parent);

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  QString Cell(int col, int row) const;
  // Announces the change to the view; returns false outside the grid.
  bool SetCell(int col, int row, const QString& text);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  int colCount_;
  int rowCount_;
  QStringList texts_;  // row by row
};

class QtStringGrid : public QtControl<QTableView, StringGrid>, private GridUserInput {
 public:
  static constexpr int FixedColCount = 1;
  static constexpr int FixedRowCount = 1;

  // Throws an Exception for a layout with other than one fixed column and row.
  QtStringGrid(Component* owner, const ControlLayout& layout, QWidget* parent);

  // StringGrid
  int ColCount() const override { return CellShape().colCount; }
  int RowCount() const override { return CellShape().rowCount; }
  int FixedCols() const override { return FixedColCount; }
  int FixedRows() const override { return FixedRowCount; }
  std::string Cell(int col, int row) const override;
  void SetCell(int col, int row, const std::string& text) override;
  int ColWidth(int col) const override;
  int RowHeight(int row) const override;
  int GridLineWidth() const override { return gridLineWidth_; }
  int Col() const override { return Cursor().Current().col; }
  int Row() const override { return Cursor().Current().row; }
  GridRect Selection() const override { return Cursor().Selection(); }
  int LeftCol() const override;
  int TopRow() const override;

  // For the backend's input in tests: the model's index of a cell that is not
  // fixed, and the rectangle in the viewport of any cell, scrolled into view
  // first.
  QModelIndex IndexOf(int col, int row) const;
  QRect ShowCell(int col, int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // GridUserInput
  bool AllowCurrent(GridCell cell) override { return RaiseSelectCell(cell.col, cell.row); }
  void CursorChanged(bool currentMoved) override;

  // The grid's cell at a model's index ({-1, -1} for none).
  GridCell CellOf(const QModelIndex& index) const;
  // The view's current index and selection show the model's.
  void ShowCursor();
  // How many rows from the first in view the view shows whole.
  int WholeRowsInView() const;
  void ApplySizes();
  void PaintCorner();
  bool AlignToScrollPosition();

  GridCells cells_;
  QList<int> colWidths_;
  QList<int> rowHeights_;
  int gridLineWidth_ = 1;
  GridLook look_;
  QAbstractButton* corner_ = nullptr;
  bool dragging_ = false;
};
