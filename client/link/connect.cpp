#include "connect.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringDecoder>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Tovel {

namespace {

constexpr const char* rsengineexited = QT_TRANSLATE_NOOP("uconnect", "The engine process exited.");
constexpr const char* rsenginereadytimeout =
    QT_TRANSLATE_NOOP("uconnect", "The engine readiness check timed out (10 seconds).");
constexpr const char* rsenginerequesttimeout =
    QT_TRANSLATE_NOOP("uconnect", "The engine request timed out (5 seconds).");
constexpr const char* rsenginelinelimit =
    QT_TRANSLATE_NOOP("uconnect", "An engine response line exceeded the length limit.");
constexpr const char* rsenginereadinessfailed =
    QT_TRANSLATE_NOOP("uconnect", "Could not send the engine readiness check.");
constexpr const char* rsenginerequestpending =
    QT_TRANSLATE_NOOP("uconnect", "A new engine request was sent before the previous request completed.");
constexpr const char* rsengineconfirmationfailed =
    QT_TRANSLATE_NOOP("uconnect", "Could not send the engine request confirmation.");
constexpr const char* rsengineinputstalled =
    QT_TRANSLATE_NOOP("uconnect", "The engine has not read its input for %1 seconds.");
constexpr const char* rsengineinputfull =
    QT_TRANSLATE_NOOP("uconnect", "The engine left more than 4 MiB of its input unread.");
constexpr const char* rsengineinputclosed = QT_TRANSLATE_NOOP("uconnect", "The engine closed its input.");
constexpr const char* rsengineoutputclosed = QT_TRANSLATE_NOOP("uconnect", "The engine closed its output.");

// Reasons a start fails, for the whyNot text.
constexpr const char* rsenginealreadystarted = QT_TRANSLATE_NOOP("uconnect", "An engine process is already running.");
constexpr const char* rsenginenotfound = QT_TRANSLATE_NOOP("uconnect", "The engine program %1 was not found.");
constexpr const char* rsenginenotexecutable =
    QT_TRANSLATE_NOOP("uconnect", "The engine program %1 is not executable.");
constexpr const char* rsenginenotstarted =
    QT_TRANSLATE_NOOP("uconnect", "The engine program %1 could not be started: %2");
constexpr const char* rsenginenofolder =
    QT_TRANSLATE_NOOP("uconnect", "The engine program %1 could not enter its folder: %2");
constexpr const char* rsengineexitedatonce =
    QT_TRANSLATE_NOOP("uconnect", "The engine program %1 exited at once (exit status %2).");
constexpr const char* rsenginekilledatonce =
    QT_TRANSLATE_NOOP("uconnect", "The engine program %1 ended at once (signal %2).");

QString Tr(const char* text) { return QCoreApplication::translate("uconnect", text); }

constexpr int QUIT_WAIT_MS = 300;     // an engine gets this long to obey "quit"
constexpr int KILL_WAIT_MS = 2000;    // and this long to vanish once killed
constexpr int EXIT_POLL_MS = 5;
// An engine that ends closes its output a moment before its end can be
// seen; the reader gives it this long before it calls the output closed.
constexpr int OUTPUT_END_WAIT_MS = 100;
constexpr int IDLE_SLEEP_MS = 20;     // the reader's pause when the pipe is empty
// A program that cannot run at all (a missing library, a broken interpreter
// line) ends within moments of exec; a start watches this long so that such
// a failure is reported as a failed start with its exit status.
constexpr int START_CHECK_MS = 50;
constexpr uint32_t LISTENER_STACK_BYTES = 4194304;
// The writer looks at its stop flag this often while the pipe is full, when
// it has no wake-up descriptor to break the wait at once.
constexpr int WRITER_POLL_MS = 50;

// What the child reports on the status pipe when it cannot exec.
enum ChildStage : int { STAGE_CHDIR = 1, STAGE_EXEC = 2 };

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A close-on-exec pipe whose ends lie above the standard descriptors, which
// the child overwrites with dup2.
bool MakePipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    if (fds[i] > STDERR_FILENO) continue;
    const int moved = fcntl(fds[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fds[i]);
    fds[i] = moved;
  }
  if (fds[0] >= 0 && fds[1] >= 0) return true;
  CloseFd(fds[0]);
  CloseFd(fds[1]);
  return false;
}

