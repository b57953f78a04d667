/*
 * Exercises the evaluation graph in two layers. The first tests fill a game or a replay by hand,
 * turn it into records with GraphRecordsOf and compare the series, colours, hint texts, axis marks
 * and hint search with worked values, without opening a window. The later ones share a fixture
 * that shows a real window with a nine-ply game and check painted pixels, hints and controls.
 * Scores are written in hundredths of a pawn from the view of the side that moved, so Han's are
 * expected with the sign turned in the Cho view. The window tests need a running QApplication.
 */
#include "eval_graph_form.h"
#include "test_support.h"

#include <QApplication>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Tovel {
namespace {

// Both records are large (a thousand boards each), so tests keep them on the
// heap.
struct Records {
  std::unique_ptr<Game> game = std::make_unique<Game>();
  std::unique_ptr<PGN> pgn = std::make_unique<PGN>();
};

// The leading true marks the evaluation as present. A default MoveEval{} stands for a move without
// one, which differs from a score of 0: Eval(0) still gives a bar of height zero.
MoveEval Eval(int32_t score, int32_t depth = 12, int32_t origin = EVAL_ORIGIN_NONE) {
  return {true, score, depth, origin};
}

// A recorded game of the given plies, move texts "m<ply>", no evaluations.
void MakeGame(Game& game, int32_t plies, int32_t firstPly = 0) {
  // With Recording on, GraphRecordsOf reports scores of the position after the move; a test that
  // wants the other basis switches it off afterwards.
  game.Recording = true;
  game.State = GAME_PLAYING;
  game.FirstPly = firstPly;
  // ViewPly equal to the number of plies shows the final board, so the last ply is the selected
  // one unless the test moves ViewPly.
  game.PlyCount = game.ViewPly = plies;
  // Ply p goes to Moves[p + 1], while Evals is indexed by p itself. Mixing up the two would pair a
  // move with its neighbour's score.
  for (int32_t p = 0; p < plies; ++p) game.Moves[p + 1] = QString("m%1").arg(p);
  // When Han begins, ply 0 is a recorded pass by Cho. It still counts in PlyCount, so four plies
  // with firstPly 1 leave plies 1 to 3 for the graph.
  if (firstPly == 1) game.Moves[1] = PASS_MOVE;
}

// A loaded replay of the given plies, move texts "r<ply>".
void MakeReplay(PGN& pgn, int32_t plies, int32_t firstPly = 0) {
  pgn.FirstPly = firstPly;
  // A replay stores its last index, not a count: five plies give 4, and none gives -1. Its Moves
  // start at 0, without the shift a game has.
  pgn.LastIndex = plies - 1;
  pgn.ViewPly = firstPly;
  for (int32_t p = 0; p < plies; ++p) pgn.Moves[p] = QString("r%1").arg(p);
  if (firstPly == 1) pgn.Moves[0] = PASS_MOVE;
}

std::vector<int32_t> PliesOf(const std::vector<EvalGraphItem>& items) {
  std::vector<int32_t> plies;
  for (const EvalGraphItem& item : items) plies.push_back(item.Ply);
  return plies;
}

std::vector<double> MovesOf(const std::vector<EvalGraphItem>& items) {
  std::vector<double> moves;
  for (const EvalGraphItem& item : items) moves.push_back(item.X);
  return moves;
}

// The game and the replay get different lengths, texts and scores for the same ply, so reading
// from the wrong record shows up at once. Ply 1 is probed because at that index a missed shift
// would return "m0" instead of "m1".
TEST(EvalGraphRecords, GameAndReplayIndexTheirMovesAlikeAndChooseTheBasis) {
  Records r;
  MakeGame(*r.game, 3);
  r.game->Evals[1] = Eval(-40);
  MakeReplay(*r.pgn, 5);
  r.pgn->Evals[1] = Eval(77);
  r.pgn->BasisAfterMove = false;

  // In play the game's Moves count from 1: ply p's move is Moves[p + 1].
  EvalGraphRecords g = GraphRecordsOf(*r.game, *r.pgn);
  EXPECT_EQ(g.Count, 3);
  EXPECT_EQ(g.Moves[1], "m1");
  EXPECT_EQ(g.Evals[1], Eval(-40));
  EXPECT_TRUE(g.BasisAfterMove);  // a game that keeps its own record

  r.game->Recording = false;  // analysis from an idle board: the search before the move
  EXPECT_FALSE(GraphRecordsOf(*r.game, *r.pgn).BasisAfterMove);

  // In replay the PGN is read, whatever the game holds.
  r.game->State = GAME_REPLAY;
  EvalGraphRecords p = GraphRecordsOf(*r.game, *r.pgn);
  EXPECT_EQ(p.Count, 5);
  EXPECT_EQ(p.Moves[1], "r1");
  EXPECT_EQ(p.Evals[1], Eval(77));
  EXPECT_FALSE(p.BasisAfterMove);
  r.pgn->BasisAfterMove = true;
  EXPECT_TRUE(GraphRecordsOf(*r.game, *r.pgn).BasisAfterMove);

  // A replay without moves, and out-of-range counters, stay within bounds.
  r.pgn->LastIndex = -1;
  r.pgn->FirstPly = 1;
  // LastIndex -1 would give a count of 0, below the first ply 1. The count is raised to 1, which
  // keeps FirstPly <= Count and leaves an empty range.
  EXPECT_EQ(GraphRecordsOf(*r.game, *r.pgn).Count, 1);
  r.pgn->FirstPly = 0;
  r.pgn->LastIndex = 5000;
  // An index of 5000 would mean 5001 plies; the count stops at MAX_PLIES so that no ply beyond the
  // records is read.
  EXPECT_EQ(GraphRecordsOf(*r.game, *r.pgn).Count, MAX_PLIES);
}

// One expected layout: the plies and move numbers of both series, and the number of moves along
// the bottom, which stays at 1 even when there is no ply.
struct SeriesCase {
  const char* name;
  int32_t firstPly, plies;
  std::vector<int32_t> choPlies, hanPlies;
  std::vector<double> choMoves, hanMoves;
  int32_t moveCount;
};

// The move number is ply / 2 + 1 whichever side began. With Han first and four plies, Cho's series
// starts at ply 2, which is move 2, while Han has plies 1 and 3 as moves 1 and 2. The count of
// moves rounds up: seven plies make four moves.
TEST(EvalGraphSeries, EachSideHasItsPliesFromTheFirstPlyOn) {
  const SeriesCase cases[] = {
      {"seven plies", 0, 7, {0, 2, 4, 6}, {1, 3, 5}, {1, 2, 3, 4}, {1, 2, 3}, 4},
      {"eight plies", 0, 8, {0, 2, 4, 6}, {1, 3, 5, 7}, {1, 2, 3, 4}, {1, 2, 3, 4}, 4},
      // Han first: the opening pass (ply 0) has no bar.
      {"han first", 1, 4, {2}, {1, 3}, {2}, {1, 2}, 2},
      {"han first, pass only", 1, 1, {}, {}, {}, {}, 1},
      {"no ply", 0, 0, {}, {}, {}, {}, 1},
      {"one ply", 0, 1, {0}, {}, {1}, {}, 1},
  };
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(c.name);
    Records r;
    MakeReplay(*r.pgn, c.plies, c.firstPly);
    r.game->State = GAME_REPLAY;
    // MakeReplay sets no evaluations, yet the items are expected all the same: a move without a
    // score keeps its place in the series.
    const EvalGraphData data = BuildEvalGraph(GraphRecordsOf(*r.game, *r.pgn), false);
    EXPECT_EQ(PliesOf(data.Cho), c.choPlies);
    EXPECT_EQ(PliesOf(data.Han), c.hanPlies);
    EXPECT_EQ(MovesOf(data.Cho), c.choMoves);
    EXPECT_EQ(MovesOf(data.Han), c.hanMoves);
    EXPECT_EQ(data.MoveCount, c.moveCount);
  }
}

