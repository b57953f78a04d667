/*
 * Values endgame positions by playing out captures until two pieces remain or a table lookup is
 * needed, and ranks the root moves with those values. Both public probes set the state to success
 * and enter search_wdl, which recurses through search_captures and falls back on stored_value. The
 * state travels by reference through the whole recursion, so a failure at any depth ends it. Root
 * ranking also writes the per-search globals that the node search reads, so it has to run before
 * the search threads start.
 */
#include "search/tablebase/tablebase.h"

#include <algorithm>
#include <cstdint>

#include "position/movegen.h"
#include "position/position.h"
#include "search/search_settings.h"
#include "search/thread.h"

namespace Corvantis {

int tablebase_piece_limit = 0;
int tablebase_probe_depth = 0;
bool tablebase_use_rule50 = false;
bool root_in_tablebase = false;
int largest_table_piece_count = 0;

namespace {

// A registry slot: the material key and whether each kind of table is held.
// No table is ever registered, so the slots stay empty.
struct RegistrySlot {
  HashKey key = 0;
  bool hasWdl = false;
  bool hasDtz = false;
};

constexpr int REGISTRY_SLOTS = 4097;
RegistrySlot registry[REGISTRY_SLOTS];
std::string path;

// Scans from the key's low twelve bits (0x12345 starts at 0x345, slot 837) to the end without
// wrapping. Empty slots hold key 0, so a key of 0 can match one; callers must test the table flags
// as well as the pointer.
const RegistrySlot* find_slot(HashKey key) {
  for (int i = int(key & 0xFFF); i < REGISTRY_SLOTS; ++i)
    if (registry[i].key == key) return &registry[i];
  return nullptr;
}

int board_piece_count(const Position& pos) {
  return pos.count(make_piece(WHITE, NO_PIECE_TYPE)) + pos.count(make_piece(BLACK, NO_PIECE_TYPE));
}

bool zeroes(const Position& pos, Move m) {
  return pos.is_capture(m) || piece_type(pos.moving_piece(m)) == PAWN;
}

// The value of the position itself once no capture helps: only two pieces on
// the board are known (a draw); anything else needs a table.
int stored_value(const Position& pos, ProbeState& state) {
  if (board_piece_count(pos) == 2) return WDL_DRAW;
  const RegistrySlot* slot = find_slot(pos.family_material_key(1));
  if (!slot || !slot->hasWdl) state = PROBE_FAILED;
  return WDL_DRAW;
}

int search_wdl(Position& pos, ProbeState& state, bool zeroingMoves);

// Values are for the side to move, from WDL_LOSS to WDL_WIN. If a capture leaves two pieces, the
// child is a draw and best rises from -2 to 0; that alone settles the node only when no other kind
// of move exists.
int search_captures(Position& pos, ProbeState& state, bool zeroingMoves) {
  const HeapMoveList moves(pos);
  int best = WDL_LOSS;
  int tried = 0;
  for (const ScoredMove& sm : moves) {
    const Move m = sm.move;
    if (!(zeroingMoves ? zeroes(pos, m) : pos.is_capture(m))) continue;
    ++tried;
    PlyState st{};
    apply_search_move(pos.ownerThread, pos, m, st, pos.checks_opponent(m));
    // The child's value is the opponent's, hence the minus sign. Passing false limits deeper plies
    // to captures, even when this ply also tried pawn moves.
    const int v = -search_wdl(pos, state, false);
    // Retracting comes before the failure test, so that an early return still leaves the position
    // as it was.
    pos.retract_move(m);
    if (state == PROBE_FAILED) return 0;
    if (v > best) {
      if (v >= WDL_WIN) {
        state = PROBE_ZEROING_BEST_MOVE;
        return v;
      }
      best = v;
    }
  }
  // With every move already tried, the position's own table value describes no remaining choice
  // and is skipped. A position without moves has tried at 0 and goes on to stored_value.
  if (tried > 0 && std::size_t(tried) == moves.size()) {
    state = PROBE_ZEROING_BEST_MOVE;
    return best;
  }
  const int v = stored_value(pos, state);
  if (state == PROBE_FAILED) return 0;
  if (best < v) {
    state = PROBE_SUCCESS;
    return v;
  }
  // Here best is at least the stored value. A best of 1 against a stored 0 means a zeroing move
  // wins more; 0 against 0 is a plain success.
  state = best > 0 ? PROBE_ZEROING_BEST_MOVE : PROBE_SUCCESS;
  return best;
}

int search_wdl(Position& pos, ProbeState& state, bool zeroingMoves) {
  return search_captures(pos, state, zeroingMoves);
}

bool claimable_draw_next_ply(const Position& pos) {
  Value v;
  return pos.claimable_result(v, 1) && v == VALUE_DRAW;
}

// Returns false at the first failed probe, leaving later candidates untouched. Each candidate's pv
// must hold its move in front.
bool rank_root(Position& pos, RootCandidates& candidates, bool byDistance) {
  for (RootCandidate& rc : candidates) {
    const Move m = rc.pv[0];
    PlyState st{};
    apply_search_move(pos.ownerThread, pos, m, st, pos.checks_opponent(m));
    ProbeState state = PROBE_SUCCESS;
    int v = 0;
    // A count of 0 after the move means the move itself zeroed it, so the win/draw/loss value is
    // enough.
    if (byDistance && pos.rule50_count() == 0)
      v = -probe_win_draw_loss(pos, state);
    else if (claimable_draw_next_ply(pos))
      v = 0;
    else
      v = byDistance ? -probe_distance_to_zero(pos, state) : -probe_win_draw_loss(pos, state);
    pos.retract_move(m);
    if (state == PROBE_FAILED) return false;
    // Only draws can be settled without a table.
    rc.tbRank = 0;
    rc.tbScore = v == 0 ? VALUE_DRAW : rc.tbScore;
  }
  return true;
}

}  // namespace

void reset_tablebases(const std::string& text) {
  std::fill(std::begin(registry), std::end(registry), RegistrySlot{});
  largest_table_piece_count = 0;
  path = text;
}

const std::string& tablebase_path() { return path; }

int probe_win_draw_loss(Position& pos, ProbeState& state) {
  state = PROBE_SUCCESS;
  return search_wdl(pos, state, false);
}

int probe_distance_to_zero(Position& pos, ProbeState& state) {
  state = PROBE_SUCCESS;
  const int v = search_wdl(pos, state, true);
  // A draw keeps the state search_wdl left; a failure also returns 0, so callers must read the
  // state.
  if (state == PROBE_FAILED || v == 0) return 0;
  // A non-zero value would need the distance table, which is never held.
  state = PROBE_FAILED;
  return 0;
}

void rank_root_candidates_by_tablebase(Position& pos, RootCandidates& candidates, const SearchSettings& settings) {
  root_in_tablebase = false;
  tablebase_use_rule50 = settings.syzygy50MoveRule;
  tablebase_probe_depth = settings.syzygyProbeDepth;
  tablebase_piece_limit = settings.syzygyProbeLimit;

  // With a largest count of 0, a configured limit of 6 becomes 0 and the probe depth becomes 0
  // too.
  if (largest_table_piece_count < tablebase_piece_limit) {
    tablebase_piece_limit = largest_table_piece_count;
    tablebase_probe_depth = 0;
  }

  if (board_piece_count(pos) <= tablebase_piece_limit && !pos.castling_rights()) {
    bool dtz = rank_root(pos, candidates, true);
    root_in_tablebase = dtz || rank_root(pos, candidates, false);
    if (root_in_tablebase) {
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const RootCandidate& a, const RootCandidate& b) { return a.tbRank > b.tbRank; });
      if (dtz || candidates[0].tbScore <= 0) tablebase_piece_limit = 0;
      return;
    }
  }
  // Also covers candidates that a ranking abandoned part way did not reach.
  for (RootCandidate& rc : candidates) rc.tbRank = 0;
}

const char* probe_state_text(ProbeState s) {
  switch (s) {
    case PROBE_OPPONENT_SIDE: return "Probed opponent side";
    case PROBE_SUCCESS: return "Success";
    case PROBE_ZEROING_BEST_MOVE: return "Best move zeroes DTZ";
    default: return "Failed";
  }
}

const char* win_draw_loss_text(int wdl) {
  switch (wdl) {
    case WDL_LOSS: return "Loss";
    case WDL_BLESSED_LOSS: return "Blessed loss";
    case WDL_CURSED_WIN: return "Cursed win";
    case WDL_WIN: return "Win";
    default: return "Draw";
  }
}

}  // namespace Corvantis
