// The evaluation trace text.
#include "eval/trace.h"

#include <iomanip>
#include <sstream>

#include "eval/evaluate.h"
#include "eval/evaluation.h"
#include "eval/nnue/evaluate_network.h"
#include "position/position.h"

namespace Corvantis {

namespace Trace {

// Keeps its values after a trace returns, so a caller can still read the raw packed scores behind
// the printed text.
Score TermTable[TERM_NB][COLOR_NB];

// The cast comes before the division so that fractions survive: 104 / 208 gives 0.50, where
// integer division would give 0.
double in_pawns(Value v) { return double(v) / PAWN_ENDGAME_VALUE; }

void record_term(int row, Color c, Score s) { TermTable[row][c] = s; }

void record_term(int row, Score white, Score black) {
  TermTable[row][WHITE] = white;
  TermTable[row][BLACK] = black;
}

void print_score(std::ostream& os, Score s) {
  os << std::setw(5) << in_pawns(mg_value(s)) << " " << std::setw(5) << in_pawns(eg_value(s));
}

void print_term_row(std::ostream& os, int row) {
  // These rows show dashes in place of a split by colour, but their Total cell below is still
  // computed from the table.
  if (row == TERM_MATERIAL || row == TERM_IMBALANCE || row == TERM_WINNABLE || row == TERM_TOTAL)
    os << " ----  ----" << " | " << " ----  ----";
  else {
    print_score(os, TermTable[row][WHITE]);
    os << " | ";
    print_score(os, TermTable[row][BLACK]);
  }
  os << " | ";
  // Subtracts the packed scores as unsigned numbers, because unsigned wrap-around is defined where
  // signed overflow is not. The cast back to Score lets print_score split the two halves again.
  print_score(os, Score(std::uint32_t(TermTable[row][WHITE]) - std::uint32_t(TermTable[row][BLACK])));
  os << " |\n";
}

}  // namespace Trace

std::string trace_evaluation(const Position& pos) {
  using namespace Trace;
  if (pos.currentState->checkingPieces) return "Final evaluation: none (in check)";
  Value result;
  if (pos.automatic_result(result, 0)) return "Final evaluation: none (variant end)";

  // Rows that this evaluation does not record must read 0.00, not the figures of the previous
  // trace. A specialised endgame, for example, records none.
  for (auto& row : TermTable) row[WHITE] = row[BLACK] = 0;
  EvalContext ctx = context_of(pos);
  if (ctx.iterationBias) *ctx.iterationBias = 0;

  Evaluation<TRACE> evaluation(pos, ctx);
  // Fills TermTable as a side effect, so it has to run before any row is printed.
  Value classical = evaluation.classical_value();

  std::ostringstream os;
  os << std::fixed << std::setprecision(2) << std::showpoint << std::noshowpos;
  const char* separator = "+------------+-------------+-------------+-------------+\n";
  os << " Contributing terms for the classical eval:\n" << separator
     << "|    Term    |    White    |    Black    |    Total    |\n"
     << "|            |   MG    EG  |   MG    EG  |   MG    EG  |\n"
     << separator;
  // Listed in print order. TERM_TOTAL is left out because it follows its own separator.
  static const std::pair<const char*, int> rows[] = {
      {"|   Material | ", TERM_MATERIAL}, {"|  Imbalance | ", TERM_IMBALANCE}, {"|      Pawns | ", PAWN},
      {"|    Knights | ", KNIGHT},        {"|    Bishops | ", BISHOP},         {"|      Rooks | ", ROOK},
      {"|     Queens | ", QUEEN},         {"|   Mobility | ", TERM_MOBILITY},  {"|King safety | ", KING},
      {"|    Threats | ", TERM_THREATS},  {"|     Passed | ", TERM_PASSED},    {"|      Space | ", TERM_SPACE},
      {"|    Variant | ", TERM_VARIANT},  {"|   Winnable | ", TERM_WINNABLE},
  };
  for (const auto& [label, row] : rows) {
    os << label;
    print_term_row(os, row);
  }
  os << separator << "|      Total | ";
  print_term_row(os, TERM_TOTAL);
  os << separator;

  const bool network = network_applies(pos, false);
  if (network) os << "\n" << Eval::NNUE::trace_network(pos) << "\n";

  // Values arrive from the side to move: with Black to move, -208 becomes +208 and prints as
  // +1.00.
  const auto whiteSide = [&](Value v) { return pos.activeColor == WHITE ? v : -v; };
  // Set only now, since the table cells above show a sign only when negative.
  os << std::showpos;
  os << "\nClassical evaluation   " << in_pawns(whiteSide(classical)) << " (white side)\n";
  if (network)
    os << "NNUE evaluation        " << in_pawns(whiteSide(Eval::NNUE::evaluate_network(pos, false))) << " (white side)\n";
  os << "Final evaluation       " << in_pawns(whiteSide(evaluate_position(pos, ctx))) << " (white side)";
  if (network) os << " [with scaled NNUE, hybrid, ...]";
  os << "\n";
  return os.str();
}

}  // namespace Corvantis
