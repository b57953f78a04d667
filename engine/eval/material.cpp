// Material cache: phase, quadratic imbalance and the choice of endgame
// functions, computed once per material configuration and thread.
#include "eval/material.h"

#include <algorithm>
#include <cstring>

#include "eval/psqt.h"
#include "position/piece_values.h"
#include "position/position.h"
#include "rules/variant.h"
#include "system/memory.h"

namespace Corvantis {

namespace {

constexpr Score S(int mg, int eg) { return make_score(mg, eg); }

// Indices: 0 bishop pair, 1 pawn, 2 knight, 3 bishop, 4 rook, 5 queen.
constexpr Score IMBALANCE_OWN[6][6] = {
    {S(1419, 1455)},
    {S(101, 28), S(37, 39)},
    {S(57, 64), S(249, 187), S(-49, -62)},
    {S(0, 0), S(118, 137), S(10, 27), S(0, 0)},
    {S(-63, -68), S(-5, 3), S(100, 81), S(132, 118), S(-246, -244)},
    {S(-210, -211), S(37, 14), S(147, 141), S(161, 105), S(-158, -174), S(-9, -31)},
};

// Strictly lower triangular: row i is the side's own piece kind and column j < i the opponent's.
// imbalance_of never reads the diagonal or anything above it, so a pairing belongs in the row with
// the higher index.
constexpr Score IMBALANCE_OPPONENT[6][6] = {
    {},
    {S(33, 30)},
    {S(46, 18), S(106, 84)},
    {S(75, 35), S(59, 44), S(60, 15)},
    {S(26, 35), S(6, 22), S(38, 39), S(-12, -2)},
    {S(97, 93), S(100, 163), S(-58, -91), S(112, 192), S(276, 225)},
};

constexpr Value MIDGAME_LIMIT = 15258;
constexpr Value ENDGAME_LIMIT = 3915;

// Builds one side's second-degree material polynomial. The result is unscaled; probe_material
// subtracts the two sides and divides by 16.
Score imbalance_of(const Position& pos, Color c) {
  const Variant& v = *pos.variant;
  Color o = ~c;
  // Entry 0 is a flag, not a count: two or three bishops both give 1, so the pair counts once.
  int own[6] = {pos.count(c, BISHOP) > 1, pos.count(c, PAWN), pos.count(c, KNIGHT),
                pos.count(c, BISHOP), pos.count(c, ROOK), pos.count(c, QUEEN)};
  int opp[6] = {pos.count(o, BISHOP) > 1, pos.count(o, PAWN), pos.count(o, KNIGHT),
                pos.count(o, BISHOP), pos.count(o, ROOK), pos.count(o, QUEEN)};
  Score bonus = 0;
  // Each kind's weight is linear in the counts, then multiplied by its own count. Two knights and
  // a pawn against no counted pieces give, in the middlegame half, 1*37 for the pawn and 2*(2*-49
  // + 1*249) = 302 for the knights, 339 in total.
  for (int i = 0; i < 6; ++i) {
    if (!own[i]) continue;
    Score term = score_times(own[i], IMBALANCE_OWN[i][i]);
    for (int j = 0; j < i; ++j)
      term = score_plus(
          term, score_plus(score_times(own[j], IMBALANCE_OWN[i][j]), score_times(opp[j], IMBALANCE_OPPONENT[i][j])));
    bonus = score_plus(bonus, score_times(own[i], term));
  }

  // At most one adjustment applies, the first matching rule in this order, even if a variant sets
  // several of the flags. The hand-capture case must come after the loop, since it takes a tenth
  // off the sum built so far.
  int p = pos.count(c, PAWN), n = pos.count(c, KNIGHT), q = pos.count(c, QUEEN);
  if (v.mustCapture)
    bonus = score_plus(
        bonus, score_plus(score_times(p, score_plus(score_plus(score_times(n, S(747, 561)), score_times(p, S(37, 0))),
                                                    score_times(q, S(37, 14)))),
                          score_times(n * n, S(-49, 62))));
  else if (v.blastOnCapture)
    bonus = score_minus(bonus, Score(n * p * 249 / 2));
  else if (v.checkCounting)
    bonus = score_plus(bonus, score_times(p * p, S(-74, -78)));
  else if (v.capturesToHand)
    bonus = score_minus(bonus, S(mg_value(bonus) / 10, eg_value(bonus) / 10));
  return bonus;
}

// The family whose functions apply, 0 when none does.
int endgame_family_of(const Position& pos) {
  // Any piece in hand rules out the endgame functions, because it could still enter the board. The
  // chess family also needs exactly two kings in total.
  if (pos.hand_total(WHITE) + pos.hand_total(BLACK) != 0) return FAMILY_NONE;
  int f = pos.variant->endgameFamily;
  if (f == FAMILY_CHESS && pos.count(WHITE, KING) + pos.count(BLACK, KING) != 2) return FAMILY_NONE;
  return (f >= FAMILY_NONE && f <= FAMILY_RACING_KINGS) ? f : FAMILY_NONE;
}

// Also true for a side with no pieces at all, not just for one with a single piece.
bool is_bare(const Position& pos, Color c) { return !pos.pieces(c).more_than_one(); }

// Chooses the specialised functions; true when the entry is complete (an
// evaluation function or a registered scaling function was found), false
// when the imbalance is still to be computed.
bool choose_endgames(const Position& pos, MaterialCacheEntry& e, int family) {
  const Variant& v = *pos.variant;
  Value npmW = pos.non_pawn_material(WHITE), npmB = pos.non_pawn_material(BLACK);

  // An exact match in the catalogue wins over the general rules below. This reads e.key, so the
  // caller must have stored it first.
  if (const EndgameBase<Value>* f = endgameCatalogue.find_value(e.key)) {
    e.valueEndgame = f;
    return true;
  }

  switch (family) {
    case FAMILY_CHESS: {
      for (Color c : {WHITE, BLACK}) {
        Color o = ~c;
        bool fersOnly = v.promotion_piece_types(c) == piece_set(FERS);
        int own = pos.count(c, PAWN) + pos.count(c, FERS);
        // The king equation holds only if the side has nothing but kings, pawns and ferses; any
        // other piece makes the right-hand side larger.
        if (fersOnly && is_bare(pos, o) && own > 0 &&
            pos.count(c, KING) == pos.count(make_piece(c, NO_PIECE_TYPE)) - pos.count(c, FERS) - pos.count(c, PAWN)) {
          e.valueEndgame = builtin_fers_pawns(c);
          return true;
        }
      }
      if (is_bare(pos, BLACK) && npmW > 1275) {
        e.valueEndgame = builtin_lone_king(FAMILY_CHESS, WHITE);
        return true;
      }
      if (is_bare(pos, WHITE) && npmB > 1275) {
        e.valueEndgame = builtin_lone_king(FAMILY_CHESS, BLACK);
        return true;
      }
      // A registered scaling function settles the entry: no imbalance.
      if (const EndgameBase<ScaleFactor>* f = endgameCatalogue.find_scale(e.key)) {
        // Only the attacker's slot is filled, so the other side keeps its default scale.
        e.scaleEndgames[f->attacker] = f;
        return true;
      }
      for (Color c : {WHITE, BLACK}) {
        Color o = ~c;
        if (pos.non_pawn_material(c) == 825 && pos.count(c, PAWN) >= 1)
          e.scaleEndgames[c] = builtin_bishop_pawns(c);
        else if (!pos.count(c, PAWN) && pos.non_pawn_material(c) == 2538 && pos.count(o, ROOK) == 1 &&
                 pos.count(o, PAWN) >= 1)
          e.scaleEndgames[c] = builtin_queen_rook_pawns(c);
      }
      // The pawn test matters: without it a position with no pawns on either side would enter the
      // first branch. With pawns on both sides, only one against one gets functions.
      if (npmW + npmB == 0 && pos.pieces(PAWN)) {
        if (!pos.count(BLACK, PAWN))
          e.scaleEndgames[WHITE] = builtin_pawns_lone_king(WHITE);
        else if (!pos.count(WHITE, PAWN))
          e.scaleEndgames[BLACK] = builtin_pawns_lone_king(BLACK);
        else if (pos.count(WHITE, PAWN) == 1 && pos.count(BLACK, PAWN) == 1) {
          e.scaleEndgames[WHITE] = builtin_pawn_pawn(WHITE);
          e.scaleEndgames[BLACK] = builtin_pawn_pawn(BLACK);
        }
      }
      // A side without pawns and without a clear piece lead can hardly win.
      for (Color c : {WHITE, BLACK}) {
        Color o = ~c;
        Value npmUs = pos.non_pawn_material(c), npmThem = pos.non_pawn_material(o);
        int total = pos.count(make_piece(c, NO_PIECE_TYPE));
        // The total includes the king. A side with king and 825 against nothing gets 0; 1650 in
        // two pieces against 825 gets 4; the same lead with more than 825 on the other side gets
        // 14. These are fallbacks, so the entry still needs its imbalance.
        if (!pos.count(c, PAWN) && npmUs - npmThem <= 825)
          e.defaultScale[c] = npmUs <= 1275 && total <= 2 ? 0 : npmThem <= 825 && total <= 3 ? 4 : 14;
      }
      return false;
    }
    case FAMILY_ATOMIC:
    case FAMILY_COMMONER: {
      Value threshold = family == FAMILY_ATOMIC ? 2056 : 1275;
      if (is_bare(pos, BLACK) && npmW > threshold) {
        e.valueEndgame = builtin_lone_king(family, WHITE);
        return true;
      }
      if (is_bare(pos, WHITE) && npmB > threshold) {
        e.valueEndgame = builtin_lone_king(family, BLACK);
        return true;
      }
      return false;
    }
    case FAMILY_MISERE:
      // The lead is the difference between the sides, so the weaker side need not be bare here.
      if (npmW - npmB > 2538) {
        e.valueEndgame = builtin_misere(WHITE);
        return true;
      }
      if (npmB - npmW > 2538) {
        e.valueEndgame = builtin_misere(BLACK);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

// Valid only when valueEndgame is set; the pointer is dereferenced without a test.
Value MaterialCacheEntry::evaluate(const Position& pos) const { return (*valueEndgame)(pos); }

// A scaling function may decline by returning SCALE_FACTOR_NONE, and the default for that colour
// then applies.
int MaterialCacheEntry::scale_factor(const Position& pos, Color c) const {
  if (scaleEndgames[c]) {
    ScaleFactor sf = (*scaleEndgames[c])(pos);
    if (sf != SCALE_FACTOR_NONE) return int(sf);
  }
  return defaultScale[c];
}

void clear_material_cache(MaterialCache& cache) { zero_fill_pages(&cache, sizeof(cache)); }

// Returns a pointer into the cache. A later miss that lands on the same slot rewrites the entry
// behind it.
MaterialCacheEntry* probe_material(const Position& pos, MaterialCache& cache) {
  int family = endgame_family_of(pos);
  HashKey key = pos.family_material_key(family);
  MaterialCacheEntry& e = cache.slot(key);
  if (e.key == key) return &e;

  const Variant& v = *pos.variant;
  // The slot may hold another configuration, and choose_endgames writes only the fields it
  // selects, so everything is reset before it runs.
  e.key = key;
  e.valueEndgame = nullptr;
  e.scaleEndgames[WHITE] = e.scaleEndgames[BLACK] = nullptr;
  e.imbalance = 0;
  e.phase = 0;
  e.defaultScale[WHITE] = e.defaultScale[BLACK] = SCALE_FACTOR_NORMAL;
  e.boardDensity = 0;

  // Clamping keeps the phase between 0 at 3915 or less and 128 at 15258 or more; 9586 gives 63.
  Value npm = std::clamp(pos.non_pawn_material(WHITE) + pos.non_pawn_material(BLACK), ENDGAME_LIMIT, MIDGAME_LIMIT);
  if (!v.capturesToHand && !v.twoBoards)
    e.phase = std::int16_t((npm - ENDGAME_LIMIT) * 128 / (MIDGAME_LIMIT - ENDGAME_LIMIT));
  else {
    long long inHand = 0;
    for (PieceType t = 1; t < PIECE_TYPE_NB; ++t)
      if (has_piece(v.usedPieceTypes, t))
        inHand += (long long)(pos.in_hand(WHITE, t) + pos.in_hand(BLACK, t)) * piece_value_mg(make_piece(WHITE, t));
    long long total = npm + inHand;
    if (total <= 0) total = 1;
    // With hands or two boards, the phase is the share of material on the board: 6000 there and
    // 2000 in hand give 96, and empty hands give 128.
    e.phase = std::int16_t(npm * 128 / total);
    long long pieces = pos.count(make_piece(WHITE, NO_PIECE_TYPE)) + pos.hand_total(WHITE) +
                       pos.count(make_piece(BLACK, NO_PIECE_TYPE)) + pos.hand_total(BLACK);
    long long squares = (long long)(v.maxRank + 1) * (v.maxFile + 1);
    // Twenty pieces, a total of 8000 and ten board pawns on 64 squares give 20 * 9260 / 64 = 2893.
    e.boardDensity = std::int32_t(pieces * (total + 126LL * (pos.count(WHITE, PAWN) + pos.count(BLACK, PAWN))) /
                                  std::max(1LL, squares));
  }

  // An early return leaves the imbalance at 0, but phase and density are already filled in.
  if (family != FAMILY_NONE && choose_endgames(pos, e, family)) return &e;

  // White minus Black. The halves are divided separately because a Score packs both.
  Score d = score_minus(imbalance_of(pos, WHITE), imbalance_of(pos, BLACK));
  e.imbalance = make_score(mg_value(d) / 16, eg_value(d) / 16);
  return &e;
}

}  // namespace Corvantis
