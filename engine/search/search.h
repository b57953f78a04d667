// The alpha-beta search: per-ply frames, root candidates, and the entries of
// the node, root and quiescence searches.
//
// Each search thread runs iterative deepening over its own copy of the root
// position with a stack of SearchFrame records on its own (8 MiB) stack:
// seven zeroed sentinel frames before the root, then one frame per ply. The
// searches read frames up to six plies back and write two plies ahead, so
// the sentinels let every node read its history without bounds tests.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/types.h"
#include "search/history.h"

namespace Corvantis {

class Position;
class Thread;

constexpr int MAX_SEARCH_PLY = 246;
constexpr Value MATE_BOUND = MATE_VALUE - MAX_SEARCH_PLY;  // 31754
constexpr Value MATE_IN_MAX_PLY = 31753;                   // larger magnitudes are mates
constexpr int SENTINEL_FRAMES = 7;
constexpr int SEARCH_FRAMES = 256;  // 7 sentinels + plies 0..248

struct SearchFrame {
  Move* pv;                      // principal-variation line of this ply (ended by 0)
  ContinuationBlock* contHistory;  // block chosen by the move played here
  int ply;
  Move currentMove;
  Move excludedMove;
  Move killers[2];
  Value staticEval;
  int statScore;
  int moveCount;
  bool inCheck;
  bool ttPv;
  bool ttHit;
  int doubleExtensions;
};

// One root move with the values the root search gives it.
struct RootCandidate {
  explicit RootCandidate(Move m) : pv(1, m) {}
  bool operator==(Move m) const { return pv[0] == m; }
  // Descending score, ties by descending previous score.
  bool operator<(const RootCandidate& o) const {
    return o.score != score ? o.score < score : o.previousScore < previousScore;
  }

  Value score = -VALUE_INFINITE;
  Value previousScore = -VALUE_INFINITE;
  int selDepth = 0;
  int tbRank = 0;
  Value tbScore = 0;
  std::vector<Move> pv;
};

using RootCandidates = std::vector<RootCandidate>;

// Fills the late-move reduction table (21.9 ln i).
void init_reductions();
// The late-move reduction, in plies, of the n-th move at depth d; one more
// ply when the position is not improving.
int late_move_reduction(bool improving, int d, int n);

// Leaf count of the legal-move tree of depth >= 2. Gives up, with a partial
// count, once the pool's stop flag is set.
std::uint64_t count_perft_leaves(Position& pos, int depth);

// Null-window and principal-variation node searches, and the quiescence
// search, for the root search.
Value search_node(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth, bool cutNode);
Value search_node_pv(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth);
Value search_quiescence(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth, bool pv);

// The root node of one iteration (one aspiration window).
Value root_search(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth);

// Appends the table's reply to a one-move line; true when the line then
// holds two moves or more.
bool ponder_move_from_table(RootCandidate& rc, Position& pos);

// Mate and mate-like values stored relative to the node, and read back.
constexpr Value to_stored_value(Value v, int ply) {
  return v > EVAL_LIMIT ? v + ply : v < -EVAL_LIMIT ? v - ply : v;
}
constexpr Value from_stored_value(Value v, int ply, int rule50) {
  if (v == VALUE_NONE) return VALUE_NONE;
  if (v > EVAL_LIMIT) {
    if (v > MATE_IN_MAX_PLY && MATE_VALUE - v > 99 - rule50) return MATE_IN_MAX_PLY;
    return v - ply;
  }
  if (v < -EVAL_LIMIT) {
    if (v < -MATE_IN_MAX_PLY && v + MATE_VALUE > 99 - rule50) return -MATE_IN_MAX_PLY;
    return v + ply;
  }
  return v;
}

constexpr HashKey mix_key(HashKey x) { return x * 6364136223846793005ULL + 1442695040888963407ULL; }

}  // namespace Corvantis
