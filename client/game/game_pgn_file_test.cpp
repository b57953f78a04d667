// The game's PGN file: the text of a game recorded while played, and that
// text saved and read back whole (moves, evaluations, tags and Cho's opening
// pass).
#include "game_pgn_file.h"

#include "main_game.h"
#include "recording_view.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tovel {
namespace {

using Test::RecordingView;
using Test::TempDir;

// The "b" field gives Han the first move, so RecordedGame takes its opening-pass branch with this
// position.
const QString kHanFirstFen = "reha1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b 0 1";
const QDate kDate(2025, 3, 4);

std::unique_ptr<PGN> NewRecord() { return std::make_unique<PGN>(); }

// A game recorded while played, as the new-game sequence and Begin leave it.
class RecordedGame {
 public:
  RecordedGame(const QString& fen, const QString& white, const QString& black) : game(std::make_unique<MainGame>(&view)) {
    Game& g = game->Game_;
    FenPosition start;
    // EXPECT, not ASSERT: the fatal form returns from the function, which a constructor does not
    // allow.
    EXPECT_TRUE(ParseFen(fen, start));
    g.Boards[0] = start.Board;
    g.Recording = true;
    // The three strings go into one arg call, which fills all places in a single pass, so a
    // percent sign and digit inside a name is not taken for a place.
    g.HeaderText = QString("[White \"%1\"] {plays Cho}\r\n[Black \"%2\"] {plays Han}\r\n[Variant \"janggicasual\"]\r\n"
                           "[FEN \"%3\"]\r\n[TovelEvaluationBasis \"after-move\"]\r\n")
                       .arg(EscapePgnTagValue(white), EscapePgnTagValue(black), EscapePgnTagValue(fen));
    // Even plies belong to Cho, so a game that Han opens needs a pass at ply 1. Board 1 repeats
    // board 0, and the first Play then writes board 2.
    if (!start.ChoToMove) {
      g.FirstPly = g.ViewPly = g.PlyCount = 1;
      g.Moves[1] = PASS_MOVE;
      g.Boards[1] = g.Boards[0];
    }
  }
  // The new board is worked out from the viewed ply and stored one ply ahead before RecordMove is
  // told of the move.
  void Play(const QString& move) {
    Game& g = game->Game_;
    g.Boards[g.ViewPly + 1] = BoardAfterMove(g.Boards[g.ViewPly], move);
    game->RecordMove(move);
  }
  // Declared before game, which receives its address: members are built in this order and
  // destroyed in reverse, so the view outlives the game.
  RecordingView view;
  std::unique_ptr<MainGame> game;
};

TEST(PgnFileText, WhileRecordingTheTagsComeFirstInTheirOrder) {
  RecordedGame rec(STANDARD_START_FEN, "Kim", "Pellu-Corvantis 261226");
  rec.Play("b0c2");
  rec.Play("h9g7");
  // The evaluation index counts from zero, so 1 means the second move, h9g7. Score -8 at depth 15
  // is written as {-0.08/15}.
  rec.game->StoreMoveEval(1, MoveEval{true, -8, 15, EVAL_ORIGIN_ENGINE_REPLY});
  const QString unfinished = PgnFileText(*rec.game, "host", kDate);
  EXPECT_EQ(unfinished,
            "[Result \"*\"]\r\n[VariantFamily \"janggi\"]\r\n[Event \"Tovel Janggi Game\"]\r\n[Round \"-\"]\r\n"
            "[Site \"host\"]\r\n[Date \"2025.03.04\"]\r\n"
            "[White \"Kim\"] {plays Cho}\r\n[Black \"Pellu-Corvantis 261226\"] {plays Han}\r\n"
            "[Variant \"janggicasual\"]\r\n[FEN \"" + QString(STANDARD_START_FEN) + "\"]\r\n"
            "[TovelEvaluationBasis \"after-move\"]\r\n\r\n1. b0c2 h9g7 {-0.08/15}\r\n");
  // Once over, the result closes the record and no "*" tag opens it.
  rec.game->Game_.ResultLine = "[Result \"1-0\"] {White wins}";
  const QString finished = PgnFileText(*rec.game, "host", kDate);
  EXPECT_TRUE(finished.startsWith("[VariantFamily \"janggi\"]\r\n"));
  EXPECT_TRUE(finished.endsWith("1. b0c2 h9g7 {-0.08/15}\r\n\r\n[Result \"1-0\"] {White wins}\r\n"));
}

// Saved and read back: moves, scores and depths (the origin is not kept), the
// basis tag, escaped names, the engine's name without its date, the result.
TEST(PgnRoundTrip, PlayedGameComesBackWhole) {
  TempDir dir;
  // Quotes, a backslash and the sequence "] inside the name would end the tag early if they were
  // not escaped; the name must come back unchanged.
  const QString white = "Kim \"Chariot\" \\ Park\"]x";
  RecordedGame rec(STANDARD_START_FEN, white, "pellu-corvantis 261226");
  const QStringList moves = {"b0c2", "h9g7", "i3h3", "e8e9", "b2e2", "f9e8"};
  for (const QString& m : moves) rec.Play(m);
  // One entry per move. The fourth is absent and is never stored, while the fifth is a real score
  // of 0, so the file must tell "no evaluation" from "zero". The large scores of both signs must
  // survive as well.
  const MoveEval evals[] = {{true, 30, 8, EVAL_ORIGIN_CACHE}, {true, -100003, 21, EVAL_ORIGIN_ENGINE_REPLY},
                            {true, 100001, 1, EVAL_ORIGIN_HELPER_RECOMMENDATION}, {}, {true, 0, 3, 0}, {true, -45, 2, 0}};
  for (int i = 0; i < 6; ++i)
    if (evals[i].Present) rec.game->StoreMoveEval(i, evals[i]);
  rec.game->Game_.ResultLine = "[Result \"1-0\"] {White wins}";

  const QString file = dir.File("game.pgn");
  // An empty return value means the file was written; the reading below depends on it, hence
  // ASSERT.
  ASSERT_EQ(WritePgnFile(file, PgnFileText(*rec.game, "my\"host\\", kDate)), "");
  auto pgn = NewRecord();
  const RecordLoad load = LoadPgnFile(file, *pgn);
  ASSERT_TRUE(load.Ok) << load.Log.join("\n").toStdString();
  EXPECT_EQ(load.Log.first(), "Loading...");
  EXPECT_EQ(load.Log.last(), "Loading done.");
  EXPECT_TRUE(load.Message.isEmpty());
  EXPECT_TRUE(pgn->BasisAfterMove);
  // Indexes in the loaded record start at zero, so six moves end at 5, and move i leads from board
  // i to board i + 1.
  EXPECT_EQ(pgn->LastIndex, 5);
  EXPECT_EQ(pgn->FirstPly, 0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(pgn->Moves[i], moves[i]);
    EXPECT_EQ(pgn->Evals[i].Present, evals[i].Present) << i;
    EXPECT_EQ(pgn->Evals[i].Score, evals[i].Score) << i;
    EXPECT_EQ(pgn->Evals[i].Depth, evals[i].Depth) << i;
    // Whatever origin was stored above, a loaded evaluation carries none, because the file text
    // has no place for it.
    EXPECT_EQ(pgn->Evals[i].Origin, EVAL_ORIGIN_NONE) << i;
    EXPECT_EQ(pgn->Boards[i + 1], rec.game->Game_.Boards[i + 1]) << i;
  }
  EXPECT_EQ(pgn->White, white);
  // The engine's name went in with lower-case letters and a trailing number; loading restores the
  // capitals and drops the number.
  EXPECT_EQ(pgn->Black, "Pellu-Corvantis");
  EXPECT_EQ(pgn->Site, "my\"host\\");
  // White plays Cho here, so "1-0" reads back as a win for Cho.
  EXPECT_EQ(pgn->Result, "Cho won");
  EXPECT_EQ(pgn->Date, "2025.03.04");
  EXPECT_EQ(pgn->Variant, "janggicasual");
  EXPECT_EQ(pgn->VariantFamily, "janggi");
  EXPECT_EQ(pgn->Fen, STANDARD_START_FEN);
  // The memo shows the file without the basis line.
  EXPECT_FALSE(load.MemoText.contains("TovelEvaluationBasis"));
  EXPECT_TRUE(load.MemoText.contains("[Result \"1-0\"] {White wins}"));
}

TEST(PgnRoundTrip, HanFirstGameKeepsThePassAndBoardZero) {
  RecordedGame rec(kHanFirstFen, "Kim", "Pellu-Corvantis");
  rec.Play("g9f7");
  rec.Play("i3h3");
  // Index 0 is Cho's pass, so 1 is Han's g9f7, and score 75 at depth 5 appears behind that move as
  // {+0.75/5}.
  rec.game->StoreMoveEval(1, MoveEval{true, 75, 5, EVAL_ORIGIN_ENGINE_REPLY});
  const QString text = PgnFileText(*rec.game, "h", kDate);
  EXPECT_TRUE(text.contains("\r\n1. @@@@ g9f7 {+0.75/5}\r\n2. i3h3\r\n")) << text.toStdString();

  auto pgn = NewRecord();
  const RecordLoad load = ReadPgnText(text, *pgn);
  ASSERT_TRUE(load.Ok) << load.Log.join("\n").toStdString();
  EXPECT_TRUE(load.Log.contains("The first passmove is ignored"));
  // The pass is not counted as a move read, yet it keeps its slot: the record below still ends at
  // index 2, with g9f7 at 1 and i3h3 at 2.
  EXPECT_TRUE(load.Log.contains("Reading 2 moves"));
  EXPECT_EQ(pgn->FirstPly, 1);
  EXPECT_EQ(pgn->ViewPly, 1);
  EXPECT_EQ(pgn->LastIndex, 2);
  EXPECT_EQ(pgn->Moves[0], PASS_MOVE);
  EXPECT_FALSE(pgn->Evals[0].Present);
  EXPECT_EQ(pgn->Evals[1].Score, 75);
  FenPosition start;
  ASSERT_TRUE(ParseFen(kHanFirstFen, start));
  EXPECT_EQ(pgn->Boards[0], start.Board);
  // The pass changes nothing on the board, so boards 0 and 1 are both the start position and the
  // two real moves lead to board 3.
  EXPECT_EQ(pgn->Boards[1], start.Board);
  EXPECT_EQ(pgn->Boards[3], rec.game->Game_.Boards[3]);
}

}  // namespace
}  // namespace Tovel