struct ItemCase {
  const char* name;
  int32_t ply;
  MoveEval eval;
  bool movingSide;
  bool omitted;
  double y;
  QColor colour;
};

// In the Cho view Han's 50 becomes -0.50, and a mate score of 100003 becomes -1000.03 and is
// clipped to -75. INT32_MIN has no positive counterpart in 32 bits, so turning it around must
// happen in a wider type or in floating point to reach +75 instead of overflowing.
TEST(EvalGraphItems, HeightSignAndColourFollowTheSideAndThePerspective) {
  const ItemCase cases[] = {
      {"cho, cho view", 2, Eval(123), false, false, 1.23, GRAPH_CHO_COLOUR},
      {"cho, moving side", 2, Eval(123), true, false, 1.23, GRAPH_CHO_COLOUR},
      {"han turned in the cho view", 3, Eval(50), false, false, -0.50, GRAPH_HAN_COLOUR},
      {"han as stored for the moving side", 3, Eval(50), true, false, 0.50, GRAPH_HAN_COLOUR},
      {"exactly zero is a bar", 3, Eval(0), false, false, 0.0, GRAPH_HAN_COLOUR},
      {"large scores are clipped", 2, Eval(9000), false, false, 75.0, GRAPH_CHO_COLOUR},
      {"han's mate shows at the bottom", 3, Eval(100003), false, false, -75.0, GRAPH_HAN_COLOUR},
      {"being mated shows at the bottom", 2, Eval(-100002), false, false, -75.0, GRAPH_CHO_COLOUR},
      {"no evaluation, no bar", 2, MoveEval{}, false, true, 0.0, GRAPH_CHO_COLOUR},
      {"extreme score stays in range", 3, Eval(INT32_MIN), false, false, 75.0, GRAPH_HAN_COLOUR},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.name);
    Records r;
    MakeGame(*r.game, 6);
    // View ply 1 selects ply 0, and the cases use plies 2 and 3, so green cannot replace the side
    // colour under test.
    r.game->ViewPly = 1;  // no item of these is the shown move
    r.game->Evals[c.ply] = c.eval;
    const EvalGraphRecords records = GraphRecordsOf(*r.game, *r.pgn);
    // The first ply is 0 here, so ply / 2 is the index within the side's own series: plies 2 and 3
    // are both item 1, of Cho and of Han.
    const EvalGraphItem item = GraphDataItem(records, c.ply / 2, c.ply % 2 == 0, c.movingSide);
    EXPECT_EQ(item.Ply, c.ply);
    EXPECT_EQ(item.X, c.ply / 2 + 1);
    EXPECT_EQ(item.Omitted, c.omitted);
    if (!c.omitted) {
      EXPECT_DOUBLE_EQ(item.Y, c.y);
    }
    // Text and bar go together: an omitted item carries no text, and a bar of height zero still
    // does.
    EXPECT_EQ(item.Omitted, item.Text.isEmpty());
    EXPECT_EQ(item.Colour, c.colour);
  }
}

