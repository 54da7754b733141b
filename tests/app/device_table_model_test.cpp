// DeviceTableModel: the table's fixed row and column as header data, its
// other cells as the model's, and every write announced.
#include "app/device_table_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

namespace {

// Writes to a DeviceTable and checks how the Qt model on top of it passes the writes on, as header
// data, cell data and signals. The model is built on the table first and the spies are attached
// before the writes, so nothing is announced uncounted.
TEST(DeviceTableModelTest, MapsTheTableAndAnnouncesEveryWrite) {
  DeviceTable table;
  DeviceTableModel model(table);
  // In Fatal mode a broken model rule aborts the program, so the writes below are also checked for
  // consistent signals and indexes.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

  EXPECT_EQ(model.rowCount(), 19);
  EXPECT_EQ(model.columnCount(), 9);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString());
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

  QSignalSpy cells(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
  QSignalSpy corner(&model, &DeviceTableModel::CornerTextChanged);

  LabelDeviceTable(table);
  table.SetCell(3, 1, "/dev/hidraw2");

  EXPECT_EQ(corner.count(), 1);
  EXPECT_EQ(model.CornerText(), QString::fromUtf8("   №"));
  EXPECT_EQ(headers.count(), 8 + 9);  // labels of rows 1 to 8, numbers 1 to 9
  EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QString::fromUtf8("Имена устройств"));
  EXPECT_EQ(model.headerData(7, Qt::Vertical).toString(), QStringLiteral(" Product string"));
  EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), QStringLiteral("9"));

  ASSERT_EQ(cells.count(), 1);
  // SetCell took column 3, row 1 and counts the fixed cells; index takes the row first and leaves
  // them out, giving (0, 2).
  const QModelIndex written = model.index(0, 2);
  EXPECT_EQ(cells[0][0].toModelIndex(), written);
  EXPECT_EQ(model.data(written).toString(), QStringLiteral("/dev/hidraw2"));
  EXPECT_EQ(model.data(model.index(18, 8)).toString(), QString());
}

TEST(DeviceTableModelTest, StopsListeningWhenDestroyed) {
  // Declared outside the model's block so that it outlives the model.
  DeviceTable table;
  { DeviceTableModel model(table); }
  table.SetCell(1, 1, "written after the model is gone");
  EXPECT_EQ(table.Cell(1, 1), "written after the model is gone");
}

}  // namespace
