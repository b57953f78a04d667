// The game against a scripted fake engine: every command sequence of the
// dialogue and the game flow, checked against what the engine received.
#include "main_game.h"

#include "game_pgn_file.h"
#include "recording_view.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <functional>
#include <map>

namespace Tovel {
namespace {

using Test::MakeFakeEngine;
using Test::ReadLines;
using Test::TempDir;
using Test::RecordingView;
using Test::WaitUntil;

class MemoryCache : public MoveCache {
 public:
  bool CacheLookup(const QString& key, CachedMove& found) override {
    auto it = Rows.find(key);
    if (it == Rows.end()) return false;
    found = it->second;
    return true;
  }
  void CacheWriteNew(const QString& key, int32_t depth, int32_t score, const QString& move) override {
    Rows[key] = {depth, score, move};
    ++Writes;
  }
  void CacheWriteDeeper(const QString& key, int32_t depth, int32_t score, const QString& move) override {
    Rows[key] = {depth, score, move};
    ++Writes;
  }
  std::map<QString, CachedMove> Rows;
  int Writes = 0;
};

// The start-up exchange every script shares.
const char* kFeatures =
    "protover 2 -> feature setboard=1 usermove=1 myname=\"Fake Engine\" option=\"Hash -spin 16 1 1024\" done=1\n";

class GameWithFakeEngine : public ::testing::Test {
 protected:
  void Start(const QString& script, int variantIndex = 0, bool standardFeatures = true) {
    exe_ = MakeFakeEngine(dir_.Path(), (standardFeatures ? QString(kFeatures) : QString()) + script);
    game_.Choices.VariantIndex = variantIndex;
    game_.Choices.Depth = 8;
    // As the main window does when it is made.
    game_.ResetGameState(true);
    game_.SetPositionFromFen(STANDARD_START_FEN);
    ASSERT_TRUE(game_.StartMainEngine(exe_)) << view_.Status[1].toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Received().contains("ping 1"); }, 20000)) << view_.Log.join("|").toStdString();
  }
  QStringList Received() const { return ReadLines(dir_.File("corvantis.log")); }
  // Lines received after the first one equal to `from`.
  QStringList ReceivedAfter(const QString& from) const {
    QStringList all = Received();
    const int i = all.lastIndexOf(from);
    return i < 0 ? QStringList() : all.mid(i + 1);
  }
  bool WaitReceived(const QString& line, int ms = 5000) {
    return WaitUntil([&] { return Received().contains(line); }, ms);
  }
  // Lifts the piece on `from` and drops it on `to` (square texts).
  void PlayHumanMove(const QString& from, const QString& to) {
    int32_t fr, fc, tr, tc;
    ASSERT_TRUE(SquareOf(from, fr, fc));
    ASSERT_TRUE(SquareOf(to, tr, tc));
    ASSERT_TRUE(game_.IsHumanTurn());
    game_.LiftPiece(fr, fc);
    ASSERT_TRUE(WaitUntil([&] { return game_.Lift().LiftTargets.contains(to); }, 5000))
        << "no highlight for " << from.toStdString();
    game_.MakeHumanMove(tr, tc);
  }

  TempDir dir_;
  QString exe_;
  RecordingView view_;
  MainGame game_{&view_};
};

TEST_F(GameWithFakeEngine, StartUpAnswersFeaturesChecksReadinessAndSendsTheNewGame) {
  Start("");
  const QStringList expected = {
      "xboard", "protover 2", "accepted setboard", "accepted usermove", "accepted myname", "accepted done",
      "ping 2147483000", "exit", "force", "memory 64", "cores 1", "new", "variant janggicasual", "level 40 10 0",
      "sd 8", "easy", "force", "setboard rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w - - 0 1",
      "ping 1"};
  EXPECT_EQ(Received(), expected);
  EXPECT_EQ(game_.Engine_.Name, "Fake Engine");
  EXPECT_EQ(view_.Caption, "Tovel Janggi for \"Fake Engine\"");
  EXPECT_TRUE(game_.Engine_.Features.contains("option=\"Hash -spin 16 1 1024\""));
  EXPECT_TRUE(game_.Engine_.ForceMode);
  // The readiness and new-game pings are not answered in the log as commands
  // beyond what was sent: the readiness ping is never logged.
  EXPECT_FALSE(view_.Log.contains("> ping 2147483000"));
  EXPECT_TRUE(view_.Log.contains("> ping 1"));
  EXPECT_TRUE(view_.Memo.startsWith("[White \"Player\"] {plays Cho}\r\n[Black \"Fake Engine\"] {plays Han}\r\n"
                                    "[Variant \"janggicasual\"]\r\n[FEN \"rhea1aehr"));
}

