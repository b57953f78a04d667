// The tuning numbers of the search, named.
//
// Each is a margin, a bound or a factor of one rule: of the node search's
// pruning, reductions and extensions, of the quiescence search, of the root
// search, or of iterative deepening (aspiration windows, weakened play and
// the time decision). The rules say in search.cpp, root_search.cpp and
// thread.cpp where and why they apply. Values are in internal units (208 =
// one pawn) unless a comment says otherwise. Changing one changes the
// search's node counts or its use of time.
#pragma once

namespace Corvantis::Tuning {

// ---------------------------------------------------------------- node search

// Late-move reductions: the table product is rounded by this, and reduced
// once more above the threshold when the position is not improving.
constexpr int LMR_ROUNDING = 534;
constexpr int LMR_NOT_IMPROVING_THRESHOLD = 904;

// How often the table answers: a running average that keeps 4095/4096 of
// itself at each node (the shift divides by 4096) and adds this per hit, so
// that it tends to 1024 x 4096 times the hit rate. Each search starts it at
// a hit rate of one half.
constexpr int TABLE_HIT_AVERAGE_KEEP = 4095;
constexpr int TABLE_HIT_AVERAGE_SHIFT = 12;
constexpr int TABLE_HIT_AVERAGE_HIT = 1024;
constexpr unsigned long long TABLE_HIT_AVERAGE_START = 2097152;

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
// on (the fourth at the root) ...
constexpr int LMR_MIN_DEPTH = 3;
constexpr int LMR_MIN_MOVE_COUNT = 2;
constexpr int ROOT_LMR_MIN_MOVE_COUNT = 4;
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

// ---------------------------------------------------------------- iterative deepening

// Search lines and current-move lines wait this long (milliseconds, or
// nodes under nodestime) so that short searches stay quiet.
constexpr int OUTPUT_DELAY_MS = 3000;

// Aspiration windows: from this root depth on, a window of this half-width
// around the previous score (doubled where captures go to the hand), widened
// after each fail by a quarter plus this step.
constexpr int ASPIRATION_MIN_DEPTH = 4;
constexpr int ASPIRATION_DELTA = 17;
constexpr int ASPIRATION_GROWTH_DIVISOR = 4;
constexpr int ASPIRATION_GROWTH_STEP = 5;
// Contempt follows the previous score: scale * prev / (|prev| + damping).
constexpr int CONTEMPT_SCALE = 113;
constexpr int CONTEMPT_DAMPING = 147;

// Weakened play: "UCI_Elo" maps to a skill level by a power law above this
// Elo and a fifth power below it, clamped to +-the full level ...
constexpr double ELO_BASE = 1346.6;
constexpr double ELO_PER_LEVEL = 143.4;
constexpr double ELO_EXPONENT = 1.2406947890818858;
constexpr int ELO_LOW_SCALE = 500;
constexpr int ELO_LOW_POWER = 5;
constexpr double SKILL_LEVEL_LIMIT = 20.0;
// ... whose fraction rounds up at random, in 1/1024ths ...
constexpr int SKILL_ROUNDING_STEPS = 1024;
// ... and a weakened level considers at least this many lines, pushing each
// line's score by up to the weakness (base minus per level) and a random
// share of the score spread (capped), in 1/128ths (a shift by 7).
constexpr int SKILL_MIN_MULTI_PV = 4;
constexpr int SKILL_MAX_SPREAD = 126;
constexpr int SKILL_WEAKNESS_BASE = 120;
constexpr int SKILL_WEAKNESS_PER_LEVEL = 2;
constexpr int SKILL_PUSH_SHIFT = 7;

// The time decision after each iteration. Falling score: (base + factor x
// the drops from the previous search and from four iterations ago) /
// divisor, clamped ...
constexpr int FALLING_BASE = 318;
constexpr int FALLING_SCORE_FACTOR = 6;
constexpr double FALLING_DIVISOR = 825.0;
constexpr double FALLING_MIN = 0.5;
constexpr double FALLING_MAX = 1.5;
// ... a best move unchanged for more than this many iterations cuts the
// time (stable / unstable factors), carried over from the previous search ...
constexpr int STABLE_BEST_MOVE_ITERATIONS = 9;
constexpr double TIME_REDUCTION_STABLE = 1.92;
constexpr double TIME_REDUCTION_UNSTABLE = 0.95;
constexpr double TIME_REDUCTION_CARRY = 1.47;
constexpr double TIME_REDUCTION_SCALE = 2.32;
// ... best-move changes add time, more at shallow depths ...
constexpr double INSTABILITY_BASE = 1.073;
constexpr double INSTABILITY_MIN_FACTOR = 1.0;
constexpr double INSTABILITY_DEPTH_BASE = 2.25;
constexpr double INSTABILITY_DEPTH_SCALE = 9.9;
// ... a bughouse partner hears about this engine's prospects once the
// completed depth is beyond this ...
constexpr int PARTNER_TALK_MIN_DEPTH = 7;
// ... a single legal move gets at most this much (milliseconds) ...
constexpr double SINGLE_MOVE_TIME_MS = 500.0;
// ... and past this share of the planned time the following iterations stop
// deepening their root searches (the search-again count grows).
constexpr double INCREASE_DEPTH_TIME_SHARE = 0.58;

}  // namespace Corvantis::Tuning
