// The helper engine: its dialogue proved against the scripted fake engine
// (start-up, position sync, the 100 ms recommendation, capture tests, time-
// outs, failures, cancellation and recovery), and recommendations and
// capture warnings from the real helper engine.
#include "helper_engine.h"
#include "helper_test_support.h"
#include "move_cache.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace Tovel {
namespace {

using Test::AFTER_A3A4_FEN;
using Test::BaseScript;
using Test::BoardOf;
using Test::HasEnded;
using Test::LoggedChildren;
using Test::MakeFakeEngine;
using Test::ReadLines;
using Test::TempDir;
using Test::WaitUntil;

constexpr const char* START_SETBOARD =
    "setboard rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w - - 0 1";
// The start after Cho's a3a4, as the client keys it (the fake helper shows it).
constexpr const char* AFTER_A3A4_KEY =
    "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/P8/2P1P1P1P/1C5C1/4K4/RHEA1AEHR b janggicasual";

PelluThreatRequest AfterA3a4(int32_t id, bool recommendation) {
  PelluThreatRequest r;
  r.Id = id;
  r.IsRecommendation = recommendation;
  r.Rule = "janggicasual";
  r.StartFen = STANDARD_START_FEN;
  r.History = "a3a4\r\n";
  r.BoardFen = AFTER_A3A4_KEY;
  return r;
}

// A worker on a fake (or real) helper, with what it hands back.
class WorkerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (worker) worker->Shutdown();
  }
  QString MakeHelper(const QString& script) { return MakeFakeEngine(dir.Path(), script, HELPER_EXECUTABLE); }
  void Start(const QString& exe, int requestMs = 2000, int startupMs = 2000) {
    worker = std::make_unique<PelluThreatWorker>(exe, requestMs, startupMs);
    worker->OnRecommendation = [this](const PelluRecommendation& r) { recommendations.push_back(r); };
    worker->OnThreats = [this](int32_t id, const QString& text) { threats.emplace_back(id, text); };
    worker->OnError = [this](const QString& message) { errors << message; };
    worker->start();
  }
  void StartFake(const QString& script, int requestMs = 2000, int startupMs = 2000) {
    Start(MakeHelper(script), requestMs, startupMs);
  }
  QStringList Log() const { return ReadLines(dir.File(QString(HELPER_EXECUTABLE) + ".log")); }
  bool LogHas(const QString& line, int ms = 3000) {
    return WaitUntil([&] { return Log().contains(line); }, ms);
  }
  bool WaitResults(size_t count, int ms = 5000) {
    return WaitUntil([&] { return recommendations.size() + threats.size() >= count || !errors.isEmpty(); }, ms);
  }
  bool WaitError(int ms = 5000) {
    return WaitUntil([&] { return !errors.isEmpty(); }, ms);
  }

  TempDir dir;
  std::unique_ptr<PelluThreatWorker> worker;
  std::vector<PelluRecommendation> recommendations;
  std::vector<std::pair<int32_t, QString>> threats;
  QStringList errors;
};

// ---------------------------------------------------------------------------
// Text checks

TEST(HelperTextChecks, SquaresMovesAndFenComparison) {
  for (const char* ok : {"a0", "i9", "e4"}) EXPECT_TRUE(IsValidSquareText(ok)) << ok;
  for (const char* bad : {"", "a", "j0", "a10", "A0", "e 4", "@@"}) EXPECT_FALSE(IsValidSquareText(bad)) << bad;

  EXPECT_TRUE(IsValidMoveText("@@@@", true));
  EXPECT_FALSE(IsValidMoveText("@@@@", false));
  EXPECT_TRUE(IsValidMoveText("b0c2", false));
  for (const char* bad : {"b0b0", "b0c", "b0c2x", "b0z2", "", "@@c2"}) EXPECT_FALSE(IsValidMoveText(bad, true)) << bad;

  // The client's horse and elephant letters are the engine's knight and
  // bishop; counters and separators do not count.
  EXPECT_EQ(NormalizeFenForCompare("rhea1aehr/9 w janggicasual"), "rnba1abnr/9 w");
  EXPECT_EQ(NormalizeFenForCompare("  RHEA1AEHR\t b - - 3 9"), "RNBA1ABNR b");
  EXPECT_EQ(NormalizeFenForCompare("rnba1abnr/9"), "");
  EXPECT_EQ(NormalizeFenForCompare(""), "");
}

// ---------------------------------------------------------------------------
// The dialogue