TEST_F(GameWithFakeEngine, HanToMoveStartGoesOutAfterTheIntermediatePosition) {
  Start("");
  game_.ResetGameState(true);
  game_.Game_.StartFen = "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b 0 1";
  game_.Game_.FirstPly = 1;
  game_.SendNewGameSequence();
  ASSERT_TRUE(WaitReceived("ping 2"));
  const QStringList tail = ReceivedAfter("force");
  ASSERT_GE(tail.size(), 3);
  EXPECT_EQ(tail[0], INTERMEDIATE_SETBOARD);
  EXPECT_EQ(tail[1], "setboard rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b - - 0 1");
  EXPECT_EQ(game_.Game_.PlyCount, 1);
  EXPECT_EQ(game_.Game_.Moves[1], "@@@@");
  EXPECT_TRUE(view_.Memo.endsWith("\r\n1. @@@@"));
}

const char* kLiftScript =
    "lift b0 -> highlight 9/9/9/9/9/9/9/Y1Y6/9/9\n"
    "lift c3 -> highlight 9/9/9/9/9/2Y6/1Y1Y5/9/9/9\n";
const QString kMoveScript = QString(kLiftScript) +
    "usermove b0c2 -> 7 -12 30 12345 9 400000 0\\th9g7 c3c4\\nmove h9g7\n";

TEST_F(GameWithFakeEngine, HumanMoveGoesOutWithClocksAndTheEngineReplyIsRecorded) {
  Start(kMoveScript);
  game_.BeginGame();
  PlayHumanMove("b0", "c2");
  ASSERT_TRUE(WaitUntil([&] { return game_.Game_.PlyCount == 2; }, 5000));
  const QStringList sent = ReceivedAfter("lift b0");
  const QStringList expected = {"put c2", "time 60000", "otim 60000", "usermove b0c2", "go"};
  ASSERT_GE(sent.size(), expected.size());
  EXPECT_EQ(sent.mid(0, expected.size()), expected);
  EXPECT_EQ(game_.Game_.Moves[1], "b0c2");
  EXPECT_EQ(game_.Game_.Moves[2], "h9g7");
  EXPECT_FALSE(game_.Engine_.Thinking);
  EXPECT_FALSE(game_.Engine_.ForceMode);
  // The human move is evaluated by the engine's reply search, negated.
  EXPECT_EQ(game_.Game_.Evals[0], (MoveEval{true, 12, 7, EVAL_ORIGIN_ENGINE_REPLY}));
  // The engine's own move keeps the score of the search that chose it.
  EXPECT_EQ(game_.Game_.Evals[1], (MoveEval{true, -12, 7, EVAL_ORIGIN_ENGINE_REPLY}));
  EXPECT_TRUE(view_.Memo.contains("1. b0c2 {+0.12/7} h9g7 {-0.12/7}"));
  EXPECT_EQ(game_.Game_.Boards[2][2][7], HAN_HORSE);  // g7
  EXPECT_TRUE(view_.Log.contains("applying move h9g7"));
}

TEST_F(GameWithFakeEngine, CachedReplyIsPlayedInForceModeAndCostsTheEngineHalfASecond) {
  Start(kMoveScript);
  MemoryCache cache;
  game_.Cache = &cache;
  Board after = BoardAfterMove(game_.Game_.Boards[0], "b0c2");
  cache.Rows[PositionKey(after, false, "janggicasual")] = {8, 25, "h9g7"};
  game_.BeginGame();
  PlayHumanMove("b0", "c2");
  ASSERT_TRUE(WaitUntil([&] { return game_.Game_.PlyCount == 2; }, 5000));
  ASSERT_TRUE(WaitReceived("usermove h9g7"));
  const QStringList sent = ReceivedAfter("lift b0");
  const QStringList expected = {"put c2",    "force",      "time 60000", "otim 60000",
                                "usermove b0c2", "time 59950", "otim 60000", "usermove h9g7"};
  EXPECT_EQ(sent.mid(0, expected.size()), expected);
  EXPECT_FALSE(sent.contains("go"));
  EXPECT_EQ(game_.Game_.HanClock, 59950);
  EXPECT_TRUE(view_.Log.contains("cached best move h9g7"));
  EXPECT_EQ(game_.Game_.Evals[0], (MoveEval{true, -25, 8, EVAL_ORIGIN_CACHE}));
  EXPECT_EQ(game_.Game_.Evals[1], (MoveEval{true, 25, 8, EVAL_ORIGIN_CACHE}));
  // The next human move is followed by "go" again.
  EXPECT_TRUE(game_.Engine_.ForceMode);
}

