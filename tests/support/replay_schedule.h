// Whether a replayed device keeps its schedule, checked so that a busy
// machine cannot fail it: load makes a report late, never early, so each
// report must come no sooner than its due time, measured from a moment
// before the open that starts the device's reports. (The gap between two
// reports seen says nothing: the first late and the next on time puts them
// closer than the schedule.) How late they come is measured by
// input_delivery_benchmark, not here.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/virtual_bench/device_description.h"

// Opens `node`, reads each of `schedule`'s reports from it and expects its
// bytes, and that it came no sooner than its delays add up to.
inline void ExpectNoReportBeforeItIsDue(const std::string& node,
                                        const std::vector<vbench::InputReport>& schedule) {
  const auto beforeOpen = std::chrono::steady_clock::now();
  const int fd = open(node.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << node;
  std::int64_t dueUs = 0;
  for (std::size_t i = 0; i < schedule.size(); ++i) {
    dueUs += schedule[i].delayMs * std::int64_t{1000} + schedule[i].delayUs;
    pollfd wait = {fd, POLLIN, 0};
    // Only against a hang.
    if (poll(&wait, 1, 120000) != 1) {
      ADD_FAILURE() << "report " << i << " never came";
      break;
    }
    std::uint8_t bytes[4096];
    const ssize_t count = read(fd, bytes, sizeof bytes);
    const auto cameUs = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - beforeOpen)
                            .count();
    if (count <= 0) {
      ADD_FAILURE() << "report " << i << ": read gave " << count;
      break;
    }
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + count), schedule[i].bytes) << "report " << i;
    EXPECT_GE(cameUs, dueUs) << "report " << i << " came before its time";
  }
  close(fd);
}