TEST_F(WorkerTest, FirstRecommendationWritesTheStartUpSyncAndAnalysisInOrder) {
  StartFake(BaseScript());
  QElapsedTimer clock;
  clock.start();
  worker->SubmitHelperRequest(AfterA3a4(7, true));
  ASSERT_TRUE(WaitResults(1));
  const qint64 elapsed = clock.elapsed();
  ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  ASSERT_EQ(recommendations.size(), 1u);
  const PelluRecommendation& r = recommendations[0];
  EXPECT_EQ(r.Id, 7);
  EXPECT_TRUE(r.Found);
  EXPECT_EQ(r.Move, "i9i8");
  EXPECT_EQ(r.Score, 30);
  EXPECT_EQ(r.Depth, 3);
  // The analysis runs its full 100 ms even though every line came at once.
  EXPECT_GE(elapsed, HELPER_ANALYSIS_MS);

  const QStringList expected = {
      "xboard", "protover 2", "memory 16", "cores 1", "new", "variant janggicasual", "easy", "force", "ping 1",
      // every request first brings the helper in step
      "exit", "force", "ping 2",
      // the replay of the game
      "exit", "force", "new", "variant janggicasual", "force", START_SETBOARD, "usermove a3a4", "d", "ping 3",
      "analyze", "exit", "force", "ping 4"};
  EXPECT_EQ(Log(), expected);

  // The same position again costs only the "d" check: no "new", no replay.
  worker->SubmitHelperRequest(AfterA3a4(8, true));
  ASSERT_TRUE(WaitResults(2));
  ASSERT_EQ(recommendations.size(), 2u);
  EXPECT_EQ(recommendations[1].Id, 8);
  EXPECT_EQ(Log().mid(expected.size()),
            QStringList({"exit", "force", "ping 5", "d", "ping 6", "analyze", "exit", "force", "ping 7"}));
}

// The niceness of the process whose command line names this script, or -100.
int NicenessOfFakeRunning(const QString& scriptPath) {
  for (const QFileInfo& entry : QDir("/proc").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile cmdline(entry.filePath() + "/cmdline");
    if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains(scriptPath.toUtf8())) continue;
    QFile stat(entry.filePath() + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // Fields after the command name in parentheses: state is field 3, nice field 19.
    const QString text = QString::fromLatin1(stat.readAll());
    const QStringList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(16).toInt();
  }
  return -100;
}

TEST_F(WorkerTest, HelperRunsBelowNormalPriority) {
  StartFake(BaseScript());
  worker->SubmitHelperRequest(AfterA3a4(1, true));
  ASSERT_TRUE(WaitResults(1));
  // At least this nice: a client that runs niced already passes more on.
  EXPECT_EQ(NicenessOfFakeRunning(dir.File(QString(HELPER_EXECUTABLE) + ".script")),
            std::max(HELPER_PRIORITY_NICENESS, getpriority(PRIO_PROCESS, 0)));
}

TEST_F(WorkerTest, GameThatHanBeginsGetsTheIntermediatePositionFirst) {
  StartFake(BaseScript().replace(AFTER_A3A4_FEN,
                                 "Fen: rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR b - - 0 1"));
  PelluThreatRequest r = AfterA3a4(1, true);
  r.StartFen = "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b 0 1";
  r.History.clear();
  r.BoardFen = "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b janggicasual";
  worker->SubmitHelperRequest(r);
  ASSERT_TRUE(WaitResults(1));
  ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  const QStringList log = Log();
  const qsizetype at = log.indexOf(INTERMEDIATE_SETBOARD);
  ASSERT_GE(at, 0);
  EXPECT_EQ(log.value(at + 1), "setboard rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b - - 0 1");
  EXPECT_EQ(log.value(at + 2), "d");
}

TEST_F(WorkerTest, FinishedPositionGivesNoRecommendationAndNoCaptureTest) {
  // Every "analyze" ends at once with a result.
  StartFake(BaseScript() + "analyze -> 1/2-1/2 {Draw by repetition}\n");
  worker->SubmitHelperRequest(AfterA3a4(1, true));
  ASSERT_TRUE(WaitResults(1));
  ASSERT_EQ(recommendations.size(), 1u);
  EXPECT_FALSE(recommendations[0].Found);

  PelluThreatRequest t = AfterA3a4(2, false);
  t.Source = "e6";
  t.Targets = "e5,d6";
  worker->SubmitHelperRequest(t);
  ASSERT_TRUE(WaitResults(2));
  ASSERT_EQ(threats.size(), 1u);
  EXPECT_EQ(threats[0], std::make_pair(2, QString()));
  for (const QString& line : Log()) EXPECT_FALSE(line.startsWith("usermove e6") || line == "perft 1") << line.toStdString();
}

