// The objects a library has handed out behind opaque handles and not yet
// taken back. A handle is checked against this list before it is used, so a
// foreign, stale or doubly released handle is refused without ever being
// read through.
//
// A handle is a number of its own, never an object's address, and is never
// handed out twice: an address is given again by the allocator once its
// object is freed, and a stale handle would then name the new object. An
// object found by one thread stays alive until that thread is done with it,
// even if another takes it back meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

template <typename T>
class LiveObjects {
 public:
  // Takes the object in and gives its handle; null when there is no memory.
  void* Add(std::shared_ptr<T> object) {
    std::lock_guard lock(mutex_);
    // Aligned like an address and far from small numbers, so that a handle
    // looks like what callers expect and is never a counter they use.
    last_ += HandleStep;
    try {
      objects_.emplace(last_, std::move(object));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    return reinterpret_cast<void*>(last_);
  }

  // The object behind a handle, or null when the handle is none of ours.
  std::shared_ptr<T> Find(const void* handle) const {
    std::lock_guard lock(mutex_);
    const auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == objects_.end() ? nullptr : found->second;
  }

  // Takes the object back for release; null when it is none of ours.
  std::shared_ptr<T> Remove(const void* handle) {
    std::lock_guard lock(mutex_);
    const auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == objects_.end()) return nullptr;
    std::shared_ptr<T> object = std::move(found->second);
    objects_.erase(found);
    return object;
  }

 private:
  static constexpr std::uintptr_t HandleStep = 16;
  static constexpr std::uintptr_t FirstHandle = std::uintptr_t{1} << 32;

  mutable std::mutex mutex_;
  std::uintptr_t last_ = FirstHandle;
  std::unordered_map<std::uintptr_t, std::shared_ptr<T>> objects_;
};