TEST_F(GameWithFakeEngine, ShallowCacheRowsAreNotUsedAndEngineRepliesAreLearnt) {
  Start(kMoveScript);
  MemoryCache cache;
  game_.Cache = &cache;
  Board after = BoardAfterMove(game_.Game_.Boards[0], "b0c2");
  const QString key = PositionKey(after, false, "janggicasual");
  cache.Rows[key] = {7, 25, "a6a5"};  // one below the depth setting of 8
  game_.BeginGame();
  PlayHumanMove("b0", "c2");
  ASSERT_TRUE(WaitUntil([&] { return game_.Game_.PlyCount == 2; }, 5000));
  EXPECT_TRUE(ReceivedAfter("lift b0").contains("go"));
  EXPECT_EQ(game_.Game_.Moves[2], "h9g7");
  // Not deeper than the stored 7: the row stays.
  EXPECT_EQ(cache.Rows[key].Move, "a6a5");
  // A key of another rule set is another position.
  EXPECT_NE(key, PositionKey(after, false, "janggi"));
}

// Switch Players hands the human's side to the engine: the record names the
// sides as they now play, and the engine's move, made on Move Now, keeps the
// score of its last thinking line.
TEST_F(GameWithFakeEngine, SwitchPlayersRenamesTheSidesAndMoveNowKeepsTheScore) {
  Start("go -> 4 33 10 100 4 1000 0\\tb0c2\n\\? -> move b0c2\n");
  game_.BeginGame();
  game_.SwitchPlayers();
  ASSERT_TRUE(WaitUntil([&] { return game_.Engine_.LastThink.Depth == 4; }, 5000));
  game_.MoveNow();
  ASSERT_TRUE(WaitUntil([&] { return game_.Game_.PlyCount == 1; }, 5000));
  const Game& g = game_.Game_;
  EXPECT_EQ(g.Evals[0], (MoveEval{true, 33, 4, EVAL_ORIGIN_ENGINE_REPLY}));
  const QString header = "[White \"Fake Engine\"] {plays Cho}\r\n[Black \"Player\"] {plays Han}\r\n";
  EXPECT_TRUE(g.HeaderText.startsWith(header)) << g.HeaderText.toStdString();
  EXPECT_TRUE(g.HeaderText.contains("[TovelEvaluationBasis \"after-move\"]"));
  // Every ply's record, the one shown and the saved file name them so.
  EXPECT_TRUE(game_.MemoTextAt(0).startsWith(header));
  EXPECT_TRUE(view_.Memo.startsWith(header)) << view_.Memo.toStdString();
  EXPECT_TRUE(view_.Memo.endsWith("1. b0c2 {+0.33/4}")) << view_.Memo.toStdString();
  const QString file = dir_.File("switched.pgn");
  ASSERT_EQ(WritePgnFile(game_, file), "");
  const QStringList saved = ReadLines(file);
  EXPECT_TRUE(saved.contains("[White \"Fake Engine\"] {plays Cho}"));
  EXPECT_TRUE(saved.contains("[Black \"Player\"] {plays Han}"));
  EXPECT_FALSE(saved.contains("[White \"Player\"] {plays Cho}"));
}

// A new name reaches the game that is prepared (its memo, then its record
// when it begins) and every later game.
TEST_F(GameWithFakeEngine, ANewPlayerNameReachesThePreparedAndTheNextGame) {
  Start("");
  game_.Choices.PlayerName = "Kim \"Jisoo\"";
  game_.RefreshRecordHeader();
  const QString header = "[White \"Kim \\\"Jisoo\\\"\"] {plays Cho}\r\n[Black \"Fake Engine\"] {plays Han}\r\n";
  EXPECT_TRUE(view_.Memo.startsWith(header)) << view_.Memo.toStdString();
  game_.BeginGame();
  EXPECT_TRUE(game_.Game_.HeaderText.startsWith(header)) << game_.Game_.HeaderText.toStdString();
  game_.ResetGameState(false);
  game_.SendNewGameSequence();
  EXPECT_TRUE(view_.Memo.startsWith(header));
  // A prepared game that Han begins keeps Cho's opening pass.
  game_.ResetGameState(true);
  game_.Game_.StartFen = "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b 0 1";
  game_.Game_.FirstPly = 1;
  game_.SendNewGameSequence();
  game_.Choices.PlayerName = "Lee";
  game_.RefreshRecordHeader();
  EXPECT_TRUE(view_.Memo.startsWith("[White \"Lee\"] {plays Cho}\r\n")) << view_.Memo.toStdString();
  EXPECT_TRUE(view_.Memo.endsWith("\r\n\r\n1. @@@@"));
  EXPECT_EQ(game_.Game_.MemoText[1], view_.Memo);
  EXPECT_TRUE(game_.Game_.MemoText[0].startsWith("[White \"Lee\"]"));
}