bool HasForbiddenCharacter(const QString& text) {
  for (const QChar c : text)
    if (c == u'\n' || c == u'\r' || c == QChar(0)) return true;
  return false;
}

// Checks a setboard board: ten ranks of nine squares, one king on each side.
bool IsSetboardBoardValid(const QString& board) {
  static const QString PIECES = QStringLiteral("ABCEHNPRabcehnpr");
  int squares = 0, ranks = 1, choKings = 0, hanKings = 0;
  for (const QChar c : board) {
    if (c == u'/') {
      if (squares != 9) return false;
      ++ranks;
      squares = 0;
    } else if (c >= u'1' && c <= u'9') {
      squares += c.unicode() - u'0';
    } else if (PIECES.contains(c)) {
      ++squares;
    } else if (c == u'K') {
      ++squares;
      ++choKings;
    } else if (c == u'k') {
      ++squares;
      ++hanKings;
    } else {
      return false;
    }
    if (squares > 9) return false;
  }
  return ranks == 10 && squares == 9 && choKings == 1 && hanKings == 1;
}

// The board with the engine's letters and every run of empty squares written
// out, so that two ways of writing one position compare equal.
QString CanonicalBoard(const QString& board) {
  QString out;
  for (const QChar c : WithEngineLetters(board)) {
    if (c >= u'1' && c <= u'9') out += QString(c.unicode() - u'0', u'.');
    else out += c;
  }
  return out;
}

// The engine's own start array; with Han to move the engine would take it
// as Cho's pass from its current position.
constexpr const char* ENGINE_START_BOARD = "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR";

}  // namespace

// ---------------------------------------------------------------------------
// EngineProcess

EngineProcess::~EngineProcess() {
  StopWriter();
  if (pid_ > 0) {
    std::lock_guard guard(lock_);
    if (!PollExitLocked()) kill(pid_, SIGKILL);
    // Nothing the engine started outlives it. Its group is still its own:
    // the engine is not reaped yet.
    if (pgid_ > 0 && !reaped_) killpg(pgid_, SIGKILL);
    // SIGKILL cannot be refused, so this wait ends; it leaves no zombie.
    ReapLocked();
  }
  CloseFd(toChild_);
  CloseFd(fromChild_);
  CloseFd(writerWake_);
}

bool EngineProcess::PollExitLocked() {
  if (pid_ <= 0 || exited_) return true;
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
    if (info.si_pid != pid_) return false;  // still running
    exited_ = true;
    killedBySignal_ = info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED;
    exitCode_ = info.si_status;
  } else if (errno != EINTR) {
    // Not our child any more: someone else reaped it, and its ids may be
    // another process's by now.
    exited_ = reaped_ = true;
    pgid_ = -1;
  }
  return exited_;
}

void EngineProcess::ReapLocked() {
  if (pid_ <= 0 || reaped_) return;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  exited_ = reaped_ = true;
}

bool EngineProcess::GroupExistsLocked() const { return pgid_ > 0 && kill(-pgid_, 0) == 0; }

void EngineProcess::EndProcessGroup(int waitMs) {
  std::unique_lock lock(lock_);
  if (pgid_ <= 0 || !PollExitLocked() || reaped_) return;
  // The engine is an unreaped zombie, so the group is surely its own: the
  // signal cannot reach another process.
  killpg(pgid_, SIGTERM);
  // Once the engine is reaped the group's id stays taken for as long as a
  // member is left, so the waits below still see only the engine's group.
  ReapLocked();
  const uint64_t deadline = EngineListener::Now() + static_cast<uint64_t>(std::max(waitMs, 0));
  while (GroupExistsLocked() && EngineListener::Now() < deadline) {
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(EXIT_POLL_MS));
    lock.lock();
  }
  if (GroupExistsLocked()) killpg(pgid_, SIGKILL);
  pgid_ = -1;
}

