// The main window's side of the helper engine: the requests it builds from
// the game, the ten recommendations per position, stale results, lifts and
// capture warnings, and a failing helper, against the scripted fake engine.
#include "helper_side.h"

#include "helper_test_support.h"
#include "move_cache.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Tovel {
namespace {

using Test::AFTER_A3A4_FEN;
using Test::BaseScript;
using Test::BoardOf;
using Test::MakeFakeEngine;
using Test::ReadLines;
using Test::TempDir;
using Test::WaitUntil;

// Stands in for the main window with plain public fields. Lifting, cancelling and moving do
// nothing here, so a test that needs a lift writes the fields of lift itself.
class FakeHost : public BoardHost {
 public:
  const Game& CurrentGame() const override { return game; }
  LiftState& Lift() override { return lift; }
  bool IsHumanTurn() const override { return humanTurn; }
  void LiftPiece(int32_t, int32_t) override {}
  void CancelLift(bool) override {}
  void MakeHumanMove(int32_t, int32_t) override {}

  Game game;
  LiftState lift;
  bool humanTurn = true;
};

// A test first builds side, through MakeSide when it needs the scripted engine or through
// MakeSideFor with a bare path. Result reads side and must not be called before that.
class HelperSideTest : public ::testing::Test {
 protected:
  // The game: Cho (the human) to move at ply 2 after a3a4 a6a5.
  static constexpr const char* PLY2_FEN = "rhea1aehr/4k4/1c5c1/2p1p1p1p/p8/P8/2P1P1P1P/1C5C1/4K4/RHEA1AEHR w 0 2";

  // Boards[1] is left unset because the tests look at plies 0 and 2; a test that views ply 1 has
  // to fill it first.
  void SetUp() override {
    Game& g = host->game;
    g.State = GAME_PLAYING;
    g.Recording = true;
    g.StartFen = STANDARD_START_FEN;
    g.Boards[0] = BoardOf(STANDARD_START_FEN);
    g.Moves[1] = "a3a4";
    g.Moves[2] = "a6a5";
    g.Boards[2] = BoardOf(PLY2_FEN);
    g.PlyCount = g.ViewPly = 2;
  }
  // The script's Fen answer is exchanged for the position at ply 2, so that the engine reports the
  // board the host shows. It is PLY2_FEN in other letters: n for h and b for e.
  void MakeSide(const QString& extraScript = "") {
    const QString exe = MakeFakeEngine(
        dir.Path(),
        BaseScript().replace(AFTER_A3A4_FEN, "Fen: rnba1abnr/4k4/1c5c1/2p1p1p1p/p8/P8/2P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 0 2") +
            extraScript,
        HELPER_EXECUTABLE);
    MakeSideFor(exe);
  }
  // The hooks write into the fixture, where the tests read the outcome. Both timeouts are cut to 2
  // seconds, below the 3 seconds the tests wait, so that a timeout can still show within the wait.
  void MakeSideFor(const QString& exe) {
    HelperSideHooks hooks;
    hooks.StoreMoveEval = [this](int32_t ply, const MoveEval& e) { evals.emplace_back(ply, e); };
    hooks.ForgetPendingEval = [this] { ++forgotten; };
    hooks.ShowRecommendationArrow = [this](const QString& move) { arrow = move; };
    hooks.Repaint = [this] { ++repaints; };
    hooks.SetStatus = [this](int panel, const StatusText& text) { status[panel] = text.Text(); };
    hooks.AppendLog = [this](const QString& line) { log << line; };
    side = std::make_unique<HelperSide>(*host, exe, true, hooks);
    side->RequestTimeoutMs = side->StartupTimeoutMs = 2000;
  }
  // Reads the file afresh on each call, so it can be polled inside WaitUntil while the helper is
  // still writing.
  QStringList HelperLog() const { return ReadLines(dir.File(QString(HELPER_EXECUTABLE) + ".log")); }
  // Carries the generation current at the time of the call, which makes it an answer to the latest
  // request; a test that wants a stale one lowers Id afterwards.
  PelluRecommendation Result(const QString& move, int32_t score = 40, int32_t depth = 4) {
    PelluRecommendation r;
    r.Id = side->HelperGeneration;
    r.Found = true;
    r.Move = move;
    r.Score = score;
    r.Depth = depth;
    return r;
  }

