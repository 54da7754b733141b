// A GoogleTest fixture that keeps every message box asked for in shown_
// instead of showing it, and puts the previous presenter back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/widgets/message_boxes.h"

class MessageBoxRecordingTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetMessageBoxPresenter(
        [this](const MessageBoxRequest& request) { shown_.push_back(request); });
  }
  void TearDown() override { SetMessageBoxPresenter(std::move(previous_)); }

  std::vector<MessageBoxRequest> shown_;

 private:
  MessageBoxPresenter previous_;
};