bool EngineProcess::Start(const QString& executable, QString& whyNot) {
  if (pid_ > 0) {
    whyNot = Tr(rsenginealreadystarted);
    return false;
  }
  const QFileInfo info(executable);
  const QString path = info.absoluteFilePath();
  if (executable.isEmpty() || !info.exists()) {
    whyNot = Tr(rsenginenotfound).arg(path);
    return false;
  }
  if (info.isDir() || !info.isExecutable()) {
    whyNot = Tr(rsenginenotexecutable).arg(path);
    return false;
  }
  // Everything the child needs is made before fork: after it, only
  // async-signal-safe calls are allowed.
  const QByteArray file = QFile::encodeName(path);
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  char* const argv[] = {const_cast<char*>(file.constData()), nullptr};

  int input[2] = {-1, -1}, output[2] = {-1, -1}, report[2] = {-1, -1};
  if (!MakePipe(input) || !MakePipe(output) || !MakePipe(report)) {
    const int error = errno;
    CloseFd(input[0]), CloseFd(input[1]), CloseFd(output[0]), CloseFd(output[1]);
    CloseFd(report[0]), CloseFd(report[1]);
    whyNot = Tr(rsenginenotstarted).arg(path, qt_error_string(error));
    return false;
  }

  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Killed with the thread that starts it; a parent already gone by now
    // would never send the signal.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    // A group of its own, so that what the engine starts can be ended with
    // it and a signal to the client's group never reaches it.
    setpgid(0, 0);
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(output[1], STDERR_FILENO);
    // Nothing else of the client reaches the engine, not even descriptors a
    // library opened without close-on-exec; the report pipe closes on exec.
    const unsigned keep = static_cast<unsigned>(report[1]);
    if (keep > 3) close_range(3, keep - 1, 0);
    close_range(keep + 1, ~0U, 0);
    // The client ignores SIGPIPE; the engine gets the default disposition.
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int stage = STAGE_CHDIR;
    if (chdir(folder.constData()) == 0) {
      stage = STAGE_EXEC;
      execv(file.constData(), argv);
    }
    const int message[2] = {stage, errno};
    (void)!write(report[1], message, sizeof message);
    _exit(127);
  }
  const int forkError = errno;
  CloseFd(input[0]);
  CloseFd(output[1]);
  CloseFd(report[1]);
  if (pid < 0) {
    CloseFd(input[1]), CloseFd(output[0]), CloseFd(report[0]);
    whyNot = Tr(rsenginenotstarted).arg(path, qt_error_string(forkError));
    return false;
  }
  // The report pipe closes without a word when exec succeeds.
  int message[2] = {0, 0};
  ssize_t got;
  do {
    got = read(report[0], message, sizeof message);
  } while (got < 0 && errno == EINTR);
  CloseFd(report[0]);
  pid_ = pid;
  // The child has made its group before exec, or has failed; it is not
  // reaped yet, so its id is still its own. Only a group the engine leads
  // is ever signalled, never the client's own.
  pgid_ = getpgid(pid) == pid ? pid : -1;
  toChild_ = input[1];
  fromChild_ = output[0];
  StartWriter();
  if (got > 0) {
    WaitForExit(KILL_WAIT_MS);
    const QString reason = qt_error_string(got == sizeof message ? message[1] : EIO);
    whyNot = (message[0] == STAGE_CHDIR ? Tr(rsenginenofolder) : Tr(rsenginenotstarted)).arg(path, reason);
    return false;
  }
  const uint64_t deadline = EngineListener::Now() + START_CHECK_MS;
  while (EngineListener::Now() < deadline) {
    if (!IsRunning()) {
      whyNot = (killedBySignal_ ? Tr(rsenginekilledatonce) : Tr(rsengineexitedatonce)).arg(path).arg(exitCode_);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(EXIT_POLL_MS));
  }
  return true;
}

bool EngineProcess::IsRunning() {
  std::lock_guard guard(lock_);
  return !PollExitLocked();
}

int EngineProcess::BytesAvailable() const {
  if (fromChild_ < 0) return 0;
  int count = 0;
  if (ioctl(fromChild_, FIONREAD, &count) != 0) return 0;
  return count;
}