  TempDir dir;
  std::unique_ptr<FakeHost> host = std::make_unique<FakeHost>();
  std::vector<std::pair<int32_t, MoveEval>> evals;
  int forgotten = 0, repaints = 0;
  QString arrow;
  std::map<int, QString> status;
  QStringList log;
  std::unique_ptr<HelperSide> side;  // last: it goes first, before what its hooks fill
};

TEST_F(HelperSideTest, RequestCarriesTheGameWithoutChosRecordedPass) {
  MakeSideFor(dir.File("none"));
  PelluThreatRequest r = side->BuildHelperRequest();
  EXPECT_EQ(r.Rule, "janggicasual");
  EXPECT_EQ(r.StartFen, STANDARD_START_FEN);
  EXPECT_EQ(r.History, "a3a4\r\na6a5\r\n");
  EXPECT_EQ(r.BoardFen, PositionKey(host->game.Boards[2], true, "janggicasual"));

  // Han began: ply 0 is Cho's pass, which the start position already holds.
  Game& g = host->game;
  g.FirstPly = 1;
  g.StartFen = "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b 0 1";
  g.Moves[1] = PASS_MOVE;
  g.Moves[2] = "a6a5";
  r = side->BuildHelperRequest();
  EXPECT_EQ(r.History, "a6a5\r\n");
  // Two plies are counted, the pass included, so the turn is back with Cho, written w, although
  // the start FEN has b.
  EXPECT_TRUE(r.BoardFen.contains(" w "));
}

TEST_F(HelperSideTest, AtMostTenRecommendationsPerPositionOneAtATime) {
  MakeSide();
  side->HelperTimerTick();
  EXPECT_TRUE(side->RecommendationInFlight);
  side->HelperTimerTick();  // one at a time
  EXPECT_EQ(side->RecommendationsLeft, 9);
  // The first tick left nine requests. Rounds 0 to 8 spend them, and rounds 9 to 11 tick with none
  // left, which must send nothing: the log still counts ten.
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(WaitUntil([&] { return !side->RecommendationInFlight; }, 3000)) << "request " << i;
    side->HelperTimerTick();
  }
  EXPECT_EQ(side->RecommendationsLeft, 0);
  EXPECT_FALSE(side->RecommendationInFlight);
  EXPECT_EQ(HelperLog().count("analyze"), 10);

  // Shown on the board and in the status bar; the engine's move that led
  // here gets the helper's evaluation of this position, negated.
  EXPECT_EQ(arrow, "i9i8");
  EXPECT_EQ(status[1], "Recommendation: i9i8 " + FormatScore(30) + " / depth 3");
  ASSERT_FALSE(evals.empty());
  // Index 1 is the move from ply 1 to ply 2, here a6a5. The helper scored ply 2 at 30 for Cho, who
  // is to move there, so Han's move is stored with -30.
  EXPECT_EQ(evals.back().first, 1);
  EXPECT_EQ(evals.back().second, (MoveEval{true, -30, 3, EVAL_ORIGIN_HELPER_POSITION}));

  // A new position allows ten again and forgets the old advice.
  side->ResetHelperState();
  EXPECT_EQ(side->RecommendationsLeft, 10);
  EXPECT_EQ(arrow, "");
  EXPECT_GE(forgotten, 1);
}

TEST_F(HelperSideTest, NoRequestUnlessTheHumanIsToMoveInAGame) {
  MakeSideFor(dir.File("none"));
  // Each row breaks one condition of the starting state and leaves the others met, so a failing
  // row names the condition that is no longer checked.
  const std::vector<std::pair<const char*, std::function<void(FakeHost&, HelperSide&)>>> blocked = {
      {"idle", [](FakeHost& h, HelperSide&) { h.game.State = GAME_IDLE; }},
      {"analysis", [](FakeHost& h, HelperSide&) { h.game.State = GAME_ANALYSIS; }},
      {"not the human's turn", [](FakeHost& h, HelperSide&) { h.humanTurn = false; }},
      {"engine's side to move", [](FakeHost& h, HelperSide&) { h.game.HumanIsCho = false; }},
      {"piece lifted", [](FakeHost& h, HelperSide&) { h.lift.LiftedPiece = CHO_SOLDIER; }},
      {"switched off", [](FakeHost&, HelperSide& s) { s.HelperEnabled = false; }},
      {"stopped", [](FakeHost&, HelperSide& s) { s.HelperStopped = true; }},
      {"ten asked", [](FakeHost&, HelperSide& s) { s.RecommendationsLeft = 0; }},
  };
  for (const auto& [name, block] : blocked) {
    SCOPED_TRACE(name);
    // Every row works on its own host and its own side, so that one row's change cannot reach the
    // next.
    FakeHost fresh;
    fresh.game = host->game;
    HelperSide s(fresh, dir.File("none"), true, {});
    block(fresh, s);
    s.HelperTimerTick();
    // No worker means that the tick returned before it tried to start the helper, not that a start
    // failed.
    EXPECT_EQ(s.Worker(), nullptr);
    EXPECT_FALSE(s.RecommendationInFlight);
  }
}

