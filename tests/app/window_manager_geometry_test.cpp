// The built program on an X display, under real window managers and under
// none: the window's outer rectangle, frame and title bar included, lands at
// its designed place and size. The frame is the window manager's own window
// around ours, read back from the X server.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <optional>
#include <ostream>

#include "tools/virtual_display/virtual_display.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& rect, std::ostream* os) {
  *os << "(" << rect.x() << ", " << rect.y() << ") " << rect.width() << " x " << rect.height();
}
QT_END_NAMESPACE

namespace {

const QRect OuterGeometry(70, 141, 930, 765);

struct WindowManager {
  const char* name;
  QStringList command;  // empty: no window manager
};

void PrintTo(const WindowManager& manager, std::ostream* os) {
  *os << manager.name;
}

// Runs a short command on the display and returns what it printed, or nothing
// when it failed.
std::optional<QString> Query(const QProcessEnvironment& environment, const QString& program,
                             const QStringList& arguments) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return std::nullopt;
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

std::optional<qulonglong> Field(const QString& text, const QString& label) {
  const QRegularExpression pattern(QRegularExpression::escape(label) +
                                   QStringLiteral(":\\s*(0x[0-9a-fA-F]+|-?\\d+)"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  const qulonglong value = match.captured(1).toULongLong(&ok, 0);
  if (!ok) return std::nullopt;
  return value;
}

class WindowManagerGeometryTest : public testing::TestWithParam<WindowManager> {
 protected:
  void TearDown() override {
    for (QProcess* process : {&program_, &manager_}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(5000)) process->kill();
      process->waitForFinished(5000);
    }
  }

  // Skips with the reason, except under CI, where every facility is there.
  void SkipOrFail(const std::string& reason) {
    if (qEnvironmentVariable("CI") == QLatin1String("true"))
      GTEST_FAIL() << "cannot run under CI: " << reason;
    GTEST_SKIP() << reason;
  }

  std::optional<QString> Tool(const QString& program, const QStringList& arguments) {
    return Query(environment_, program, arguments);
  }

  // The outer rectangle of the top-level window that holds the client window:
  // the window manager's frame, or the client itself without one.
  std::optional<QRect> OuterRectangle(qulonglong client) {
    qulonglong window = client;
    for (int depth = 0; depth < 8; ++depth) {
      const auto tree =
          Tool(QStringLiteral("xwininfo"),
               {QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(window)});
      if (!tree) return std::nullopt;
      const auto root = Field(*tree, QStringLiteral("Root window id"));
      const auto parent = Field(*tree, QStringLiteral("Parent window id"));
      if (!root || !parent) return std::nullopt;
      if (*parent == *root) break;
      window = *parent;
    }
    const auto info =
        Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    if (!info) return std::nullopt;
    const auto x = Field(*info, QStringLiteral("Absolute upper-left X"));
    const auto y = Field(*info, QStringLiteral("Absolute upper-left Y"));
    const auto width = Field(*info, QStringLiteral("Width"));
    const auto height = Field(*info, QStringLiteral("Height"));
    const auto border = Field(*info, QStringLiteral("Border width"));
    if (!x || !y || !width || !height || !border) return std::nullopt;
    // The upper-left corner is outside the X border; the size is inside it.
    const int b = static_cast<int>(*border);
    return QRect(static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(*width) + 2 * b,
                 static_cast<int>(*height) + 2 * b);
  }

  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
  QProcess manager_;
  QProcess program_;
};

TEST_P(WindowManagerGeometryTest, OuterRectangleLandsWhereDesigned) {
  const WindowManager& wm = GetParam();
  if (const auto reason = vdisplay::WhyDisplayUnavailable()) return SkipOrFail(*reason);
  for (const char* tool : {"xdotool", "xwininfo", "xprop"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      return SkipOrFail(std::string(tool) + " is not installed");
  }
  if (!wm.command.isEmpty() && QStandardPaths::findExecutable(wm.command.front()).isEmpty())
    return SkipOrFail(wm.command.front().toStdString() + " is not installed");

  std::optional<vdisplay::VirtualDisplay> display;
  try {
    display.emplace();
  } catch (const std::exception& e) {
    return SkipOrFail(e.what());
  }
  QTemporaryDir home;  // the window manager writes its settings there
  ASSERT_TRUE(home.isValid());
  environment_.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display->Name()));
  environment_.insert(QStringLiteral("HOME"), home.path());
  environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
  environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

  if (!wm.command.isEmpty()) {
    manager_.setProcessEnvironment(environment_);
    manager_.setProcessChannelMode(QProcess::MergedChannels);
    manager_.start(wm.command.front(), wm.command.mid(1));
    ASSERT_TRUE(manager_.waitForStarted());
    // A window manager announces itself on the root window once it manages it.
    bool managing = false;
    for (int i = 0; i < 200 && !managing; ++i) {
      const auto check =
          Tool(QStringLiteral("xprop"),
               {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
      managing = check && check->contains(QStringLiteral("window id"));
      if (!managing) QThread::msleep(50);
    }
    ASSERT_TRUE(managing) << wm.name << " did not start: " << manager_.readAll().toStdString();
    // It has finished starting once it lists its clients (none yet). A window
    // mapped before then can be lost: openbox, starting in a new home, then
    // leaves it unmapped and unmanaged.
    for (int i = 0; i < 200; ++i) {
      const auto clients = Tool(QStringLiteral("xprop"),
                                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
      if (clients && clients->contains(QStringLiteral("window id"))) break;
      QThread::msleep(10);
    }
  }

  program_.setProcessEnvironment(environment_);
  program_.setProcessChannelMode(QProcess::MergedChannels);
  program_.start(QStringLiteral(HIDBENCH_PROGRAM), {});
  ASSERT_TRUE(program_.waitForStarted());
  const auto found =
      Tool(QStringLiteral("timeout"),
           {QStringLiteral("20"), QStringLiteral("xdotool"), QStringLiteral("search"),
            QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QStringLiteral("^Form1$")});
  ASSERT_TRUE(found) << "no window appeared: " << program_.readAll().toStdString();
  bool ok = false;
  const qulonglong client = found->split(QLatin1Char('\n')).front().trimmed().toULongLong(&ok);
  ASSERT_TRUE(ok) << found->toStdString();

  // The window manager frames the window after mapping it; the window then
  // settles into place. Wait for the rectangle to hold still.
  std::optional<QRect> outer, previous;
  for (int i = 0; i < 50; ++i) {
    QThread::msleep(100);
    previous = outer;
    outer = OuterRectangle(client);
    if (outer && outer == previous && *outer == OuterGeometry) break;
  }
  ASSERT_TRUE(outer) << "cannot read the window's geometry";
  EXPECT_EQ(*outer, OuterGeometry) << "under " << wm.name;
  EXPECT_EQ(program_.state(), QProcess::Running) << program_.readAll().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    WindowManagers, WindowManagerGeometryTest,
    testing::Values(WindowManager{"openbox",
                                  {QStringLiteral("openbox"), QStringLiteral("--sm-disable")}},
                    WindowManager{"fluxbox", {QStringLiteral("fluxbox")}},
                    WindowManager{"no_window_manager", {}}),
    [](const testing::TestParamInfo<WindowManager>& info) { return std::string(info.param.name); });

}  // namespace
