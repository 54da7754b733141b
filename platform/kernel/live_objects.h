// The objects a library has handed out behind opaque handles and not yet
// taken back. A handle is checked against this list before it is used, so a
// foreign, stale or doubly released handle is refused without ever being
// read through.
#pragma once

#include <mutex>
#include <unordered_set>

template <typename T>
class LiveObjects {
 public:
  void Add(T* object) {
    std::lock_guard lock(mutex_);
    objects_.insert(object);
  }

  // The object behind a handle, or null when the handle is none of ours.
  T* Find(const void* handle) const {
    std::lock_guard lock(mutex_);
    const auto found = objects_.find(static_cast<T*>(const_cast<void*>(handle)));
    return found == objects_.end() ? nullptr : *found;
  }

  // Takes the object back for release; null when it is none of ours.
  T* Remove(const void* handle) {
    std::lock_guard lock(mutex_);
    const auto found = objects_.find(static_cast<T*>(const_cast<void*>(handle)));
    if (found == objects_.end()) return nullptr;
    T* object = *found;
    objects_.erase(found);
    return object;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_set<T*> objects_;
};
