/*
 * Carries a signal from its handler into the event loop through a socket pair: the handler writes
 * a byte, the notifier wakes, and Drain empties the pair and emits Requested.
 */
#include "platform/widgets/qt/termination_requests.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace {

// The signal handler may only write to a descriptor; the notifier reads it on
// the user-interface thread.
volatile std::sig_atomic_t writeEnd = -1;
struct sigaction previousTerm {};
struct sigaction previousInt {};

extern "C" void OnTerminationSignal(int) {
  const char byte = 1;
  // The socket is non-blocking, so a full buffer cannot stall the handler.
  if (writeEnd >= 0) (void)!::write(writeEnd, &byte, 1);
}

}  // namespace

TerminationRequests::TerminationRequests() {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) return;
  writeEnd = ends[0];
  readEnd_ = ends[1];
  notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationRequests::Drain);

  // Installed last, so that the handler finds the pair and its notifier ready.
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &previousTerm);
  ::sigaction(SIGINT, &action, &previousInt);
}

TerminationRequests::~TerminationRequests() {
  if (readEnd_ < 0) return;
  ::sigaction(SIGTERM, &previousTerm, nullptr);
  ::sigaction(SIGINT, &previousInt, nullptr);
  // The notifier goes before the descriptor it watches is closed.
  notifier_.reset();
  ::close(writeEnd);
  writeEnd = -1;
  ::close(readEnd_);
}

void TerminationRequests::Drain() {
  char bytes[16];
  // Signals that pile up before this runs are read together and give one Requested.
  while (::read(readEnd_, bytes, sizeof bytes) > 0) {
  }
  emit Requested();
}
