// The seam between Application and a backend: the toolkit's application
// object and its message loop. Each backend defines CreateApplicationBackend.
#pragma once

#include <memory>

class Application;

class ApplicationBackend {
 public:
  virtual ~ApplicationBackend() = default;

  // The icon and fonts (see Application::Initialize); a request from outside
  // to end the process (a termination signal, the session ending) closes the
  // main form as its close button would.
  virtual void Initialize(const char* const* icon) = 0;
  // Shows nothing itself: runs the loop until Quit.
  virtual void RunLoop() = 0;
  virtual void Quit() = 0;
  virtual void ProcessMessages() = 0;
};

std::unique_ptr<ApplicationBackend> CreateApplicationBackend(Application& application, int& argc,
                                                             char** argv);
