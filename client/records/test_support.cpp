/*
 * Gives the tests their surroundings: private folders, fake engines, a pipe that does not leave
 * its reader hanging, and temporary limits on the process. TestRunFolder comes first, as it points
 * TMPDIR at the run's folder, inside which TempDir then makes its own. A fake engine is a shell
 * script that starts the built one with a script and a log. ReadLines can read such a log,
 * LoggedChildren picks the process ids out of it, and HasEnded tells whether such a process is
 * gone.
 */
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <utility>

#include <iconv.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tovel::Test {

// Opening a pipe for reading normally blocks until a writer comes. The watcher thread acts as that
// writer: its open succeeds only once a reader is there, which it records in opened_, and its
// close then gives the reader an end of file.
GuardedPipe::GuardedPipe(const QString& path) : path_(path) {
  const QByteArray name = QFile::encodeName(path);
  if (mkfifo(name.constData(), 0600) != 0) {
    ADD_FAILURE() << "cannot make the pipe " << path.toStdString() << ": " << std::strerror(errno);
    return;
  }
  // Started only after the pipe exists. The name is captured by value because the thread outlives
  // this constructor.
  watcher_ = std::thread([this, name] {
    while (!stop_.load()) {
      // Without a reader a writer that does not wait is refused.
      const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        opened_.store(true);
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
}

// The thread must be joined before the members it uses go away; it notices stop_ after at most one
// sleep of about 20 ms. It is not joinable when the pipe could not be made.
GuardedPipe::~GuardedPipe() {
  stop_.store(true);
  if (watcher_.joinable()) watcher_.join();
  QFile::remove(path_);
}

QString FakeEnginePath() { return QStringLiteral(TOVEL_FAKE_ENGINE); }

// TOVEL_ENGINE_DIR replaces the built-in folder whenever it is set.
QString RealEnginePath(const QString& name) {
  const QString dir = qEnvironmentVariable("TOVEL_ENGINE_DIR", QStringLiteral(TOVEL_BIN_DIR));
  return dir + "/" + name;
}

// Runs the calling thread's event loop between checks, so signals and timers that the condition
// depends on can arrive while the test waits.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!pred()) {
    // One last look, in case the condition came true since the loop tested it.
    if (timer.elapsed() > timeoutMs) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

// Has to run before the application object is made, as main does, so that Qt finds the changed
// environment from its start.
TestRunFolder::TestRunFolder() {
  QTemporaryDir run(QDir::tempPath() + "/tovel-tests-XXXXXX");
  if (!run.isValid()) {
    std::cerr << "Cannot make the tests' temporary folder: " << run.errorString().toStdString() << std::endl;
    return;
  }
  // The local object would otherwise delete the folder at the end of this constructor; Finish
  // decides about it instead.
  run.setAutoRemove(false);
  path_ = run.path();
  qputenv("TMPDIR", path_.toUtf8());
  // The display's key is looked up in the user's home folder unless named.
  if (qEnvironmentVariableIsEmpty("XAUTHORITY") && !qEnvironmentVariableIsEmpty("HOME"))
    qputenv("XAUTHORITY", qgetenv("HOME") + "/.Xauthority");
  // Qt keeps its file dialog's history in the configuration folder and its
  // test mode's folders below the home folder: both are the run's own.
  const QString home = run.filePath("home");
  QDir().mkdir(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // HOME may change only now, because the XAUTHORITY path above is built from its old value.
  qputenv("HOME", home.toUtf8());
  const std::pair<const char*, const char*> userFolders[] = {{"XDG_CONFIG_HOME", "/.config"},
                                                             {"XDG_CACHE_HOME", "/.cache"},
                                                             {"XDG_DATA_HOME", "/.local/share"},
                                                             {"XDG_STATE_HOME", "/.local/state"}};
  for (const auto& [name, folder] : userFolders) qputenv(name, (home + folder).toUtf8());
  // A first start picks the system's language; the tests expect the
  // English texts (they switch to Korean themselves), whatever the
  // machine's own language is.
  qputenv("LC_ALL", "C.UTF-8");
  // LANGUAGE is a separate list of preferred languages, which setting LC_ALL does not clear.
  qunsetenv("LANGUAGE");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString runtime = run.filePath("runtime");
    QDir().mkdir(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  }
}

// Hands the status through, so main can return it directly. Needs a valid run folder: QDir takes
// an empty path as the working directory.
int TestRunFolder::Finish(int status) const {
  if (status == 0)
    QDir(path_).removeRecursively();
  else
    std::cerr << "The tests' temporary files are kept in " << path_.toStdString() << std::endl;
  return status;
}

TempDir::TempDir() {
  QTemporaryDir dir(QDir::tempPath() + "/tovel-test-XXXXXX");
  dir.setAutoRemove(false);
  path_ = dir.path();
}

TempDir::~TempDir() {
  // The path is empty when no folder could be made, and QDir would then stand for the working
  // directory and delete that.
  if (!path_.isEmpty()) QDir(path_).removeRecursively();
}

QString ScreenshotPath(const QString& name) {
  const QString dir = QStringLiteral(TOVEL_TEST_OUTPUT_DIR) + "/screenshots";
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

bool WriteTextFile(const QString& path, const QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray bytes = text.toUtf8();
  // Compares bytes, not characters: Korean text is longer in UTF-8 than in the QString.
  return file.write(bytes) == bytes.size();
}

QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  // Text that ends in a line feed splits into one empty piece too many. An empty file thus gives
  // an empty list, as does one that cannot be opened.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith('\r')) line.chop(1);  // a CR LF line end
  return lines;
}

QString MakeFakeEngine(const QString& dir, const QString& script, const QString& name) {
  const QString scriptPath = dir + "/" + name + ".script";
  WriteTextFile(scriptPath, script);
  const QString exe = dir + "/" + name;
  // With exec the shell becomes the engine, so the process id a test sees is the engine's own.
  // Filling the three markers in one call keeps a "%1" inside a path from being taken for a
  // marker.
  WriteTextFile(exe, QString("#!/bin/sh\nexec \"%1\" --script \"%2\" --log \"%3\"\n")
                         .arg(FakeEnginePath(), scriptPath, dir + "/" + name + ".log"));
  QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return exe;
}

// Takes only whole lines of the form "(child 123)", here giving 123, and keeps their order.
QList<qint64> LoggedChildren(const QStringList& log) {
  static const QRegularExpression childLine(QStringLiteral("^\\(child (\\d+)\\)$"));
  QList<qint64> pids;
  for (const QString& line : log) {
    const QRegularExpressionMatch match = childLine.match(line);
    if (match.hasMatch()) pids << match.captured(1).toLongLong();
  }
  return pids;
}

bool HasEnded(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  // The process name stands in brackets and may itself contain one, so the last bracket is the one
  // to find. In "12 (sh) Z 1" it is at 6, and the state letter at 6 + 2 = 8.
  const qsizetype close = text.lastIndexOf(')');
  // A zombie has finished and only waits for its parent to collect it, so it counts as ended.
  return close < 0 || text.mid(close + 2, 1) == "Z";
}

QByteArray ToCp949(const QString& text) {
  iconv_t cd = iconv_open("CP949", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  QByteArray in = text.toUtf8();
  // CP949 needs at most two bytes for a character and UTF-8 at least one, so twice the input is
  // enough. iconv moves outPtr forward, which later gives the length used.
  QByteArray out(in.size() * 2 + 4, '\0');
  char* inPtr = in.data();
  size_t inLeft = size_t(in.size());
  char* outPtr = out.data();
  size_t outLeft = size_t(out.size());
  EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), size_t(-1)) << text.toStdString();
  iconv_close(cd);
  out.truncate(outPtr - out.data());
  return out;
}

FileSizeLimit::FileSizeLimit(long long bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  oldSoft_ = static_cast<long long>(limit.rlim_cur);
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it leaves the
  // write to fail with an error, so this comes before the limit is lowered.
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit drops; the hard one stays, so the destructor can raise it again.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(oldSoft_);
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldHandler_);
}

struct WithoutPermissionOverride::Saved {
  __user_cap_header_struct header{};
  __user_cap_data_struct data[2]{};
};

// Root passes file permission checks through these two capabilities, so a test of a refused file
// needs them off. They belong to the thread, so the object must be destroyed on the thread that
// made it.
WithoutPermissionOverride::WithoutPermissionOverride() {
  auto saved = std::make_unique<Saved>();
  saved->header.version = _LINUX_CAPABILITY_VERSION_3;
  saved->header.pid = 0;
  if (syscall(SYS_capget, &saved->header, saved->data) != 0) return;
  __user_cap_data_struct reduced[2];
  std::memcpy(reduced, saved->data, sizeof reduced);
  // Only the effective bits are cleared. The permitted ones remain, which is what allows the
  // destructor to switch them back on.
  reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  // Kept only when the change took effect, so the destructor has something to restore in just that
  // case.
  if (syscall(SYS_capset, &saved->header, reduced) == 0) saved_ = saved.release();
}

WithoutPermissionOverride::~WithoutPermissionOverride() {
  if (!saved_) return;
  syscall(SYS_capset, &saved_->header, saved_->data);
  delete saved_;
}

}  // namespace Tovel::Test
