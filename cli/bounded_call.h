// A call to the device that may not come back in time: HidD_SetFeature and
// HidD_GetFeature wait for the device's answer inside the driver with no time
// limit of their own. The call runs on a thread of its own; when the time is
// up the command reports the timeout and the program ends without waiting
// for it (main asks CallLeftRunning and leaves at once, without unloading
// the library the call is running in).
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "platform/win32/win32.h"

inline constexpr DWORD DefaultTimeoutMs = 5000;

// Marks that a call was left running.
void LeaveCallRunning();
bool CallLeftRunning();

// The call's result, or nullopt when `timeoutMs` passed first. Whatever the
// call uses must be its own (captured by value) or outlive the program's end.
template <typename Call>
auto CallWithin(DWORD timeoutMs, Call call) -> std::optional<decltype(call())> {
  using Result = decltype(call());
  auto task = std::make_shared<std::packaged_task<Result()>>(std::move(call));
  std::future<Result> result = task->get_future();
  std::thread([task] { (*task)(); }).detach();
  if (result.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
    LeaveCallRunning();
    return std::nullopt;
  }
  return result.get();
}
