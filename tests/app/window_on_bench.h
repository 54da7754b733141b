// The main window as the operator meets it: shown, bound to the real
// libhid.so, over a virtual bench of six HID devices, with every message box
// recorded instead of shown. Through the window class library's interface and
// the user's input (user_input.h) only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "platform/widgets/message_boxes.h"
#include "tests/support/virtual_bench_test.h"

// The bench's devices, in the order the search finds them (hidraw0 to hidraw5).
// Report lengths are those the descriptors declare, report-ID byte included.
//  0  USB boot keyboard                          input 9, output 2, feature 0
//  1  USB vendor device, non-ASCII product        input 9, output 3, feature 2
//  2  Bluetooth boot mouse, no manufacturer       input 4, output 0, feature 0
//  3  USB monitor controls, feature reports stall input 0, output 0, feature 244
//  4  USB keyboard that denies opening
//  5  USB vendor device with one 8-byte feature   input 0, output 0, feature 9
extern const char* const BenchDevicesJson;

class WindowOnBenchTest : public VirtualBenchTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What the grid shows in a cell, grid coordinates, the fixed row included.
  std::string Shown(int col, int row) const;
  // A left press and release on the middle of a cell, and a click on a
  // button, as the user makes them.
  void PressCell(int col, int row);
  void Click(Button* button);

  // The path the search shows for hidrawN.
  std::string DevicePath(int node);
  // Every feature report the bench received so far.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Received();

  std::unique_ptr<TForm1> form_;
  std::vector<std::string> boxes_;

 private:
  MessageBoxPresenter savedPresenter_;
};
