/*
 * Compares the text of trace_evaluation with expected layouts and checks the recorded terms behind
 * it. One test matches the whole text for an endgame whose table stays at zero, another the
 * one-line answers given when there is no value. The last reads TermTable after a trace, which
 * works because the table keeps its contents once the call returns.
 */
#include "eval/trace.h"

#include <gtest/gtest.h>

#include <string>

#include "eval/eval_test_support.h"

namespace Corvantis {
namespace {

using Testing::EvalPosition;

const char* const SEPARATOR = "+------------+-------------+-------------+-------------+\n";

// Spells out the labels again instead of sharing them with the trace, so a changed label or column
// width fails the test. A zero prints as " 0.00" because cells are padded to five characters.
std::string zero_table() {
  std::string rows;
  const char* labels[] = {"|   Material | ", "|  Imbalance | ", "|      Pawns | ", "|    Knights | ", "|    Bishops | ",
                          "|      Rooks | ", "|     Queens | ", "|   Mobility | ", "|King safety | ", "|    Threats | ",
                          "|     Passed | ", "|      Space | ", "|    Variant | ", "|   Winnable | "};
  for (const char* label : labels) {
    std::string l = label;
    bool dashes = l == "|   Material | " || l == "|  Imbalance | " || l == "|   Winnable | ";
    rows += l + (dashes ? " ----  ---- |  ----  ---- " : " 0.00  0.00 |  0.00  0.00 ") + "|  0.00  0.00 |\n";
  }
  return std::string(" Contributing terms for the classical eval:\n") + SEPARATOR +
         "|    Term    |    White    |    Black    |    Total    |\n" +
         "|            |   MG    EG  |   MG    EG  |   MG    EG  |\n" + SEPARATOR + rows + SEPARATOR +
         "|      Total |  ----  ---- |  ----  ---- |  0.00  0.00 |\n" + SEPARATOR;
}

// A specialised endgame replaces the terms: the table stays empty and both
// closing values show that function's value from White's side.
TEST(Trace, EndgameFunctionPositionLayout) {
  const std::string closing = "\nClassical evaluation   +79.62 (white side)\n"
                              "Final evaluation       +79.62 (white side)\n";
  // The same board with each side to move: both must print +79.62, which holds only if Black's
  // value is negated.
  for (const char* fen : {"8/8/8/8/8/2K5/8/k1B1N3 w - - 0 1", "8/8/8/8/8/2K5/8/k1B1N3 b - - 0 1"}) {
    SCOPED_TRACE(fen);
    EvalPosition p("chess", fen);
    EXPECT_EQ(trace_evaluation(p.pos()), zero_table() + closing);
  }
}

TEST(Trace, NoValueInCheckOrAfterTheGameEnded) {
  // The rook on h1 checks the king on e1 along the empty first rank.
  EvalPosition check("chess", "4k3/8/8/8/8/8/8/4K2r w - - 0 1");
  EXPECT_EQ(trace_evaluation(check.pos()), "Final evaluation: none (in check)");

  EvalPosition done("3check", "rnbqkb1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3 +0+0");
  // Ends the game by hand. White is not in check here, so the trace gets past its first early
  // return and reaches the variant one.
  done.pos().currentState->checksLeft[BLACK] = 0;
  EXPECT_EQ(trace_evaluation(done.pos()), "Final evaluation: none (variant end)");
}

// In chess every term reaches a printed row, so the rows add up to the total,
// and the closing lines read the signed values in pawns.
TEST(Trace, RowsAddUpToTheTotal) {
  EvalPosition p("chess", "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R b KQ - 3 9");
  std::string text = trace_evaluation(p.pos());
  const int rows[] = {Trace::TERM_MATERIAL, Trace::TERM_IMBALANCE, PAWN,  KNIGHT,
                      BISHOP,               ROOK,                  QUEEN, Trace::TERM_MOBILITY,
                      KING,                 Trace::TERM_THREATS,   Trace::TERM_PASSED,
                      Trace::TERM_SPACE,    Trace::TERM_VARIANT,   Trace::TERM_WINNABLE};
  std::uint32_t sum = 0;
  // Unsigned, as in the Total column, so that packed halves add with defined wrap-around.
  for (int r : rows) sum += std::uint32_t(Trace::TermTable[r][WHITE]) - std::uint32_t(Trace::TermTable[r][BLACK]);
  EXPECT_EQ(Score(sum), Trace::TermTable[Trace::TERM_TOTAL][WHITE]);

  // Black is to move, so the side-to-move value is negated to get White's.
  Value white = -p.classical();
  char expected[64];
  std::snprintf(expected, sizeof expected, "\nClassical evaluation   %+.2f (white side)\n", white / 208.0);
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_EQ(text.find("NNUE"), std::string::npos);
}

}  // namespace
}  // namespace Corvantis