QByteArray EngineProcess::ReadAvailable(int maxBytes) {
  const int available = std::min(BytesAvailable(), maxBytes);
  if (available <= 0) return {};
  QByteArray bytes(available, Qt::Uninitialized);
  ssize_t got;
  do {
    got = read(fromChild_, bytes.data(), static_cast<size_t>(available));
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return {};
  bytes.resize(got);
  return bytes;
}

bool EngineProcess::Send(const QByteArray& bytes) {
  {
    std::lock_guard guard(sendLock_);
    if (inputClosed_) return false;
    if (!writer_.joinable()) {
      CloseInputLocked(Tr(rsengineinputclosed));
      return false;
    }
    if (queuedBytes_ + bytes.size() > ENGINE_INPUT_QUEUE_LIMIT) {
      CloseInputLocked(Tr(rsengineinputfull));
      return false;
    }
    if (bytes.isEmpty()) return true;
    if (queue_.empty()) lastProgress_ = EngineListener::Now();
    queue_.push_back(bytes);
    queuedBytes_ += bytes.size();
  }
  sendWake_.notify_one();
  return true;
}

QString EngineProcess::SendFailure() {
  std::lock_guard guard(sendLock_);
  return sendFailure_;
}

qsizetype EngineProcess::QueuedInputBytes() {
  std::lock_guard guard(sendLock_);
  return queuedBytes_;
}

uint64_t EngineProcess::InputStalledMs() {
  std::lock_guard guard(sendLock_);
  if (queuedBytes_ == 0) return 0;
  const uint64_t now = EngineListener::Now();
  return now > lastProgress_ ? now - lastProgress_ : 0;
}

void EngineProcess::CloseInputLocked(const QString& reason) {
  inputClosed_ = true;
  if (sendFailure_.isEmpty()) sendFailure_ = reason;
  queue_.clear();
  queueHead_ = queuedBytes_ = 0;
}

void EngineProcess::StartWriter() {
  // Non-blocking: the writer waits for room in poll, where its stop can
  // reach it, never inside write.
  const int flags = fcntl(toChild_, F_GETFL);
  if (flags < 0 || fcntl(toChild_, F_SETFL, flags | O_NONBLOCK) != 0) return;  // Send then fails
  writerWake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  writer_ = std::thread([this] { RunWriter(); });
}

void EngineProcess::StopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard guard(sendLock_);
    stopWriter_ = true;
  }
  sendWake_.notify_all();
  if (writerWake_ >= 0) {
    const uint64_t one = 1;
    (void)!write(writerWake_, &one, sizeof one);
  }
  writer_.join();
}

void EngineProcess::RunWriter() {
  std::unique_lock lock(sendLock_);
  for (;;) {
    sendWake_.wait(lock, [this] { return stopWriter_ || !queue_.empty(); });
    if (stopWriter_) return;
    // Send only adds at the back, so the front chunk stays put while it is
    // written without the lock.
    const QByteArray chunk = queue_.front();
    const qsizetype offset = queueHead_;
    lock.unlock();
    const ssize_t n = write(toChild_, chunk.constData() + offset, static_cast<size_t>(chunk.size() - offset));
    const int error = errno;
    if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
      pollfd fds[2] = {{toChild_, POLLOUT, 0}, {writerWake_, POLLIN, 0}};
      (void)poll(fds, writerWake_ >= 0 ? 2 : 1, writerWake_ >= 0 ? -1 : WRITER_POLL_MS);
      lock.lock();
      continue;
    }
    lock.lock();
    if (n < 0 && error == EINTR) continue;
    if (queue_.empty()) continue;  // the input was closed meanwhile
    if (n <= 0) {
      CloseInputLocked(Tr(rsengineinputclosed));
      continue;
    }
    queueHead_ += n;
    queuedBytes_ -= n;
    lastProgress_ = EngineListener::Now();
    if (queueHead_ == chunk.size()) {
      queue_.pop_front();
      queueHead_ = 0;
    }
  }
}

void EngineProcess::Terminate(int waitMs) {
  {
    std::lock_guard guard(lock_);
    if (PollExitLocked()) return;
    kill(pid_, SIGKILL);
  }
  WaitForExit(waitMs);
}