TEST_F(WorkerTest, CaptureTestMarksTargetsAnOpponentReplyLandsOn) {
  // One reply list for every position: replies land on e5 and f6; "e7d6:1",
  // "d6d6: 1" and "@@e5: 1" are no move lines. The move to d4 ends the game.
  StartFake(BaseScript() +
            "perft 1 -> a9a8: 1\\ne7e5: 1\\ne7d6:1\\nd6d6: 1\\n@@e5: 1\\nf7f6: 1\\n@@@@: 1\\n\\nNodes searched: 6\n"
            "usermove e4d4 -> 1-0 {Cho wins}\n");
  PelluThreatRequest t = AfterA3a4(42, false);
  t.Source = "e4";
  t.Targets = "e5,d6,d4,f6";
  worker->SubmitHelperRequest(t);
  ASSERT_TRUE(WaitResults(1));
  ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  ASSERT_EQ(threats.size(), 1u);
  EXPECT_EQ(threats[0], std::make_pair(42, QString("e5,f6")));

  const QStringList log = Log();
  const qsizetype first = log.indexOf("usermove e4e5");
  ASSERT_GE(first, 0);
  // The position is probed for a result before any target, then each
  // target is tried, counted and taken back.
  EXPECT_EQ(log.mid(first - 4, 4), QStringList({"analyze", "exit", "force", "ping 4"}));
  EXPECT_EQ(log.mid(first, 8),
            QStringList({"usermove e4e5", "analyze", "exit", "force", "ping 5", "perft 1", "undo", "ping 6"}));
  const qsizetype ending = log.indexOf("usermove e4d4");
  ASSERT_GE(ending, 0);
  EXPECT_EQ(log.mid(ending, 7), QStringList({"usermove e4d4", "analyze", "exit", "force", "ping 9", "undo", "ping 10"}));
}

// ---------------------------------------------------------------------------
// Failures: each stops the helper with its own message

struct FailureCase {
  const char* name;
  QString script;                                   // added to the base script
  std::function<void(PelluThreatRequest&)> change;  // the request's fault
  const char* message;
};

TEST_F(WorkerTest, EveryFailureStopsTheHelperWithItsMessage) {
  const auto threat = [](const QString& source, const QString& targets) {
    return [=](PelluThreatRequest& r) {
      r.IsRecommendation = false;
      r.Source = source;
      r.Targets = targets;
    };
  };
  QStringList many;
  for (int i = 0; i < 91; ++i) many << "e5";
  const std::vector<FailureCase> cases = {
      {"rule", "", [](PelluThreatRequest& r) { r.Rule = "chess"; }, "The helper Pellu Janggi rule is invalid."},
      {"fen", "", [](PelluThreatRequest& r) { r.StartFen = "rhea1aehr w 0 1"; }, "The helper Pellu starting FEN is invalid."},
      {"history", "", [](PelluThreatRequest& r) { r.History = "a3a4\r\nzz\r\n"; }, "The helper Pellu move history is invalid."},
      {"mismatch", "", [](PelluThreatRequest& r) { r.BoardFen = "9/9 w janggicasual"; },
       "The helper Pellu position does not match the board."},
      {"refused move", "usermove a3a4 -> Illegal move: a3a4\n", nullptr,
       "Helper Pellu position validation failed: Illegal move: a3a4"},
      {"engine error", "d -> Error (unknown command): d\n", nullptr,
       "Helper Pellu position validation failed: Error (unknown command): d"},
      {"source", "", threat("z1", "e5"), "The helper Pellu source square is invalid."},
      {"candidate", "", threat("e4", "e4"), "The helper Pellu candidate move is invalid."},
      {"targets", "", threat("e4", many.join(',')), "Helper Pellu returned too many target squares."},
      {"exit", "analyze -> @exit 3\n", nullptr, "The helper Pellu process exited."},
      {"exit after the features", "protover 2 -> @exit\n", nullptr, "The helper Pellu process exited."},
      {"endless line", "analyze -> @flood 70000\n", nullptr, "An engine response line exceeded the length limit."},
      {"hang", "@no-auto-pong\nping ([12]) -> pong $1\n", nullptr, "The helper Pellu response timed out."},
      {"hang at start", "@no-auto-pong\n", nullptr, "The helper Pellu response timed out."},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    errors.clear();
    recommendations.clear();
    threats.clear();
    worker = std::make_unique<PelluThreatWorker>(MakeFakeEngine(caseDir.Path(), BaseScript() + c.script, HELPER_EXECUTABLE),
                                                 300, 300);
    worker->OnRecommendation = [this](const PelluRecommendation& r) { recommendations.push_back(r); };
    worker->OnThreats = [this](int32_t id, const QString& text) { threats.emplace_back(id, text); };
    worker->OnError = [this](const QString& message) { errors << message; };
    worker->start();
    PelluThreatRequest r = AfterA3a4(1, true);
    if (c.change) c.change(r);
    worker->SubmitHelperRequest(r);
    ASSERT_TRUE(WaitError());
    EXPECT_EQ(errors, QStringList(c.message));
    EXPECT_TRUE(recommendations.empty() && threats.empty());
    // The worker has ended and its process is gone.
    EXPECT_TRUE(WaitUntil([&] { return worker->isFinished(); }, 4000));
    EXPECT_EQ(worker->ErrorText, c.message);
    worker.reset();
  }
}

