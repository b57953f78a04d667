// The tuning numbers of the node search, named.
//
// Each is a margin, a bound or a factor of one pruning, reduction or
// extension rule of the node search; the rules say in search.cpp where and
// why they apply. Values are in internal units (208 = one pawn) unless a
// comment says otherwise. Changing one changes the search's node counts.
#pragma once

namespace Corvantis::Tuning {

// Late-move reductions: the table product is rounded by this, and reduced
// once more above the threshold when the position is not improving.
constexpr int LMR_ROUNDING = 534;
constexpr int LMR_NOT_IMPROVING_THRESHOLD = 904;

// How often the table answers: a running average that keeps 4095/4096 of
// itself at each node (the shift divides by 4096) and adds this per hit, so
// that it tends to 1024 x 4096 times the hit rate.
constexpr int TABLE_HIT_AVERAGE_KEEP = 4095;
constexpr int TABLE_HIT_AVERAGE_SHIFT = 12;
constexpr int TABLE_HIT_AVERAGE_HIT = 1024;

// The low-ply history rewards the move into a marked node from this depth
// on, by the bonus of a search this much shallower.
constexpr int LOW_PLY_REWARD_MIN_DEPTH = 12;
constexpr int LOW_PLY_REWARD_DEPTH_OFFSET = 5;

// From this rule-50 count on a table value no longer ends a node: the
// n-move rule may overturn it.
constexpr int TABLE_CUTOFF_RULE50_LIMIT = 90;

// A principal-variation node the table knows no move for is searched this
// much shallower, from this depth on.
constexpr int PV_NODE_REDUCTION = 2;
constexpr int PV_NODE_REDUCTION_MIN_DEPTH = 6;

// In check: a table capture beating beta by this margin ends the node.
constexpr int TABLE_CAPTURE_MARGIN = 409;
// Largest magnitude of the table value and beta for that cut.
constexpr int TABLE_CAPTURE_VALUE_LIMIT = 10000;

// The quiet-move history reward from the static evaluation swing.
constexpr int EVAL_SWING_FACTOR = 4;
constexpr int EVAL_SWING_BONUS_LIMIT = 1000;

// Futility pruning of a whole node.
constexpr int NODE_FUTILITY_MAX_DEPTH = 8;
constexpr int NODE_FUTILITY_BLAST_DEPTH = 3;  // less depth in explosion variants
constexpr int NODE_FUTILITY_MARGIN = 214;     // per ply of depth

// Null move: when it is tried ...
constexpr int NULL_MOVE_STAT_SCORE_LIMIT = 23767;
constexpr int NULL_MOVE_DEPTH_MARGIN = 20;
constexpr int NULL_MOVE_IMPROVING_MARGIN = 22;
constexpr int NULL_MOVE_PV_MARGIN = 168;
constexpr int NULL_MOVE_BASE_MARGIN = 159;
constexpr int NULL_MOVE_NO_DOUBLE_STEP_MARGIN = 200;
// ... its reduction (in 1/256 plies, then eval steps above beta) ...
constexpr int NULL_MOVE_REDUCTION_PER_DEPTH = 81;
constexpr int NULL_MOVE_REDUCTION_BASE = 1090;
constexpr int NULL_MOVE_REDUCTION_WITHOUT_CHECKS = 250;
constexpr int NULL_MOVE_REDUCTION_MUST_CAPTURE = 300;
constexpr int NULL_MOVE_EVAL_STEP = 205;
constexpr int NULL_MOVE_MAX_EVAL_STEPS = 3;
// ... and the depth from which a null-move cutoff is verified.
constexpr int NULL_MOVE_VERIFY_DEPTH = 14;

// ProbCut: the depth above which it runs, and its margin over beta.
constexpr int PROBCUT_MIN_DEPTH = 4;
constexpr int PROBCUT_MARGIN = 209;
constexpr int PROBCUT_FLAG_MARGIN = 229;  // variants with a flag region
constexpr int PROBCUT_HAND_MARGIN = 50;   // variants whose captures go to the hand
constexpr int PROBCUT_IMPROVING_MARGIN = 44;
constexpr int PROBCUT_DEPTH_REDUCTION = 4;

// Shallow-depth pruning of single moves.
constexpr int SEE_CAPTURE_MARGIN = 218;       // per ply of depth
constexpr int SEE_CAPTURE_HAND_MARGIN = 120;  // more where captures go to the hand
constexpr int CONTINUATION_PRUNE_DEPTH = 4;
constexpr int MOVE_FUTILITY_DEPTH = 6;
constexpr int MOVE_FUTILITY_MARGIN = 157;  // per ply of reduced depth
constexpr int MOVE_FUTILITY_BASE = 174;
constexpr int MOVE_FUTILITY_HISTORY_LIMIT = 28254;
constexpr int SEE_QUIET_FACTOR = 30;
constexpr int SEE_QUIET_FLAG_FACTOR = 40;  // variants with a flag region
constexpr int SEE_QUIET_DEPTH_CAP = 18;

// Extensions.
constexpr int SINGULAR_MIN_DEPTH = 7;
constexpr int SINGULAR_MIN_DEPTH_ONE_KING = 5;
constexpr int SINGULAR_DOUBLE_MARGIN = 93;
constexpr int SINGULAR_MAX_DOUBLE_EXTENSIONS = 2;
constexpr int CHECK_EXTENSION_MIN_DEPTH = 6;
constexpr int CHECK_EXTENSION_EVAL = 100;

// Late-move reductions at a node: from this depth on, from the second move
// on ...
constexpr int LMR_MIN_DEPTH = 3;
constexpr int LMR_MIN_MOVE_COUNT = 2;
// ... less where the table answers often, after a parent that searched many
// moves, and more while the best move at the root stays put ...
constexpr unsigned long long LMR_TABLE_HIT_AVERAGE = 2199553;
constexpr int LMR_PARENT_MOVE_COUNT = 13;
constexpr int LMR_STABLE_BEST_MOVE_CHANGES = 3;
// ... by the move's history (offset, then divided) ...
constexpr int LMR_STAT_SCORE_OFFSET = 4923;
constexpr int LMR_STAT_SCORE_DIVISOR = 14721;
constexpr int LMR_STAT_SCORE_HAND_DIVISOR = 4434;
// ... and one ply deeper than the full depth for one of the first moves
// whose reduction came out below this.
constexpr int LMR_DEEPER_MAX_MOVE_COUNT = 5;
constexpr int LMR_DEEPER_MAX_REDUCTION = -1;

// ---------------------------------------------------------------- quiescence search

// Below this depth (plies past the horizon) a node not in check only
// evaluates.
constexpr int QUIESCENCE_MIN_DEPTH = -32;
// Futility: the stand-pat value plus this margin (and the captured piece)
// must be able to reach alpha; beyond this many moves one that gives no check
// and promotes nothing is not tried at all.
constexpr int QUIESCENCE_FUTILITY_MARGIN = 155;
constexpr int QUIESCENCE_FUTILITY_MOVE_COUNT = 2;

}  // namespace Corvantis::Tuning
