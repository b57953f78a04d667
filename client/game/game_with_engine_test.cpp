// Whole games against the real engine built beside the client: every move
// legal, the clocks on the wire, and the right result under each rule set.
#include "main_game.h"

#include "recording_view.h"
#include "setups.h"
#include "test_support.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <iostream>
#include <random>

namespace Tovel {
namespace {

using Test::RecordingView;
using Test::WaitUntil;

class GameWithRealEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = Tovel::Test::RealEnginePath("corvantis");
    if (!QFileInfo(exe_).isExecutable()) GTEST_SKIP() << "no engine at " << exe_.toStdString();
  }

  // Starts the engine and waits for the first new game.
  void StartEngine(int variantIndex, int depth) {
    game_.Choices.VariantIndex = variantIndex;
    game_.Choices.Depth = depth;
    game_.Choices.TimerIndex = 1;
    game_.Choices.MemoryIndex = 0;
    ASSERT_TRUE(game_.StartMainEngine(exe_));
    ASSERT_TRUE(WaitUntil([&] { return view_.Log.contains("< pong 1"); }, 15000)) << view_.Log.join("\n").toStdString();
  }

  // A new game from a position of our own, as the window's setup does it.
  void NewGameFrom(const QString& fen) {
    game_.ResetGameState(true);
    game_.Game_.ChoClock = game_.Game_.HanClock = game_.Game_.Minutes * 6000;
    game_.Game_.StartFen = fen;
    game_.SetPositionFromFen(fen);
    const int ping = game_.Engine_.NewGamePing;
    game_.SendNewGameSequence();
    ASSERT_TRUE(WaitUntil([&] { return view_.Log.contains(QString("< pong %1").arg(ping)); }, 10000));
  }

  // Plays one human move chosen at random among the engine's highlighted
  // targets, or passes when no piece can move. False when the game ended.
  bool PlayRandomHumanMove() {
    if (!WaitUntil([&] { return game_.IsHumanTurn() || game_.Game_.State != GAME_PLAYING; }, 60000)) {
      ADD_FAILURE() << "the engine did not answer";
      return false;
    }
    if (game_.Game_.State != GAME_PLAYING) return false;
    game_.ClockTick();  // a second passes on the human's clock
    const Game& g = game_.Game_;
    std::vector<std::pair<int, int>> own;
    for (int r = 0; r < 10; ++r)
      for (int c = 1; c <= 9; ++c)
        if (g.HumanIsCho ? IsChoPiece(g.Boards[g.ViewPly][r][c], true) : IsHanPiece(g.Boards[g.ViewPly][r][c], true))
          own.push_back({r, c});
    std::shuffle(own.begin(), own.end(), rng_);
    for (auto [r, c] : own) {
      const int seen = view_.Highlights;
      game_.LiftPiece(r, c);
      if (!WaitUntil([&] { return view_.Highlights > seen; }, 10000)) {
        ADD_FAILURE() << "no highlight";
        return false;
      }
      QStringList targets = game_.Lift().LiftTargets;
      if (targets.isEmpty()) continue;
      const QString to = targets[std::uniform_int_distribution<int>(0, targets.size() - 1)(rng_)];
      const QString move = SquareName(r, c) + to;
      EXPECT_TRUE(IsRecordMoveValid(g.Boards[g.ViewPly], g.ViewPly % 2 == 0 ? 1 : 0, move)) << move.toStdString();
      int32_t tr, tc;
      SquareOf(to, tr, tc);
      const int before = g.PlyCount;
      game_.MakeHumanMove(tr, tc);
      EXPECT_EQ(g.PlyCount, before + 1);
      return true;
    }
    game_.PassMove();
    return true;
  }

  void PlayToEnd(int maxHumanMoves) {
    for (int i = 0; i < maxHumanMoves && PlayRandomHumanMove();) ++i;
    ASSERT_TRUE(WaitUntil([&] { return game_.Game_.State == GAME_FINISHED; }, 60000))
        << "unfinished after " << game_.Game_.PlyCount << " plies";
  }

  // Every engine move of the game was a move of the engine's own piece to an
  // empty square or onto a human piece, and the engine refused nothing.
  void ExpectCleanRecord() {
    const Game& g = game_.Game_;
    for (int p = g.FirstPly; p < g.PlyCount; ++p)
      EXPECT_TRUE(IsRecordMoveValid(g.Boards[p], p % 2 == 0 ? 1 : 0, g.Moves[p + 1]))
          << "ply " << p << " " << g.Moves[p + 1].toStdString();
    for (const QString& line : view_.Log) EXPECT_FALSE(line.startsWith("< Illegal move")) << line.toStdString();
  }

  QString exe_;
  RecordingView view_;
  MainGame game_{&view_};
  std::mt19937 rng_{20261226};
};

TEST_F(GameWithRealEngine, ShortGamesPlayToTheirEndUnderEveryRuleSet) {
  StartEngine(0, 2);
  for (int variant = 0; variant < 4; ++variant) {
    SCOPED_TRACE(VariantNameOf(variant).toStdString());
    game_.Choices.VariantIndex = variant;
    game_.Game_.Variant = VariantNameOf(variant);
    NewGameFrom(STANDARD_START_FEN);
    game_.BeginGame();
    PlayToEnd(400);
    ExpectCleanRecord();
    std::cout << "  " << VariantNameOf(variant).toStdString() << ": " << game_.Game_.PlyCount << " plies, "
              << game_.Game_.ResultLine.toStdString() << "\n";
    // A human playing at random loses to the engine.
    EXPECT_EQ(view_.Outcomes.back(), OUTCOME_HAN_WON);
    EXPECT_TRUE(game_.Game_.ResultLine.startsWith("[Result \"0-1\"]")) << game_.Game_.ResultLine.toStdString();
    // The clocks ran and went out with the moves.
    EXPECT_LT(game_.Game_.ChoClock, game_.Game_.Minutes * 6000);
    bool clocksSent = false;
    for (const QString& line : view_.Log) clocksSent |= line.startsWith("> otim ") && line != QString("> otim %1").arg(game_.Game_.Minutes * 6000);
    EXPECT_TRUE(clocksSent);
  }
}