TEST_F(HelperSideTest, StaleResultsAreDroppedAndALiftFreezesTheAdvice) {
  MakeSideFor(dir.File("none"));
  side->OnHelperRecommendation(Result("b0c2"));
  EXPECT_EQ(side->CurrentRecommendationMove(), "b0c2");
  PelluRecommendation old = Result("h0g2");
  old.Id = side->HelperGeneration - 1;
  side->OnHelperRecommendation(old);
  EXPECT_EQ(side->CurrentRecommendationMove(), "b0c2");

  // Lifted: the arrow stays as it was while later results are ignored.
  side->CancelHelperRequest();
  side->FreezeRecommendation();
  host->lift.LiftedPiece = CHO_HORSE;
  // Result takes the generation that CancelHelperRequest left behind, so this answer is not stale
  // by its number; it is the lifted piece that must keep it out.
  side->OnHelperRecommendation(Result("h0g2"));
  EXPECT_EQ(side->CurrentRecommendationMove(), "b0c2");

  // The move made from the lift hands the frozen advice to the record, for
  // this position only.
  side->ShowRecommendation();
  QString move;
  int32_t score = 0, depth = 0;
  ASSERT_TRUE(side->RecommendationFor(2, move, score, depth));
  EXPECT_EQ(move, "b0c2");
  EXPECT_EQ(score, 40);
  EXPECT_EQ(depth, 4);
  EXPECT_FALSE(side->RecommendationFor(3, move, score, depth));

  // A viewed earlier ply hides the arrow.
  host->humanTurn = false;
  side->UpdateRecommendationArrow();
  EXPECT_EQ(arrow, "");
}

TEST_F(HelperSideTest, LiftingCancelsARunningRecommendationWithoutGivingItBack) {
  MakeSide("ping 4 -> @sleep 300\n");
  side->HelperTimerTick();
  // Waits until the request has reached the engine, so that the cancellation meets a running
  // search and not a start still under way.
  ASSERT_TRUE(WaitUntil([&] { return HelperLog().contains("analyze"); }, 3000));
  side->CancelHelperRequest();
  side->FreezeRecommendation();
  host->lift.LiftedPiece = CHO_HORSE;
  EXPECT_FALSE(side->RecommendationInFlight);
  EXPECT_EQ(side->RecommendationsLeft, 9);
  // The condition stays false on purpose, so this just lets half a second pass, longer than the
  // script's 300 ms pause: a late answer has time to arrive and must be dropped.
  WaitUntil([] { return false; }, 500);
  EXPECT_FALSE(side->LatestRecommendation.Found);
}

TEST_F(HelperSideTest, CaptureWarningsReachTheLiftTheyWereAskedFor) {
  MakeSide("perft 1 -> a9a5: 1\\nNodes searched: 1\n");
  LiftState& lift = host->lift;
  lift.LiftedPiece = CHO_SOLDIER;
  lift.LiftRow = 5;     // a4
  lift.LiftColumn = 1;
  lift.LiftId = lift.ConfirmedLiftId = 5;
  lift.LiftPly = 2;
  // The scripted reply a9a5 does not land on b4, so the answer is an empty list with ThreatsValid
  // set: asked, and nothing threatened.
  lift.LiftTargets = {"b4"};
  side->RequestThreats();
  ASSERT_TRUE(WaitUntil([&] { return lift.ThreatsValid; }, 3000));
  EXPECT_EQ(lift.ThreatTargets, QStringList());
  EXPECT_TRUE(HelperLog().contains("usermove a4b4"));

  lift.LiftTargets = {"a5", "b4"};
  lift.LiftId = lift.ConfirmedLiftId = 6;
  side->RequestThreats();
  // The first answer was valid until now, so this shows that a new request withdraws it until its
  // own answer comes.
  EXPECT_FALSE(lift.ThreatsValid);
  ASSERT_TRUE(WaitUntil([&] { return lift.ThreatsValid; }, 3000));
  // The reply a9a5 lands on a5 only; an answer for an older lift is ignored.
  EXPECT_EQ(lift.ThreatTargets, QStringList("a5"));
  side->OnHelperThreats(5, "b4");
  EXPECT_EQ(lift.ThreatTargets, QStringList("a5"));
  EXPECT_TRUE(side->IsTargetThreatened("a5"));
}

TEST_F(HelperSideTest, FailingHelperStopsAdviceUntilTheSettingIsSwitchedOffAndOn) {
  MakeSideFor(dir.File("missing/corvantis_amd64"));
  // Advice is put up first so that the empty arrow below proves the failure takes it down.
  side->OnHelperRecommendation(Result("b0c2"));
  side->HelperTimerTick();
  ASSERT_TRUE(WaitUntil([&] { return side->HelperStopped; }, 3000));
  EXPECT_EQ(log, QStringList("! Helper Pellu stopped: Could not start helper Pellu."));
  EXPECT_EQ(status[1], "! Helper Pellu stopped: Could not start helper Pellu.");
  EXPECT_EQ(arrow, "");
  side->OnHelperError("again");  // logged once only
  EXPECT_EQ(log.size(), 1);
  side->HelperTimerTick();
  EXPECT_FALSE(side->RecommendationInFlight);

  side->SetHelperEnabled(false);
  EXPECT_EQ(side->Worker(), nullptr);
  side->SetHelperEnabled(true);
  // Switching on clears the stop. The path is still missing, but a failure is reported later, so
  // right after the tick the new worker exists and the request counts as running.
  EXPECT_FALSE(side->HelperStopped);
  side->HelperTimerTick();
  EXPECT_NE(side->Worker(), nullptr);
  EXPECT_TRUE(side->RecommendationInFlight);
}

}  // namespace
}  // namespace Tovel