// The selected ply is ViewPly - 1. View ply 4 therefore marks ply 3, and view ply 0 would mean ply
// -1, which matches no item.
TEST(EvalGraphItems, TheMoveThatLedToTheShownPositionIsGreen) {
  Records r;
  MakeGame(*r.game, 6);
  for (int p = 0; p < 6; ++p) r.game->Evals[p] = Eval(10 * p);
  r.game->ViewPly = 4;  // reached by ply 3, Han's second move
  EvalGraphData data = BuildEvalGraph(GraphRecordsOf(*r.game, *r.pgn), false);
  for (const auto& item : data.Cho) EXPECT_EQ(item.Colour, GRAPH_CHO_COLOUR) << item.Ply;
  for (const auto& item : data.Han)
    EXPECT_EQ(item.Colour, item.Ply == 3 ? GRAPH_SELECTED_COLOUR : GRAPH_HAN_COLOUR) << item.Ply;

  // At the start position no move is selected; a missing evaluation is never green.
  r.game->ViewPly = 0;
  data = BuildEvalGraph(GraphRecordsOf(*r.game, *r.pgn), false);
  for (const auto& item : data.Cho) EXPECT_EQ(item.Colour, GRAPH_CHO_COLOUR);
  r.game->ViewPly = 1;
  // View ply 1 would select ply 0, but without an evaluation that item keeps Cho's blue.
  r.game->Evals[0] = MoveEval{};
  data = BuildEvalGraph(GraphRecordsOf(*r.game, *r.pgn), false);
  EXPECT_EQ(data.Cho[0].Colour, GRAPH_CHO_COLOUR);
}