TEST_F(GameWithFakeEngine, HumanPassIsConfirmedByARequestPingThenTheEngineMoves) {
  Start("go -> 5 30 10 100 5 1000 0\\th9g7\\nmove h9g7\n");
  game_.BeginGame();
  game_.PassMove();
  ASSERT_TRUE(WaitUntil([&] { return game_.Game_.PlyCount == 2; }, 5000));
  const QStringList sent = ReceivedAfter("ping 1");
  const QStringList expected = {"force", "time 60000", "otim 60000", "usermove @@@@", "ping 1000001", "go"};
  EXPECT_EQ(sent.mid(0, expected.size()), expected);
  EXPECT_EQ(game_.Game_.Moves[1], "@@@@");
  EXPECT_EQ(game_.Game_.Moves[2], "h9g7");
  EXPECT_EQ(game_.Engine_.PendingRequestId, 0);
}

TEST_F(GameWithFakeEngine, EnginePassAfterHumanPassIsADraw) {
  Start("go -> 5 40 10 100 5 1000 0\\t@@@@\\nmove @@@@\n");
  game_.BeginGame();
  game_.PassMove();
  ASSERT_TRUE(WaitUntil([&] { return game_.Game_.State == GAME_FINISHED; }, 5000));
  EXPECT_EQ(view_.Outcomes, std::vector<int>{OUTCOME_DRAW});
  EXPECT_TRUE(view_.Log.contains("Result is 1/2-1/2 for Draw by successive pass moves"));
  EXPECT_TRUE(view_.Memo.endsWith("[Result \"1/2-1/2\"] {Draw by successive pass moves}"));
}

// Under a point-counting rule the engine passes second to win on points: the
// game ends on points, not as a draw (Han's 73.5 against Cho's 72 here).
TEST_F(GameWithFakeEngine, SuccessivePassesCountPointsUnderThePointRules) {
  Start("go -> 5 100001 10 100 5 1000 0\\t@@@@\\nmove @@@@\n", 2);
  game_.BeginGame();
  game_.PassMove();
  ASSERT_TRUE(WaitUntil([&] { return game_.Game_.State == GAME_FINISHED; }, 5000));
  EXPECT_EQ(view_.Outcomes, std::vector<int>{OUTCOME_HAN_WON});
  EXPECT_TRUE(view_.Log.contains("Result is 0-1 for Han wins on points after successive pass moves"));
}

TEST_F(GameWithFakeEngine, RefusedPassPlaysTheIllegalCueAndLeavesTheHumanToMove) {
  Start("usermove @@@@ -> Illegal move: @@@@\n");
  game_.BeginGame();
  game_.PassMove();
  ASSERT_TRUE(WaitUntil([&] { return game_.Engine_.PendingRequestId == 0; }, 5000));
  EXPECT_EQ(game_.Game_.PlyCount, 0);
  EXPECT_FALSE(game_.Engine_.PassPending);
  EXPECT_TRUE(game_.Engine_.ForceMode);
  EXPECT_NE(std::find(view_.Cues.begin(), view_.Cues.end(), Cue::ILLEGAL), view_.Cues.end());
  EXPECT_TRUE(game_.IsHumanTurn());
}

TEST_F(GameWithFakeEngine, RefusedHumanMoveIsTakenBack) {
  Start(QString(kMoveScript).replace("usermove b0c2 -> ", "usermove b0c2 -> Illegal move: b0c2\n# "));
  game_.BeginGame();
  PlayHumanMove("b0", "c2");
  ASSERT_TRUE(WaitUntil([&] { return game_.Game_.PlyCount == 0; }, 5000));
  EXPECT_FALSE(game_.Engine_.Thinking);
  EXPECT_TRUE(game_.Engine_.ForceMode);
  EXPECT_TRUE(game_.IsHumanTurn());
  EXPECT_TRUE(view_.Status[1].contains("b0c2"));
  EXPECT_EQ(ReceivedAfter("usermove b0c2").value(1), "force");
}

// A record loaded before the refusal arrives: the replay's board is not
// painted over with the game behind it, and that game is left as it was.
TEST_F(GameWithFakeEngine, RefusalArrivingInAReplayLeavesTheBoardAlone) {
  Start(QString(kMoveScript).replace("usermove b0c2 -> ", "usermove b0c2 -> Illegal move: b0c2\n# "));
  game_.BeginGame();
  PlayHumanMove("b0", "c2");
  // As loading a record does.
  game_.Engine_.Thinking = false;
  game_.Game_.State = GAME_REPLAY;
  const Board shown = view_.Shown;
  const QString arrow = view_.Arrow;
  ASSERT_TRUE(WaitUntil([&] { return view_.Log.contains("< Illegal move: b0c2"); }, 5000));
  QCoreApplication::processEvents();
  EXPECT_EQ(game_.Game_.PlyCount, 1);
  EXPECT_EQ(view_.Shown, shown);
  EXPECT_EQ(view_.Arrow, arrow);
  EXPECT_FALSE(ReceivedAfter("usermove b0c2").contains("force"));
}

struct EndCase {
  const char* name;
  int variant;
  const char* reply;  // the engine's answer to "go" after the human's pass
  int state;
  std::vector<int> outcomes;
  const char* status0;
};

