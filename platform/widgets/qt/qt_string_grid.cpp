/*
 * Shows a grid with one fixed row and column on a QTableView, whose headers stand in for the fixed
 * cells. Texts live in GridCells, which shifts between grid and model coordinates and signals
 * changes to the view. Mouse, keyboard and wheel events are translated into calls on
 * GridUserInput, which calls back through CursorChanged; ShowCursor then copies its current cell
 * and range into the view's selection model. The event handlers bypass the base class so that the
 * view does not select by itself. Scrolling is corrected afterwards so that the first column and
 * row in view are whole.
 */
#include "platform/widgets/qt/qt_string_grid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "platform/widgets/exception.h"
#include "platform/widgets/grid_settings.h"
#include "platform/widgets/qt/qt_controls.h"
#include "platform/widgets/qt/qt_grid_painting.h"
#include "platform/widgets/qt/qt_layout_look.h"

GridCells::GridCells(int colCount, int rowCount, QObject* parent)
    : QAbstractTableModel(parent), colCount_(colCount), rowCount_(rowCount) {
  // Every cell needs an entry from the start, because SetCell assigns by position and never grows
  // the list.
  for (int i = 0; i < colCount * rowCount; ++i) texts_.append(QString());
}

QString GridCells::Cell(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return {};
  // Rows follow one another: with 5 columns, column 2 of row 1 is entry 1 * 5 + 2 = 7.
  return texts_[row * colCount_ + col];
}

bool GridCells::SetCell(int col, int row, const QString& text) {
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return false;
  texts_[row * colCount_ + col] = text;
  // Header sections and model indexes count from the first cell that is not fixed, hence the - 1.
  // Cell (0, 0) belongs to neither, so no signal goes out for it and QtStringGrid::SetCell
  // repaints the corner itself.
  if (row == 0 && col > 0) {
    emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
  } else if (col == 0 && row > 0) {
    emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
  } else if (col > 0 && row > 0) {
    const QModelIndex cell = index(row - 1, col - 1);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
  }
  return true;
}

int GridCells::rowCount(const QModelIndex& parent) const {
  // A table has no child items, so a valid parent has no rows.
  return parent.isValid() ? 0 : rowCount_ - QtStringGrid::FixedRowCount;
}

int GridCells::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : colCount_ - QtStringGrid::FixedColCount;
}

QVariant GridCells::data(const QModelIndex& index, int role) const {
  // Rejects indexes of another model or out of range before they are shifted to grid coordinates.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  if (role == Qt::DisplayRole) return Cell(index.column() + 1, index.row() + 1);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

QVariant GridCells::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columnCount()) return {};
    return Cell(section + 1, 0);
  }
  if (section < 0 || section >= rowCount()) return {};
  return Cell(0, section + 1);
}

Qt::ItemFlags GridCells::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Without the editable flag the view cannot open an editor on a cell.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QtStringGrid::QtStringGrid(Component* owner, const ControlLayout& layout, QWidget* parent)
    : QtControl(owner, layout, parent),
      GridUserInput(LayoutGridShape(layout.grid), layout.grid.options),
      cells_(layout.grid.colCount, layout.grid.rowCount, this) {
  const GridLayout& grid = layout.grid;
  // The shift by one between grid and model is fixed in this class, so other layouts are refused.
  // The smallest grid accepted has 2 columns and 2 rows.
  if (grid.fixedCols != FixedColCount || grid.fixedRows != FixedRowCount ||
      grid.colCount <= FixedColCount || grid.rowCount <= FixedRowCount)
    throw Exception("String grid " + layout.name +
                    ": only one fixed column and one fixed row, and cells beside them");
  setPalette(OwnPalette());
  setFont(LayoutQFont(layout.font));
  // Each cell draws the lines after it, in the grid's width.
  setShowGrid(false);
  // The values follow the order of GridLook's fields. A line width of 0 or less counts as 1, here
  // and in gridLineWidth_, so painting and sizes agree.
  const GridLook look{std::max(grid.gridLineWidth, 1),    LayoutQColor(GridLineColor),
                      LayoutQColor(grid.fixedColor),      LayoutQColor(layout.font.color),
                      LinesAfterCell(grid.options, true), LinesAfterCell(grid.options, false)};
  look_ = look;
  // The new headers must be in place before the settings below, which would otherwise go to the
  // headers being replaced.
  setHorizontalHeader(new FixedCellsHeader(Qt::Horizontal, look, this));
  setVerticalHeader(new FixedCellsHeader(Qt::Vertical, look, this));
  setItemDelegate(new CellDelegate(look, this));

  setEditTriggers(NoEditTriggers);
  setSelectionMode(grid.options & goRangeSelect ? ContiguousSelection : SingleSelection);
  setSelectionBehavior(SelectItems);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setCornerButtonEnabled(false);
  // AlignToScrollPosition reads the scroll bars' values as section numbers, which holds only when
  // scrolling by item.
  setHorizontalScrollMode(ScrollPerItem);
  setVerticalScrollMode(ScrollPerItem);

  QHeaderView* columns = horizontalHeader();
  columns->setSectionResizeMode(grid.options & goColSizing ? QHeaderView::Interactive
                                                           : QHeaderView::Fixed);
  columns->setSectionsClickable(false);
  columns->setHighlightSections(false);
  columns->setStretchLastSection(false);
  // Otherwise the style's minimum would widen columns that the layout makes narrower.
  columns->setMinimumSectionSize(0);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  QHeaderView* rows = verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setSectionsClickable(false);
  rows->setHighlightSections(false);
  rows->setMinimumSectionSize(0);
  rows->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // The view offers no text for its corner; its corner button is painted here.
  corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
  // The filter lets eventFilter take over the button's painting. Without a button, the corner is
  // simply not painted here.
  if (corner_ != nullptr) corner_->installEventFilter(this);

  for (int width : LayoutGridSizes(grid.colWidths, grid.colCount, grid.defaultColWidth))
    colWidths_.append(width);
  for (int height : LayoutGridSizes(grid.rowHeights, grid.rowCount, grid.defaultRowHeight))
    rowHeights_.append(height);
  gridLineWidth_ = std::max(grid.gridLineWidth, 1);
  // The headers have sections, and the view a selection model, only once the model is set, so
  // ApplySizes and ShowCursor must come after it. ApplySizes also needs the size lists and the
  // line width filled in above.
  setModel(&cells_);
  ApplySizes();
  ShowCursor();  // the start raises no event
}

