/*
 * Turns the root candidates of the thread that owns a position into analysis text for the active
 * dialect. The clock, node and tablebase totals are read once before the loop, so every line of a
 * call shows the same figures. Each candidate then picks its depth and score and is written in the
 * XBoard or the UCI layout.
 */
#include "search/search_output.h"

#include <algorithm>
#include <sstream>

#include "position/notation.h"
#include "position/position.h"
#include "rules/variant.h"
#include "search/tablebase/tablebase.h"
#include "search/thread_pool.h"
#include "search/time_manager.h"
#include "search/transposition_table.h"

namespace Corvantis {

std::string format_pv_line(const Position& pos, int depth, Value alpha, Value beta) {
  const Thread* th = pos.ownerThread;
  const RootCandidates& rc = th->rootCandidates;
  // A negative time is raised to 0 before the unsigned cast, and the added 1 keeps the speed
  // divisions below from dividing by zero.
  const std::uint64_t elapsed = std::uint64_t(std::max<std::int64_t>(elapsed_time(), 0)) + 1;
  const std::size_t count = std::min(std::size_t(thread_pool.settings.multiPV), rc.size());
  const std::uint64_t nodes = thread_pool.nodes_searched();
  const std::uint64_t tbHits = thread_pool.tb_hits() + (root_in_tablebase ? rc.size() : 0);
  const bool xboard = active_dialect.load(std::memory_order_relaxed) == DIALECT_XBOARD;
  const bool showWdl = thread_pool.settings.showWdl;

  std::ostringstream ss;
  bool first = true;
  for (std::size_t i = 0; i < count; ++i) {
    const RootCandidate& c = rc[i];
    const bool updated = c.score != -VALUE_INFINITE;
    // In the first iteration an unscored move has nothing to show; the first candidate is still
    // printed, so the text isn't empty.
    if (depth == 1 && !updated && i > 0) continue;

    // A move not yet scored in this iteration shows its last result: at depth 8 it prints depth 7
    // with previousScore.
    const int d = updated ? depth : std::max(1, depth - 1);
    Value v = updated ? c.score : c.previousScore;
    if (v == -VALUE_INFINITE) v = VALUE_ZERO;
    // A mate score, above 31753 in size, is kept; other scores give way to the tablebase value.
    const bool tb = root_in_tablebase && std::abs(v) <= MATE_IN_MAX_PLY;
    if (tb) v = c.tbScore;

    if (!first) ss << '\n';
    first = false;

    if (xboard) {
      ss << d << ' ' << format_score(v) << ' ' << elapsed / 10 << ' ' << nodes << ' ' << c.selDepth << ' '
         << nodes * 1000 / elapsed << ' ' << tbHits << '\t';
      if (!pos.variant->twoBoards)
        for (Move m : c.pv) ss << ' ' << format_move(pos, m);
      continue;
    }

    ss << "info depth " << d << " seldepth " << c.selDepth << " multipv " << i + 1 << " score " << format_score(v);
    if (showWdl) ss << format_win_draw_loss(v, pos.game_ply());
    // The window belongs to the candidate at pvIndex alone, so no other line gets a bound mark.
    if (i == th->pvIndex && !tb) ss << (v >= beta ? " lowerbound" : v <= alpha ? " upperbound" : "");
    ss << " nodes " << nodes << " nps " << nodes * 1000 / elapsed;
    if (elapsed > 1000) ss << " hashfull " << transposition_table.fill_permille();
    ss << " tbhits " << tbHits << " time " << elapsed << " pv";
    for (Move m : c.pv) ss << ' ' << format_move(pos, m);
  }
  return ss.str();
}

}  // namespace Corvantis