// One hint and the inputs that shape it. The basisAfterMove flag reaches the records by different
// ways: through Recording for a game, directly for a replay.
struct HintCase {
  const char* name;
  bool replay;
  bool basisAfterMove;
  int32_t ply;
  QString move;
  MoveEval eval;
  bool movingSide;
  QString text;
};

// Lines appear as they are needed. The source line is left out when the origin is none, and the
// closing "Moving side" line comes where Han's score was turned, giving it as stored: 100003 reads
// -M3 for Cho and +M3 for the mover. Without an evaluation, the move line and "No evaluation" are
// the whole hint.
TEST(EvalGraphHints, TheHintExplainsTheNumber) {
  const HintCase cases[] = {
      {"cho move of a recorded game", false, true, 2, "b0c2", Eval(12, 14, EVAL_ORIGIN_ENGINE_REPLY), false,
       "2. Cho b0c2\r\nEvaluation (Cho): +0.12 / depth 14\r\nPosition after this move\r\n"
       "Source: main engine reply search"},
      {"han mate in the cho view", false, true, 3, "h9g7", Eval(100003, 20, EVAL_ORIGIN_HELPER_POSITION), false,
       "2. Han h9g7\r\nEvaluation (Cho): -M3 / depth 20\r\nPosition after this move\r\n"
       "Source: helper position search\r\nMoving side: +M3"},
      {"han for the moving side", false, true, 3, "h9g7", Eval(-45, 9, EVAL_ORIGIN_CACHE), true,
       "2. Han h9g7\r\nEvaluation (moving side): -0.45 / depth 9\r\nPosition after this move\r\n"
       "Source: cached reply"},
      {"helper recommendation", false, true, 0, "c3c4", Eval(0, 5, EVAL_ORIGIN_HELPER_RECOMMENDATION), false,
       "1. Cho c3c4\r\nEvaluation (Cho): +0.00 / depth 5\r\nPosition after this move\r\n"
       "Source: helper recommendation"},
      {"legacy replay, no origin", true, false, 1, "@@@@", Eval(30, 7), false,
       "1. Han pass\r\nEvaluation (Cho): -0.30 / depth 7\r\nLegacy record: search before the move\r\n"
       "Moving side: +0.30"},
      {"replay with the basis tag", true, true, 4, "e3e4", Eval(-200, 11), false,
       "3. Cho e3e4\r\nEvaluation (Cho): -2.00 / depth 11\r\nPosition after this move"},
      {"no evaluation", false, true, 5, "a6a5", MoveEval{}, false, "3. Han a6a5\r\nNo evaluation"},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.name);
    Records r;
    if (c.replay) {
      MakeReplay(*r.pgn, 6);
      r.game->State = GAME_REPLAY;
      r.pgn->BasisAfterMove = c.basisAfterMove;
      r.pgn->Moves[c.ply] = c.move;
      r.pgn->Evals[c.ply] = c.eval;
    } else {
      MakeGame(*r.game, 6);
      r.game->Recording = c.basisAfterMove;
      r.game->Moves[c.ply + 1] = c.move;
      r.game->Evals[c.ply] = c.eval;
    }
    EXPECT_EQ(EvaluationHintText(GraphRecordsOf(*r.game, *r.pgn), c.ply, c.movingSide), c.text);
  }
}

