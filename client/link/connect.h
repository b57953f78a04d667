// The link to an engine process: starting and stopping it with pipes, reading
// what it printed without waiting, writing checked command lines, handing a
// thread's results to the main thread, and the reader thread of the main
// engine with its readiness check and request confirmations.
#pragma once

#include "common.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace Tovel {

constexpr int ENGINE_LINE_LIMIT = 65536;        // characters, the line feed not counted
constexpr int ENGINE_READ_LIMIT = 65536;        // bytes per read
constexpr int32_t READINESS_PING = 2147483000;
constexpr int32_t FIRST_REQUEST_ID = 1000001;
constexpr int32_t LAST_REQUEST_ID = 2000000000;
// Input for an engine waits in a queue of its own process; an engine that
// leaves this much untaken, or takes nothing of it for this long, has
// stopped reading and its link ends.
constexpr qsizetype ENGINE_INPUT_QUEUE_LIMIT = qsizetype{4} << 20;  // bytes
constexpr int ENGINE_INPUT_STALL_MS = 10000;

// One engine child process: standard input and output on pipes, error output
// merged into output, the executable's folder as working directory. The pipe
// ends are close-on-exec and the child closes every other descriptor, so an
// engine never holds another engine's pipes. The process is reaped only after
// its group has been signalled (by StopEngineProcess or when the object goes),
// so kill() never reaches a reaped (and perhaps reused) process id; the lock keeps two threads that look at the same process in step.
// Linux has no exit code for a killed process: Terminate always kills.
//
// Writing never waits for the engine. Send puts the bytes at the end of the
// input queue and returns; the process's writer thread alone writes the
// queue into the pipe (non-blocking, woken by Send, by the pipe taking more
// and by the end of the object), so a caller that holds the engine's lines
// back can never lock itself against an engine that waits to be read. The
// queue, its failure text and the time of the last progress are under
// sendLock_.
//
// The engine is started with a death signal: should the thread that
// started it end without stopping it (the client killed, say), the kernel
// kills the engine, which cannot then outlive the client.
//
// The engine leads a process group of its own, which holds whatever it
// starts; StopEngineProcess ends what is left of the group once the engine
// has gone. An ended engine stays a zombie until then, so neither its id nor
// that of its group can pass to another process meanwhile.
class EngineProcess {
 public:
  EngineProcess() = default;
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // Starts the executable; false with a reason ("not found", "not
  // executable", the system's error text, "exited at once") on failure.
  bool Start(const QString& executable, QString& whyNot);
  bool IsRunning();
  // Bytes the output pipe holds now (never waits).
  int BytesAvailable() const;
  // Reads at most maxBytes of what is available; empty when nothing is.
  QByteArray ReadAvailable(int maxBytes);
  // Queues every byte for the engine's input; never waits. False, with
  // SendFailure() telling why, when the input is closed (a write failed,
  // the engine closed its end) or the queue would pass
  // ENGINE_INPUT_QUEUE_LIMIT; nothing is queued after the first failure, so
  // the engine never sees a command whose predecessor was lost.
  bool Send(const QByteArray& bytes);
  // Why the last Send failed; empty while none has.
  QString SendFailure();
  // Bytes queued and not yet taken by the engine.
  qsizetype QueuedInputBytes();
  // How long the engine has taken nothing of a non-empty queue (ms); 0 when
  // the queue is empty.
  uint64_t InputStalledMs();
  // Kills the process and waits at most waitMs for its end.
  void Terminate(int waitMs);
  // Waits up to waitMs for the process to end by itself.
  bool WaitForExit(int waitMs);
  // True once the engine has closed its output (every process that held
  // the pipe's other end has) and everything it wrote has been read.
  bool OutputEnded() const;
  // Once the engine has ended: SIGTERM to what is left of its process
  // group, up to waitMs for the group to empty, then SIGKILL. Nothing when
  // the engine runs or has no group of its own.
  void EndProcessGroup(int waitMs);
  pid_t Pid() const { return pid_; }