std::string QtStringGrid::Cell(int col, int row) const {
  return cells_.Cell(col, row).toStdString();
}

void QtStringGrid::SetCell(int col, int row, const std::string& text) {
  if (!cells_.SetCell(col, row, QString::fromStdString(text))) return;
  if (col == 0 && row == 0 && corner_ != nullptr) corner_->update();
}

// Asks the headers rather than colWidths_, which holds only the starting sizes, so a column the
// user has resized reports its present width. A section 65 wide with a line of 1 gives 64; a
// column outside the grid gives 0.
int QtStringGrid::ColWidth(int col) const {
  if (col < 0 || col >= ColCount()) return 0;
  const int pitch = col < FixedColCount ? verticalHeader()->width()
                                        : horizontalHeader()->sectionSize(col - FixedColCount);
  return pitch - gridLineWidth_;
}

int QtStringGrid::RowHeight(int row) const {
  if (row < 0 || row >= RowCount()) return 0;
  const int pitch = row < FixedRowCount ? horizontalHeader()->height()
                                        : verticalHeader()->sectionSize(row - FixedRowCount);
  return pitch - gridLineWidth_;
}

void QtStringGrid::ApplySizes() {
  // The fixed column is the vertical header and the fixed row the horizontal
  // one. A section holds its cell and the line after it.
  const int line = gridLineWidth_;
  // Entry 0 of each list is the fixed cell's size and goes to the header itself; entry 1 goes to
  // section 0, and so on.
  verticalHeader()->setFixedWidth(colWidths_.front() + line);
  horizontalHeader()->setFixedHeight(rowHeights_.front() + line);
  for (int col = FixedColCount; col < colWidths_.size(); ++col)
    horizontalHeader()->resizeSection(col - FixedColCount, colWidths_[col] + line);
  for (int row = FixedRowCount; row < rowHeights_.size(); ++row)
    verticalHeader()->resizeSection(row - FixedRowCount, rowHeights_[row] + line);
}

bool QtStringGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == corner_ && event->type() == QEvent::Paint) {
    PaintCorner();
    // Stops the event here, or the button would paint itself over the text.
    return true;
  }
  return QTableView::eventFilter(watched, event);
}

// Qt allows painting on a widget only during its paint event, so this runs from eventFilter alone;
// to repaint the corner, call its update().
void QtStringGrid::PaintCorner() {
  QPainter painter(corner_);
  PaintFixedCell(painter, corner_->rect(), cells_.Cell(0, 0), look_);
}

QModelIndex QtStringGrid::IndexOf(int col, int row) const {
  // For a fixed cell the row or column becomes negative and the index invalid.
  return cells_.index(row - FixedRowCount, col - FixedColCount);
}

QRect QtStringGrid::ShowCell(int col, int row) {
  // A fixed cell has no model index, so the first row or column stands in for it; the part of the
  // rectangle that this gets wrong is replaced below.
  const int modelCol = std::max(col - FixedColCount, 0);
  const int modelRow = std::max(row - FixedRowCount, 0);
  scrollTo(cells_.index(modelRow, modelCol));
  // Must come after scrollTo, since the rectangle depends on the scroll position. For column 0 and
  // a vertical header 65 wide, the result starts at -65 and ends just before the viewport.
  QRect rect = visualRect(cells_.index(modelRow, modelCol));
  // A fixed cell lies in a header, left of (above) the viewport.
  if (col < FixedColCount) rect.moveLeft(-verticalHeader()->width());
  if (col < FixedColCount) rect.setWidth(verticalHeader()->width());
  if (row < FixedRowCount) rect.moveTop(-horizontalHeader()->height());
  if (row < FixedRowCount) rect.setHeight(horizontalHeader()->height());
  return rect;
}

