// The node search, the quiescence search, the root search and perft.
//
// One procedure per kind of node, instantiated twice by a compile-time
// switch: PV nodes (open window, keep the line, never prune before the move
// loop) and null-window nodes (prune, reduce and cut off aggressively).
#include "search/search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "eval/evaluate.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/perft.h"
#include "position/piece_values.h"
#include "position/position.h"
#include "rules/variant.h"
#include "search/move_orderer.h"
#include "search/search_tuning.h"
#include "search/tablebase/tablebase.h"
#include "search/thread_pool.h"
#include "search/time_manager.h"
#include "search/transposition_table.h"
#include "system/prefetch.h"

namespace Corvantis {

namespace {

// The node search's steps are functions for the reader; each is inlined back
// into alpha_beta, so that the node's state stays in registers.
#define NODE_STEP [[gnu::always_inline]] inline

int reductions[1024];

// A draw scored -1 or +1 by the node count keeps the search from settling on
// the first of several equal drawing lines.
Value draw_value(const Thread* th) { return Value(2 * (th->nodes.load(std::memory_order_relaxed) & 1)) - 1; }

HashKey search_key(const Position& pos, Move excluded) {
  HashKey k = pos.table_key();
  if (excluded != NO_MOVE) k ^= mix_key(HashKey(std::uint32_t(excluded)));
  return k;
}

bool extinction_loss(const Variant& v) {
  return v.extinctionValue == -MATE_VALUE && (v.extinctionPieceTypes & ~PieceSet(1)) != 0;
}

void update_pv(Move* pv, Move m, const Move* childPv) {
  *pv++ = m;
  if (childPv)
    while (*childPv != NO_MOVE) *pv++ = *childPv++;
  *pv = NO_MOVE;
}

bool is_main_thread(const Thread* th) { return th->index == 0; }

void count_node_check(Thread* th) {
  if (is_main_thread(th)) static_cast<MainThread*>(th)->countdown_time_check();
}

int board_piece_count(const Position& pos) {
  return pos.count(make_piece(WHITE, NO_PIECE_TYPE)) + pos.count(make_piece(BLACK, NO_PIECE_TYPE));
}

template <bool PvNode>
Value quiescence(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth);
template <bool PvNode>
Value alpha_beta(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth, bool cutNode);

// ---------------------------------------------------------------- the node's state

// What the transposition table holds for a node. The entry's fields are read
// once: other threads may rewrite the entry at any time.
struct TableProbe {
  TranspositionEntry* entry;
  HashKey key;
  Value value;   // relative to this node; VALUE_NONE without a hit
  Move move;     // NO_MOVE without a hit
  int depth;
  Bound bound;
  Value eval;
  bool hit;
  bool capture;  // the table move is a capture or promotion
};

// What one node's steps share: the frame and the variant, the window and the
// depth (which the steps narrow), what the table lookup found and what the
// static evaluation gave. alpha_beta keeps it in its own frame and hands it
// to the step helpers by reference; they inline back into alpha_beta, so it
// costs no more than plain locals. Nothing takes the address of a field, or
// the record would have to live in memory.
struct Node {
  Node(Position& p, SearchFrame* frame, Value a, Value b, int d, bool cut)
      : pos(p), f(frame), th(p.ownerThread), var(*p.variant), h(th->histories), us(p.side_to_move()),
        ply(frame->ply), cutNode(cut), alpha(a), beta(b), depth(d), entryDepth(d) {}

  Position& pos;
  SearchFrame* const f;
  Thread* const th;
  const Variant& var;
  HistoryTables& h;
  const Color us;
  const int ply;
  const bool cutNode;  // the parent expects this node to fail high
  Value alpha;
  Value beta;
  int depth;
  const int entryDepth;       // before a principal-variation node's reduction
  bool priorCapture = false;  // the move into this node captured
  Square prevSq = NO_SQUARE;  // its to-square
  Move excluded = NO_MOVE;    // left out by a singular-extension search
  TableProbe tt{};
  Value eval = VALUE_NONE;  // the static evaluation sharpened by the table's bound
  bool improving = false;   // the static evaluation rose over the last two plies
};

// The facts of one move that its steps share.
struct MoveFacts {
  Move move;
  bool cop;  // capture or promotion
  Piece mover;
  int slot;  // history slot of the moving piece
  Square to;
  bool givesCheck;
};

// The move loop's state: facts fixed at its set-up that every move reads,
// and the best move and the counts so far.
struct MoveLoop {
  const ContinuationBlock* const* contView;  // plies -1, -2, -4 and -6 at indexes 0, 1, 3 and 5
  Move* pv;       // this node's line (principal-variation nodes)
  Move* childPv;  // the buffer its principal-variation children write
  Value singularBeta;
  int singularDepth;
  bool likelyFailLow;  // the table says the node fails low at this depth
  bool oneKing;        // a single royal piece on the board: extend earlier
  bool walling;
  int blast;
  int checkCounting;
  bool extinctLoss;

  Value bestValue;
  Move bestMove = NO_MOVE;
  int moveCount = 0;
  bool moveCountPruning = false;     // skip the remaining quiet moves
  bool singularQuietLMR = false;     // the table move, a quiet one, proved singular
  bool doubleExtensionHere = false;  // a move was extended by two plies
  bool cutoff = false;
};

// The moves searched without a cutoff, which the history updates punish once
// another move proves best. Moves past the lists' capacities are not kept.
struct TriedMoves {
  static constexpr int QUIET_CAPACITY = 64;
  static constexpr int CAPTURE_CAPACITY = 32;

  void add(const MoveFacts& m) {
    if (m.cop && captureCount < CAPTURE_CAPACITY) captures[captureCount++] = m.move;
    else if (!m.cop && quietCount < QUIET_CAPACITY) quiets[quietCount++] = m.move;
  }