 private:
  // Whether the child has ended (and records how); with the lock held. It
  // is left unreaped: ReapLocked reaps it.
  bool PollExitLocked();
  void ReapLocked();
  // Whether a process of the engine's group still exists; with the lock held.
  bool GroupExistsLocked() const;
  void StartWriter();
  void StopWriter();
  void RunWriter();
  // With sendLock_ held: input is closed for good, for this reason.
  void CloseInputLocked(const QString& reason);

  std::mutex lock_;
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  pid_t pgid_ = -1;
  bool exited_ = false;
  bool reaped_ = false;
  bool killedBySignal_ = false;  // once exited_: killed, with exitCode_ the signal
  int exitCode_ = 0;             // once exited_: the exit status or the signal

  std::mutex sendLock_;
  std::condition_variable sendWake_;
  std::deque<QByteArray> queue_;  // the writer takes from the front, Send adds at the back
  qsizetype queueHead_ = 0;       // bytes of the front chunk already written
  qsizetype queuedBytes_ = 0;
  uint64_t lastProgress_ = 0;     // when the queue last became non-empty or shrank
  bool inputClosed_ = false;
  bool stopWriter_ = false;
  QString sendFailure_;
  int writerWake_ = -1;           // an eventfd that breaks the writer's wait for the pipe
  std::thread writer_;
};

using EngineProcessRef = std::unique_ptr<EngineProcess>;

bool StartEngineProcess(EngineProcessRef& process, const QString& executable, QString* whyNot = nullptr);
void StopEngineProcess(EngineProcessRef& process);
bool IsProcessRunning(EngineProcess* process);
QByteArray ReadAvailableOutput(EngineProcess* process);
// Queues one checked line (never waits); false when the text is refused,
// the process is not running or its input has failed.
bool SendEngineLine(EngineProcess* process, const QString& text);
// The message of a failed write with the process's reason appended when it
// has one ("Could not send the engine command. The engine closed its input.");
// once the process has ended the reason is its end ("... The engine process
// exited.").
QString WithSendFailure(EngineProcess* process, const QString& message);

// Checks a command before it is written and rebuilds a "setboard" position as
// board, side, "-", "-" and the two counters. needsIntermediate is set when
// the position is the engine's own start array with Han to move: the engine
// must first be given the two-kings position, so that the start is taken as
// a new game and not as Cho's pass.
constexpr const char* INTERMEDIATE_SETBOARD = "setboard 4k4/9/4a4/9/9/9/9/9/9/3K5 w - - 0 1";
bool ValidateEngineCommand(const QString& command, QString& rebuilt, bool& needsIntermediate);

// The text with the client's horse and elephant letters (h, e, H, E) turned
// into the engine's (n, b, N, B); every other character is kept.
QString WithEngineLetters(const QString& text);
// Whether a line is the engine's last "feature" line, the one with "done=1".
bool IsFeaturesDoneLine(const QString& line);

// Output read from a pipe that does not end in a line feed yet.
class EngineLineBuffer {
 public:
  // Appends text and returns every complete line with its line feed. Throws
  // EngineLinkError when a line (finished or not) passes ENGINE_LINE_LIMIT.
  QString TakeCompleteLines(const QString& text);
  QString Buffer;
};

struct EngineLinkError {
  QString Message;
};

// The hand-over of a thread's calls to the main thread. Run posts the call to
// the owner, an object of the main thread, and waits until it has run (true)
// or the thread is stopping (false); once stopping is set nothing more is
// posted. The lock and the signal are the owner's: the owner wakes signal
// after it sets stopping, so a hand-over never holds up a join. The posted
// call leaves out the call itself when skipCall says so by the time it runs,
// and a call still queued when the owner is freed is dropped with it.
class MainThreadHandOver {
 public:
  MainThreadHandOver(QObject* owner, std::mutex& lock, std::condition_variable& signal,
                     const std::atomic<bool>& stopping, std::function<bool()> skipCall);
  MainThreadHandOver(const MainThreadHandOver&) = delete;
  MainThreadHandOver& operator=(const MainThreadHandOver&) = delete;

