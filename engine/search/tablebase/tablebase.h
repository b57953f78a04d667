// The endgame tablebase prober.
//
// The engine keeps a registry of win/draw/loss and distance-to-zeroing tables
// keyed by material, but nothing ever registers a table: resetting only empties
// the registry and keeps the path text. The largest covered piece count stays
// 0, so every search start cuts the probe limit to 0 and the node search never
// probes. The root ranking and the probes still run for a root with no piece on
// the board (every lookup fails there), and a position of exactly two pieces
// probes as a draw without a lookup.
//
// Per-search settings are written by rank_root_candidates_by_tablebase on the
// thread that starts a search while every search thread is idle, and only read
// by the search threads afterwards.
#pragma once

#include <string>

#include "search/search.h"

namespace Corvantis {

class Position;
struct SearchSettings;

enum ProbeState : int {
  PROBE_OPPONENT_SIDE = -1,
  PROBE_FAILED = 0,
  PROBE_SUCCESS = 1,
  PROBE_ZEROING_BEST_MOVE = 2,
};

enum WinDrawLoss : int { WDL_LOSS = -2, WDL_BLESSED_LOSS = -1, WDL_DRAW = 0, WDL_CURSED_WIN = 1, WDL_WIN = 2 };

extern int tablebase_piece_limit;
extern int tablebase_probe_depth;
extern bool tablebase_use_rule50;
extern bool root_in_tablebase;
extern int largest_table_piece_count;

// Empties the registry and stores the path; opens nothing, never fails.
void reset_tablebases(const std::string& path);
// The stored path text.
const std::string& tablebase_path();

// Win/draw/loss value of the position; `state` tells whether it holds.
int probe_win_draw_loss(Position& pos, ProbeState& state);
// Signed plies to the next zeroing move (0 for a draw).
int probe_distance_to_zero(Position& pos, ProbeState& state);

// Sets the per-search settings and every candidate's tablebase rank.
void rank_root_candidates_by_tablebase(Position& pos, RootCandidates& candidates, const SearchSettings& settings);

// Texts of the probe states and values as the board printout shows them.
const char* probe_state_text(ProbeState s);
const char* win_draw_loss_text(int wdl);

}  // namespace Corvantis
