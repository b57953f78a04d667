// The helper engine: a second engine process beside the main one that
// recommends a move for the human's position and tells on which targets of a
// lifted piece the opponent could capture it at once. Its worker thread owns
// the process, runs one request at a time and hands each result to the main
// thread. Nothing of its dialogue is logged.
#pragma once

#include "connect.h"

#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Tovel {

constexpr const char* HELPER_EXECUTABLE = "corvantis_amd64";
constexpr int HELPER_REQUEST_TIMEOUT_MS = 5000;   // one whole request, position sync included
constexpr int HELPER_STARTUP_TIMEOUT_MS = 10000;  // start-up exchange up to the first pong
constexpr int HELPER_ANALYSIS_MS = 100;           // wall time of one recommendation search
constexpr int HELPER_PRIORITY_NICENESS = 10;      // "below normal"

// One request, copied by value into the worker.
struct PelluThreatRequest {
  int32_t Id = 0;                 // recommendation: the helper generation; capture test: the lift number
  bool IsRecommendation = false;
  QString Rule;                   // the game's rule set ("janggicasual", ...)
  QString StartFen;               // the game's start position (client FEN)
  QString History;                // the moves after the start, each followed by CR LF
  QString BoardFen;               // board and side of the current position (a position key)
  QString Source;                 // capture test: the lifted square
  QString Targets;                // capture test: its targets, comma-separated
};

// One recommendation: the deepest thinking line of a 100 ms search. Score is
// seen from the side to move, in XBoard units.
struct PelluRecommendation {
  int32_t Id = 0;
  int32_t Score = 0;
  int32_t Depth = 0;
  bool Found = false;
  QString Move;
};

// The worker thread of the helper engine.
//
// The thread alone starts, writes to and reads from the helper process; the
// process, the line buffer, the pending lines, the synced key and the ping
// counter are its own. The main thread and the worker share only the
// pending request, its flag and the generation, under lock_, and the wake
// flag. Every submission and cancellation raises the generation; a running
// request compares it at each step and is abandoned when it changed.
//
// Results are handed to the main thread: the call is posted there and the
// worker waits until it has run or the worker is stopping. Shutdown sets the
// stopping flag before it joins, so a hand-over never holds up the join, and
// a posted call that runs after that does nothing. The callbacks run on the
// main thread; they must not destroy the worker.
//
// Any failure of the helper ends the thread (the process is stopped and
// OnError runs once); a cancellation only abandons its request. Every request
// first brings the helper back in step ("exit", "force", a ping answered by
// its pong), so whatever a cancelled request left running or unread cannot
// reach the next one.
class PelluThreatWorker : public QThread {
  Q_OBJECT
 public:
  // Created on the main thread; start() runs it.
  PelluThreatWorker(const QString& exePath, int requestTimeoutMs = HELPER_REQUEST_TIMEOUT_MS,
                    int startupTimeoutMs = HELPER_STARTUP_TIMEOUT_MS, QObject* parent = nullptr);
  ~PelluThreatWorker() override;  // Shutdown

  // Main thread. A newer request replaces a waiting one and stops a running one.
  void SubmitHelperRequest(const PelluThreatRequest& request);
  // Abandons the waiting or running request.
  void CancelHelperRequest();
  // Stops hand-overs, asks the thread to end, cancels and waits for it (at
  // most the helper's "quit" wait and its kill wait once it is told).
  void Shutdown();

  // Results on the main thread; bound before start().
  std::function<void(int32_t requestId, const QString& threatened)> OnThreats;
  std::function<void(const QString& message)> OnError;
  std::function<void(const PelluRecommendation& result)> OnRecommendation;

  // The message that stopped the worker; read it only after the thread ended.
  QString ErrorText;

 protected:
  void run() override;

 private:
  bool Terminated() const;
  void Check(int32_t generation);
  void StartHelperProcess();
  void ResyncHelper();
  void SyncHelperPosition(const PelluThreatRequest& request, int32_t generation);
  void RunRecommendation(const PelluThreatRequest& request, int32_t generation);
  QString RunThreatTest(const PelluThreatRequest& request, int32_t generation);
  bool ProbeTerminal();
  void StopHelperAnalysis(bool& finished);
  void QuietlyStopHelper();
  bool SyncWithPing(bool validate = true);
  QString CheckHelperPosition();
  void SendHelperCommand(const QString& command);
  bool TryReadHelperLine(QString& line, bool validate = true);
  QString ReadHelperLine(bool validate = true);

  // Shared with the main thread, under lock_.
  std::mutex lock_;
  PelluThreatRequest PendingRequest;
  bool HasRequest = false;
  int32_t Generation = 0;
  bool wakeSet_ = false;  // the wake event (automatic reset)
  std::condition_variable wake_;
  std::condition_variable handOver_;
  std::atomic<bool> stopping_{false};
  // Worker thread: hands a result to the main thread.
  MainThreadHandOver toMainThread_{this, lock_, handOver_, stopping_, [this] { return stopping_.load(); }};

  // The worker thread's own.
  const QString ExePath;
  const int RequestTimeoutMs;
  const int StartupTimeoutMs;
  EngineProcessRef Process;
  EngineLineBuffer LineBuffer;
  QStringDecoder decoder_{QStringDecoder::Utf8};  // keeps a character split between two reads
  QStringList PendingLines;
  QString SyncedKey;
  QString ThreatResult;
  int32_t ThreatRequestId = 0;
  PelluRecommendation Recommendation;
  int32_t PingCounter = 0;
  uint64_t Deadline = 0;
};

// Text checks of the helper's dialogue.
// Two characters: a file a..i and a rank 0..9.
bool IsValidSquareText(const QString& text);
// "@@@@" when passes are allowed; otherwise two valid squares that differ.
bool IsValidMoveText(const QString& text, bool passesAllowed);
// Board and side of a FEN joined by one blank, with the client's horse and
// elephant letters read as the engine's; empty with fewer than two fields.
QString NormalizeFenForCompare(const QString& fen);

}  // namespace Tovel
