/*
 * Runs a QTableView as a grid with one current cell and a rectangular range stretched between that
 * cell and anchor_. The mouse, key and wheel handlers replace the view's own: each works out a
 * target cell, asks RaiseSelectCell, and then lets MoveCurrent or MoveAnchor change the state and
 * SelectRange show it. Sizes are kept as lists and applied to the headers by ApplySizes, again for
 * each new model, since a header has sections only while a model gives it some. Scrolling passes
 * through scrollContentsBy, which corrects the header offsets.
 */
#include "platform/widgets/string_grid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "platform/widgets/escaped_exception.h"

namespace {

// A part that is no number, or is negative, is dropped without leaving a gap: "64 x 80" gives 64
// and 80, so 80 belongs to column 1.
QList<int> ParseSizes(const QString& text) {
  QList<int> sizes;
  for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int size = part.toInt(&ok);
    if (ok && size >= 0) sizes.append(size);
  }
  return sizes;
}

QString FormatSizes(const QList<int>& sizes) {
  QStringList parts;
  for (int size : sizes) parts.append(QString::number(size));
  return parts.join(QLatin1Char(' '));
}

}  // namespace

StringGrid::StringGrid(QWidget* parent) : QTableView(parent) {
  setEditTriggers(NoEditTriggers);
  setSelectionMode(ContiguousSelection);
  setSelectionBehavior(SelectItems);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setCornerButtonEnabled(false);
  // Per-item scrolling makes a scroll bar's value a section number, which AlignToScrollPosition
  // relies on.
  setHorizontalScrollMode(ScrollPerItem);
  setVerticalScrollMode(ScrollPerItem);

  QHeaderView* columns = horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setSectionsClickable(false);
  columns->setHighlightSections(false);
  columns->setStretchLastSection(false);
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
  // The filter brings the corner's paint events to eventFilter. The search may find no button, so
  // corner_ can stay null.
  if (corner_ != nullptr) corner_->installEventFilter(this);
}

// The base call comes first because it gives the headers their sections and the view its selection
// model. The anchor is cleared even if the new model has no cell, so that none is left from the
// old one.
void StringGrid::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  ApplySizes();
  anchor_ = QPersistentModelIndex();
  const QModelIndex first = model != nullptr ? model->index(0, 0) : QModelIndex();
  if (first.isValid()) MoveCurrent(first, false);  // the start raises no event
}

void StringGrid::setColWidths(const QString& widths) {
  // Kept even while there is no model; setModel applies the list later.
  colWidths_ = ParseSizes(widths);
  ApplySizes();
}

void StringGrid::setRowHeights(const QString& heights) {
  rowHeights_ = ParseSizes(heights);
  ApplySizes();
}

QString StringGrid::ColWidthsText() const {
  return FormatSizes(colWidths_);
}
QString StringGrid::RowHeightsText() const {
  return FormatSizes(rowHeights_);
}

void StringGrid::setGridLineWidth(int width) {
  // Zero and negative widths become 1.
  gridLineWidth_ = std::max(width, 1);
  ApplySizes();
}

// Undoes what ApplySizes adds: a width of 64 with lines of 2 is held as a section of 66 and read
// back as 64. Grid column 3 is section 2.
int StringGrid::ColWidth(int col) const {
  const int pitch = col < FixedCols ? verticalHeader()->width()
                                    : horizontalHeader()->sectionSize(col - FixedCols);
  return pitch - gridLineWidth_;
}

int StringGrid::RowHeight(int row) const {
  const int pitch = row < FixedRows ? horizontalHeader()->height()
                                    : verticalHeader()->sectionSize(row - FixedRows);
  return pitch - gridLineWidth_;
}