bool EngineProcess::OutputEnded() const {
  if (fromChild_ < 0) return false;
  // A pipe hangs up once no process holds its other end; what was written
  // before can still be read.
  pollfd fd{fromChild_, POLLIN, 0};
  return poll(&fd, 1, 0) == 1 && (fd.revents & (POLLIN | POLLHUP)) == POLLHUP;
}

bool EngineProcess::WaitForExit(int waitMs) {
  const uint64_t deadline = EngineListener::Now() + static_cast<uint64_t>(std::max(waitMs, 0));
  for (;;) {
    if (!IsRunning()) return true;
    const uint64_t now = EngineListener::Now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint64_t>(EXIT_POLL_MS, deadline - now)));
  }
}

// ---------------------------------------------------------------------------
// Process services

bool StartEngineProcess(EngineProcessRef& process, const QString& executable, QString* whyNot) {
  // A write to an engine that has died must fail, not kill the client.
  static std::once_flag ignoreSigpipe;
  std::call_once(ignoreSigpipe, [] { std::signal(SIGPIPE, SIG_IGN); });
  QString reason;
  if (process) {
    reason = Tr(rsenginealreadystarted);
  } else {
    auto started = std::make_unique<EngineProcess>();
    if (started->Start(executable, reason)) {
      process = std::move(started);
      return true;
    }
  }
  if (whyNot != nullptr) *whyNot = reason;
  return false;
}

void StopEngineProcess(EngineProcessRef& process) {
  if (!process) return;
  if (process->IsRunning()) {
    SendEngineLine(process.get(), QStringLiteral("quit"));
    if (!process->WaitForExit(QUIT_WAIT_MS)) process->Terminate(KILL_WAIT_MS);
  }
  // What the engine started gets the same grace as the engine got.
  process->EndProcessGroup(QUIT_WAIT_MS);
  process.reset();
}

bool IsProcessRunning(EngineProcess* process) { return process != nullptr && process->IsRunning(); }

QByteArray ReadAvailableOutput(EngineProcess* process) {
  if (process == nullptr) return {};
  return process->ReadAvailable(ENGINE_READ_LIMIT);
}

bool SendEngineLine(EngineProcess* process, const QString& text) {
  if (HasForbiddenCharacter(text) || text.size() > ENGINE_LINE_LIMIT) return false;
  if (!IsProcessRunning(process)) return false;
  return process->Send(text.toUtf8() + '\n');
}

QString WithSendFailure(EngineProcess* process, const QString& message) {
  if (process == nullptr) return message;
  // The end of the engine explains every failure after it; a write that
  // failed on its closed pipe only shows it.
  const QString reason = process->IsRunning() ? process->SendFailure() : Tr(rsengineexited);
  return reason.isEmpty() ? message : message + u' ' + reason;
}

bool ValidateEngineCommand(const QString& command, QString& rebuilt, bool& needsIntermediate) {
  rebuilt = command;
  needsIntermediate = false;
  if (HasForbiddenCharacter(command) || command.size() > ENGINE_LINE_LIMIT) return false;
  if (!command.startsWith(QLatin1String("setboard "))) return true;

  const QStringList fields = SplitFields(command.mid(9));
  if (fields.size() != 4 && fields.size() != 6) return false;
  const QString& board = fields[0];
  const QString& side = fields[1];
  if (side != u"w" && side != u"b") return false;
  if (fields.size() == 6 && (fields[2] != u"-" || fields[3] != u"-")) return false;
  bool halfOk = false, moveOk = false;
  const qint64 halfMoves = fields[fields.size() - 2].toLongLong(&halfOk);
  const qint64 moveNumber = fields[fields.size() - 1].toLongLong(&moveOk);
  constexpr qint64 MAX_COUNTER = std::numeric_limits<int32_t>::max();
  if (!halfOk || !moveOk || halfMoves < 0 || halfMoves > MAX_COUNTER || moveNumber < 1 || moveNumber > MAX_COUNTER)
    return false;
  if (!IsSetboardBoardValid(board)) return false;

  rebuilt = QStringLiteral("setboard %1 %2 - - %3 %4").arg(board, side).arg(halfMoves).arg(moveNumber);
  needsIntermediate = side == u"b" && CanonicalBoard(board) == CanonicalBoard(QString::fromLatin1(ENGINE_START_BOARD));
  return true;
}