class GameEndRules : public GameWithFakeEngine, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GameEndRules, AfterAnEngineMove) {
  const EndCase& c = GetParam();
  Start(QString("go -> ") + c.reply + "\n", c.variant);
  game_.BeginGame();
  game_.PassMove();
  ASSERT_TRUE(WaitUntil([&] { return game_.Game_.PlyCount == 2 || game_.Game_.State == GAME_FINISHED; }, 5000));
  // The human passed first, so only the engine's own rules apply here once
  // the first pass is followed by a real move; tests that need the pass rule
  // make the engine pass.
  EXPECT_EQ(game_.Game_.State, c.state) << c.name;
  EXPECT_EQ(view_.Outcomes, c.outcomes) << c.name;
  if (c.status0) {
    EXPECT_EQ(view_.Status[0], c.status0) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameEndRules,
    ::testing::Values(
        EndCase{"mate in one", 0, "9 100001 10 100 5 1000 0\\th9g7\\nmove h9g7", GAME_FINISHED, {OUTCOME_HAN_WON}, "Game Over"},
        EndCase{"mate in three", 0, "9 100003 10 100 5 1000 0\\th9g7\\nmove h9g7", GAME_PLAYING, {}, "Mate in 3 moves"},
        EndCase{"mated in two", 0, "9 -100002 10 100 5 1000 0\\th9g7\\nmove h9g7", GAME_PLAYING, {}, "Mated in 2 moves"},
        EndCase{"result line", 0, "1-0 {Cho wins}", GAME_FINISHED, {OUTCOME_CHO_WON}, "Game Over"}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// A game of its own against a fake engine with the standard features, up to
// the human's first move b0c2, for the tables that need a fresh game a case.
struct FirstMoveGame {
  explicit FirstMoveGame(const QString& script, int variant = 0) {
    const QString exe = MakeFakeEngine(dir.Path(), QString(kFeatures) + kLiftScript + script);
    game->Choices.VariantIndex = variant;
    game->ResetGameState(true);
    game->SetPositionFromFen(STANDARD_START_FEN);
    started = game->StartMainEngine(exe) &&
              WaitUntil([&] { return game->IsEngineReady() && ReadLines(dir.File("corvantis.log")).contains("ping 1"); },
                        5000);
    if (!started) return;
    game->BeginGame();
    int32_t r, c;
    SquareOf("b0", r, c);
    game->LiftPiece(r, c);
    started = WaitUntil([&] { return game->Lift().LiftTargets.contains("c2"); }, 5000);
    SquareOf("c2", r, c);
    game->MakeHumanMove(r, c);
  }
  TempDir dir;
  RecordingView view;
  std::unique_ptr<MainGame> game = std::make_unique<MainGame>(&view);
  bool started = false;
};

// An engine pass scored 0 after the human's move: a bikjang or repetition
// draw where the rule set has one, play on under "janggicasual".
TEST_F(GameWithFakeEngine, ZeroScoredEnginePassDrawsOnlyWhereTheRuleHasBikjangOrRepetition) {
  for (int variant : {0, 1, 2, 3}) {
    FirstMoveGame one("usermove b0c2 -> 12 0 30 100 5 1000 0\\t@@@@\\nmove @@@@\n", variant);
    ASSERT_TRUE(one.started);
    MainGame* game = one.game.get();
    ASSERT_TRUE(WaitUntil([&] { return game->Game_.PlyCount >= 2; }, 5000));
    EXPECT_EQ(game->Game_.Moves[2], "@@@@");
    const bool drawn = game->Game_.State == GAME_FINISHED;
    EXPECT_EQ(drawn, variant != 0) << VariantNameOf(variant).toStdString();
  }
}

TEST_F(GameWithFakeEngine, EngineDeathDisconnectsForGood) {
  Start("lift b0 -> @exit\n");
  game_.BeginGame();
  int32_t r, c;
  SquareOf("b0", r, c);
  game_.LiftPiece(r, c);
  ASSERT_TRUE(WaitUntil([&] { return !game_.Engine_.Connected; }, 5000));
  EXPECT_EQ(view_.Status[0], "Engine not connected");
  EXPECT_TRUE(view_.Log.contains("! The engine process exited."));
  EXPECT_TRUE(view_.TimersStopped);
  EXPECT_FALSE(game_.IsHumanTurn());
  EXPECT_FALSE(game_.SendEngineCommand("new"));
}

TEST_F(GameWithFakeEngine, InvalidPositionIsRefusedWithoutEndingTheLink) {
  Start("");
  EXPECT_FALSE(game_.SendEngineCommand("setboard 9/9/9 w 0 1"));
  EXPECT_FALSE(game_.SendEngineCommand("setboard rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w 0 0"));
  EXPECT_TRUE(game_.Engine_.Connected);
  EXPECT_TRUE(view_.Log.contains("! The engine command or FEN is invalid."));
  EXPECT_TRUE(game_.SendEngineCommand("ping 77"));
  EXPECT_TRUE(WaitReceived("ping 77"));
  // A typed "cores" is blocked; "Cores" is another word.
  EXPECT_FALSE(game_.SendEngineCommand("cores 4"));
  EXPECT_TRUE(view_.Log.contains("! Direct cores commands are blocked. Change CPU cores in the new game settings."));
  EXPECT_TRUE(game_.SendEngineCommand("Cores 4"));
}

TEST_F(GameWithFakeEngine, MissingEngineSaysWhy) {
  EXPECT_FALSE(game_.StartMainEngine(dir_.File("corvantis")));
  EXPECT_EQ(view_.Status[0], "Engine not connected");
  EXPECT_TRUE(view_.Status[1].contains("not found")) << view_.Status[1].toStdString();
}

// Three feature lines of 6,000 names before the engine reads again: the
// client answers with 18,000 "accepted" lines (about 250 KB, far more than a
// pipe holds) while the engine still waits to be read.
TEST_F(GameWithFakeEngine, HugeFeatureLinesAreAllAnsweredAndTheLinkBecomesReady) {
  Start("protover 2 -> @features 6000\nprotover 2 -> @features 6000\nprotover 2 -> @features 6000\n"
        "protover 2 -> feature done=1\n",
        0, false);
  EXPECT_TRUE(game_.IsEngineReady());
  const QStringList got = Received();
  const qsizetype readiness = got.indexOf("ping 2147483000");
  ASSERT_GT(readiness, 0);
  EXPECT_EQ(got.mid(2, readiness - 2).filter(QRegularExpression("^accepted f\\d+$")).size(), 18000);
  EXPECT_EQ(got.count("accepted f6000"), 3);
  EXPECT_EQ(got[readiness - 1], "accepted done");
}

// About 9,000 clicks on a piece with an engine that has stopped reading:
// every command waits in the queue and none of them holds up the caller;
// once the engine has taken nothing for the stall time the link ends with
// the reason in the status bar.
class GameWithADeafEngine : public GameWithFakeEngine {
 protected:
  // The engine stops reading at the first lift; then about 9,000 more
  // clicks on b0, each a lift ping and a lift (some 170 KB).
  void ClickOnAPieceUntilTheEngineIsFull() {
    Start(kLiftScript + QString("lift b0 -> @deaf\n"));
    game_.BeginGame();
    int32_t r, c;
    SquareOf("b0", r, c);
    for (int i = 0; i < 9000 && game_.Engine_.Connected; ++i) game_.LiftPiece(r, c);
    ASSERT_TRUE(game_.Engine_.Connected);
    EXPECT_GT(game_.Engine_.Process->QueuedInputBytes(), 0);
  }
};

TEST_F(GameWithADeafEngine, TheLinkEndsWithTheReason) {
  ClickOnAPieceUntilTheEngineIsFull();
  game_.Engine_.Listener->InputStallTimeoutMs = 500;
  ASSERT_TRUE(WaitUntil([&] { return !game_.Engine_.Connected; }, 10000));
  EXPECT_EQ(view_.Status[0], "Engine not connected");
  EXPECT_EQ(view_.Status[1], "The engine has not read its input for 0.5 seconds.");
  EXPECT_TRUE(view_.Log.contains("! The engine has not read its input for 0.5 seconds."));
  EXPECT_TRUE(WaitUntil([&] { return !IsProcessRunning(game_.Engine_.Process.get()); }, 5000));
}

// Closing at once: "quit" waits behind the queue, and the engine is killed
// after its grace as one that ignores "quit".
TEST_F(GameWithADeafEngine, StoppingTheEngineDoesNotHang) {
  ClickOnAPieceUntilTheEngineIsFull();
  const pid_t pid = game_.Engine_.Process->Pid();
  QElapsedTimer timer;
  timer.start();
  game_.StopMainEngine();
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(game_.Engine_.Process, nullptr);
  EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH);
}

// Only moves the board allows enter the record; the engine's pass written as
// its general's square twice is recorded as a pass.
TEST_F(GameWithFakeEngine, EngineMovesTheBoardDoesNotAllowEndTheLinkAndStayOutOfTheRecord) {
  const std::pair<const char*, const char*> cases[] = {
      {"h9g7", "h9g7"},
      {"e8e8", "@@@@"},  // Han's general stays: a pass
      {"e1e1", ""},      // Cho's general "to itself" would vanish from the board
      {"e5e5", ""},      // an empty square to itself
      {"c3c4", ""},      // Han moving a Cho soldier
      {"a9a6", ""},      // onto a Han soldier
      {"e5e4", ""},      // from an empty square
  };
  for (const auto& [reply, recorded] : cases) {
    FirstMoveGame one(QString("usermove b0c2 -> move %1\n").arg(reply));
    ASSERT_TRUE(one.started) << reply;
    MainGame& game = *one.game;
    const Board before = game.Game_.Boards[1];
    ASSERT_TRUE(WaitUntil([&] { return game.Game_.PlyCount == 2 || !game.Engine_.Connected; }, 5000)) << reply;
    const QString refusal = QString("The engine played an impossible move: %1").arg(reply);
    if (*recorded) {
      EXPECT_TRUE(game.Engine_.Connected) << reply;
      EXPECT_EQ(game.Game_.Moves[2], recorded);
      if (QString(recorded) == PASS_MOVE) {
        EXPECT_EQ(game.Game_.Boards[2], before);
      }
    } else {
      EXPECT_EQ(game.Game_.PlyCount, 1) << reply;
      EXPECT_EQ(game.Game_.Boards[1], before) << reply;
      EXPECT_EQ(one.view.Status[0], "Engine not connected") << reply;
      EXPECT_EQ(one.view.Status[1], refusal);
      EXPECT_TRUE(one.view.Log.contains("! " + refusal)) << reply;
    }
    // What would be saved reads back.
    PGN replay;
    EXPECT_TRUE(ReadPgnText(PgnFileText(game, "host", QDate(2026, 1, 1)), replay).Ok) << reply;
  }
}

// An engine that thinks and sends nothing for its whole clock and the grace
// beyond: the status bar says so and a reset works (the window opens Reset
// Game for it); a word from the engine takes the warning back.
TEST_F(GameWithFakeEngine, AHungEngineIsReportedAndTheGameCanBeReset) {
  Start(QString(kLiftScript) + "usermove b0c2 -> @sleep 0\nping 9 -> 3 10 5 100 3 1000 0\\th9g7\n");
  game_.SilenceGraceMs = 500;
  game_.BeginGame();
  game_.Game_.HanClock = 150;  // a second and a half on the engine's clock
  PlayHumanMove("b0", "c2");
  ASSERT_TRUE(WaitReceived("usermove b0c2"));
  EXPECT_EQ(ReceivedAfter("usermove b0c2").value(0), "go");
  game_.CheckEngineSilence();
  EXPECT_FALSE(game_.EngineSilent());  // not yet past its clock
  ASSERT_TRUE(WaitUntil([&] {
    game_.CheckEngineSilence();
    return game_.EngineSilent();
  }, 10000));
  EXPECT_EQ(view_.Status[0], "Engine not answering");
  EXPECT_TRUE(view_.Status[1].startsWith("The engine has sent nothing for ")) << view_.Status[1].toStdString();
  // A line from the engine: it lives after all.
  ASSERT_TRUE(game_.SendEngineCommand("ping 9"));
  ASSERT_TRUE(WaitUntil([&] { return !game_.EngineSilent(); }, 5000));
  // Silent again, and the game is reset and started anew.
  ASSERT_TRUE(WaitUntil([&] {
    game_.CheckEngineSilence();
    return game_.EngineSilent();
  }, 10000));
  game_.ResetGameState(false);
  game_.SetPositionFromFen(game_.Game_.StartFen);
  game_.SendNewGameSequence();
  EXPECT_FALSE(game_.EngineSilent());
  EXPECT_FALSE(game_.Engine_.Thinking);
  ASSERT_TRUE(WaitReceived("ping 2"));
  game_.BeginGame();
  EXPECT_TRUE(game_.IsHumanTurn());
}

TEST(GameRecord, RecordTextAndTheFullRecordGuard) {
  RecordingView view;
  auto game = std::make_unique<MainGame>(&view);
  Game& g = game->Game_;
  g.Recording = true;
  g.HeaderText = "[White \"a\"] {plays Cho}\r\n";
  game->RecordMove("b0c2");
  game->RecordMove("h9g7");
  game->StoreMoveEval(1, MoveEval{true, -8, 15, EVAL_ORIGIN_ENGINE_REPLY});
  EXPECT_EQ(game->BuildRecordText(2), "[White \"a\"] {plays Cho}\r\n\r\n1. b0c2 h9g7 {-0.08/15}");
  g.ViewPly = g.PlyCount = MAX_PLIES;
  game->RecordMove("a3a4");  // nothing is written past the record
  EXPECT_EQ(g.PlyCount, MAX_PLIES);
}

// A new header (Switch Players, a new name) builds the text of the ply on
// show only, whatever the game's length; stepping to any other ply then
// shows the text a full rebuild gives.
TEST(GameRecord, ANewHeaderBuildsOnlyTheTextOnShow) {
  RecordingView view;
  auto game = std::make_unique<MainGame>(&view);
  Game& g = game->Game_;
  g.State = GAME_PLAYING;
  g.Recording = true;
  g.HeaderText = "[White \"Player\"] {plays Cho}\r\n";
  const int plies = 200;
  static const char* const moves[4] = {"b0c2", "h9g7", "c2b0", "g7h9"};
  for (int i = 0; i < plies; ++i) {
    game->RecordMove(moves[i % 4]);
    if (i % 3 != 0) game->StoreMoveEval(i, MoveEval{true, i - 100, 9, EVAL_ORIGIN_ENGINE_REPLY});
  }
  struct Change {
    const char* Name;
    int32_t Viewed;
    std::function<void()> Apply;
    QString HeaderLine;
  };
  const Change changes[] = {
      {"a new name", plies, [&] { game->Choices.PlayerName = "Kim"; }, "[White \"Kim\"] {plays Cho}"},
      {"a switch", plies, [&] { g.HumanIsCho = false; }, "[Black \"Kim\"] {plays Han}"},
      {"a name while an earlier ply is viewed", 77, [&] { game->Choices.PlayerName = "Lee"; },
       "[Black \"Lee\"] {plays Han}"},
  };
  for (const Change& c : changes) {
    g.ViewPly = c.Viewed;
    c.Apply();
    const int64_t built = game->RecordTextsBuilt;
    game->RefreshRecordHeader();
    EXPECT_EQ(game->RecordTextsBuilt - built, 1) << c.Name;
    EXPECT_TRUE(g.HeaderText.contains(c.HeaderLine + "\r\n")) << c.Name << ": " << g.HeaderText.toStdString();
    EXPECT_EQ(view.Memo, RemoveBasisTagLines(game->BuildRecordText(c.Viewed))) << c.Name;
  }
  for (int k = 0; k <= plies; ++k) EXPECT_EQ(game->MemoTextAt(k), game->BuildRecordText(k)) << "ply " << k;
  EXPECT_TRUE(game->MemoTextAt(plies).endsWith("\r\n100. c2b0 g7h9 {+0.99/9}"))
      << game->MemoTextAt(plies).right(40).toStdString();
}

TEST(GameRecord, MaterialPoints) {
  FenPosition pos;
  ASSERT_TRUE(ParseFen(STANDARD_START_FEN, pos));
  EXPECT_EQ(MaterialPointsCho(pos.Board), 72.0);
  EXPECT_EQ(MaterialPointsHan(pos.Board), 73.5);
}

}  // namespace
}  // namespace Tovel

