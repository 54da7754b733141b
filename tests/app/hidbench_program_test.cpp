// The built program: it opens its window and, asked to terminate as a session
// would ask it, closes that window and ends with exit code 0.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <utility>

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

// The soft and hard limits on open files of a process, from /proc.
std::pair<QByteArray, QByteArray> OpenFileLimits(qint64 pid) {
  QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
  if (!limits.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : limits.readAll().split('\n')) {
    if (!line.startsWith("Max open files")) continue;
    const QList<QByteArray> fields = line.mid(14).simplified().split(' ');
    if (fields.size() >= 2) return {fields[0], fields[1]};
  }
  return {};
}

// Starts the program and waits until its window's start-up has gone as far
// as taking termination requests.
void StartProgram(QProcess& program) {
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
}

TEST(HidbenchProgramTest, TerminationRequestClosesTheWindowWithExitCodeZero) {
  QProcess program;
  ASSERT_NO_FATAL_FAILURE(StartProgram(program));
  QThread::msleep(200);  // let the window open

  program.terminate();
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

// Started with a low soft limit on open files, as some sessions start
// programs, it raises the limit to the hard one before it needs the files.
TEST(HidbenchProgramTest, RaisesTheSoftLimitOnOpenFiles) {
  rlimit inherited{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &inherited), 0);
  if (inherited.rlim_max <= 16) GTEST_SKIP() << "the hard limit is already as low as 16";
  rlimit low = inherited;
  low.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  QProcess program;
  StartProgram(program);
  setrlimit(RLIMIT_NOFILE, &inherited);
  const auto [soft, hard] = OpenFileLimits(program.processId());
  EXPECT_FALSE(hard.isEmpty());
  EXPECT_EQ(soft, hard);
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(10000));
}

}  // namespace
