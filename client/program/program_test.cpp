// The program as the player starts it, in a folder of its own beside a
// scripted engine: ended by a signal it stops its engine the usual way,
// killed it takes its engine with it, and without a display it says so.
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>

namespace Tovel {
namespace {

using Test::GuardedPipe;
using Test::HasEnded;
using Test::MakeFakeEngine;
using Test::ReadLines;
using Test::TempDir;
using Test::WaitUntil;

// The program's environment: its home and configuration folder in dir, and
// its sound library without the JACK library (jack_stand_in.cpp).
QProcessEnvironment ProgramEnvironment(const TempDir& dir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", dir.Path());
  env.insert("XDG_CONFIG_HOME", dir.File("config"));
  const QString preload = env.value("LD_PRELOAD");
  env.insert("LD_PRELOAD", (preload.isEmpty() ? "" : preload + ":") + QStringLiteral(TOVEL_JACK_STAND_IN));
  return env;
}

class ProgramTest : public ::testing::Test {
 protected:
  // Puts the program and a fake engine into the folder and starts the
  // program; its settings and records go to the folder too.
  void Start(const QString& script) {
    const QString program = dir_.File("tovel");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOVEL_PROGRAM), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    MakeFakeEngine(dir_.Path(), script);
    QProcessEnvironment env = ProgramEnvironment(dir_);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", dir_.Path());
    tovel_.setProcessEnvironment(env);
    tovel_.start(program, {});
    ASSERT_TRUE(tovel_.waitForStarted(10000));
  }
  QStringList EngineLog() const { return ReadLines(dir_.File("corvantis.log")); }
  // Waits for the new game, which the program sends once the engine is ready.
  bool WaitForNewGame() {
    return WaitUntil([&] { return EngineLog().contains("ping 1"); }, 15000);
  }
  void TearDown() override {
    if (tovel_.state() != QProcess::NotRunning) {
      tovel_.kill();
      tovel_.waitForFinished(5000);
    }
  }

  TempDir dir_;
  QProcess tovel_;
};

const QString FEATURES = "protover 2 -> feature setboard=1 usermove=1 myname=\"Fake\" done=1\n";

TEST_F(ProgramTest, TermAndHangUpQuitAndTheEngineIsToldToQuit) {
  struct Case {
    int signal;
    int afterMs;  // 0: during the splash; later: from the main loop
  };
  for (const Case c : {Case{SIGTERM, 0}, Case{SIGHUP, 0}, Case{SIGTERM, 3500}}) {
    SCOPED_TRACE(testing::Message() << "signal " << c.signal << " after " << c.afterMs << " ms");
    TearDown();
    QFile::remove(dir_.File("tovel"));
    QFile::remove(dir_.File("corvantis.log"));
    Start(FEATURES + "@log-exit\n");
    ASSERT_TRUE(WaitForNewGame()) << EngineLog().join("|").toStdString();
    if (c.afterMs > 0) WaitUntil([] { return false; }, c.afterMs);
    ASSERT_EQ(kill(static_cast<pid_t>(tovel_.processId()), c.signal), 0);
    ASSERT_TRUE(tovel_.waitForFinished(10000));
    EXPECT_EQ(tovel_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tovel_.exitCode(), 0);
    const QStringList log = EngineLog();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.mid(log.size() - 2), QStringList({"quit", "(exit)"}));
  }
}

// A settings file that is no file (a pipe, a device behind a link, a folder)
// neither holds the start nor ends it: the game begins with the defaults.
TEST_F(ProgramTest, ASettingsFileThatIsNoFileDoesNotStopTheStart) {
  const QString ini = dir_.File("config/tovel/tovel.ini");
  for (const char* kind : {"pipe", "device", "folder"}) {
    SCOPED_TRACE(kind);
    TearDown();
    QFile::remove(dir_.File("tovel"));
    QFile::remove(dir_.File("corvantis.log"));
    QDir(dir_.File("config")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir_.File("config/tovel")));
    std::unique_ptr<GuardedPipe> pipe;
    if (std::strcmp(kind, "pipe") == 0) {
      pipe = std::make_unique<GuardedPipe>(ini);
    } else if (std::strcmp(kind, "device") == 0) {
      ASSERT_TRUE(QFile::link("/dev/zero", ini));
    } else {
      ASSERT_TRUE(QDir().mkdir(ini));
    }
    Start(FEATURES);
    EXPECT_TRUE(WaitForNewGame()) << EngineLog().join("|").toStdString();
    EXPECT_EQ(tovel_.state(), QProcess::Running);
    if (pipe) {
      EXPECT_FALSE(pipe->WasOpened());
    }
  }
}

TEST_F(ProgramTest, AKilledProgramTakesAnEngineThatDoesNotReadWithIt) {
  Start(FEATURES + "@log-pid\nping 1 -> @deaf\n");
  ASSERT_TRUE(WaitForNewGame());
  const QRegularExpression pidLine("^\\(pid (\\d+)\\)$");
  const QStringList pids = EngineLog().filter(pidLine);
  ASSERT_EQ(pids.size(), 1);
  const pid_t engine = static_cast<pid_t>(pidLine.match(pids[0]).captured(1).toInt());
  ASSERT_FALSE(HasEnded(engine));
  tovel_.kill();
  ASSERT_TRUE(tovel_.waitForFinished(5000));
  EXPECT_TRUE(WaitUntil([&] { return HasEnded(engine); }, 5000));
  if (!HasEnded(engine)) kill(engine, SIGKILL);
}

TEST(Program, WithoutADisplayItSaysSoInOneLine) {
  // No display named at all, and a display that is named but cannot be
  // reached.
  const std::vector<std::pair<QString, QString>> cases = {{"", ""}, {"xcb", ":7931"}};
  for (const auto& [platform, display] : cases) {
    TempDir dir;
    QProcessEnvironment env = ProgramEnvironment(dir);
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    if (!platform.isEmpty()) env.insert("QT_QPA_PLATFORM", platform);
    if (!display.isEmpty()) env.insert("DISPLAY", display);
    QProcess tovel;
    tovel.setProcessEnvironment(env);
    tovel.start(QStringLiteral(TOVEL_PROGRAM), {});
    ASSERT_TRUE(tovel.waitForFinished(20000)) << platform.toStdString();
    EXPECT_EQ(tovel.exitStatus(), QProcess::NormalExit) << platform.toStdString();
    EXPECT_EQ(tovel.exitCode(), 1) << platform.toStdString();
    const QString errors = QString::fromUtf8(tovel.readAllStandardError());
    EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains("needs one (the engine corvantis plays in a console)")) << errors.toStdString();
  }
}

}  // namespace
}  // namespace Tovel