// Facing kings with Cho to move: Cho's pass leaves them facing, which ends
// the game at once under the bikjang rules: a draw without point counting,
// a win on points with it (Han's 1.5 for moving second).
TEST_F(GameWithRealEngine, BikjangEndsTheGameWhereTheRuleSetHasIt) {
  StartEngine(1, 3);
  struct Case { int variant; const char* result; int outcome; };
  for (const Case& c : {Case{1, "1/2-1/2", OUTCOME_DRAW}, Case{3, "0-1", OUTCOME_HAN_WON}}) {
    SCOPED_TRACE(VariantNameOf(c.variant).toStdString());
    game_.Game_.Variant = VariantNameOf(c.variant);
    NewGameFrom("4k4/9/9/9/9/9/9/9/9/4K4 w 0 1");
    game_.BeginGame();
    ASSERT_TRUE(WaitUntil([&] { return game_.IsHumanTurn(); }, 5000));
    game_.PassMove();
    ASSERT_TRUE(WaitUntil([&] { return game_.Game_.State == GAME_FINISHED; }, 20000)) << view_.Log.join("\n").toStdString();
    EXPECT_TRUE(game_.Game_.ResultLine.startsWith(QString("[Result \"%1\"]").arg(c.result))) << game_.Game_.ResultLine.toStdString();
    EXPECT_EQ(view_.Outcomes.back(), c.outcome);
  }
}

// Han's king cannot move and has nothing else: the engine must pass; Cho's
// pass after it ends the game on points under the point-counting rules.
TEST_F(GameWithRealEngine, DoublePassCountsPointsWhereTheRuleSetCountsThem) {
  StartEngine(2, 3);
  for (int variant : {2, 3}) {
    SCOPED_TRACE(VariantNameOf(variant).toStdString());
    game_.Game_.Variant = VariantNameOf(variant);
    NewGameFrom("3k5/R8/9/9/9/9/9/9/4R4/5K3 w 0 1");
    game_.BeginGame();
    ASSERT_TRUE(WaitUntil([&] { return game_.IsHumanTurn(); }, 5000));
    int32_t r, c;
    SquareOf("f0", r, c);
    const int seen = view_.Highlights;
    game_.LiftPiece(r, c);
    ASSERT_TRUE(WaitUntil([&] { return view_.Highlights > seen; }, 5000));
    SquareOf("f1", r, c);
    game_.MakeHumanMove(r, c);
    ASSERT_TRUE(WaitUntil([&] { return game_.Game_.PlyCount == 2; }, 20000));
    EXPECT_EQ(game_.Game_.Moves[2], "@@@@");
    ASSERT_TRUE(WaitUntil([&] { return game_.IsHumanTurn(); }, 5000));
    game_.PassMove();
    ASSERT_TRUE(WaitUntil([&] { return game_.Game_.State == GAME_FINISHED; }, 20000)) << view_.Log.join("\n").toStdString();
    EXPECT_TRUE(game_.Game_.ResultLine.startsWith("[Result \"1-0\"]")) << game_.Game_.ResultLine.toStdString();
    EXPECT_EQ(view_.Outcomes.back(), OUTCOME_CHO_WON);
  }
}

}  // namespace
}  // namespace Tovel

namespace Tovel {
namespace {

// Every arrangement and every puzzle starts a game the engine takes: after
// the new-game sequence the engine's own board is the position sent.
TEST_F(GameWithRealEngine, EverySetupAndPuzzleStartsAGameTheEngineAccepts) {
  StartEngine(0, 2);
  QStringList fens;
  for (int i = 0; i < SETUP_COUNT; ++i) fens << SetupFen(i);
  for (int i = 0; i < PUZZLE_COUNT; ++i) fens << PuzzleFen(i);
  for (const QString& fen : fens) {
    SCOPED_TRACE(fen.toStdString());
    NewGameFrom(fen);
    ASSERT_TRUE(game_.Engine_.Connected);
    // The engine's "d" names its position; its board must be ours, with its
    // own letters for horse and elephant.
    const int before = view_.Log.size();
    ASSERT_TRUE(game_.SendEngineCommand("d"));
    ASSERT_TRUE(game_.SendEngineCommand("ping 77"));
    ASSERT_TRUE(WaitUntil([&] { return view_.Log.mid(before).contains("< pong 77"); }, 5000));
    QString engineFen;
    for (const QString& line : view_.Log.mid(before)) {
      EXPECT_FALSE(line.startsWith("< Error") || line.startsWith("< Illegal")) << line.toStdString();
      if (line.startsWith("< Fen: ")) engineFen = line.mid(7);
    }
    QString ours = fen.section(' ', 0, 1);
    ours.replace('h', 'n').replace('H', 'N').replace('e', 'b').replace('E', 'B');
    EXPECT_EQ(engineFen.section(' ', 0, 1), ours);
  }
}

}  // namespace
}  // namespace Tovel