// Ply 0 holds a score but lies before FirstPly, ply 3 equals Count and so is one past the end;
// both must give an empty text. Ply 1 has no score but is in range, so it still gets a hint.
TEST(EvalGraphHints, NoHintOutsideTheShownPlies) {
  Records r;
  MakeGame(*r.game, 3, 1);  // Han first: ply 0 is Cho's recorded pass
  r.game->Evals[0] = Eval(99);
  const EvalGraphRecords records = GraphRecordsOf(*r.game, *r.pgn);
  for (int32_t ply : {-1, 0, 3, 1000}) EXPECT_EQ(EvaluationHintText(records, ply, false), "") << ply;
  EXPECT_NE(EvaluationHintText(records, 1, false), "");
}

struct AxisCase {
  int32_t plies;
  std::vector<int32_t> marks;
  double guideTo;
};

// The step between marks grows with the number of moves: 1 up to 10 moves, 5 for 11 to 50 as tried
// here, 10 for 60. Thus 20 plies give ten marks, while 21 plies make 11 moves and show just 1, 6
// and 11. The guide line ends half a move past the last one, to cover the full width of its bars.
TEST(EvalGraphAxes, MoveMarksThinOutAndTheGuideLineSpansEveryMove) {
  const AxisCase cases[] = {
      {120, {1, 11, 21, 31, 41, 51}, 60.5},
      {24, {1, 6, 11}, 12.5},
      {20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10.5},
      {21, {1, 6, 11}, 11.5},
      {100, {1, 6, 11, 16, 21, 26, 31, 36, 41, 46}, 50.5},
      {0, {1}, 1.5},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.plies);
    Records r;
    MakeGame(*r.game, c.plies);
    const EvalGraphData data = BuildEvalGraph(GraphRecordsOf(*r.game, *r.pgn), false);
    EXPECT_EQ(data.MoveMarks, c.marks);
    EXPECT_EQ(data.GuideFrom, QPointF(0.5, 0));
    EXPECT_EQ(data.GuideTo, QPointF(c.guideTo, 0));
  }
}

// Marks are dropped at a regular stride, so the result can be shorter than the room. Six marks in
// room for five take every second one and leave three; room for two needs every third, giving 1
// and 31. Room 0 still keeps the first mark.
TEST(EvalGraphAxes, ALongGameShowsOnlyTheMoveMarksThatFit) {
  const std::vector<int32_t> marks = {1, 11, 21, 31, 41, 51};
  EXPECT_EQ(ShownMoveMarks(marks, 6), marks);
  EXPECT_EQ(ShownMoveMarks(marks, 20), marks);
  EXPECT_EQ(ShownMoveMarks(marks, 5), (std::vector<int32_t>{1, 21, 41}));
  EXPECT_EQ(ShownMoveMarks(marks, 3), (std::vector<int32_t>{1, 21, 41}));
  EXPECT_EQ(ShownMoveMarks(marks, 2), (std::vector<int32_t>{1, 31}));
  EXPECT_EQ(ShownMoveMarks(marks, 0), (std::vector<int32_t>{1}));
}

// Rounding to six decimals comes before the sign is settled: -1e-7 rounds to zero and must read
// "0", not "-0". It also hides binary noise such as 0.30000000000000004.
TEST(EvalGraphAxes, LeftMarksReadAsPlainNumbers) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},          {1.5, "1.5"},    {-0.25, "-0.25"},     {75, "75"},   {-75, "-75"},
      {0.1234567, "0.123457"}, {-1e-7, "0"}, {1e-17, "0"}, {0.30000000000000004, "0.3"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(AxisMarkText(value), text) << value;

}