QString WithEngineLetters(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c == u'h') c = u'n';
    else if (c == u'H') c = u'N';
    else if (c == u'e') c = u'b';
    else if (c == u'E') c = u'B';
  }
  return out;
}

bool IsFeaturesDoneLine(const QString& line) {
  return line.startsWith(QLatin1String("feature ")) && (line + u' ').contains(QLatin1String(" done=1 "));
}

QString EngineLineBuffer::TakeCompleteLines(const QString& text) {
  Buffer += text;
  qsizetype start = 0;
  for (qsizetype i = 0; i < Buffer.size(); ++i) {
    if (i - start > ENGINE_LINE_LIMIT) throw EngineLinkError{Tr(rsenginelinelimit)};
    if (Buffer[i] == u'\n') start = i + 1;
  }
  // An unfinished line already too long fails now, not when its end comes.
  if (Buffer.size() - start > ENGINE_LINE_LIMIT) throw EngineLinkError{Tr(rsenginelinelimit)};
  const QString lines = Buffer.left(start);
  Buffer.remove(0, start);
  return lines;
}

// ---------------------------------------------------------------------------
// MainThreadHandOver

MainThreadHandOver::MainThreadHandOver(QObject* owner, std::mutex& lock, std::condition_variable& signal,
                                       const std::atomic<bool>& stopping, std::function<bool()> skipCall)
    : owner_(owner), lock_(lock), signal_(signal), stopping_(stopping), skipCall_(std::move(skipCall)) {}

