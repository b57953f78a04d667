// The evaluation entry: evaluator choice, n-move damping, the counting-rule
// term, the two-board push and the clamp; and the evaluation contexts.
#include "eval/evaluate.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "eval/evaluation.h"
#include "eval/nnue/evaluate_network.h"
#include "eval/nnue/selection.h"
#include "position/position.h"
#include "rules/variant.h"
#include "system/memory.h"

namespace Corvantis {

namespace {

ThreadContextProvider contextProvider = nullptr;

// Caches of an OS thread that evaluates positions without a search thread
// (the command loop's "eval", tests); made on first use.
EvalCaches& own_caches() {
  thread_local EvalCaches caches;
  return caches;
}

// Before the front end says otherwise the default variant, chess, is in
// force.
std::atomic<bool> chessSelected{true};

}  // namespace

// The caches are taken as raw memory and zeroed page by page (both are
// aggregates, whose objects begin with their storage): a value-initialised
// table would write every page at once, and a thread would hold the whole
// of both before its first search.
EvalCaches::EvalCaches()
    : material_(static_cast<MaterialCache*>(::operator new(sizeof(MaterialCache)))),
      pawns_(static_cast<PawnCache*>(::operator new(sizeof(PawnCache)))) {
  clear();
}

EvalCaches::~EvalCaches() = default;

void EvalCaches::clear() {
  clear_material_cache(*material_);
  clear_pawn_cache(*pawns_);
}

void EvalCaches::switch_variant(const Variant* v) {
  if (variant_ != nullptr) clear();
  variant_ = v;
  chessSelected_ = chessSelected.load(std::memory_order_relaxed);
}

void set_chess_selected(bool selected) { chessSelected.store(selected, std::memory_order_relaxed); }

void set_thread_context_provider(ThreadContextProvider provider) { contextProvider = provider; }

EvalContext context_of(const Position& pos) {
  if (contextProvider && pos.ownerThread) return contextProvider(pos.ownerThread);
  return EvalContext{&own_caches(), nullptr};
}

bool network_applies(const Position& pos, bool checkCountTest) {
  if (!Eval::NNUE::network_enabled()) return false;
  const Variant& v = *pos.variant;
  if (pos.hand_total(WHITE) + pos.hand_total(BLACK) != 0 && !v.networkHandFeatures && v.mustDrop) return false;
  if (pos.negativeHandCount != 0) return false;
  if (v.networkKingType != 0 &&
      (pos.count(WHITE, v.networkKingType) != 1 || pos.count(BLACK, v.networkKingType) != 1))
    return false;
  if (checkCountTest && v.checkCounting) {
    long long npm = pos.non_pawn_material(WHITE) + pos.non_pawn_material(BLACK);
    long long eg = std::abs(eg_value(pos.placementScore));
    if (5 * eg > (npm / 64 + 750) * (pos.rule50_count() + 5)) return false;
  }
  return true;
}

Value classical_value(const Position& pos, EvalContext& ctx) {
  Evaluation<Trace::NO_TRACE> evaluation(pos, ctx);
  return evaluation.classical_value();
}

Value classical_value(const Position& pos) {
  EvalContext ctx = context_of(pos);
  return classical_value(pos, ctx);
}

Value evaluate_position(const Position& pos, EvalContext& ctx) {
  const Variant& v = *pos.variant;
  const PlyState& st = *pos.currentState;
  const Color us = pos.activeColor, them = ~us;
  long long value;

  if (!network_applies(pos, true))
    value = classical_value(pos, ctx);
  else {
    const long long npm = pos.non_pawn_material(WHITE) + pos.non_pawn_material(BLACK);
    const long long scale = 903 + 32 * popcount(pos.pieces(PAWN)) + 32 * npm / 1024;
    value = (long long)Eval::NNUE::evaluate_network(pos, true) * scale / 1024;

    if (pos.chess960 && (pos.pieces(BISHOP) & (square_bb(0) | square_bb(7) | square_bb(84) | square_bb(91)))) {
      auto blocked = [&](Square s) { return pos.occupant[s] != NO_PIECE; };
      const Piece wb = make_piece(WHITE, BISHOP), bb = make_piece(BLACK, BISHOP);
      const Piece wp = make_piece(WHITE, PAWN), bp = make_piece(BLACK, PAWN);
      int c = 0;
      if (pos.occupant[0] == wb && pos.occupant[13] == wp) c -= blocked(25) ? 200 : 150;
      if (pos.occupant[7] == wb && pos.occupant[18] == wp) c -= blocked(30) ? 200 : 150;
      if (pos.occupant[84] == bb && pos.occupant[73] == bp) c += blocked(61) ? 200 : 150;
      if (pos.occupant[91] == bb && pos.occupant[78] == bp) c += blocked(66) ? 200 : 150;
      value += us == WHITE ? c : -c;
    }
    if (v.checkCounting) {
      // No checks left means the game is already over; keep the term finite.
      long long ours = std::max(1, st.checksLeft[us]), theirs = std::max(1, st.checksLeft[them]);
      value += 6 * scale / (5 * ours) - 6 * scale / (5 * theirs);
    }
  }

  if (const long long n = v.nMoveRule) {
    // A FEN may give a counter past the rule's limit; the position is then a
    // draw by the rule, not one whose value changes sign.
    const long long r50 = std::min<long long>(pos.rule50_count(), 2 * n);
    value = value * (2 * n - r50) / (2 * n);
    if (v.materialCounting != MATERIAL_COUNTING_NONE) {
      long long w = 0;
      switch (v.materialCounting) {
        case MATERIAL_COUNTING_JANGGI: {
          auto diff = [&](PieceType t) { return pos.count(WHITE, t) - pos.count(BLACK, t); };
          int points = 13 * diff(ROOK) + 7 * diff(JANGGI_CANNON) + 5 * diff(HORSE) + 3 * diff(JANGGI_ELEPHANT) +
                       3 * diff(WAZIR) + 2 * diff(SOLDIER);
          w = points < 2 ? -MATE_VALUE : MATE_VALUE;
          break;
        }
        case MATERIAL_COUNTING_UNWEIGHTED: {
          int white = pos.count(make_piece(WHITE, NO_PIECE_TYPE)), black = pos.count(make_piece(BLACK, NO_PIECE_TYPE));
          w = white > black ? MATE_VALUE : white < black ? -MATE_VALUE : 0;
          break;
        }
        case MATERIAL_COUNTING_WHITE_DRAW_ODDS: w = MATE_VALUE; break;
        case MATERIAL_COUNTING_BLACK_DRAW_ODDS: w = -MATE_VALUE; break;
        default: w = 0; break;
      }
      value += (us == WHITE ? w : -w) / (10 * std::max(1LL, 2 * n - r50));
    }
  }

  if (v.twoBoards && std::abs(value) > 2753) value += value > 0 ? 247 : -247;
  return Value(std::clamp(value, (long long)-EVAL_LIMIT, (long long)EVAL_LIMIT));
}

Value evaluate_position(const Position& pos) {
  EvalContext ctx = context_of(pos);
  return evaluate_position(pos, ctx);
}

}  // namespace Corvantis