  Move quiets[QUIET_CAPACITY];
  Move captures[CAPTURE_CAPACITY];
  int quietCount = 0;
  int captureCount = 0;
};

// The node's best-move update of the histories (a cutoff, or the best move
// that raised alpha).
NODE_STEP void record_best_move_stats(const Node& n, const TriedMoves& tried, Move best, Value bestValue) {
  record_cutoff_stats(n.pos, n.h, n.f, best, bestValue, n.beta, n.prevSq, tried.quiets, tried.quietCount,
                      tried.captures, tried.captureCount, n.depth);
}

// ---------------------------------------------------------------- steps before the moves

// 8. The child starts with no mark and no excluded move, the grandchild
// without killers or statistics score, whatever an earlier search left
// there; this node starts from its parent's double-extension count.
NODE_STEP void prepare_child_frames(SearchFrame* f) {
  (f + 1)->ttPv = false;
  (f + 1)->excludedMove = NO_MOVE;
  (f + 2)->killers[0] = (f + 2)->killers[1] = NO_MOVE;
  (f + 2)->statScore = 0;
  f->doubleExtensions = (f - 1)->doubleExtensions;
}

// 9. The table's entry for the node; it also marks the node as lying on a
// principal variation when the entry does.
template <bool PvNode>
NODE_STEP void probe_table(Node& n) {
  TableProbe& tt = n.tt;
  tt.key = search_key(n.pos, n.excluded);
  bool hit;
  tt.entry = transposition_table.lookup(tt.key, hit);
  tt.hit = hit;
  n.f->ttHit = hit;
  tt.value = hit ? from_stored_value(tt.entry->value(), n.ply, n.pos.rule50_count()) : VALUE_NONE;
  tt.move = hit ? tt.entry->move() : NO_MOVE;
  tt.depth = tt.entry->depth();
  tt.bound = tt.entry->bound();
  tt.eval = tt.entry->evaluation();
  tt.capture = tt.move && is_capture_or_promotion(n.pos, tt.move);
  if (!n.excluded) n.f->ttPv = PvNode || (hit && tt.entry->is_pv());
}

// Whether the entry's bound is of the kind asked for: a lower bound (the
// value is a floor) or an upper one.
NODE_STEP bool bound_holds(const TableProbe& tt, bool lower) { return tt.bound & (lower ? BOUND_LOWER : BOUND_UPPER); }

// 10. A move that led to a marked node near the root is rewarded in the
// low-ply history, which orders the first plies of the next iterations.
NODE_STEP void reward_low_ply_move(const Node& n) {
  const Move prev = (n.f - 1)->currentMove;
  if (n.f->ttPv && n.depth > Tuning::LOW_PLY_REWARD_MIN_DEPTH && n.ply - 1 < LOW_PLY_NB && !n.priorCapture &&
      is_real_move(prev))
    update_entry(n.h.lowPlyHistory[n.ply - 1][from_to_index(prev)],
                 history_bonus(n.depth - Tuning::LOW_PLY_REWARD_DEPTH_OFFSET), LOW_PLY_HISTORY_LIMIT);
}

// 11. How often the table answers; the late-move reductions read it.
NODE_STEP void update_table_hit_average(Thread* th, bool hit) {
  th->tbHitAverage = ((th->tbHitAverage * Tuning::TABLE_HIT_AVERAGE_KEEP) >> Tuning::TABLE_HIT_AVERAGE_SHIFT) +
                     (hit ? Tuning::TABLE_HIT_AVERAGE_HIT : 0);
}

// 12. An entry at least as deep whose bound settles the window.
NODE_STEP bool table_value_settles(const Node& n) {
  const TableProbe& tt = n.tt;
  return tt.hit && tt.depth >= n.depth && tt.value != VALUE_NONE && bound_holds(tt, tt.value >= n.beta);
}

// 12. A table cutoff on a quiet move teaches the histories as a searched
// cutoff would: a reward when it beats beta (and a penalty for the previous
// move that allowed it early), a penalty when it fails low.
NODE_STEP void record_table_cutoff_stats(const Node& n) {
  const Position& pos = n.pos;
  const Move ttMove = n.tt.move;
  const int depth = n.depth;
  if (n.tt.value >= n.beta) {
    record_quiet_stats(pos, n.h, n.f, ttMove, history_bonus(depth), depth);
    if ((n.f - 1)->moveCount <= 2 && !n.priorCapture)
      record_continuation_stats(n.f - 1, pos.piece_on(n.prevSq), n.prevSq, -history_bonus(depth + 1));
  } else {
    const int penalty = -history_bonus(depth);
    update_entry(n.h.mainHistory[n.us][from_to_index(ttMove)], penalty, MAIN_HISTORY_LIMIT);
    if (n.var.wallingRule != WALLING_NONE)
      update_entry(n.h.gateHistory[n.us][second_square(ttMove)], penalty, MAIN_HISTORY_LIMIT);
    record_continuation_stats(n.f, pos.moving_piece(ttMove), to_square(ttMove), penalty);
  }
}

// What a tablebase probe at a node decided: the node's value when it ends
// there, or a bound that a principal-variation node goes on with.
struct NodeProbe {
  bool ends = false;
  Value value = VALUE_NONE;
  Bound bound = BOUND_NONE;
};

// 13. Few pieces, no castling, a fresh rule-50 count: the tablebases know
// the result (only ever reached when a table is registered).
NODE_STEP bool tablebase_probe_applies(const Node& n) {
  const int pieces = board_piece_count(n.pos);
  return !n.excluded && pieces <= tablebase_piece_limit &&
         (pieces < tablebase_piece_limit || n.depth >= tablebase_probe_depth) && n.pos.rule50_count() == 0 &&
         thread_pool.settings.chessSelected && !n.pos.castling_rights();
}

// 13. The probe itself, kept out of line: it never runs in this system.
NodeProbe probe_tablebase_at_node(Position& pos, Thread* th, SearchFrame* f, TranspositionEntry* tte, HashKey key,
                                  int depth, Value alpha, Value beta) {
  NodeProbe out;
  const int ply = f->ply;
  ProbeState state;
  const int wdl = probe_win_draw_loss(pos, state);
  if (is_main_thread(th)) static_cast<MainThread*>(th)->callsCnt = 0;
  if (state == PROBE_FAILED) return out;
  th->tbHits.fetch_add(1, std::memory_order_relaxed);
  const int s = tablebase_use_rule50 ? 1 : 0;
  Value value;
  Bound b;
  if (wdl < -s) { value = ply - MATE_IN_MAX_PLY; b = BOUND_UPPER; }
  else if (wdl > s) { value = MATE_IN_MAX_PLY - ply; b = BOUND_LOWER; }
  else { value = 2 * wdl * s; b = BOUND_EXACT; }
  out.value = value;
  out.bound = b;
  if (b == BOUND_EXACT || (b == BOUND_LOWER ? value >= beta : value <= alpha)) {
    tte->store(key, to_stored_value(value, ply), f->ttPv, b, std::min(depth + 6, MAX_SEARCH_PLY - 1), NO_MOVE,
               VALUE_NONE);
    out.ends = true;
  }
  return out;
}

// 14. The static evaluation (none in check), kept in the frame for the
// plies below, and the node's evaluation for the pruning steps.
template <bool PvNode>
NODE_STEP void evaluate_node(Node& n) {
  SearchFrame* const f = n.f;
  const TableProbe& tt = n.tt;
  const Move prevMove = (f - 1)->currentMove;
  if (f->inCheck) {
    f->staticEval = VALUE_NONE;
    return;
  }
  if (tt.hit) {
    f->staticEval = tt.eval == VALUE_NONE ? evaluate_position(n.pos) : tt.eval;
    n.eval = f->staticEval;
    if (!PvNode) {
      if (n.eval == VALUE_DRAW) n.eval = draw_value(n.th);
      if (tt.value != VALUE_NONE && bound_holds(tt, tt.value > n.eval)) n.eval = tt.value;
    }
  } else {
    // After a null move the evaluation is the parent's, negated.
    n.eval = f->staticEval = prevMove == NULL_MOVE ? -(f - 1)->staticEval : evaluate_position(n.pos);
    tt.entry->store(tt.key, VALUE_NONE, f->ttPv, BOUND_NONE, DEPTH_EVAL_ONLY, NO_MOVE, n.eval);
  }

  // A move that captured nothing and made the evaluation swing teaches the
  // main history.
  if (is_real_move(prevMove) && !(f - 1)->inCheck && !n.priorCapture) {
    const int bonus = std::clamp(-Tuning::EVAL_SWING_FACTOR * n.depth * (f->staticEval + (f - 1)->staticEval),
                                 -Tuning::EVAL_SWING_BONUS_LIMIT, Tuning::EVAL_SWING_BONUS_LIMIT);
    update_entry(n.h.mainHistory[~n.us][from_to_index(prevMove)], bonus, MAIN_HISTORY_LIMIT);
  }

  // Two plies back in check has no evaluation: compare with four.
  n.improving = (f - 2)->staticEval != VALUE_NONE   ? f->staticEval > (f - 2)->staticEval
                : (f - 4)->staticEval != VALUE_NONE ? f->staticEval > (f - 4)->staticEval
                                                    : true;
}

// 16. An evaluation far above beta at shallow depth makes the node's search
// pointless; the margin grows in variants where a lead is less safe.
NODE_STEP bool node_is_futile(const Node& n) {
  const Variant& var = n.var;
  const int blast = var.blastOnCapture ? 1 : 0;
  const int m = 1 + (var.checkCounting ? 1 : 0) + (var.mustCapture ? 2 : 0) + (extinction_loss(var) ? 1 : 0) +
                (var.checking ? 0 : 1);
  return n.depth <= Tuning::NODE_FUTILITY_MAX_DEPTH - Tuning::NODE_FUTILITY_BLAST_DEPTH * blast &&
         n.eval - Tuning::NODE_FUTILITY_MARGIN * (n.depth - int(n.improving)) * m >= n.beta &&
         n.eval < KNOWN_WIN_VALUE;
}

// 17. The null move needs an evaluation above beta and material to make
// zugzwang unlikely; never twice in a row, nor in variants that flip
// enclosed pieces, nor for the side whose null moves a verification is
// checking.
NODE_STEP bool null_move_applies(const Node& n) {
  const Position& pos = n.pos;
  const Variant& var = n.var;
  const SearchFrame* const f = n.f;
  const Color them = ~n.us;
  const bool pawnsUsed = has_piece(var.usedPieceTypes, PAWN);
  return (f - 1)->currentMove != NULL_MOVE && (f - 1)->statScore < Tuning::NULL_MOVE_STAT_SCORE_LIMIT &&
         n.eval >= n.beta && n.eval >= f->staticEval &&
         f->staticEval >= n.beta - Tuning::NULL_MOVE_DEPTH_MARGIN * n.depth -
                              Tuning::NULL_MOVE_IMPROVING_MARGIN * int(n.improving) +
                              Tuning::NULL_MOVE_PV_MARGIN * int(f->ttPv) + Tuning::NULL_MOVE_BASE_MARGIN +
                              (var.double_step_region(n.us).empty() && pawnsUsed
                                   ? Tuning::NULL_MOVE_NO_DOUBLE_STEP_MARGIN
                                   : 0) &&
         !n.excluded && pos.non_pawn_material(n.us) && pos.count(them, NO_PIECE_TYPE) != pos.count(them, PAWN) &&
         var.flipEnclosedPieces == ENCLOSING_NONE && (n.ply >= n.th->nmpMinPly || n.us != n.th->nmpColor);
}

// 17. The null move's reduction: deeper nodes and larger leads reduce more,
// variants where a tempo weighs more (no checks, forced captures) less.
NODE_STEP int null_move_reduction(const Node& n) {
  const Variant& var = n.var;
  const int c = var.blastOnCapture || var.mustCapture ? 0 : Tuning::NULL_MOVE_MAX_EVAL_STEPS;
  return ((Tuning::NULL_MOVE_REDUCTION_PER_DEPTH * n.depth + Tuning::NULL_MOVE_REDUCTION_BASE -
           Tuning::NULL_MOVE_REDUCTION_WITHOUT_CHECKS * int(!var.checking) -
           Tuning::NULL_MOVE_REDUCTION_MUST_CAPTURE * int(var.mustCapture)) >>
          8) +
         std::min((n.eval - n.beta) / Tuning::NULL_MOVE_EVAL_STEP, c);
}

// 17. When the side to move can pass and still beat beta in a reduced
// search, its real moves will too; deep cutoffs are verified first by a
// search without null moves for this side. Gives the node's value when it
// fails high.
NODE_STEP std::optional<Value> null_move_search(Node& n, PlyState& st) {
  if (!null_move_applies(n)) return std::nullopt;
  Position& pos = n.pos;
  SearchFrame* const f = n.f;
  Thread* const th = n.th;
  const int R = null_move_reduction(n);
  f->currentMove = NULL_MOVE;
  f->contHistory = n.h.sentinel_block();
  pos.apply_null_move(st);
  // The reply's table entry is read first; fetch it early.
  prefetch_line(transposition_table.bucket_of(pos.table_key()));
  Value nullValue = -alpha_beta<false>(pos, f + 1, -n.beta, -n.beta + 1, n.depth - R, !n.cutNode);
  pos.retract_null_move();
  if (nullValue < n.beta) return std::nullopt;

  // A mate found after passing is no proof of a mate.
  if (nullValue >= EVAL_LIMIT + 1) nullValue = n.beta;
  if (th->nmpMinPly || (std::abs(n.beta) < KNOWN_WIN_VALUE && n.depth < Tuning::NULL_MOVE_VERIFY_DEPTH))
    return nullValue;
  // Verify at high depth, without null moves for this side for a while.
  th->nmpMinPly = n.ply + 3 * (n.depth - R) / 4;
  th->nmpColor = n.us;
  const Value v = alpha_beta<false>(pos, f, n.beta - 1, n.beta, n.depth - R, false);
  th->nmpMinPly = 0;
  if (v >= n.beta) return nullValue;
  return std::nullopt;
}

// 18. The ProbCut bound: beta plus a margin that grows in variants where a
// capture is worth more (check counting, extinction, captures to the hand,
// flag races).
NODE_STEP Value probcut_beta(const Node& n) {
  const Variant& var = n.var;
  const int b = var.flag_region(~n.us).empty() ? Tuning::PROBCUT_MARGIN : Tuning::PROBCUT_FLAG_MARGIN;
  return n.beta +
         (1 + (var.checkCounting ? 1 : 0) + int(extinction_loss(var))) *
             (b + Tuning::PROBCUT_HAND_MARGIN * int(var.capturesToHand)) -
         Tuning::PROBCUT_IMPROVING_MARGIN * int(n.improving);
}

// 18. ProbCut: a good capture that beats beta by a margin in a reduced
// search (after a quiescence search has confirmed it cheaply) lets the node
// fail high. Gives the node's value when it does.
NODE_STEP std::optional<Value> probcut(Node& n) {
  if (n.depth <= Tuning::PROBCUT_MIN_DEPTH || std::abs(n.beta) > EVAL_LIMIT) return std::nullopt;
  const TableProbe& tt = n.tt;
  const Value probCutBeta = probcut_beta(n);
  // A table entry deep enough says the captures will not reach the bound.
  if (tt.hit && tt.depth >= n.depth - 3 && tt.value != VALUE_NONE && tt.value < probCutBeta) return std::nullopt;

  Position& pos = n.pos;
  SearchFrame* const f = n.f;
  MoveOrderer mp(ForCaptureThreshold{}, pos, tt.move, probCutBeta - f->staticEval, n.h);
  const bool savedTtPv = f->ttPv;
  f->ttPv = false;
  int count = 0;
  Move move;
  while ((move = mp.next_move()) != NO_MOVE && count < 2 + 2 * int(n.cutNode)) {
    if (move == n.excluded || !pos.is_legal(move)) continue;
    ++count;
    const Piece mover = pos.moving_piece(move);
    f->currentMove = move;
    f->contHistory = &n.h.continuation[0][1][piece_history_index(mover)][to_square(move)];
    PlyState cst{};
    apply_search_move(n.th, pos, move, cst, pos.checks_opponent(move));
    Value v = -quiescence<false>(pos, f + 1, -probCutBeta, -probCutBeta + 1, 0);
    if (v >= probCutBeta)
      v = -alpha_beta<false>(pos, f + 1, -probCutBeta, -probCutBeta + 1,
                             n.depth - Tuning::PROBCUT_DEPTH_REDUCTION, !n.cutNode);
    pos.retract_move(move);
    if (v >= probCutBeta) {
      f->ttPv = savedTtPv;
      if (!(tt.hit && tt.depth >= n.depth - 3 && tt.value != VALUE_NONE))
        tt.entry->store(tt.key, to_stored_value(v, n.ply), f->ttPv, BOUND_LOWER, n.depth - 3, move, f->staticEval);
      return v;
    }
  }
  f->ttPv = savedTtPv;
  return std::nullopt;
}

// 19. In check, a table capture that won by a wide margin at nearly this
// depth answers the node without an evasion search.
NODE_STEP bool table_capture_answers_check(const Node& n) {
  const TableProbe& tt = n.tt;
  return n.depth > 3 && tt.capture && (tt.bound & BOUND_LOWER) && tt.depth >= n.depth - 3 &&
         tt.value >= n.beta + Tuning::TABLE_CAPTURE_MARGIN && std::abs(tt.value) <= Tuning::TABLE_CAPTURE_VALUE_LIMIT &&
         std::abs(n.beta) <= Tuning::TABLE_CAPTURE_VALUE_LIMIT;
}

// 20. The move loop's fixed facts, read once for all moves.
template <bool PvNode>
NODE_STEP MoveLoop set_up_move_loop(const Node& n, const ContinuationBlock* const* contView, Move* childPv,
                                   Value bestValue) {
  const Variant& var = n.var;
  const TableProbe& tt = n.tt;
  if (PvNode) n.f->pv[0] = NO_MOVE;
  MoveLoop loop{};
  loop.contView = contView;
  loop.pv = n.f->pv;
  loop.childPv = childPv;
  loop.singularBeta = tt.value - 2 * n.depth;
  loop.singularDepth = (n.depth - 1) >> 1;
  loop.likelyFailLow = PvNode && tt.move && (tt.bound & BOUND_UPPER) && tt.depth >= n.depth;
  loop.oneKing = n.pos.count(WHITE, KING) + n.pos.count(BLACK, KING) == 1;
  loop.walling = var.wallingRule != WALLING_NONE;
  loop.blast = var.blastOnCapture ? 1 : 0;
  loop.checkCounting = var.checkCounting ? 1 : 0;
  loop.extinctLoss = extinction_loss(var);
  loop.bestValue = bestValue;
  return loop;
}

// ---------------------------------------------------------------- steps of one move

// a. What the later steps ask of the move.
NODE_STEP MoveFacts classify_move(const Position& pos, Move move) {
  MoveFacts m;
  m.move = move;
  m.cop = is_capture_or_promotion(pos, move);
  m.mover = pos.moving_piece(move);
  m.slot = piece_history_index(m.mover);
  m.to = to_square(move);
  m.givesCheck = pos.checks_opponent(move);
  return m;
}

// b. A capture or check is skipped when it loses too much in the exchange,
// and a capture that gives no check also when, shallow, its capture history
// is bad.
NODE_STEP bool prune_capture_or_check(const Node& n, const MoveFacts& m, int l) {
  const Position& pos = n.pos;
  if (!m.givesCheck && l <= 0 && n.h.captureHistory[m.mover][m.to][piece_type(pos.piece_on(m.to))] < 0) return true;
  return !pos.see_at_least(m.move, -(Tuning::SEE_CAPTURE_MARGIN +
                                     Tuning::SEE_CAPTURE_HAND_MARGIN * int(n.var.capturesToHand)) *
                                       n.depth);
}

// b. A quiet move is skipped when its continuation histories are bad, when
// it cannot lift the evaluation to alpha, or when it loses material.
NODE_STEP bool prune_quiet(const Node& n, const MoveLoop& loop, const MoveFacts& m, int l) {
  const ContinuationBlock* const* cv = loop.contView;
  const int lp = std::max(l, 0);
  if (l <= Tuning::CONTINUATION_PRUNE_DEPTH && (*cv[0])[m.slot][m.to] < 0 && (*cv[1])[m.slot][m.to] < 0)
    return true;
  if (l <= Tuning::MOVE_FUTILITY_DEPTH && !n.f->inCheck && !loop.extinctLoss &&
      n.f->staticEval + (1 + loop.checkCounting) * (Tuning::MOVE_FUTILITY_MARGIN * lp + Tuning::MOVE_FUTILITY_BASE) <=
          n.alpha &&
      (*cv[0])[m.slot][m.to] + (*cv[1])[m.slot][m.to] + (*cv[3])[m.slot][m.to] + (*cv[5])[m.slot][m.to] / 3 <=
          Tuning::MOVE_FUTILITY_HISTORY_LIMIT)
    return true;
  const int x = n.var.flag_region(n.us).empty() ? Tuning::SEE_QUIET_FACTOR : Tuning::SEE_QUIET_FLAG_FACTOR;
  // Exchanges mean nothing where a duck blocks the recapture.
  return n.var.wallingRule != WALLING_DUCK &&
         !n.pos.see_at_least(m.move, -(x - std::min(lp, Tuning::SEE_QUIET_DEPTH_CAP)) * lp * lp);
}

// b. Pruning at shallow depth, once some move scored above a mated value (the
// first move is always searched), while the side to move has material
// besides pawns or nothing but pawns (a king with only pawns is left alone:
// tempo decides there). Late quiet moves are skipped from now on (move-count
// pruning), and this move is skipped unsearched when it looks hopeless at
// its reduced depth.
NODE_STEP bool prune_move(const Node& n, MoveLoop& loop, const MoveFacts& m) {
  const Position& pos = n.pos;
  if (!(pos.non_pawn_material(n.us) || pos.count(n.us, NO_PIECE_TYPE) == pos.count(n.us, PAWN)) ||
      loop.bestValue <= -EVAL_LIMIT - 1)
    return false;
  const int depth = n.depth;
  loop.moveCountPruning = loop.moveCount >= ((1 + int(loop.walling)) * depth * depth + 2 * loop.blast + 3) /
                                                (loop.blast + 2 - int(n.improving));
  const int l = depth - 1 - late_move_reduction(n.improving, depth, loop.moveCount);
  // Where captures are compulsory, a move onto an attacked square forces the
  // opponent's reply: never prune it.
  if (n.var.mustCapture && bool(pos.attackers_of_square(m.to, pos.pieces(), ~n.us))) return false;
  return m.cop || m.givesCheck ? prune_capture_or_check(n, m, l) : prune_quiet(n, loop, m, l);
}

// An extension, or the value that ends the node when the singular test
// found several moves beating beta (multi-cut).
struct Extension {
  int plies = 0;
  std::optional<Value> endsNode;
};

// c. Singular extension: a table move that beats every other move by a
// margin is searched deeper (two plies when far ahead, within a budget per
// line); when others beat beta too, the node ends. Checks at high depth with
// a lopsided evaluation are extended by one.
template <bool PvNode>
NODE_STEP Extension singular_or_check_extension(Node& n, MoveLoop& loop, const MoveFacts& m) {
  Extension ext;
  const int depth = n.depth;
  if (depth < (loop.oneKing ? Tuning::SINGULAR_MIN_DEPTH_ONE_KING : Tuning::SINGULAR_MIN_DEPTH)) return ext;
  const TableProbe& tt = n.tt;
  SearchFrame* const f = n.f;
  if (m.move == tt.move && !n.excluded && std::abs(tt.value) < KNOWN_WIN_VALUE && (tt.bound & BOUND_LOWER) &&
      tt.depth >= depth - 3) {
    f->excludedMove = m.move;
    const Value v = alpha_beta<false>(n.pos, f, loop.singularBeta - 1, loop.singularBeta, loop.singularDepth,
                                      PvNode ? false : n.cutNode);
    f->excludedMove = NO_MOVE;
    if (v < loop.singularBeta) {
      loop.singularQuietLMR = !tt.capture;
      if (!PvNode && v < loop.singularBeta - Tuning::SINGULAR_DOUBLE_MARGIN &&
          f->doubleExtensions <= Tuning::SINGULAR_MAX_DOUBLE_EXTENSIONS) {
        ext.plies = 2;
        loop.doubleExtensionHere = true;
      } else {
        ext.plies = 1;
      }
    } else if (loop.singularBeta >= n.beta) {
      ext.endsNode = loop.singularBeta;  // multi-cut: several moves beat beta
    } else if (tt.value >= n.beta) {
      f->excludedMove = m.move;
      const Value w = alpha_beta<false>(n.pos, f, n.beta - 1, n.beta, (depth + 3) / 2, PvNode ? false : n.cutNode);
      f->excludedMove = NO_MOVE;
      if (w >= n.beta) ext.endsNode = n.beta;
    }
  } else if (depth > Tuning::CHECK_EXTENSION_MIN_DEPTH && m.givesCheck &&
             std::abs(f->staticEval) > Tuning::CHECK_EXTENSION_EVAL) {
    ext.plies = 1;
  }
  return ext;
}

// d. Where captures are compulsory, a capture that is forced (in check, or
// the only one) is extended: the opponent has no choice either.
NODE_STEP bool forced_capture_extends(const Node& n, const MoveFacts& m) {
  if (!n.var.mustCapture || !n.pos.is_capture(m.move)) return false;
  if (n.f->inCheck) return true;
  MoveBufferPool& pool = move_buffer_pool();
  ScoredMove* buf = pool.take_buffer();
  const bool single = generate_captures(n.pos, buf, buf + MAX_LIST_MOVES) - buf == 1;
  pool.give_back();
  return single;
}

// f. Whether a late move gets a reduced search first: not near the horizon,
// not the first move, not while the opponent must capture, and captures
// only where the node is off the principal variations (or an expected cut
// at a busy parent). Threads with index 3 mod 4 search the first plies of
// principal variations unreduced, for variety between threads.
template <bool PvNode>
NODE_STEP bool reduces_move(const Node& n, const MoveLoop& loop, const MoveFacts& m) {
  return n.depth >= Tuning::LMR_MIN_DEPTH && loop.moveCount >= Tuning::LMR_MIN_MOVE_COUNT &&
         !(n.var.mustCapture && n.pos.has_legal_capture()) &&
         (!m.cop || (!PvNode && n.cutNode && (n.f - 1)->moveCount > 1) || !n.f->ttPv) &&
         !(PvNode && n.ply <= 1 && (n.th->index & 3) == 3);
}

// f. The reduced depth: the reduction table's value, less on principal
// variations and for moves with good histories, more at expected cut nodes;
// for a quiet move it also records the statistics score the children read.
template <bool PvNode>
NODE_STEP int reduced_depth(Node& n, const MoveLoop& loop, const MoveFacts& m, int newDepth) {
  SearchFrame* const f = n.f;
  Thread* const th = n.th;
  int r = late_move_reduction(n.improving, n.depth, loop.moveCount);
  if (PvNode) {
    r -= 1;
    if (th->tbHitAverage >= Tuning::LMR_TABLE_HIT_AVERAGE) r--;
    if (f->ttPv && !loop.likelyFailLow) r -= 2;
  } else {
    if (th->tbHitAverage >= Tuning::LMR_TABLE_HIT_AVERAGE) r--;
    if (f->ttPv) r -= 2;
    if (th->bestMoveChanges.load(std::memory_order_relaxed) < Tuning::LMR_STABLE_BEST_MOVE_CHANGES) r++;
  }
  if ((f - 1)->moveCount > Tuning::LMR_PARENT_MOVE_COUNT) r--;
  if (loop.singularQuietLMR) r--;
  if (!PvNode && n.cutNode) r += m.cop ? 1 : 2;
  if (!m.cop) {
    if (n.tt.capture) r++;
    const ContinuationBlock* const* cv = loop.contView;
    f->statScore = n.h.mainHistory[n.us][from_to_index(m.move)] + 2 * n.h.gateHistory[n.us][second_square(m.move)] +
                   (*cv[0])[m.slot][m.to] + (*cv[1])[m.slot][m.to] + (*cv[3])[m.slot][m.to] -
                   Tuning::LMR_STAT_SCORE_OFFSET;
    if (!f->inCheck)
      r -= f->statScore /
           (Tuning::LMR_STAT_SCORE_DIVISOR - Tuning::LMR_STAT_SCORE_HAND_DIVISOR * int(n.var.capturesToHand));
  }
  const int deeper = loop.moveCount <= Tuning::LMR_DEEPER_MAX_MOVE_COUNT && r < Tuning::LMR_DEEPER_MAX_REDUCTION &&
                             (PvNode || !loop.doubleExtensionHere)
                         ? newDepth + 1
                         : newDepth;
  return newDepth - r <= 0 ? 1 : std::min(newDepth - r, deeper);
}

// e.-f. Plays the move and searches it: a late move reduced first and again
// at full depth when it beats alpha, the others at full depth with the null
// window; on a principal variation the first move, and any that lands inside
// the window, again with the open window. The move stays played.
template <bool PvNode>
NODE_STEP Value search_move(Node& n, MoveLoop& loop, const MoveFacts& m, int extension, PlyState& st) {
  Position& pos = n.pos;
  SearchFrame* const f = n.f;
  const int newDepth = n.depth - 1 + extension;

  // e. Play the move.
  f->currentMove = m.move;
  f->doubleExtensions = (f - 1)->doubleExtensions + (extension == 2 ? 1 : 0);
  f->contHistory = &n.h.continuation[f->inCheck][m.cop][m.slot][m.to];
  apply_search_move(n.th, pos, m.move, st, m.givesCheck);

  // f. Late-move reduction, then the full-depth null-window search.
  Value v = -VALUE_INFINITE;
  bool doFullDepth;
  if (reduces_move<PvNode>(n, loop, m)) {
    const int d = reduced_depth<PvNode>(n, loop, m, newDepth);
    v = -alpha_beta<false>(pos, f + 1, -(n.alpha + 1), -n.alpha, d, true);
    doFullDepth = false;
    if (v > n.alpha && d < newDepth) {
      v = -alpha_beta<false>(pos, f + 1, -(n.alpha + 1), -n.alpha, newDepth, PvNode ? true : !n.cutNode);
      if (!m.cop)
        record_continuation_stats(f, m.mover, m.to, v > n.alpha ? history_bonus(newDepth) : -history_bonus(newDepth));
    }
  } else {
    doFullDepth = !PvNode || loop.moveCount > 1;
  }
  if (doFullDepth) v = -alpha_beta<false>(pos, f + 1, -(n.alpha + 1), -n.alpha, newDepth, PvNode ? true : !n.cutNode);

  // The principal-variation search, never deeper than this node.
  if (PvNode && (loop.moveCount == 1 || (v > n.alpha && v < n.beta))) {
    loop.childPv[0] = NO_MOVE;
    (f + 1)->pv = loop.childPv;
    v = -alpha_beta<true>(pos, f + 1, -n.beta, -n.alpha, std::min(newDepth, n.entryDepth + 1), false);
  }
  return v;
}

// h. A better move raises the best value and alpha and extends the line, or
// ends the loop with a cutoff (true), which the histories learn from.
template <bool PvNode>
NODE_STEP bool raise_best(Node& n, MoveLoop& loop, const TriedMoves& tried, const MoveFacts& m, Value v) {
  if (v <= loop.bestValue) return false;
  loop.bestValue = v;
  if (v <= n.alpha) return false;
  loop.bestMove = m.move;
  if (PvNode) update_pv(loop.pv, m.move, (n.f + 1)->pv);
  if (PvNode && v < n.beta) {
    n.alpha = v;
    return false;
  }
  record_best_move_stats(n, tried, m.move, v);
  loop.cutoff = true;
  return true;
}

// 21. The moves in order, each through steps a-i. Gives a value when the
// node ends inside the loop (multi-cut, or a stop), nothing when the loop
// ran out or cut off.
template <bool PvNode>
NODE_STEP std::optional<Value> search_moves(Node& n, MoveOrderer& mp, MoveLoop& loop, TriedMoves& tried,
                                           PlyState& st) {
  Position& pos = n.pos;
  Move move;
  while ((move = mp.next_move(loop.moveCountPruning)) != NO_MOVE) {
    // a. Only legal moves other than the excluded one count.
    if (move == n.excluded || !pos.is_legal(move)) continue;
    n.f->moveCount = ++loop.moveCount;
    if (PvNode) (n.f + 1)->pv = nullptr;
    const MoveFacts m = classify_move(pos, move);

    // b. Pruning at shallow depth.
    if (prune_move(n, loop, m)) continue;

    // c. Singular and check extensions; the singular test may end the node.
    Extension ext = singular_or_check_extension<PvNode>(n, loop, m);
    if (ext.endsNode) return ext.endsNode;
    // d. Forced captures.
    if (ext.plies == 0 && forced_capture_extends(n, m)) ext.plies = 1;

    // e.-f. Play the move and search it.
    const Value v = search_move<PvNode>(n, loop, m, ext.plies, st);

    // g. Take it back; a stopped search returns at once.
    pos.retract_move(move);
    if (thread_pool.stop.load(std::memory_order_relaxed)) return VALUE_ZERO;

    // h. A better move raises alpha, or cuts the node off.
    if (raise_best<PvNode>(n, loop, tried, m, v)) break;

    // i. The moves that did not cut off, for the history updates.
    if (move != loop.bestMove) tried.add(m);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- steps after the moves

// 22. Without a legal move the node is mate or stalemate by the variant's
// rules (alpha when a move was left out: the singular test then failed low).
NODE_STEP Value no_move_result(const Node& n) {
  return n.excluded ? n.alpha : n.f->inCheck ? n.pos.checkmate_result(n.ply) : n.pos.stalemate_result(n.ply);
}

// 22. The histories learn the best move that raised alpha without a cutoff;
// when none did, the previous move, which left this node nothing good, is
// rewarded in its continuation history.
template <bool PvNode>
NODE_STEP void reward_best_move(const Node& n, const MoveLoop& loop, const TriedMoves& tried) {
  if (loop.bestMove)
    record_best_move_stats(n, tried, loop.bestMove, loop.bestValue);
  else if ((PvNode || n.depth > 2) && !n.priorCapture)
    record_continuation_stats(n.f - 1, n.pos.piece_on(n.prevSq), n.prevSq, history_bonus(n.depth));
}

// 23. The mark follows the lines that stayed on a principal variation: a
// node that failed low keeps its parent's mark, one that did not keeps its
// own only while its best child kept one.
NODE_STEP void update_pv_mark(SearchFrame* f, Value bestValue, Value alpha, int depth) {
  if (bestValue <= alpha)
    f->ttPv = f->ttPv || ((f - 1)->ttPv && depth > 3);
  else if (depth > 3)
    f->ttPv = f->ttPv && (f + 1)->ttPv;
}

// 24. The node's result goes to the table: a lower bound after a cutoff,
// exact when a principal-variation node found a best move, upper otherwise.
template <bool PvNode>
NODE_STEP void store_node_result(const Node& n, const MoveLoop& loop) {
  const Value v = loop.bestValue;
  const Bound b = v >= n.beta ? BOUND_LOWER : PvNode && loop.bestMove ? BOUND_EXACT : BOUND_UPPER;
  n.tt.entry->store(n.tt.key, to_stored_value(v, n.ply), n.f->ttPv, b, n.depth, loop.bestMove, n.f->staticEval);
}

// ---------------------------------------------------------------- the node search

// One node below the root, through steps 1-24; returning early ends the node
// (the orderers give their buffers back as they go out of scope).
template <bool PvNode>
Value alpha_beta(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth, bool cutNode) {
  // From here on the window, the depth and cutNode are read through the node.
  Node n(pos, f, alpha, beta, depth, cutNode);
  Thread* const th = n.th;
  const int ply = n.ply;

  // 1. A move that repeats a position scores at least a draw.
  if (pos.rule50_count() > 2 && n.alpha < VALUE_DRAW && pos.can_reach_repetition(ply)) {
    n.alpha = draw_value(th);
    if (n.alpha >= n.beta) return n.alpha;
  }

  // 2. Horizon.
  if (n.depth < 1) return quiescence<PvNode>(pos, f, n.alpha, n.beta, 0);

  // 3. Node bookkeeping: the check, the last move's capture, the selective depth.
  f->inCheck = bool(pos.checkers());
  n.priorCapture = pos.state()->takenPiece != NO_PIECE;
  f->moveCount = 0;
  if (PvNode && th->selDepth <= ply) th->selDepth = ply + 1;

  // 4. Count the node; the main thread looks at its limits now and then.
  count_node_check(th);

  // 5. Games that ended here.
  Value result;
  if (pos.automatic_result(result, ply) || pos.claimable_result(result, ply)) return result;

  // 6. Stopped, or too deep to go on.
  if (thread_pool.stop.load(std::memory_order_relaxed) || ply > MAX_SEARCH_PLY - 1)
    return ply > MAX_SEARCH_PLY - 1 && !f->inCheck ? evaluate_position(pos) : draw_value(th);

  // 7. Mate distance pruning: no line from here beats a mate already found.
  n.alpha = std::max(n.alpha, Value(ply - MATE_VALUE));
  n.beta = std::min(n.beta, Value(MATE_VALUE - 1 - ply));
  if (n.alpha >= n.beta) return n.alpha;

  // 8. Fresh frames for the children.
  prepare_child_frames(f);
  n.prevSq = to_square((f - 1)->currentMove);
  n.excluded = f->excludedMove;

  // 9. Transposition lookup.
  probe_table<PvNode>(n);

  // 10. Low-ply history.
  reward_low_ply_move(n);

  // 11. The table-hit average.
  update_table_hit_average(th, n.tt.hit);

  // 12. Transposition cutoff, except close to the n-move rule.
  if (!PvNode && table_value_settles(n)) {
    if (n.tt.move && !n.tt.capture) record_table_cutoff_stats(n);
    if (pos.rule50_count() < Tuning::TABLE_CUTOFF_RULE50_LIMIT) return n.tt.value;
  }

  // 13. Tablebases. A principal-variation node goes on within the bounds
  // they give.
  Value bestValue = -VALUE_INFINITE;
  Value maxValue = VALUE_INFINITE;
  if (tablebase_piece_limit && tablebase_probe_applies(n)) {
    const NodeProbe probe = probe_tablebase_at_node(pos, th, f, n.tt.entry, n.tt.key, n.depth, n.alpha, n.beta);
    if (probe.ends) return probe.value;
    if (PvNode && probe.bound == BOUND_LOWER) {
      bestValue = probe.value;
      n.alpha = std::max(n.alpha, probe.value);
    } else if (PvNode && probe.bound == BOUND_UPPER) {
      maxValue = probe.value;
    }
  }

  // 14. Static evaluation; a principal-variation node the table knows no
  // move for is searched shallower.
  evaluate_node<PvNode>(n);
  const bool mustCaptureNow = !f->inCheck && n.var.mustCapture && pos.has_legal_capture();
  if (PvNode && !f->inCheck && !mustCaptureNow && n.depth >= Tuning::PV_NODE_REDUCTION_MIN_DEPTH && !n.tt.move)
    n.depth -= Tuning::PV_NODE_REDUCTION;

  // 15. Steps 16-18 only at null-window nodes, not in check, and not when the
  // side to move must capture.
  PlyState st{};
  if (!PvNode && !f->inCheck && !mustCaptureNow) {
    // 16. Futility pruning of the whole node.
    if (node_is_futile(n)) return n.eval;
    // 17. Null move.
    if (const std::optional<Value> v = null_move_search(n, st)) return *v;
    // 18. ProbCut.
    if (const std::optional<Value> v = probcut(n)) return *v;
  }

  // 19. In check: a winning table capture.
  if (!PvNode && f->inCheck && table_capture_answers_check(n)) return n.beta + Tuning::TABLE_CAPTURE_MARGIN;

  // 20. Move loop set-up.
  const ContinuationBlock* contView[6] = {(f - 1)->contHistory, (f - 2)->contHistory, nullptr,
                                          (f - 4)->contHistory, nullptr, (f - 6)->contHistory};
  const Move counterMove = n.h.counterMoves[pos.piece_on(n.prevSq)][n.prevSq];
  MoveOrderer mp(ForNodeSearch{}, pos, n.tt.move, n.depth, n.h, contView, counterMove, f->killers, ply);
  Move childPv[MAX_SEARCH_PLY + 1];
  MoveLoop loop = set_up_move_loop<PvNode>(n, contView, childPv, bestValue);
  TriedMoves tried;

  // 21. The moves.
  if (const std::optional<Value> v = search_moves<PvNode>(n, mp, loop, tried, st)) return *v;

  // 22. No legal move: mate or stalemate; otherwise reward the best move.
  if (loop.moveCount == 0)
    loop.bestValue = no_move_result(n);
  else if (!loop.cutoff)
    reward_best_move<PvNode>(n, loop, tried);

  // 23. The principal-variation mark.
  update_pv_mark(f, loop.bestValue, n.alpha, n.depth);

  // 24. Store the result.
  if (PvNode) loop.bestValue = std::min(loop.bestValue, maxValue);
  if (!n.excluded) store_node_result<PvNode>(n, loop);
  return loop.bestValue;
}

template <bool PvNode>
Value quiescence(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth) {
  Thread* const th = pos.ownerThread;
  const Variant& var = *pos.variant;
  const int ply = f->ply;
  Move line[MAX_SEARCH_PLY + 1];
  const Value oldAlpha = alpha;
  if (PvNode) {
    line[0] = NO_MOVE;
    (f + 1)->pv = line;
    if (f->pv) f->pv[0] = NO_MOVE;
  }

  f->inCheck = bool(pos.checkers());
  // Quiescence nodes count toward the clock check too: in slow-moving
  // variants the main search alone reaches 1,024 nodes only every ~10 ms,
  // as long as the whole reserve kept below the maximum time.
  count_node_check(th);

  Value result;
  if (pos.automatic_result(result, ply) || pos.claimable_result(result, ply, false)) return result;

  if (ply > MAX_SEARCH_PLY - 1) return f->inCheck ? VALUE_ZERO : evaluate_position(pos);
  if (depth < Tuning::QUIESCENCE_MIN_DEPTH && !f->inCheck) return evaluate_position(pos);

  // Entries of depth 0 hold searches that tried checks; -1 only captures.
  const int ttDepth = f->inCheck || depth >= 0 ? 0 : -1;
  const HashKey key = pos.table_key();
  bool ttHit;
  TranspositionEntry* const tte = transposition_table.lookup(key, ttHit);
  f->ttHit = ttHit;
  const Move ttMove = ttHit ? tte->move() : NO_MOVE;
  const Value ttValue = ttHit ? from_stored_value(tte->value(), ply, pos.rule50_count()) : VALUE_NONE;
  const int entryDepth = tte->depth();
  const Bound ttBound = tte->bound();
  const Value ttEval = tte->evaluation();
  const bool pvHit = ttHit && tte->is_pv();

  if (!PvNode && ttHit && entryDepth >= ttDepth && ttValue != VALUE_NONE &&
      (ttBound & (ttValue >= beta ? BOUND_LOWER : BOUND_UPPER)))
    return ttValue;

  Value bestValue, futilityBase;
  if (f->inCheck) {
    f->staticEval = VALUE_NONE;
    bestValue = futilityBase = -VALUE_INFINITE;
  } else {
    if (ttHit) {
      f->staticEval = bestValue = ttEval == VALUE_NONE ? evaluate_position(pos) : ttEval;
      if (ttValue != VALUE_NONE && (ttBound & (ttValue > bestValue ? BOUND_LOWER : BOUND_UPPER))) bestValue = ttValue;
    } else {
      f->staticEval = bestValue =
          (f - 1)->currentMove == NULL_MOVE ? -(f - 1)->staticEval : evaluate_position(pos);
    }
    // Stand pat.
    if (bestValue >= beta) {
      if (!ttHit) tte->store(key, to_stored_value(bestValue, ply), false, BOUND_LOWER, DEPTH_EVAL_ONLY, NO_MOVE, f->staticEval);
      return bestValue;
    }
    if (PvNode && bestValue > alpha) alpha = bestValue;
    futilityBase = bestValue + Tuning::QUIESCENCE_FUTILITY_MARGIN;
  }

  HistoryTables& h = th->histories;
  const ContinuationBlock* contView[6] = {(f - 1)->contHistory, (f - 2)->contHistory, nullptr,
                                          (f - 4)->contHistory, nullptr, (f - 6)->contHistory};
  MoveOrderer mp(ForQuiescenceSearch{}, pos, ttMove, depth, h, contView, to_square((f - 1)->currentMove));
  const bool extinctionMatters = var.extinctionValue == -MATE_VALUE;
  Move bestMove = NO_MOVE;
  int moveCount = 0;
  PlyState st{};

  Move move;
  while ((move = mp.next_move()) != NO_MOVE) {
    const bool givesCheck = pos.checks_opponent(move);
    const bool cop = is_capture_or_promotion(pos, move);
    ++moveCount;
    const Square to = to_square(move);
    const Piece victim = pos.piece_on(to);

    // Futility: a capture that cannot lift the score to alpha.
    if (!givesCheck && bestValue > -EVAL_LIMIT - 1 &&
        !(extinctionMatters && victim != NO_PIECE && has_piece(var.extinctionPieceTypes, piece_type(victim))) &&
        futilityBase > -KNOWN_WIN_VALUE && move_type(move) != MOVE_PROMOTION) {
      if (moveCount > Tuning::QUIESCENCE_FUTILITY_MOVE_COUNT) continue;
      const Value futilityValue = futilityBase + piece_value_eg(victim);
      if (futilityValue <= alpha) {
        bestValue = std::max(bestValue, futilityValue);
        continue;
      }
      if (futilityBase <= alpha && !pos.see_at_least(move, 1)) {
        bestValue = std::max(bestValue, futilityBase);
        continue;
      }
    }
    if (bestValue > -EVAL_LIMIT - 1 && !pos.see_at_least(move, 0)) continue;

    prefetch_line(transposition_table.bucket_of(pos.predicted_key(move)));

    if (!pos.is_legal(move)) {
      --moveCount;
      continue;
    }

    const Piece mover = pos.moving_piece(move);
    const int slot = piece_history_index(mover);
    f->currentMove = move;
    f->contHistory = &h.continuation[f->inCheck][cop][slot][to];

    if (!cop && bestValue > -EVAL_LIMIT - 1 && (*contView[0])[slot][to] < 0 && (*contView[1])[slot][to] < 0)
      continue;

    apply_search_move(th, pos, move, st, givesCheck);
    const Value v = -quiescence<PvNode>(pos, f + 1, -beta, -alpha, depth - 1);
    pos.retract_move(move);

    if (v > bestValue) {
      bestValue = v;
      if (v > alpha) {
        bestMove = move;
        if (!PvNode) break;
        if (f->pv) update_pv(f->pv, move, (f + 1)->pv);
        if (v < beta) {
          alpha = v;
        } else {
          tte->store(key, to_stored_value(v, ply), pvHit, BOUND_LOWER, ttDepth, move, f->staticEval);
          return v;
        }
      }
    }
  }

  if (f->inCheck && bestValue == -VALUE_INFINITE) return pos.checkmate_result(ply);

  const Bound b = bestValue >= beta                 ? BOUND_LOWER
                  : PvNode && bestValue > oldAlpha ? BOUND_EXACT
                                                   : BOUND_UPPER;
  tte->store(key, to_stored_value(bestValue, ply), pvHit, b, ttDepth, bestMove, f->staticEval);
  return bestValue;
}

#undef NODE_STEP

}  // namespace

void init_reductions() {
  reductions[0] = 0;
  for (int i = 1; i < 1024; ++i) reductions[i] = int(21.9 * std::log(double(i)));
}

int late_move_reduction(bool improving, int d, int n) {
  const int p = reductions[std::min(d, 1023)] * reductions[std::min(n, 1023)];
  return (p + Tuning::LMR_ROUNDING) / 1024 + (p > Tuning::LMR_NOT_IMPROVING_THRESHOLD && !improving);
}

Value search_node(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth, bool cutNode) {
  return alpha_beta<false>(pos, f, alpha, beta, depth, cutNode);
}

Value search_node_pv(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth) {
  return alpha_beta<true>(pos, f, alpha, beta, depth, false);
}

Value search_quiescence(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth, bool pv) {
  return pv ? quiescence<true>(pos, f, alpha, beta, depth) : quiescence<false>(pos, f, alpha, beta, depth);
}

std::uint64_t count_perft_leaves(Position& pos, int depth) {
  // The shared perft walk keeps one move buffer per ply for the whole walk
  // instead of taking a heap list at every node.
  return perft(pos, depth, &thread_pool.stop);
}

}  // namespace Corvantis