TEST_F(WorkerTest, MissingExecutableFailsTheFirstRequest) {
  Start(dir.File(HELPER_EXECUTABLE));
  worker->SubmitHelperRequest(AfterA3a4(1, true));
  ASSERT_TRUE(WaitError());
  EXPECT_EQ(errors, QStringList("Could not start helper Pellu."));
}

TEST_F(WorkerTest, HelperThatDiesWhileIdleIsReported) {
  // The last pong of the first request is answered, then the helper ends.
  StartFake(BaseScript() + "@no-auto-pong\nping (\\d+) -> pong $1\nping 4 -> @sleep 50\nping 4 -> @exit 0\n");
  worker->SubmitHelperRequest(AfterA3a4(1, true));
  ASSERT_TRUE(WaitError());
  EXPECT_EQ(recommendations.size(), 1u);
  EXPECT_EQ(errors, QStringList("The helper Pellu process exited."));
}

TEST_F(WorkerTest, WhatTheHelperStartsEndsWithTheWorker) {
  StartFake(BaseScript() + "@fork-child stubborn\n");
  worker->SubmitHelperRequest(AfterA3a4(1, true));
  ASSERT_TRUE(WaitResults(1));
  const QList<qint64> children = LoggedChildren(Log());
  ASSERT_EQ(children.size(), 1);
  EXPECT_FALSE(HasEnded(children[0]));
  worker->Shutdown();
  EXPECT_TRUE(WaitUntil([&] { return HasEnded(children[0]); }, 5000));
  if (!HasEnded(children[0])) kill(static_cast<pid_t>(children[0]), SIGKILL);
}

TEST_F(WorkerTest, RequestTimeOutIsFiveSeconds) {
  // Start-up and the first sync are answered, then the helper hangs.
  StartFake(BaseScript() + "@no-auto-pong\nping ([12]) -> pong $1\n", HELPER_REQUEST_TIMEOUT_MS);
  QElapsedTimer clock;
  clock.start();
  worker->SubmitHelperRequest(AfterA3a4(1, true));
  ASSERT_TRUE(WaitError(9000));
  EXPECT_EQ(errors, QStringList("The helper Pellu response timed out."));
  EXPECT_GE(clock.elapsed(), HELPER_REQUEST_TIMEOUT_MS);
  EXPECT_LT(clock.elapsed(), HELPER_REQUEST_TIMEOUT_MS + 3000);
}

// ---------------------------------------------------------------------------
// Cancellation and recovery

TEST_F(WorkerTest, NewerRequestCancelsTheRunningOneAndTheHelperIsBroughtBackInStep) {
  // The first request's closing pong comes late, so the second request is
  // submitted while the first is still running.
  StartFake(BaseScript() + "ping 4 -> @sleep 400\n");
  worker->SubmitHelperRequest(AfterA3a4(1, true));
  ASSERT_TRUE(LogHas("ping 4"));
  worker->SubmitHelperRequest(AfterA3a4(2, true));
  ASSERT_TRUE(WaitResults(1));
  ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  ASSERT_EQ(recommendations.size(), 1u);
  EXPECT_EQ(recommendations[0].Id, 2);
  const QStringList log = Log();
  const qsizetype at = log.indexOf("ping 4");
  // The abandoned request's analysis is stopped, then the next request
  // syncs by a ping before it looks at the position.
  EXPECT_EQ(log.mid(at + 1), QStringList({"exit", "force", "exit", "force", "ping 5", "d", "ping 6", "analyze", "exit",
                                          "force", "ping 7"}));
  // Nothing of the first arrives later.
  QCoreApplication::processEvents();
  EXPECT_EQ(recommendations.size(), 1u);
}

