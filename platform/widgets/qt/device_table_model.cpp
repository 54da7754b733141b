/*
 * Presents a device table to Qt views, with its first row and column split off as headers. Reads
 * go to the table on each request, so the model holds no copy of the texts. Writes come back
 * through the table's change listener, which emits the signal for the part that changed. Model
 * indexes are one lower than the table's.
 */
#include "app/device_table_model.h"

namespace {

QString Text(const DeviceTable& table, int col, int row) {
  return QString::fromStdString(table.Cell(col, row));
}

}  // namespace

DeviceTableModel::DeviceTableModel(DeviceTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
  table_.SetChangeListener([this](int col, int row) { OnCellWritten(col, row); });
}

DeviceTableModel::~DeviceTableModel() {
  // The listener captures this, so it must not outlast the model; the table therefore has to
  // outlive the model.
  table_.SetChangeListener({});
}

int DeviceTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and the cells of a flat table have no children.
  return parent.isValid() ? 0 : DeviceTable::RowCount - 1;
}

int DeviceTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : DeviceTable::ColCount - 1;
}

QVariant DeviceTableModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  if (role == Qt::DisplayRole) return Text(table_, index.column() + 1, index.row() + 1);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

QVariant DeviceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    // The bound keeps section + 1 inside the table's columns.
    if (section < 0 || section >= columnCount()) return {};
    return Text(table_, section + 1, 0);
  }
  if (section < 0 || section >= rowCount()) return {};
  return Text(table_, 0, section + 1);
}

Qt::ItemFlags DeviceTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QString DeviceTableModel::CornerText() const {
  return Text(table_, 0, 0);
}

void DeviceTableModel::OnCellWritten(int col, int row) {
  if (col == 0 && row == 0) {
    emit CornerTextChanged(CornerText());
  } else if (row == 0) {
    emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
  } else if (col == 0) {
    emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
  } else {
    // The table counts column first, the model row first: table column 3, row 5 is model row 4,
    // column 2.
    const QModelIndex cell = index(row - 1, col - 1);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
  }
}
