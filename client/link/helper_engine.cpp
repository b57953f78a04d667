#include "helper_engine.h"

#include <QCoreApplication>

#include <cerrno>
#include <chrono>
#include <sys/resource.h>
#include <thread>

namespace Tovel {

namespace {

constexpr const char* rshelpertimeout = QT_TRANSLATE_NOOP("uconnect", "The helper Pellu response timed out.");
constexpr const char* rshelpersendfailed = QT_TRANSLATE_NOOP("uconnect", "Could not send a command to helper Pellu.");
constexpr const char* rshelperoutputlimit = QT_TRANSLATE_NOOP("uconnect", "Helper Pellu produced too much output.");
constexpr const char* rshelperexited = QT_TRANSLATE_NOOP("uconnect", "The helper Pellu process exited.");
constexpr const char* rshelperpositionvalidation =
    QT_TRANSLATE_NOOP("uconnect", "Helper Pellu position validation failed: ");
constexpr const char* rshelperstartfailed = QT_TRANSLATE_NOOP("uconnect", "Could not start helper Pellu.");
constexpr const char* rshelperpriorityfailed =
    QT_TRANSLATE_NOOP("uconnect", "Could not set the helper Pellu process priority.");
constexpr const char* rshelperinvalidrule = QT_TRANSLATE_NOOP("uconnect", "The helper Pellu Janggi rule is invalid.");
constexpr const char* rshelperinvalidfen = QT_TRANSLATE_NOOP("uconnect", "The helper Pellu starting FEN is invalid.");
constexpr const char* rshelperinvalidhistory =
    QT_TRANSLATE_NOOP("uconnect", "The helper Pellu move history is invalid.");
constexpr const char* rshelperpositionmismatch =
    QT_TRANSLATE_NOOP("uconnect", "The helper Pellu position does not match the board.");
constexpr const char* rshelperinvalidsource =
    QT_TRANSLATE_NOOP("uconnect", "The helper Pellu source square is invalid.");
constexpr const char* rshelpertargetlimit =
    QT_TRANSLATE_NOOP("uconnect", "Helper Pellu returned too many target squares.");
constexpr const char* rshelperinvalidmove =
    QT_TRANSLATE_NOOP("uconnect", "The helper Pellu candidate move is invalid.");

QString Tr(const char* text) { return QCoreApplication::translate("uconnect", text); }

constexpr int POLL_MS = 2;             // pause between empty reads while an answer is due
constexpr int IDLE_WAKE_MS = 100;      // the idle worker looks at its process this often
constexpr int PENDING_LINE_LIMIT = 8192;
constexpr int TARGET_LIMIT = 90;       // a piece has fewer targets than the board has squares
constexpr uint32_t WORKER_STACK_BYTES = 4194304;

// The helper's start-up settings: little hash and one thread, so that it
// never competes with the main engine.
constexpr const char* STARTUP_COMMANDS[] = {"memory 16", "cores 1", "new", "variant janggicasual", "easy", "force"};
constexpr const char* HELPER_RULES[] = {"janggi", "janggicasual", "janggimodern", "janggitraditional"};

// A failure that stops the helper for the run.
struct HelperFailure {
  QString Message;
};
// A newer request, a cancellation or the end of the worker: the request is
// abandoned, the helper stays.
struct HelperCancelled {};

[[noreturn]] void Fail(const char* text) { throw HelperFailure{Tr(text)}; }

uint64_t Now() { return EngineListener::Now(); }

bool IsResultLine(const QString& line) {
  return line.startsWith(QLatin1String("1-0 ")) || line.startsWith(QLatin1String("0-1 ")) ||
         line.startsWith(QLatin1String("1/2-1/2 "));
}

bool IsHelperRule(const QString& rule) {
  for (const char* r : HELPER_RULES)
    if (rule == QLatin1String(r)) return true;
  return false;
}

// The history's moves; the last move's line end leaves no empty line.
QStringList HistoryMoves(const QString& history) {
  QStringList moves = history.split(QStringLiteral("\r\n"));
  if (!moves.isEmpty() && moves.last().isEmpty()) moves.removeLast();
  return moves;
}

}  // namespace

// ---------------------------------------------------------------------------
// Text checks

bool IsValidSquareText(const QString& text) {
  return text.size() == 2 && text[0] >= u'a' && text[0] <= u'i' && text[1] >= u'0' && text[1] <= u'9';
}

bool IsValidMoveText(const QString& text, bool passesAllowed) {
  if (passesAllowed && text == QLatin1String(PASS_MOVE)) return true;
  return text.size() == 4 && IsValidSquareText(text.left(2)) && IsValidSquareText(text.mid(2)) &&
         text.left(2) != text.mid(2);
}

QString NormalizeFenForCompare(const QString& fen) {
  const QStringList fields = SplitFields(fen);
  if (fields.size() < 2) return {};
  return WithEngineLetters(fields[0] + u' ' + fields[1]);
}

// ---------------------------------------------------------------------------
// PelluThreatWorker: the main thread's side

PelluThreatWorker::PelluThreatWorker(const QString& exePath, int requestTimeoutMs, int startupTimeoutMs,
                                     QObject* parent)
    : QThread(parent), ExePath(exePath), RequestTimeoutMs(requestTimeoutMs), StartupTimeoutMs(startupTimeoutMs) {
  setStackSize(WORKER_STACK_BYTES);
}

PelluThreatWorker::~PelluThreatWorker() { Shutdown(); }

void PelluThreatWorker::SubmitHelperRequest(const PelluThreatRequest& request) {
  {
    std::lock_guard guard(lock_);
    ++Generation;
    PendingRequest = request;
    HasRequest = true;
    wakeSet_ = true;
  }
  wake_.notify_all();
}

void PelluThreatWorker::CancelHelperRequest() {
  {
    std::lock_guard guard(lock_);
    ++Generation;
    HasRequest = false;
    wakeSet_ = true;
  }
  wake_.notify_all();
}

void PelluThreatWorker::Shutdown() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
    ++Generation;
    HasRequest = false;
    wakeSet_ = true;
  }
  wake_.notify_all();
  handOver_.notify_all();
  requestInterruption();
  wait();
}

