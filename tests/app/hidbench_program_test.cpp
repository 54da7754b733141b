// The built program: it opens its window and, asked to terminate as a session
// would ask it, closes that window and ends with exit code 0.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>

namespace {

// Whether the process has installed a handler for the signal, from the mask of
// caught signals in /proc.
bool Catches(qint64 pid, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
    return mask & (quint64{1} << (signal - 1));
  }
  return false;
}

TEST(HidbenchProgramTest, TerminationRequestClosesTheWindowWithExitCodeZero) {
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(HIDBENCH_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted());
  bool ready = false;
  for (int i = 0; i < 200 && !ready; ++i) {
    ready = Catches(program.processId(), SIGTERM);
    if (!ready) QThread::msleep(50);
  }
  ASSERT_TRUE(ready) << program.readAllStandardError().toStdString();
  QThread::msleep(200);  // let the window open

  program.terminate();
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