TEST_F(WorkerTest, ReplayCutShortIsNeverTakenForTheOldPosition) {
  // Request 2 (another game) is cancelled after its replay has begun: the
  // helper then holds neither game. The first game must be replayed in full
  // when it is asked for again, not only checked.
  StartFake(BaseScript() + "ping 5 -> @sleep 500\n");
  worker->SubmitHelperRequest(AfterA3a4(1, true));
  ASSERT_TRUE(WaitResults(1));
  PelluThreatRequest other = AfterA3a4(2, true);
  other.History = "a3a4\r\na6a5\r\n";
  worker->SubmitHelperRequest(other);
  ASSERT_TRUE(LogHas("ping 5"));
  worker->CancelHelperRequest();
  // Wait for the cut replay (its setboard) before asking again.
  ASSERT_TRUE(WaitUntil([&] { return Log().count(START_SETBOARD) == 2; }, 3000));
  worker->SubmitHelperRequest(AfterA3a4(3, true));
  ASSERT_TRUE(WaitResults(2));
  ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  ASSERT_EQ(recommendations.size(), 2u);
  EXPECT_EQ(recommendations[1].Id, 3);
  const QStringList log = Log();
  EXPECT_FALSE(log.contains("usermove a6a5"));
  const qsizetype cut = log.lastIndexOf(START_SETBOARD);
  EXPECT_EQ(log.count(START_SETBOARD), 3);
  EXPECT_EQ(log.value(cut + 1), "usermove a3a4");
}

TEST_F(WorkerTest, HelperOutOfStepWithItsKeyIsReplayedNotStopped) {
  // The second request's "d" shows another position once; the game is then
  // replayed and checked again instead of failing.
  StartFake(BaseScript() + "ping 6 -> Fen: 4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1\n");
  worker->SubmitHelperRequest(AfterA3a4(1, true));
  ASSERT_TRUE(WaitResults(1));
  worker->SubmitHelperRequest(AfterA3a4(2, true));
  ASSERT_TRUE(WaitResults(2));
  ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  EXPECT_EQ(recommendations.back().Id, 2);
  const QStringList log = Log();
  EXPECT_EQ(log.count(START_SETBOARD), 2);
  EXPECT_EQ(log.mid(log.indexOf("ping 6") + 1, 8),
            QStringList({"exit", "force", "new", "variant janggicasual", "force", START_SETBOARD, "usermove a3a4", "d"}));
}

