// Time management: turns the clock of the side to move into an optimum time
// that iterative deepening aims at and a maximum time that is never exceeded.
//
// One process-wide TimeManager, written by the main search thread at the start
// of every search (init_time_manager) and read by it during the search. Under
// option "nodestime" every time quantity is a node count, and the available
// node budget carries the clock across the searches of one game (cleared by
// reset_search_state).
#pragma once

#include <cstdint>

#include "rules/types.h"
#include "search/search_limits.h"

namespace Corvantis {

// The option values the planning reads, already truncated to integers.
struct TimeOptions {
  std::int64_t moveOverhead = 10;
  std::int64_t slowMover = 100;
  std::int64_t nodestime = 0;
  bool ponder = false;
};

// What the planning needs of the bughouse partner in two-board variants.
struct PartnerClock {
  bool twoBoards = false;
  bool partnerDead = false;
  bool partnerAskedFast = false;
  std::int64_t partnerOpponentTime = 0;  // 0 when unknown
};

class TimeManager {
 public:
  std::int64_t availableNodes = 0;  // node budget under "nodestime"; 0 = not started
  std::int64_t startTime = 0;
  std::int64_t optimumTime = 0;
  std::int64_t maximumTime = 0;

  // Plans one search for side `us` at game ply `ply`; under nodestime rewrites
  // limits.time[us], limits.inc[us] and limits.nodesPerMs.
  void plan(SearchLimits& limits, Color us, int ply, const TimeOptions& options,
            const PartnerClock& partner);
};

extern TimeManager time_manager;

// The bughouse partner's situation, installed by the partner talk; while it
// is null nothing is known of the partner (its opponent's clock counts as 0).
extern PartnerClock (*partner_clock_source)();

// Plans the current search from the options ("Move Overhead", "Slow Mover",
// "nodestime", "Ponder") and the partner state.
void init_time_manager(SearchLimits& limits, Color us, int ply);

// Time since the search started: nodes searched by the pool under nodestime,
// else milliseconds.
std::int64_t elapsed_time();

// Main-thread nodes until the next limit check: every node below a node
// limit of 1,024, else at most 1,024.
int limit_check_interval(const SearchLimits& limits);

// Margin kept below the maximum time: the stop is raised this much early so
// that the unwinding and the "bestmove" line still fit in the budget.
constexpr std::int64_t STOP_RESERVE_MS = 10;

// The periodic decision: true when the search must stop now. `elapsed` is
// elapsed_time(), `nodes` the pool's total; a ponder search never stops here.
bool limits_reached(const SearchLimits& limits, const TimeManager& tm, std::int64_t elapsed,
                    std::uint64_t nodes, bool pondering, bool stopOnPonderhit);

}  // namespace Corvantis
