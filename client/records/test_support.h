// Shared help for the client's tests: temporary folders, the fake engine,
// files and waiting for the event loop.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>

namespace Tovel::Test {

// Path of the scripted fake engine program.
QString FakeEnginePath();
// Path of the real engines built beside the client (may not exist);
// TOVEL_ENGINE_DIR names another folder that holds them.
QString RealEnginePath(const QString& name);

// Runs the event loop until pred() holds or timeoutMs passes; gives pred().
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs);

// A test program's run in a fresh temporary folder of its own, named in
// TMPDIR to the tests and the programs they start; its "home" folder is their
// HOME, with the configuration, cache, data and state folders below it
// (XDG_CONFIG_HOME and the others), so that nothing is written into the
// user's own. It also holds Qt's runtime folder when the session has none
// (else Qt makes /tmp/runtime-<user> and leaves it), and runs the tests in
// the C locale, so that the client starts in English on any machine. Made
// before the application object.
class TestRunFolder {
 public:
  TestRunFolder();
  // False (with a message on standard error) when the folder could not be made.
  bool IsValid() const { return !path_.isEmpty(); }
  // The folder goes when the run passed (status 0); when a test failed it
  // stays for a look, named on standard error. Gives status.
  int Finish(int status) const;

 private:
  QString path_;
};

// A fresh temporary folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  QString Path() const { return path_; }
  QString File(const QString& name) const { return path_ + "/" + name; }

 private:
  QString path_;
};

// Text as code page 949 bytes, as the GIB program writes its files.
QByteArray ToCp949(const QString& text);

// Path of the screenshot "name.png" in the build's screenshots folder, which
// is made when missing.
QString ScreenshotPath(const QString& name);

// Writes text to a file (UTF-8); gives false on failure.
bool WriteTextFile(const QString& path, const QString& text);
// Reads a file's lines (without line ends); empty when it cannot be read.
QStringList ReadLines(const QString& path);

// While it lives, no file of this process may grow beyond `bytes`: a write
// past it fails as on a full disk (the signal such a write raises is
// ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  long long oldSoft_ = 0;
  void (*oldHandler_)(int) = nullptr;
};

// Root may write into a read-only folder. While it lives, this guard drops
// that power from the calling thread (capabilities are per thread), and
// raises it again afterwards.
class WithoutPermissionOverride {
 public:
  WithoutPermissionOverride();
  ~WithoutPermissionOverride();
  WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
  WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

 private:
  struct Saved;
  Saved* saved_ = nullptr;
};

// A named pipe for tests of code that must never open one: while it lives,
// a thread opens the pipe's writing end as soon as anyone waits on its
// reading end, and closes it at once, so that a reader that should not have
// opened it sees an empty file instead of waiting for good.
class GuardedPipe {
 public:
  explicit GuardedPipe(const QString& path);  // makes the pipe (a failed test when it cannot)
  ~GuardedPipe();
  GuardedPipe(const GuardedPipe&) = delete;
  GuardedPipe& operator=(const GuardedPipe&) = delete;
  QString Path() const { return path_; }
  // True once a reader was found waiting (a blocking read-only open; one that
  // does not wait, O_NONBLOCK or read-write, is not seen).
  bool WasOpened() const { return opened_.load(); }

 private:
  QString path_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::thread watcher_;
};

// Makes a fake engine folder: an executable script "corvantis" in dir that
// runs the fake engine with the given script text and logs to dir/log.txt.
// Gives the path of the executable.
QString MakeFakeEngine(const QString& dir, const QString& script, const QString& name = "corvantis");

// The process ids of the "(child N)" lines a fake engine logs for @fork-child.
QList<qint64> LoggedChildren(const QStringList& log);
// True when the process has ended (gone, or a zombie nobody reaped yet).
bool HasEnded(qint64 pid);

}  // namespace Tovel::Test