TEST_F(WorkerTest, ShutdownNeverWaitsForTheMainThreadOrAHungHelper) {
  // A result waits for the main thread, which does not run its events here:
  // the join must not wait for it, and the result is dropped.
  StartFake(BaseScript());
  worker->SubmitHelperRequest(AfterA3a4(1, true));
  for (int i = 0; i < 300 && !Log().contains("ping 4"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  worker->Shutdown();
  QCoreApplication::processEvents();
  EXPECT_TRUE(recommendations.empty());
  EXPECT_TRUE(errors.isEmpty());

  // A hung helper in the middle of a request is stopped at once, well
  // before its request would time out.
  TempDir hungDir;
  worker = std::make_unique<PelluThreatWorker>(
      MakeFakeEngine(hungDir.Path(), BaseScript() + "@no-auto-pong\nping ([12]) -> pong $1\n", HELPER_EXECUTABLE));
  worker->start();
  worker->SubmitHelperRequest(AfterA3a4(1, true));
  ASSERT_TRUE(WaitUntil([&] { return ReadLines(hungDir.File(QString(HELPER_EXECUTABLE) + ".log")).contains("ping 3"); },
                        3000));
  QElapsedTimer clock;
  clock.start();
  worker->Shutdown();
  EXPECT_LT(clock.elapsed(), HELPER_REQUEST_TIMEOUT_MS);
}

// ---------------------------------------------------------------------------
// The real helper engine

class RealHelperTest : public WorkerTest {
 protected:
  void SetUp() override {
    exe = Tovel::Test::RealEnginePath(HELPER_EXECUTABLE);
    if (!QFileInfo(exe).isExecutable()) GTEST_SKIP() << "no helper engine at " << exe.toStdString();
    Start(exe);
  }
  static PelluThreatRequest At(const QString& fen, bool recommendation, int32_t id = 1) {
    PelluThreatRequest r;
    r.Id = id;
    r.IsRecommendation = recommendation;
    r.Rule = "janggicasual";
    r.StartFen = fen;
    FenPosition p;
    EXPECT_TRUE(ParseFen(fen, p));
    r.BoardFen = PositionKey(p.Board, p.ChoToMove != 0, r.Rule);
    return r;
  }
  QString Threats(const QString& fen, const QString& source, const QString& targets) {
    PelluThreatRequest r = At(fen, false, static_cast<int32_t>(threats.size()) + 1);
    r.Source = source;
    r.Targets = targets;
    worker->SubmitHelperRequest(r);
    const size_t before = threats.size();
    EXPECT_TRUE(WaitUntil([&] { return threats.size() > before || !errors.isEmpty(); }, 8000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    return threats.size() > before ? threats.back().second : QString("(none)");
  }
  QString exe;
};

TEST_F(RealHelperTest, RecommendsMovesAfterAReplayAndInAGameThatHanBegins) {
  PelluThreatRequest r = At(STANDARD_START_FEN, true);
  r.History = "a3a4\r\n";
  r.BoardFen = PositionKey(BoardAfterMove(BoardOf(STANDARD_START_FEN), "a3a4"), false, r.Rule);
  worker->SubmitHelperRequest(r);
  ASSERT_TRUE(WaitResults(1, 8000));
  ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  ASSERT_EQ(recommendations.size(), 1u);
  EXPECT_TRUE(recommendations[0].Found);
  EXPECT_GE(recommendations[0].Depth, 1);
  EXPECT_TRUE(IsValidMoveText(recommendations[0].Move, true)) << recommendations[0].Move.toStdString();

  // Han to move in the engine's own start array: the intermediate position
  // makes it a new game, and the helper advises Han.
  worker->SubmitHelperRequest(
      At("rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b 0 1", true, 2));
  ASSERT_TRUE(WaitResults(2, 8000));
  ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  ASSERT_EQ(recommendations.size(), 2u);
  EXPECT_TRUE(recommendations[1].Found);
  const QString move = recommendations[1].Move;
  // A Han move starts on Han's half (ranks 5-9) or is a pass.
  EXPECT_TRUE(move == PASS_MOVE || (move.size() == 4 && move[1] >= u'5')) << move.toStdString();

  // A free chariot is taken.
  worker->SubmitHelperRequest(At("3k5/9/9/9/r8/9/9/9/5K3/R8 w 0 1", true, 3));
  ASSERT_TRUE(WaitResults(3, 8000));
  ASSERT_EQ(recommendations.size(), 3u);
  EXPECT_EQ(recommendations[2].Move, "a0a5");
}

TEST_F(RealHelperTest, CaptureWarningsMarkExactlyTheTargetsWhereThePieceCanBeTaken) {
  // 1. A Han chariot on a5, Cho's soldier on e4 with targets e5 (forward),
  //    d4 and f4 (sideways). Only e5 lies on the chariot's open rank 5; d4
  //    and f4 are on rank 4, which the chariot cannot reach in one move.
  EXPECT_EQ(Threats("3k5/9/9/9/r8/4P4/9/9/5K3/9 w 0 1", "e4", "e5,d4,f4"), "e5");

  // 2. A pin: Han's chariot e7 stands between its king e8 and Cho's chariot
  //    e3, so leaving the e-file would expose the king. Cho's soldier c6
  //    goes to c7, b6 or d6. The chariot reaches c7 along rank 7, but that
  //    move is illegal; Han's soldier a6 steps sideways onto b6. Only b6.
  EXPECT_EQ(Threats("9/4k4/4r4/p1P6/9/9/4R4/9/9/3K5 w 0 1", "c6", "c7,b6,d6"), "b6");

  // 3. A cannon: Han's cannon d9 jumps its advisor d8 and then covers the
  //    whole open d-file below. Cho's horse e4 has eight targets; of them
  //    d6 and d2 lie on the d-file. The king and advisor stay in the palace.
  EXPECT_EQ(Threats("3ck4/3a5/9/9/9/4H4/9/9/9/5K3 w 0 1", "e4", "d6,f6,c5,c3,g5,g3,d2,f2"), "d6,d2");
}

}  // namespace
}  // namespace Tovel