int QtStringGrid::LeftCol() const {
  // With no section at the viewport's edge the header answers -1, which makes the result 0.
  return horizontalHeader()->logicalIndexAt(0) + FixedColCount;
}

int QtStringGrid::TopRow() const {
  return verticalHeader()->logicalIndexAt(0) + FixedRowCount;
}

GridCell QtStringGrid::CellOf(const QModelIndex& index) const {
  if (!index.isValid()) return {-1, -1};
  return {index.column() + FixedColCount, index.row() + FixedRowCount};
}

void QtStringGrid::ShowCursor() {
  const GridRect range = Selection();
  // NoUpdate moves the current index without touching the selection; the range is set whole by the
  // next call, replacing the old one.
  selectionModel()->setCurrentIndex(IndexOf(Col(), Row()), QItemSelectionModel::NoUpdate);
  selectionModel()->select(
      QItemSelection(IndexOf(range.left, range.top), IndexOf(range.right, range.bottom)),
      QItemSelectionModel::ClearAndSelect);
}

void QtStringGrid::CursorChanged(bool currentMoved) {
  ShowCursor();
  // When just the range changes, the view stays where it is.
  if (currentMoved) scrollTo(IndexOf(Col(), Row()));
}

int QtStringGrid::WholeRowsInView() const {
  const QHeaderView* rows = verticalHeader();
  int whole = 0;
  // With sections 25 high and a viewport of 110, the bottoms lie at 25, 50, 75, 100 and 125, so
  // the result is 4. It is 0 when there is no first row or that row does not fit.
  for (int row = rows->logicalIndexAt(0); row >= 0 && row < rows->count(); ++row) {
    if (rows->sectionViewportPosition(row) + rows->sectionSize(row) > viewport()->height()) break;
    ++whole;
  }
  return whole;
}

void QtStringGrid::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // The second press of a double click belongs to the double click alone.
  if (event->button() != Qt::LeftButton || event->flags() & Qt::MouseEventCreatedDoubleClick)
    return;
  // The result of Press decides whether later moves count as a drag. A press beyond the last cell
  // hands it {-1, -1}.
  dragging_ =
      Press(CellOf(indexAt(event->position().toPoint())), event->modifiers() & Qt::ShiftModifier);
}

void QtStringGrid::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // Checking the button as well ends a drag whose release never arrived here.
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
  DragTo(CellOf(indexAt(event->position().toPoint())));
}

void QtStringGrid::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void QtStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // Nothing is passed on to the view. The first click's release has already cleared dragging_, so
  // moving the mouse after a double click drags nothing.
  event->accept();
}

void QtStringGrid::keyPressEvent(QKeyEvent* event) {
  GridKey key;
  switch (event->key()) {
    case Qt::Key_Up:
      key = GridKey::Up;
      break;
    case Qt::Key_Down:
      key = GridKey::Down;
      break;
    case Qt::Key_Left:
      key = GridKey::Left;
      break;
    case Qt::Key_Right:
      key = GridKey::Right;
      break;
    case Qt::Key_Home:
      key = GridKey::Home;
      break;
    case Qt::Key_End:
      key = GridKey::End;
      break;
    case Qt::Key_PageUp:
      key = GridKey::PageUp;
      break;
    case Qt::Key_PageDown:
      key = GridKey::PageDown;
      break;
    default:
      // No other key selects, searches or edits.
      event->ignore();
      // Leaves before Key is called, as key has no value here. The ignored event goes on to the
      // parent widget.
      return;
  }
  event->accept();
  // The number of whole rows is measured at each key press, so paging follows the present height
  // and scroll position.
  Key(key, event->modifiers() & Qt::ControlModifier, event->modifiers() & Qt::ShiftModifier,
      WholeRowsInView());
}

void QtStringGrid::wheelEvent(QWheelEvent* event) {
  // The wheel moves the current cell; the view scrolls only to follow it.
  event->accept();
  // Only the vertical turn is passed on, with its sign and in Qt's units, where a usual wheel
  // notch is 120.
  Wheel(event->angleDelta().y());
}

void QtStringGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  // At the end of its range the view would align the last column (row) with
  // the far edge and so show only part of the first one in view.
  if (AlignToScrollPosition()) viewport()->update();
}

// Moves each header's offset to the start of the section its scroll bar names. With five columns
// of 100 in a viewport of 250, the end of the range is value 3, where the view would use offset
// 500 - 250 = 250 and cut column 2 in half; this sets 300 and leaves 50 pixels empty at the right.
// Returns whether anything moved.
bool QtStringGrid::AlignToScrollPosition() {
  bool moved = false;
  const auto align = [&moved](QHeaderView* header, const QScrollBar* bar) {
    const int first = header->logicalIndex(bar->value());
    // A header without sections has nothing to align.
    if (first < 0) return;
    const int wholeOffset = header->sectionPosition(first);
    // An offset already in place is left alone, so ordinary scrolling costs no extra repaint.
    if (header->offset() == wholeOffset) return;
    header->setOffset(wholeOffset);
    moved = true;
  };
  align(horizontalHeader(), horizontalScrollBar());
  align(verticalHeader(), verticalScrollBar());
  return moved;
}
