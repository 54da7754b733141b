// StringGrid: the class library's string grid on a QTableView.
//
// The grid has one fixed column and one fixed row, shown as the view's
// headers: a model's row r and column c are the grid's row r + 1 and column
// c + 1, the model's header data are the texts of the fixed row and column,
// and the corner shows its own text. Grid coordinates are column first.
//
// The user moves the current cell with the left mouse button, the cursor
// keys and the wheel, and drags out a range of cells. OnSelectCell is raised
// before the current cell moves, and only by the user:
//  - a left press on a cell, without Shift and not the second press of a
//    double click, also on the cell that is current;
//  - a key that moves the current cell (arrows, Home, End, Page Up, Page Down;
//    with Shift the far corner of the range stays where it was);
//  - a wheel step, which moves the current cell one row down or up.
// A drag or a Shift+press only stretches the range: the current cell stays.
// Tab leaves the grid; no cell can be edited.
//
// The grid scrolls by whole columns and rows: the first scrollable column and
// row in view always start right after the fixed ones, also at the end of the
// scroll range, where the space after the last column or row stays empty.
#pragma once

#include <QList>
#include <QString>
#include <QTableView>
#include <functional>

class QAbstractButton;

class StringGrid : public QTableView {
  Q_OBJECT
  // Blank-separated pixel sizes, the fixed column or row first; the layout
  // sets them.
  Q_PROPERTY(QString ColWidths READ ColWidthsText WRITE setColWidths)
  Q_PROPERTY(QString RowHeights READ RowHeightsText WRITE setRowHeights)
  // The lines between cells lie outside the sizes above. The view draws one
  // pixel of them; the layout's style sheet draws the rest as cell borders.
  Q_PROPERTY(int GridLineWidth READ GridLineWidth WRITE setGridLineWidth)

 public:
  using SelectCellEvent = std::function<void(QObject* Sender, int ACol, int ARow, bool& CanSelect)>;

  static constexpr int FixedCols = 1;
  static constexpr int FixedRows = 1;

  explicit StringGrid(QWidget* parent = nullptr);

  // Raised with the grid coordinates of the cell about to become current; a
  // handler that clears CanSelect keeps the current cell where it is.
  SelectCellEvent OnSelectCell;

  void setModel(QAbstractItemModel* model) override;

  void setColWidths(const QString& widths);
  void setRowHeights(const QString& heights);
  QString ColWidthsText() const;
  QString RowHeightsText() const;
  void setGridLineWidth(int width);
  int GridLineWidth() const { return gridLineWidth_; }
  int ColWidth(int col) const;
  int RowHeight(int row) const;

  void SetCornerText(const QString& text);
  QString CornerText() const { return cornerText_; }

  // The current cell and the selected range, in grid coordinates.
  int Col() const;
  int Row() const;
  QRect Selection() const;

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
  bool RaiseSelectCell(const QModelIndex& cell);
  // Makes the cell current; keepAnchor keeps the far corner of the range.
  void MoveCurrent(const QModelIndex& cell, bool keepAnchor);
  void MoveAnchor(const QModelIndex& cell);
  void SelectRange();
  void ApplySizes();
  void PaintCorner();
  bool AlignToScrollPosition();

  QList<int> colWidths_;
  QList<int> rowHeights_;
  int gridLineWidth_ = 1;
  QString cornerText_;
  QAbstractButton* corner_ = nullptr;
  QPersistentModelIndex anchor_;
  bool dragging_ = false;
  int wheelRemainder_ = 0;
};