bool MainThreadHandOver::Run(std::function<void()> call) {
  {
    std::lock_guard guard(lock_);
    if (stopping_) return false;
    done_ = false;
  }
  QMetaObject::invokeMethod(
      owner_,
      [this, call = std::move(call)] {
        if (!skipCall_()) call();
        {
          std::lock_guard guard(lock_);
          done_ = true;
        }
        signal_.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(lock_);
  signal_.wait(lock, [this] { return done_ || stopping_.load(); });
  return done_;
}

// ---------------------------------------------------------------------------
// EngineListener

EngineListener::EngineListener(EngineProcess* process, QObject* parent) : QThread(parent), Process(process) {
  setStackSize(LISTENER_STACK_BYTES);
}

EngineListener::~EngineListener() { Shutdown(); }

uint64_t EngineListener::Now() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void EngineListener::RequestStop() {
  {
    std::lock_guard guard(wakeLock_);
    stopping_ = true;
  }
  wake_.notify_all();
  requestInterruption();
}

void EngineListener::Shutdown() {
  RequestStop();
  wait();
}

void EngineListener::run() {
  EngineLineBuffer buffer;
  // Decodes across reads, so a character split between two reads survives.
  QStringDecoder decoder(QStringDecoder::Utf8);
  const uint64_t startTick = StartTick != 0 ? StartTick : Now();
  QString error;
  try {
    while (!IsStopping()) {
      const QByteArray bytes = ReadAvailableOutput(Process);
      const QString lines = buffer.TakeCompleteLines(decoder.decode(bytes));
      if (!lines.isEmpty()) {
        PendingText = lines;
        toMainThread_.Run([this] {
          // Nothing may be thrown into the event loop: a failure here ends
          // the link as one in the reading loop does.
          try {
            DispatchEngineLines();
          } catch (const EngineLinkError& e) {
            if (!IsStopping()) ReportListenerError(e.Message);
          } catch (const std::exception& e) {
            if (!IsStopping()) ReportListenerError(QString::fromLocal8Bit(e.what()));
          }
        });
      }
      if (IsStopping()) break;
      if (bytes.isEmpty() && !IsProcessRunning(Process)) {
        // The last lines can arrive between the read and the exit.
        if (Process != nullptr && Process->BytesAvailable() > 0) continue;
        error = Tr(rsengineexited);
        break;
      }
      // An engine whose output has ended can say nothing more: waiting for
      // its answers would only run into a time-out.
      if (bytes.isEmpty() && Process != nullptr && Process->OutputEnded()) {
        error = Process->WaitForExit(OUTPUT_END_WAIT_MS) ? Tr(rsengineexited) : Tr(rsengineoutputclosed);
        break;
      }
      // The main thread sets RequestTick before PendingRequestId; reading
      // them in the other order, before the clock, never sees a stale tick.
      const int32_t pending = PendingRequestId.load();
      const uint64_t requestTick = RequestTick.load();
      const int64_t now = static_cast<int64_t>(Now());
      if (!Ready && now - static_cast<int64_t>(startTick) >= ReadinessTimeoutMs) {
        error = Tr(rsenginereadytimeout);
        break;
      }
      if (pending != 0 && now - static_cast<int64_t>(requestTick) >= RequestTimeoutMs) {
        error = Tr(rsenginerequesttimeout);
        break;
      }
      // An engine that leaves its input untaken has stopped reading: the
      // commands queued for it would never have an effect.
      if (Process != nullptr && Process->InputStalledMs() >= static_cast<uint64_t>(InputStallTimeoutMs.load())) {
        error = Tr(rsengineinputstalled).arg(InputStallTimeoutMs.load() / 1000.0);
        break;
      }
      if (bytes.isEmpty()) {
        std::unique_lock lock(wakeLock_);
        wake_.wait_for(lock, std::chrono::milliseconds(IDLE_SLEEP_MS), [this] { return stopping_.load(); });
      }
    }
  } catch (const EngineLinkError& e) {
    error = e.Message;
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  // ErrorText belongs to the main thread; an error found while stopping is
  // dropped, as the link is being ended anyway.
  if (!error.isEmpty()) toMainThread_.Run([this, error] { ReportListenerError(error); });
  if ((!error.isEmpty() || failed_) && IsProcessRunning(Process)) Process->Terminate(KILL_WAIT_MS);
}

void EngineListener::DispatchEngineLines() {
  if (IsStopping()) return;
  // A line feed, a carriage return or both end a line; empty pieces drop
  // out with the blank lines below.
  QString text = PendingText;
  text.replace(u'\r', u'\n');
  const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
  for (const QString& piece : lines) {
    const QString line = TrimControls(piece);
    if (line.isEmpty()) continue;
    if (IsStopping()) return;
    PendingText = line + u'\n';
    HandleLine();
    if (IsStopping()) return;
    // The features are answered by HandleLine first; the check follows them.
    if (!Ready && !ReadinessSent && IsFeaturesDoneLine(line)) {
      ReadinessSent = true;
      if (!SendEngineLine(Process, QStringLiteral("ping %1").arg(READINESS_PING)))
        throw EngineLinkError{WithSendFailure(Process, Tr(rsenginereadinessfailed))};
    }
    if (ReadinessSent && line == QStringLiteral("pong %1").arg(READINESS_PING)) {
      ReadinessSent = false;
      Ready = true;
      HandleReady();
    }
    if (line.startsWith(QLatin1String("pong "))) {
      bool ok = false;
      const int32_t number = line.mid(5).toInt(&ok);
      if (ok && PendingRequestId != 0 && number == PendingRequestId) {
        PendingRequestId = 0;
        HandlePong(number);
      }
    }
  }
}

int32_t EngineListener::BeginEngineRequest() {
  if (IsStopping() || !Ready) return 0;
  if (PendingRequestId != 0) {
    ReportListenerError(Tr(rsenginerequestpending));
    return 0;
  }
  if (RequestCounter >= LAST_REQUEST_ID) RequestCounter = FIRST_REQUEST_ID - 1;
  ++RequestCounter;
  RequestTick = Now();
  PendingRequestId = RequestCounter;
  // Not logged: request pings are the link's own business.
  if (!SendEngineLine(Process, QStringLiteral("ping %1").arg(RequestCounter))) {
    ReportListenerError(WithSendFailure(Process, Tr(rsengineconfirmationfailed)));
    return 0;
  }
  return RequestCounter;
}

void EngineListener::ReportListenerError(const QString& message) {
  ErrorText = message;
  Ready = false;
  PendingRequestId = 0;
  failed_ = true;
  HandleError(message);
  RequestStop();
}

void FreeEngineListener(std::unique_ptr<EngineListener>& listener) {
  if (!listener) return;
  listener->Shutdown();
  listener.reset();
}

}  // namespace Tovel