// Plies 0, 1 and 2 with 37, -130 and -11 give heights +0.37, +1.30 and -0.11 in the Cho view,
// Han's being turned. The range must hold those and zero, and must not collapse when there is
// nothing but zero bars or no bar at all.
TEST(EvalGraphAxes, LeftMarksHoldZeroCoverTheBarsAndFitTheirRoom) {
  struct Case {
    std::vector<int32_t> scores;  // plies 0.. of a recorded game
    int32_t maxSteps;
  };
  const Case cases[] = {
      {{37, -130, -11}, 6},       // -0.11 .. +1.30 for Cho
      {{37, -130, -11}, 2},
      {{100003, 5, -100004}, 4},  // mates at both ends: -75 .. +75
      {{0, 0}, 5},                // only zero bars
      {{}, 3},                    // no bar at all
      {{2, 1}, 6},                // tiny values need fine marks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scores.size() << " scores, " << c.maxSteps << " steps");
    Records r;
    MakeGame(*r.game, static_cast<int32_t>(c.scores.size()));
    for (size_t p = 0; p < c.scores.size(); ++p) r.game->Evals[p] = Eval(c.scores[p]);
    const EvalGraphData data = BuildEvalGraph(GraphRecordsOf(*r.game, *r.pgn), false);
    const EvalAxisScale scale = EvalAxisScaleOf(data, c.maxSteps);
    ASSERT_FALSE(scale.Marks.empty());
    // A number of steps has one more mark than steps, hence the + 1.
    EXPECT_LE(scale.Marks.size(), static_cast<size_t>(c.maxSteps) + 1);
    EXPECT_GE(scale.Marks.size(), 2u);
    EXPECT_EQ(scale.Marks.front(), scale.Min);
    EXPECT_EQ(scale.Marks.back(), scale.Max);
    // Zero is looked up by exact comparison, so a mark that had drifted to something like 1e-17
    // through repeated addition would fail here.
    EXPECT_NE(std::find(scale.Marks.begin(), scale.Marks.end(), 0.0), scale.Marks.end());
    EXPECT_LT(scale.Min, scale.Max);
    for (const auto* items : {&data.Cho, &data.Han})
      for (const EvalGraphItem& item : *items) EXPECT_TRUE(scale.Min <= item.Y && item.Y <= scale.Max) << item.Y;
  }
}

// The zero points sit at the middle of their bars' width on the zero line. Mouse (34, 94) is about
// 10.8 pixels from (25, 100) and 12.5 from (45, 100), so neither is within reach; (42, 99) is
// about 3.2 from the second and finds it.
TEST(ZeroEvaluationHintTool, FindsBarsUnderTheMouseAndZeroBarsNearIt) {
  using Tool = ZeroEvaluationHintTool;
  Tool tool;
  // Bars in pixels: the zero line at y 100, clip rectangle 0..400 x 0..200.
  tool.SetBars({
      {0, 0, QRectF(10, 40, 10, 60), false},    // Cho move 1, up to y 40
      {1, 0, QRectF(20, 100, 10, 0), true},     // Han move 1 at 0.00: point (25, 100)
      {0, 1, QRectF(30, 100, 10, 30), false},   // Cho move 2, down to y 130
      {1, 1, QRectF(40, 100, 10, 0), true},     // Han move 2 at 0.00: point (45, 100)
      {0, 2, QRectF(500, 100, 10, 0), true},    // scrolled out of the plot
  });
  const QRectF clip(0, 0, 400, 200);
  const std::pair<QPointF, Tool::Hit> cases[] = {
      {{15, 70}, {0, 0}},      // inside a bar
      {{35, 129}, {0, 1}},     // inside a bar below the line
      {{25, 100}, {1, 0}},     // on a zero bar's point
      {{25, 105}, {1, 0}},     // 5 pixels off
      {{25, 106}, {1, 0}},     // 6 pixels off: within the grab radius
      {{25, 107}, {-1, -1}},   // 7 pixels off
      {{34, 94}, {-1, -1}},    // above the lower bar, beyond both zero points
      {{42, 99}, {1, 1}},      // nearer the second zero point than the first
      {{505, 100}, {-1, -1}},  // a zero point outside the plot is not offered
      {{15, 30}, {-1, -1}},    // above the first bar
  };
  for (const auto& [mouse, hit] : cases) EXPECT_EQ(tool.FindPoint(mouse, clip), hit) << mouse.x() << "," << mouse.y();

  // A bar under the mouse wins over a zero point that is nearer.
  tool.SetBars({{1, 3, QRectF(20, 100, 10, 0), true}, {0, 4, QRectF(26, 60, 10, 40), false}});
  // The mouse is about 2.8 pixels from the zero point (25, 100), well inside the radius, but also
  // inside the rectangle spanning x 26 to 36 and y 60 to 100.
  EXPECT_EQ(tool.FindPoint({27, 98}, clip), (Tool::Hit{0, 4}));
}

