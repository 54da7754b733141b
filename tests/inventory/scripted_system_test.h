// A GoogleTest fixture for running the search and the commands against the
// scripted system: no slot holds a handle at the start, device 0 is current,
// and no fault of the scripted calls goes unnoticed.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/device_slots.h"
#include "tests/inventory/recording_view.h"
#include "tests/inventory/scripted_system.h"

class ScriptedSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    DeviceHandles.fill(nullptr);
    CurrentDevice = 0;
  }
  void TearDown() override { EXPECT_THAT(sys.faults, testing::IsEmpty()); }

  std::vector<std::string> journal;
  RecordingView view{journal};
  ScriptedSystem sys{journal};
};
