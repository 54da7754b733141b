// DeviceTableModel: DeviceTable as a Qt model for StringGrid1.
//
// The grid shows the table's row 0 and column 0 as its headers, so the model's
// cells are the table's columns 1 to 9 and rows 1 to 19, row 0 is its
// horizontal header data, column 0 its vertical header data, and cell (0, 0)
// the corner text. Every write to the table is announced at once.
#pragma once

#include <QAbstractTableModel>

#include "inventory/device_table.h"

class DeviceTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit DeviceTableModel(DeviceTable& table, QObject* parent = nullptr);
  ~DeviceTableModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  QString CornerText() const;

 signals:
  void CornerTextChanged(const QString& text);

 private:
  void OnCellWritten(int col, int row);

  DeviceTable& table_;
};
