// VirtualDisplay: an X server of its own (Xvfb) on a free display number.
//
// Xvfb picks the number itself and tells it through a pipe (-displayfd), so
// that parallel tests never race for one. The server ends with the object.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace vdisplay {

// Why no virtual display can be started here (Xvfb is not installed), or
// nothing when one can.
std::optional<std::string> WhyDisplayUnavailable();

class VirtualDisplay {
 public:
  // Starts the server with one screen of the given size; throws
  // std::runtime_error with the reason when it does not come up.
  explicit VirtualDisplay(int width = 1280, int height = 1024);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // The value for DISPLAY, such as ":3".
  const std::string& Name() const { return name_; }

 private:
  pid_t server_ = -1;
  std::string name_;
};

}  // namespace vdisplay
