// Whether a legal capture exists (cached per state for compulsory-capture
// variants), and the values of positions without a legal move.
#include "position/position.h"

#include "position/piece_values.h"
#include "position/scratch_moves.h"
#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

// Janggi point values by piece type; other types count nothing.
constexpr int janggi_points(PieceType t) {
  switch (t) {
    case ROOK: return 13;
    case JANGGI_CANNON: return 7;
    case HORSE: return 5;
    case JANGGI_ELEPHANT: return 3;
    case WAZIR: return 3;
    case SOLDIER: return 2;
    default: return 0;
  }
}

constexpr PieceType JANGGI_POINT_TYPES[] = {ROOK, JANGGI_CANNON, HORSE, JANGGI_ELEPHANT, WAZIR, SOLDIER};

}  // namespace

bool Position::has_legal_capture() const {
  PlyState& st = *currentState;
  if (st.legalCaptureState != 0) return st.legalCaptureState == 2;
  ScratchMoves list;
  list.set_end(st.checkingPieces ? generate_evasions(*this, list.data(), list.limit())
                                 : generate_captures(*this, list.data(), list.limit()));
  bool found = false;
  for (const ScoredMove& sm : list)
    if (is_capture(sm.move) && is_legal(sm.move)) {
      found = true;
      break;
    }
  st.legalCaptureState = found ? 2 : 1;
  return found;
}

Value Position::checkmate_result(int ply) const {
  const Variant& v = *variant;
  const PlyState& st = *currentState;
  const Bitboard checkers = st.checkingPieces;

  // A mate given by dropping a shogi pawn loses for the side that dropped it.
  if (v.shogiPawnDropMateIllegal && checkers && checkers == (checkers & pieces(SHOGI_PAWN)) && !st.takenPiece &&
      st.pliesSinceNull > 0 && st.priorState && st.priorState->materialHash != st.materialHash)
    return MATE_VALUE - ply;

  if (v.shatarMateRule) {
    // A mate by knights alone does not win.
    if (checkers && checkers == (checkers & pieces(KNIGHT))) return MATE_VALUE - ply;
    // Otherwise the mating side's run of checks must hold a shatar check.
    const PlyState* s = &st;
    while (!s->shatarMatingCheck) {
      if (s->pliesSinceNull <= 1 || !s->priorState || !s->priorState->priorState) return VALUE_DRAW;
      s = s->priorState->priorState;
      if (!s->checkingPieces) return VALUE_DRAW;
    }
    return adjust_rule_value(v.checkmateValue, ply);
  }

  const Value value = v.checkmateValue;
  if (v.twoBoards && value < 0) {
    // A mate that leans on pieces the mating side has yet to receive.
    const Color mater = ~activeColor;
    long long owed = 0;
    for (PieceSet types = v.usedPieceTypes; types; types &= types - 1) {
      const PieceType t = PieceType(__builtin_ctzll(types));
      const int n = in_hand(mater, t);
      if (n <= 0) owed += -(long long)n * piece_value_mg(make_piece(WHITE, t));
    }
    if (owed > 0) return Value(ply + owed / 20 - 3000);
  }
  return adjust_rule_value(value, ply);
}

Value Position::stalemate_result(int ply) const {
  const Variant& v = *variant;
  const PlyState& st = *currentState;
  const Color us = activeColor;
  const Color them = ~us;

  if (v.extinctionPseudoRoyal) {
    const Bitboard theirRoyals = st.countedRoyals & pieces(them);
    auto shielded = [&](Square s) { return v.blastOnCapture && bool(theirRoyals & reach_captures[WHITE][KING][s]); };
    for (Square s : st.countedRoyals & pieces(us))
      if (!shielded(s) && attackers_of_square(s, pieces(), them)) return adjust_rule_value(v.checkmateValue, ply);
    if (v.dupleCheck) {
      const Bitboard all = st.pseudoRoyalSet & pieces(us);
      bool allAttacked = bool(all);
      for (Square s : all)
        if (shielded(s) || !attackers_of_square(s, pieces(), them)) {
          allAttacked = false;
          break;
        }
      if (allAttacked) return adjust_rule_value(v.checkmateValue, ply);
    }
  }

  Value value = v.stalemateValue;
  bool countMaterial = false;
  if (v.stalematePieceCount) {
    const int d = count(us, ALL_PIECES) - count(them, ALL_PIECES);
    if (d == 0) {
      if (v.materialCounting == MATERIAL_COUNTING_NONE) return VALUE_DRAW;
      countMaterial = true;
    } else if (d > 0) {
      value = -value;
    }
  }
  if (!countMaterial && value != 0) return adjust_rule_value(value, ply);
  return material_counting_result(ply);
}

Value Position::material_counting_result(int ply) const {
  const Variant& v = *variant;
  const Value whiteWins = activeColor == WHITE ? MATE_VALUE - ply : ply - MATE_VALUE;
  switch (v.materialCounting) {
    case MATERIAL_COUNTING_JANGGI: {
      int points = 0;
      for (PieceType t : JANGGI_POINT_TYPES) points += janggi_points(t) * (count(WHITE, t) - count(BLACK, t));
      // Black holds the half point of komi: white needs a lead of two.
      return points > 1 ? whiteWins : -whiteWins;
    }
    case MATERIAL_COUNTING_UNWEIGHTED: {
      const int d = count(WHITE, ALL_PIECES) - count(BLACK, ALL_PIECES);
      return d > 0 ? whiteWins : d < 0 ? -whiteWins : VALUE_DRAW;
    }
    case MATERIAL_COUNTING_WHITE_DRAW_ODDS:
      return whiteWins;
    case MATERIAL_COUNTING_BLACK_DRAW_ODDS:
      return -whiteWins;
    default:
      return VALUE_DRAW;
  }
}

}  // namespace Corvantis
