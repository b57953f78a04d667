// The limits of one search: clocks, fixed time, depth, nodes, mate, perft.
//
// The front ends fill a local SearchLimits from a "go" command (or the XBoard
// clock state) and hand it to ThreadPool::launch_search, which copies it into
// the process-wide `search_limits` while every search thread is idle. During a
// search the record is read by all search threads and written only by the main
// search thread (the time manager rewrites the clock of the side to move under
// "nodestime").
#pragma once

#include <cstdint>
#include <vector>

#include "rules/types.h"

namespace Corvantis {

// The longest clock, increment or move time a front end passes on: ten
// years. Longer (or more negative) values are read as this, so that the time
// arithmetic stays far from the ends of 64 bits.
constexpr std::int64_t CLOCK_LIMIT_MS = 10LL * 366 * 24 * 60 * 60 * 1000;

struct SearchLimits {
  std::vector<Move> searchMoves;  // only these root moves are searched (empty: all)
  std::vector<Move> banMoves;     // these root moves are never searched
  std::int64_t time[COLOR_NB] = {0, 0};  // remaining clock, ms
  std::int64_t inc[COLOR_NB] = {0, 0};   // increment per move, ms
  std::int64_t nodesPerMs = 0;  // set by the time manager under "nodestime"
  std::int64_t moveTime = 0;    // fixed time for this move, ms
  std::int64_t startTime = 0;   // steady-clock ms when the command arrived
  int movesToGo = 0;
  int depth = 0;
  int mate = 0;      // stop on a mate in this many moves
  int perft = 0;     // count leaves to this depth instead of searching
  int infinite = 0;  // search until told to stop
  std::uint64_t nodes = 0;

  // A clock of either side is given: the time manager plans the search.
  bool uses_time_management() const { return time[WHITE] != 0 || time[BLACK] != 0; }
};

// The limits of the current (or last) search.
extern SearchLimits search_limits;

// Milliseconds of a monotonic clock; the front ends stamp startTime with it.
std::int64_t now_ms();

}  // namespace Corvantis