  bool Run(std::function<void()> call);

 private:
  QObject* owner_;
  std::mutex& lock_;
  std::condition_variable& signal_;
  const std::atomic<bool>& stopping_;
  std::function<bool()> skipCall_;
  bool done_ = false;  // the posted call has run on the main thread; under lock_
};

// The reader thread of the main engine. Lines are handed to the main thread
// synchronously; the four Handle operations run there. Subclasses override
// them; here they do nothing.
//
// The thread only reads the pipe and watches the clock; everything else
// (ErrorText, ReadinessSent, RequestCounter, the Handle operations and every
// write) belongs to the main thread. Ready, PendingRequestId and RequestTick
// are written by the main thread and read by both. A hand-over posts the
// call to the main thread and waits until it has run or the listener is
// stopping, so Shutdown can join the thread without serving its call; a
// call left in the queue does nothing once stopping and is dropped with the
// object. Shutdown and FreeEngineListener must not be called from inside a
// Handle operation.
class EngineListener : public QThread {
  Q_OBJECT
 public:
  explicit EngineListener(EngineProcess* process, QObject* parent = nullptr);
  ~EngineListener() override;

  // Main thread only.
  int32_t BeginEngineRequest();
  void ClearPendingRequest() { PendingRequestId = 0; }
  void ReportListenerError(const QString& message);
  // Stops hand-overs, asks the thread to end and waits for it.
  void Shutdown();
  // True once Shutdown, ReportListenerError or requestInterruption asked the
  // thread to end; hand-overs then do nothing.
  bool IsStopping() const { return stopping_.load() || isInterruptionRequested(); }

  EngineProcess* Process;
  QString ErrorText;
  std::atomic<bool> Ready{false};
  bool ReadinessSent = false;
  int32_t RequestCounter = FIRST_REQUEST_ID - 1;
  std::atomic<int32_t> PendingRequestId{0};
  std::atomic<uint64_t> RequestTick{0};
  QString PendingText;

  // Time-outs in milliseconds; tests shorten them.
  int ReadinessTimeoutMs = 10000;
  int RequestTimeoutMs = 5000;
  std::atomic<int> InputStallTimeoutMs{ENGINE_INPUT_STALL_MS};  // may be set while the thread runs
  // The moment the engine was started (ms on the tick clock); the readiness
  // time-out counts from here. 0: from the start of the thread.
  uint64_t StartTick = 0;

  static uint64_t Now();  // monotonic milliseconds

 protected:
  void run() override;
  virtual void HandleLine() {}
  virtual void HandleError(const QString& message) { (void)message; }
  virtual void HandleReady() {}
  virtual void HandlePong(int32_t requestId) { (void)requestId; }

 private:
  void DispatchEngineLines();
  // Sets the stopping flag, asks the thread to end and wakes it.
  void RequestStop();

  std::atomic<bool> stopping_{false};
  std::atomic<bool> failed_{false};  // ReportListenerError ran: the thread kills the process
  std::mutex wakeLock_;
  std::condition_variable wake_;
  // Listener thread: runs a call on the main thread.
  MainThreadHandOver toMainThread_{this, wakeLock_, wake_, stopping_, [this] { return IsStopping(); }};
};

void FreeEngineListener(std::unique_ptr<EngineListener>& listener);

// The main engine's connection, kept by the main window.
struct Engine {
  bool Connected = false;
  EngineProcessRef Process;
  std::unique_ptr<EngineListener> Listener;
  QString Name;
  QStringList Features;
  int32_t NewGamePing = 1;
  bool Thinking = false;
  bool ForceMode = false;
  bool PassPending = false;
  int32_t PendingRequestId = 0;
  int32_t RequestPly = 0;
  int64_t MemoryMB = 64;
  int32_t Cores = 1;
  int32_t Depth = 20;
  ThinkRes LastThink;
};

}  // namespace Tovel