// With widths "64 40 80" and a line of 1, the vertical header gets 65, section 0 gets 41 and
// section 1 gets 81. Sections without a listed size keep the one they have.
void StringGrid::ApplySizes() {
  // The fixed column is the vertical header and the fixed row the horizontal
  // one. A section holds its cell and the line after it.
  const int line = gridLineWidth_;
  if (!colWidths_.isEmpty()) verticalHeader()->setFixedWidth(colWidths_.front() + line);
  if (!rowHeights_.isEmpty()) horizontalHeader()->setFixedHeight(rowHeights_.front() + line);
  for (int col = FixedCols; col < colWidths_.size(); ++col) {
    // The list may be longer than the model has columns; the surplus sizes wait for a wider model.
    if (col - FixedCols < horizontalHeader()->count())
      horizontalHeader()->resizeSection(col - FixedCols, colWidths_[col] + line);
  }
  for (int row = FixedRows; row < rowHeights_.size(); ++row) {
    if (row - FixedRows < verticalHeader()->count())
      verticalHeader()->resizeSection(row - FixedRows, rowHeights_[row] + line);
  }
}

void StringGrid::SetCornerText(const QString& text) {
  cornerText_ = text;
  if (corner_ != nullptr) corner_->update();
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == corner_ && event->type() == QEvent::Paint) {
    PaintCorner();
    // Returning true keeps the button from painting itself over the text.
    return true;
  }
  return QTableView::eventFilter(watched, event);
}

// Draws the corner as a single header section, so that the style gives it the look of the headers
// beside it.
void StringGrid::PaintCorner() {
  QStylePainter painter(corner_);
  QStyleOptionHeader option;
  option.initFrom(corner_);
  option.state |= QStyle::State_Enabled;  // fixed, not disabled
  option.position = QStyleOptionHeader::OnlyOneSection;
  option.text = cornerText_;
  option.textAlignment = horizontalHeader()->defaultAlignment();
  painter.drawControl(QStyle::CE_Header, option);
}

// Without a current cell the index column is -1, so this returns 0, the fixed column.
int StringGrid::Col() const {
  return currentIndex().column() + FixedCols;
}
int StringGrid::Row() const {
  return currentIndex().row() + FixedRows;
}