// A short recorded game: Cho gains, Han's mate is missing, one 0.00 reply.
void FillShortGame(Game& game) {
  // Ply 5 is the one zero bar and ply 3 the one gap, which leaves eight bars. Depth is 10 + ply,
  // so a hint's depth tells which ply it came from.
  MakeGame(game, 9);
  const int32_t scores[] = {12, 8, 45, -30, 160, 0, 310, -260, 520};
  for (int p = 0; p < 9; ++p) game.Evals[p] = Eval(scores[p], 10 + p, EVAL_ORIGIN_ENGINE_REPLY);
  game.Evals[3] = MoveEval{};  // no evaluation
  game.ViewPly = 7;            // reached by Cho's fourth move (ply 6)
}

class EvalGraphWindow : public ::testing::Test {
 protected:
  // The window is shown before the refresh and the events are then processed, so the tests start
  // from a chart that has been laid out at its real size.
  void SetUp() override {
    FillShortGame(*records.game);
    form = std::make_unique<EvalGraphForm>();
    form->show();
    form->RefreshEvalGraph(*records.game, *records.pgn);
    QApplication::processEvents();
  }

  // Grabs the chart view's viewport, not the whole window, so that image pixels share their origin
  // with the points passed to HintAt.
  QImage Grab() {
    QApplication::processEvents();
    return form->ChartView()->viewport()->grab().toImage();
  }

  Records records;
  std::unique_ptr<EvalGraphForm> form;
};

TEST_F(EvalGraphWindow, DrawsTheBarsWhereTheHintToolLooksForThem) {
  const QImage chart = Grab();
  ASSERT_TRUE(form->grab().save(Tovel::Test::ScreenshotPath("tovel_eval_graph")));
  form->HintAt(QPointF(0, 0));  // places the bars
  const auto& bars = form->EvaluationTool().Bars();
  ASSERT_EQ(bars.size(), 8u);  // nine plies, one without an evaluation
  int drawn = 0;
  for (const auto& bar : bars) {
    if (bar.Zero) continue;
    const QPoint centre = bar.Rect.center().toPoint();
    if (bar.Rect.height() < 3) continue;  // too thin to probe by one pixel
    // Index counts within the side's series, where omitted items keep their places, so it must not
    // be taken for a position in the list of bars.
    const EvalGraphItem& item = (bar.Series == 0 ? form->Data().Cho : form->Data().Han)[bar.Index];
    EXPECT_EQ(chart.pixelColor(centre), item.Colour) << "ply " << item.Ply;
    ++drawn;
  }
  // Seven of the eight bars have some height. Up to two may be too thin to probe, but the lower
  // limit stops the test from passing with next to nothing checked.
  EXPECT_GE(drawn, 5);
}

