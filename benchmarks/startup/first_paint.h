// FirstPaint: starts a program on an X display and waits until it first draws
// into a window of its own, as the X server sees it (the DAMAGE extension);
// then ends it and reads its peak resident set size.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <string>
#include <vector>

struct StartUpRun {
  std::chrono::nanoseconds toFirstPaint{};
  long peakRssKiB = 0;
};

class FirstPaintWatcher {
 public:
  // Connects to the display; throws std::runtime_error when it cannot, or when
  // the server lacks the DAMAGE extension.
  explicit FirstPaintWatcher(const std::string& display);
  ~FirstPaintWatcher();
  FirstPaintWatcher(const FirstPaintWatcher&) = delete;
  FirstPaintWatcher& operator=(const FirstPaintWatcher&) = delete;

  // Starts the program with the environment given (NAME=VALUE entries added to
  // this process's), waits for its first paint, terminates it and waits for
  // its end. Throws std::runtime_error when it does not paint in time.
  StartUpRun Run(const std::string& program, const std::vector<std::string>& environment);

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  uint8_t damageEventBase_ = 0;
  std::string display_;
};