// Orders the two corners: an anchor at column 4, row 2 and a current cell at column 2, row 5 give
// columns 2 to 4 and rows 2 to 5, both ends included. Without a valid anchor the range is the
// current cell alone.
QRect StringGrid::Selection() const {
  const QModelIndex current = currentIndex();
  const QModelIndex anchor = anchor_.isValid() ? QModelIndex(anchor_) : current;
  const QPoint a(anchor.column() + FixedCols, anchor.row() + FixedRows);
  const QPoint c(current.column() + FixedCols, current.row() + FixedRows);
  return QRect(QPoint(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
               QPoint(std::max(a.x(), c.x()), std::max(a.y(), c.y())));
}

bool StringGrid::RaiseSelectCell(const QModelIndex& cell) {
  // Starts true, so a grid without a handler lets each move happen.
  bool canSelect = true;
  if (OnSelectCell) {
    RunEventHandler(
        [&] { OnSelectCell(this, cell.column() + FixedCols, cell.row() + FixedRows, canSelect); });
  }
  return canSelect;
}

void StringGrid::MoveCurrent(const QModelIndex& cell, bool keepAnchor) {
  if (!keepAnchor || !anchor_.isValid()) anchor_ = cell;
  // NoUpdate leaves the selection alone; SelectRange sets it afterwards from the anchor and the
  // current cell, so both must be in place by then.
  selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
  SelectRange();
}

void StringGrid::MoveAnchor(const QModelIndex& cell) {
  anchor_ = cell;
  SelectRange();
}

// Each caller has just used a valid cell, which implies a model. ClearAndSelect replaces the
// former range instead of adding to it.
void StringGrid::SelectRange() {
  const QRect range = Selection();
  const QModelIndex topLeft = model()->index(range.top() - FixedRows, range.left() - FixedCols);
  const QModelIndex bottomRight =
      model()->index(range.bottom() - FixedRows, range.right() - FixedCols);
  selectionModel()->select(QItemSelection(topLeft, bottomRight),
                           QItemSelectionModel::ClearAndSelect);
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // The second press of a double click belongs to the double click alone.
  if (event->button() != Qt::LeftButton || event->flags() & Qt::MouseEventCreatedDoubleClick)
    return;
  const QModelIndex cell = indexAt(event->position().toPoint());
  if (!cell.isValid() || model() == nullptr) return;
  if (event->modifiers() & Qt::ShiftModifier) {
    MoveAnchor(cell);
  } else {
    // Returning here leaves dragging_ unset, so a refused cell starts no drag.
    if (!RaiseSelectCell(cell)) return;
    MoveCurrent(cell, false);
  }
  dragging_ = true;
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
  const QModelIndex cell = indexAt(event->position().toPoint());
  // Off the cells the range keeps its last corner, and a move within the same cell selects nothing
  // anew.
  if (cell.isValid() && cell != QModelIndex(anchor_)) MoveAnchor(cell);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // Kept from the view, which would answer with its own double-click handling.
  event->accept();
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
  CursorAction action;
  switch (event->key()) {
    case Qt::Key_Up:
      action = MoveUp;
      break;
    case Qt::Key_Down:
      action = MoveDown;
      break;
    case Qt::Key_Left:
      action = MoveLeft;
      break;
    case Qt::Key_Right:
      action = MoveRight;
      break;
    case Qt::Key_Home:
      action = MoveHome;
      break;
    case Qt::Key_End:
      action = MoveEnd;
      break;
    case Qt::Key_PageUp:
      action = MovePageUp;
      break;
    case Qt::Key_PageDown:
      action = MovePageDown;
      break;
    default:
      // No other key selects, searches or edits.
      event->ignore();
      return;
  }
  event->accept();
  if (model() == nullptr) return;
  // The view's own rules find the target, with the modifiers taken into account.
  const QModelIndex target = moveCursor(action, event->modifiers());
  // At an edge, such as Up in the first row, the key is used up but no event is raised.
  if (!target.isValid() || target == currentIndex()) return;
  if (!RaiseSelectCell(target)) return;
  MoveCurrent(target, event->modifiers() & Qt::ShiftModifier);
  scrollTo(target);
}

void StringGrid::wheelEvent(QWheelEvent* event) {
  // The wheel moves the current cell; the view scrolls only to follow it.
  event->accept();
  if (model() == nullptr) return;
  // Fine-grained wheels send parts of a step: 50 and then 80 make 130, which moves one row up and
  // leaves 10.
  wheelRemainder_ += event->angleDelta().y();
  while (std::abs(wheelRemainder_) >= QWheelEvent::DefaultDeltasPerStep) {
    const int step = wheelRemainder_ > 0 ? -1 : 1;  // away from the user is up
    wheelRemainder_ += step * QWheelEvent::DefaultDeltasPerStep;
    const QModelIndex current = currentIndex();
    const QModelIndex target = current.sibling(current.row() + step, current.column());
    // Continuing, not leaving, uses up the steps at an edge, so that turning back responds at
    // once.
    if (!target.isValid()) continue;
    if (!RaiseSelectCell(target)) continue;
    MoveCurrent(target, false);
    scrollTo(target);
  }
}

void StringGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  // At the end of its range the view would align the last column (row) with
  // the far edge and so show only part of the first one in view.
  if (AlignToScrollPosition()) viewport()->update();
}

// Puts each header's offset at the start of the section the scroll bar names. With ten columns of
// 50 in a view of 120, the view's own offset at the end is 380; section 8 starts at 400, so 400 is
// set and 20 pixels stay empty.
bool StringGrid::AlignToScrollPosition() {
  bool moved = false;
  const auto align = [&moved](QHeaderView* header, const QScrollBar* bar) {
    const int first = header->logicalIndex(bar->value());
    // A header without sections has no first one to align.
    if (first < 0) return;
    const int wholeOffset = header->sectionPosition(first);
    if (header->offset() == wholeOffset) return;
    header->setOffset(wholeOffset);
    moved = true;
  };
  align(horizontalHeader(), horizontalScrollBar());
  align(verticalHeader(), verticalScrollBar());
  return moved;
}