namespace Tovel {
namespace {

TEST(GameClock, TicksTheSideToMoveAndAddsFiveMinutesToBothWhenOneRunsOut) {
  Tovel::Test::RecordingView view;
  auto game = std::make_unique<MainGame>(&view);
  Game& g = game->Game_;
  g.State = GAME_PLAYING;
  g.ChoClock = 0;
  g.HanClock = 12000;
  game->ClockTick();  // Cho to move at ply 0
  EXPECT_EQ(g.ChoClock, 29900);
  EXPECT_EQ(g.HanClock, 42000);
  g.PlyCount = 1;
  game->ClockTick();
  EXPECT_EQ(g.HanClock, 41900);
  g.State = GAME_FINISHED;
  game->ClockTick();  // the clocks stand still after the game
  EXPECT_EQ(g.HanClock, 41900);
}

// Reset Game after a game that Han began: Han is to move again, ply 0 is
// Cho's recorded pass, and the human keeps the side they had.
TEST_F(GameWithFakeEngine, ResetAfterAHanFirstStartRestoresTheStart) {
  Start(kLiftScript);
  game_.ResetGameState(true);
  Game& g = game_.Game_;
  g.StartFen = "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b 0 1";
  g.HumanIsCho = false;
  g.FirstPly = g.ViewPly = g.PlyCount = 1;
  game_.SetPositionFromFen(g.StartFen);
  game_.SendNewGameSequence();
  game_.BeginGame();
  EXPECT_TRUE(game_.IsHumanTurn());  // Han moves first and the human is Han
  game_.ResetGameState(false);
  game_.RestoreStartSide();
  game_.SetPositionFromFen(g.StartFen);
  game_.SendNewGameSequence();
  EXPECT_EQ(g.FirstPly, 1);
  EXPECT_EQ(g.PlyCount, 1);
  EXPECT_EQ(g.Moves[1], "@@@@");
  EXPECT_FALSE(g.HumanIsCho);
  EXPECT_TRUE(game_.Engine_.ForceMode);
  EXPECT_EQ(g.Boards[0], g.Boards[1]);
  EXPECT_EQ(g.Boards[1][8][5], CHO_KING);  // e1
  // The engine was given the start again, after the intermediate position.
  ASSERT_TRUE(WaitReceived("ping 3"));
  EXPECT_EQ(ReceivedAfter("ping 2").mid(10, 2),
            QStringList({INTERMEDIATE_SETBOARD,
                         "setboard rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b - - 0 1"}));
}

}  // namespace
}  // namespace Tovel