TEST_F(EvalGraphWindow, HintsComeFromTheBarsIncludingAZeroBar) {
  form->HintAt(QPointF(0, 0));
  QPointF zeroPoint, cho;
  for (const auto& bar : form->EvaluationTool().Bars()) {
    // A zero bar's rectangle has no height, so its top is the zero line and its centre gives the x
    // of the point that the search measures from.
    if (bar.Zero) zeroPoint = QPointF(bar.Rect.center().x(), bar.Rect.top());
    // Cho's item 2 is ply 4: score 160 and depth 14, which the hint shows as +1.60 and move 3.
    if (bar.Series == 0 && bar.Index == 2) cho = bar.Rect.center();
  }
  EXPECT_TRUE(form->HintAt(zeroPoint + QPointF(0, -4)).startsWith("3. Han m5\r\nEvaluation (Cho): +0.00"));
  // Nine pixels is beyond the grab radius of 6, whereas the four pixels above were within it.
  EXPECT_EQ(form->HintAt(zeroPoint + QPointF(0, -9)), "");
  EXPECT_TRUE(form->HintAt(cho).startsWith("3. Cho m4\r\nEvaluation (Cho): +1.60 / depth 14"));

  // The mouse over the chart shows the hint; leaving the bars or hiding the
  // window takes it away.
  auto move = [&](const QPointF& at) {
    QMouseEvent event(QEvent::MouseMove, at, form->ChartView()->viewport()->mapToGlobal(at), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the hint can be read right after the
    // call.
    QApplication::sendEvent(form->ChartView()->viewport(), &event);
  };
  // An offset of (3, 3) is about 4.2 pixels away, inside the radius; the later 20 pixels are well
  // outside and must clear the hint.
  move(zeroPoint + QPointF(3, 3));
  EXPECT_TRUE(form->ShownHint().startsWith("3. Han m5"));
  move(zeroPoint + QPointF(0, -20));
  EXPECT_EQ(form->ShownHint(), "");
  move(cho);
  EXPECT_TRUE(form->ShownHint().startsWith("3. Cho m4"));
  form->hide();
  EXPECT_EQ(form->ShownHint(), "");
}

TEST_F(EvalGraphWindow, PerspectiveInversionAndSizeFollowTheControls) {
  EXPECT_EQ(form->windowTitle(), "Evaluation graph - Cho perspective");
  // The axis pointer is fetched once and used through the switches below, so a change of
  // perspective has to update this axis and not replace it.
  auto* left = qobject_cast<QCategoryAxis*>(form->Chart()->axes(Qt::Vertical).first());
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->titleText(), "+ Cho / - Han");
  EXPECT_DOUBLE_EQ(form->Data().Han[0].Y, -0.08);

  // No refresh follows the switch: the window rebuilds from its own snapshot, and Han's first bar
  // goes from -0.08 back to the stored 0.08.
  form->chkView2->setChecked(true);
  EXPECT_EQ(form->windowTitle(), "Evaluation graph - moving side perspective");
  EXPECT_EQ(left->titleText(), "+ mover / - opponent");
  EXPECT_DOUBLE_EQ(form->Data().Han[0].Y, 0.08);

  EXPECT_FALSE(left->isReverse());
  form->chkInvert->setChecked(true);
  EXPECT_TRUE(left->isReverse());
  form->chkInvert->setChecked(false);
  EXPECT_FALSE(left->isReverse());

  form->resize(300, 100);
  QApplication::processEvents();
  EXPECT_GE(form->width(), EVAL_GRAPH_MIN_WIDTH);
  EXPECT_GE(form->height(), EVAL_GRAPH_MIN_HEIGHT);

  form->bnClose->click();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(EvalGraphWindow, AReplayReplacesTheGameAndAGameWithoutEvaluationsDrawsNoBar) {
  // Three plies with Han first leave ply 1 for Han and ply 2 for Cho. Cho's single bar thus stands
  // at move 2, and view ply 2 selects Han's ply 1, which is drawn in green at -0.70.
  MakeReplay(*records.pgn, 3, 1);
  records.pgn->Evals[1] = Eval(70);
  records.pgn->Evals[2] = Eval(-20);
  records.pgn->ViewPly = 2;
  records.game->State = GAME_REPLAY;
  form->RefreshEvalGraph(*records.game, *records.pgn);
  EXPECT_EQ(form->Data().MoveCount, 2);
  ASSERT_EQ(form->Data().Han.size(), 1u);
  EXPECT_EQ(form->Data().Han[0].Colour, GRAPH_SELECTED_COLOUR);
  EXPECT_DOUBLE_EQ(form->Data().Han[0].Y, -0.70);
  ASSERT_EQ(form->Data().Cho.size(), 1u);
  EXPECT_EQ(form->Data().Cho[0].X, 2);

  records.pgn->Evals = {};  // as a GIB replay
  // The window holds copies, so clearing the replay's evaluations has no effect on the chart until
  // this refresh.
  form->RefreshEvalGraph(*records.game, *records.pgn);
  form->HintAt(QPointF(0, 0));
  EXPECT_TRUE(form->EvaluationTool().Bars().empty());
}

}  // namespace
}  // namespace Tovel
