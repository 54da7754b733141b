// Turns the process's termination signals (SIGTERM, SIGINT) into a Qt signal
// delivered on the user-interface thread. While an instance exists it owns
// those signals; it restores the previous handlers when it goes.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

class TerminationRequests : public QObject {
  Q_OBJECT

 public:
  TerminationRequests();
  ~TerminationRequests() override;

 signals:
  void Requested();

 private:
  void Drain();

  int readEnd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};