// ---------------------------------------------------------------------------
// PelluThreatWorker: the worker thread

bool PelluThreatWorker::Terminated() const { return stopping_.load() || isInterruptionRequested(); }

void PelluThreatWorker::Check(int32_t generation) {
  if (Terminated()) throw HelperCancelled{};
  std::lock_guard guard(lock_);
  if (Generation != generation) throw HelperCancelled{};
}

void PelluThreatWorker::run() {
  QString error;
  try {
    while (!Terminated()) {
      {
        std::unique_lock lock(lock_);
        wake_.wait_for(lock, std::chrono::milliseconds(IDLE_WAKE_MS), [this] { return wakeSet_ || stopping_.load(); });
        wakeSet_ = false;
      }
      if (Terminated()) break;
      if (Process && !Process->IsRunning()) Fail(rshelperexited);

      PelluThreatRequest request;
      bool has = false;
      int32_t generation = 0;
      {
        std::lock_guard guard(lock_);
        has = HasRequest;
        request = PendingRequest;
        generation = Generation;
        HasRequest = false;
      }
      if (!has) continue;

      try {
        if (!Process) StartHelperProcess();
        Check(generation);
        Deadline = Now() + static_cast<uint64_t>(RequestTimeoutMs);
        ResyncHelper();
        if (request.IsRecommendation) {
          RunRecommendation(request, generation);
          const PelluRecommendation result = Recommendation;
          if (!Terminated()) toMainThread_.Run([this, result] {
            if (OnRecommendation) OnRecommendation(result);
          });
        } else {
          ThreatResult = RunThreatTest(request, generation);
          ThreatRequestId = request.Id;
          const int32_t id = ThreatRequestId;
          const QString threatened = ThreatResult;
          if (!Terminated()) toMainThread_.Run([this, id, threatened] {
            if (OnThreats) OnThreats(id, threatened);
          });
        }
      } catch (const HelperCancelled&) {
        if (!Terminated()) QuietlyStopHelper();
      }
    }
  } catch (const HelperFailure& e) {
    error = e.Message;
  } catch (const EngineLinkError& e) {
    error = e.Message;
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  if (!error.isEmpty()) {
    ErrorText = error;
    if (!Terminated()) toMainThread_.Run([this, error] {
      if (OnError) OnError(error);
    });
  }
  StopEngineProcess(Process);
}

void PelluThreatWorker::StartHelperProcess() {
  Deadline = Now() + static_cast<uint64_t>(StartupTimeoutMs);
  if (!StartEngineProcess(Process, ExePath)) Fail(rshelperstartfailed);
  // Raising the niceness of one's own child needs no privilege; lowering it
  // does. A client that already runs niced passes its niceness on, and a
  // helper at least that nice is low enough.
  const id_t pid = static_cast<id_t>(Process->Pid());
  errno = 0;
  const int niceness = getpriority(PRIO_PROCESS, pid);
  if (niceness == -1 && errno != 0) Fail(rshelperpriorityfailed);
  if (niceness < HELPER_PRIORITY_NICENESS && setpriority(PRIO_PROCESS, pid, HELPER_PRIORITY_NICENESS) != 0)
    Fail(rshelperpriorityfailed);
  SendHelperCommand(QStringLiteral("xboard"));
  SendHelperCommand(QStringLiteral("protover 2"));
  // No feature is answered: the helper needs none of them.
  for (;;) {
    const QString line = ReadHelperLine();
    if (IsFeaturesDoneLine(line)) break;
  }
  for (const char* command : STARTUP_COMMANDS) SendHelperCommand(QString::fromLatin1(command));
  SyncWithPing();
}

// A cancelled request may have left an analysis running and its answers
// unread. Ending any analysis and reading up to a fresh pong puts the helper
// back in step; whatever the old request left is dropped unread.
void PelluThreatWorker::ResyncHelper() {
  SendHelperCommand(QStringLiteral("exit"));
  SendHelperCommand(QStringLiteral("force"));
  SyncWithPing(false);
}

// On a cancellation: stop an analysis at once rather than let it run until
// the next request. Failures show at that request.
void PelluThreatWorker::QuietlyStopHelper() {
  if (!IsProcessRunning(Process.get())) return;
  SendEngineLine(Process.get(), QStringLiteral("exit"));
  SendEngineLine(Process.get(), QStringLiteral("force"));
}

void PelluThreatWorker::SyncHelperPosition(const PelluThreatRequest& request, int32_t generation) {
  if (!IsHelperRule(request.Rule)) Fail(rshelperinvalidrule);
  QString setboard;
  bool needsIntermediate = false;
  if (!ValidateEngineCommand("setboard " + request.StartFen, setboard, needsIntermediate)) Fail(rshelperinvalidfen);
  const QStringList moves = HistoryMoves(request.History);
  for (const QString& move : moves)
    if (!IsValidMoveText(move, true)) Fail(rshelperinvalidhistory);

  const QString key = request.Rule + u'\t' + request.StartFen + u'\t' + request.History + u'\t' + request.BoardFen;
  const QString wanted = NormalizeFenForCompare(request.BoardFen);
  if (key == SyncedKey) {
    const QString shown = CheckHelperPosition();
    if (!shown.isEmpty() && shown == wanted) return;
    // Not where it was left: the game is replayed rather than given up.
  }
  // Forgotten first, so that a replay cut short is never taken for the
  // position it was meant to reach.
  SyncedKey.clear();
  for (const char* command : {"exit", "force", "new"}) SendHelperCommand(QString::fromLatin1(command));
  SendHelperCommand("variant " + request.Rule);
  SendHelperCommand(QStringLiteral("force"));
  if (needsIntermediate) SendHelperCommand(QString::fromLatin1(INTERMEDIATE_SETBOARD));
  SendHelperCommand(setboard);
  for (const QString& move : moves) {
    Check(generation);
    SendHelperCommand("usermove " + move);
  }
  const QString shown = CheckHelperPosition();
  if (shown.isEmpty() || shown != wanted) Fail(rshelperpositionmismatch);
  SyncedKey = key;
}

QString PelluThreatWorker::CheckHelperPosition() {
  SendHelperCommand(QStringLiteral("d"));
  ++PingCounter;
  const QString pong = QStringLiteral("pong %1").arg(PingCounter);
  SendHelperCommand(QStringLiteral("ping %1").arg(PingCounter));
  QString fen;
  for (;;) {
    const QString line = ReadHelperLine();
    if (line == pong) break;
    if (line.startsWith(QLatin1String("Fen: "))) fen = line.mid(5);
  }
  return NormalizeFenForCompare(fen);
}

void PelluThreatWorker::RunRecommendation(const PelluThreatRequest& request, int32_t generation) {
  Recommendation = PelluRecommendation{};
  Recommendation.Id = request.Id;
  SyncHelperPosition(request, generation);
  Check(generation);
  SendHelperCommand(QStringLiteral("analyze"));
  const uint64_t start = Now();
  bool finished = false;
  while (Now() - start < static_cast<uint64_t>(HELPER_ANALYSIS_MS)) {
    Check(generation);
    QString line;
    if (!TryReadHelperLine(line)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
      continue;
    }
    if (IsResultLine(line)) {
      finished = true;
      break;
    }
    // A thinking line: depth, score, time, nodes, selective depth, speed,
    // tablebase hits, then the principal variation.
    const QStringList fields = SplitFields(line);
    if (fields.size() < 8) continue;
    bool depthOk = false, scoreOk = false;
    const int32_t depth = fields[0].toInt(&depthOk);
    const int32_t score = fields[1].toInt(&scoreOk);
    if (!depthOk || depth < 1 || !scoreOk || !IsValidMoveText(fields[7], true)) continue;
    // The deepest line wins, and the last of equal depth.
    if (depth >= Recommendation.Depth) {
      Recommendation.Found = true;
      Recommendation.Move = fields[7];
      Recommendation.Score = score;
      Recommendation.Depth = depth;
    }
  }
  StopHelperAnalysis(finished);
  if (finished) Recommendation.Found = false;
  Check(generation);
}

void PelluThreatWorker::StopHelperAnalysis(bool& finished) {
  SendHelperCommand(QStringLiteral("exit"));
  SendHelperCommand(QStringLiteral("force"));
  if (SyncWithPing()) finished = true;
}

// The engine announces a finished position when it is asked to analyse it.
bool PelluThreatWorker::ProbeTerminal() {
  SendHelperCommand(QStringLiteral("analyze"));
  SendHelperCommand(QStringLiteral("exit"));
  SendHelperCommand(QStringLiteral("force"));
  return SyncWithPing();
}

QString PelluThreatWorker::RunThreatTest(const PelluThreatRequest& request, int32_t generation) {
  SyncHelperPosition(request, generation);
  Check(generation);
  if (ProbeTerminal()) return {};
  if (!IsValidSquareText(request.Source)) Fail(rshelperinvalidsource);
  const QStringList targets = request.Targets.split(u',', Qt::SkipEmptyParts);
  if (targets.size() > TARGET_LIMIT) Fail(rshelpertargetlimit);
  QStringList threatened;
  for (const QString& target : targets) {
    Check(generation);
    const QString move = request.Source + target;
    if (!IsValidMoveText(move, false)) Fail(rshelperinvalidmove);
    SendHelperCommand("usermove " + move);
    // A move that ends the game leaves the opponent no reply to fear.
    if (!ProbeTerminal()) {
      SendHelperCommand(QStringLiteral("perft 1"));
      // One line per reply, "b7b3: 1"; a reply landing on the target takes
      // the piece there.
      for (;;) {
        const QString line = ReadHelperLine();
        if (line.startsWith(QLatin1String("Nodes searched:"))) break;
        if (line.size() >= 7 && line.mid(4, 2) == QLatin1String(": ") && IsValidMoveText(line.left(4), false) &&
            line.mid(2, 2) == target && !threatened.contains(target))
          threatened.append(target);
      }
    }
    SendHelperCommand(QStringLiteral("undo"));
    SyncWithPing();
  }
  Check(generation);
  return threatened.join(u',');
}

bool PelluThreatWorker::SyncWithPing(bool validate) {
  ++PingCounter;
  const QString pong = QStringLiteral("pong %1").arg(PingCounter);
  SendHelperCommand(QStringLiteral("ping %1").arg(PingCounter));
  bool finished = false;
  for (;;) {
    const QString line = ReadHelperLine(validate);
    if (line == pong) return finished;
    if (IsResultLine(line)) finished = true;
  }
}

void PelluThreatWorker::SendHelperCommand(const QString& command) {
  if (Terminated()) throw HelperCancelled{};
  if (Now() >= Deadline) Fail(rshelpertimeout);
  if (SendEngineLine(Process.get(), command)) return;
  if (!IsProcessRunning(Process.get())) Fail(rshelperexited);
  throw HelperFailure{WithSendFailure(Process.get(), Tr(rshelpersendfailed))};
}

bool PelluThreatWorker::TryReadHelperLine(QString& line, bool validate) {
  if (PendingLines.isEmpty()) {
    if (Terminated()) throw HelperCancelled{};
    if (Now() >= Deadline) Fail(rshelpertimeout);
    const QByteArray bytes = ReadAvailableOutput(Process.get());
    if (!bytes.isEmpty()) {
      const QString text = LineBuffer.TakeCompleteLines(decoder_.decode(bytes));
      for (const QString& piece : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = TrimControls(piece);
        if (!trimmed.isEmpty()) PendingLines.append(trimmed);
      }
      if (PendingLines.size() > PENDING_LINE_LIMIT) Fail(rshelperoutputlimit);
    } else if (!IsProcessRunning(Process.get()) && (!Process || Process->BytesAvailable() == 0)) {
      // The last lines can arrive between the read and the exit; only an
      // empty pipe of an ended process is the end.
      Fail(rshelperexited);
    }
    if (PendingLines.isEmpty()) return false;
  }
  line = PendingLines.takeFirst();
  if (validate && (line.startsWith(QLatin1String("Illegal move:")) || line.startsWith(QLatin1String("Error ("))))
    throw HelperFailure{Tr(rshelperpositionvalidation) + line};
  return true;
}

QString PelluThreatWorker::ReadHelperLine(bool validate) {
  QString line;
  while (!TryReadHelperLine(line, validate)) std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
  return line;
}

}  // namespace Tovel
