// Scaling functions of the chess family: each spots the drawish set-ups of
// one material balance and answers a small factor, or SCALE_FACTOR_NONE.
// Ranks are counted as on an eight-rank board whatever the board's size.
#include <algorithm>
#include <cstdlib>

#include "eval/endgame_functions.h"
#include "rules/attacks.h"

namespace Corvantis {

using namespace EndgameHelpers;

namespace {

constexpr Bitboard FILE_A_OR_H = FILE_A_BB | FILE_H_BB;

// Whether the square set is non-empty and lies on a single file.
bool all_on_file(const Bitboard& b, const Bitboard& file) { return b && !(b - file); }

// Files next to a square's file and the file itself.
Bitboard file_and_neighbours(Square s) {
  File f = square_file(s);
  Bitboard b = file_bb(f);
  // The two bounds keep file_bb from being asked for a file that does not exist; on the a-file the
  // result is just the a- and b-files.
  if (f > 0) b |= file_bb(f - 1);
  if (f < FILE_NB - 1) b |= file_bb(f + 1);
  return b;
}

// Squares on ranks ahead of s for colour c (whole ranks).
Bitboard ranks_ahead(Color c, Square s) {
  Bitboard b;
  // The rank of s itself is left out: for White on e4 the set is rank 5 and up, for Black ranks 3
  // to 1. On the last rank ahead the loop does not run.
  Rank r = square_rank(s);
  if (c == WHITE)
    for (Rank x = r + 1; x < RANK_NB; ++x) b |= rank_bb(x);
  else
    for (Rank x = r - 1; x >= 0; --x) b |= rank_bb(x);
  return b;
}

bool different_colour(Square a, Square b) { return is_light(a) != is_light(b); }

}  // namespace

template <>
ScaleFactor Endgame<ENDGAME_BISHOP_PAWNS, FAMILY_CHESS, ScaleFactor>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Bitboard pawnsA = pos.pieces(a, PAWN);
  Square bA = square_of(pos, a, BISHOP), kD = square_of(pos, d, KING), kA = square_of(pos, a, KING);
  if (bA == NO_SQUARE || kD == NO_SQUARE || !pawnsA) return SCALE_FACTOR_NONE;

  // A rook's pawn whose promotion square the bishop does not cover.
  if (all_on_file(pawnsA, FILE_A_BB) || all_on_file(pawnsA, FILE_H_BB)) {
    // The files are tested one at a time because this takes a single promotion corner from the
    // lowest pawn. With a pawn on a3 that corner is a8, a light square, so a bishop on c1 cannot
    // contest it and a king on or next to a8 holds the draw.
    Square q = square_at(square_file(lsb(pawnsA)), a == WHITE ? 7 : 0);
    if (different_colour(q, bA) && dist(kD, q) <= 1) return SCALE_FACTOR_DRAW;
  }

  // Knight's-file pawns blocked on the seventh with the defending king near.
  Bitboard allPawns = pos.pieces(PAWN);
  Bitboard pawnsD = pos.pieces(d, PAWN);
  if ((all_on_file(allPawns, FILE_B_BB) || all_on_file(allPawns, FILE_G_BB)) && pos.non_pawn_material(d) == 0 &&
      pawnsD) {
    // Picks the defender's rearmost pawn, the one nearest its own side.
    Square w = d == BLACK ? msb(pawnsD) : lsb(pawnsD);
    Square front = w + push(d);
    // A typical case is a black pawn on b7 blocked by a white pawn on b6. The bishop must be
    // unable to attack b7, unless White has just one pawn, and the black king must be on the last
    // two ranks, within two steps of b7 and no further from it than the white king.
    if (rr8(a, w) == 6 && is_square(front) && pawnsA.contains(front) &&
        (different_colour(bA, w) || pos.count(a, PAWN) == 1) && rr8(a, kD) >= 6 &&
        dist(kD, w) <= std::min(dist(kA, w), 2))
      return SCALE_FACTOR_DRAW;
  }
  return SCALE_FACTOR_NONE;
}

template <>
ScaleFactor Endgame<ENDGAME_QUEEN_ROOK_PAWNS, FAMILY_CHESS, ScaleFactor>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Square kD = square_of(pos, d, KING), kA = square_of(pos, a, KING), rD = square_of(pos, d, ROOK);
  // The king and rook squares index the attack tables below, so missing pieces must leave here.
  // The attacker's pawn captures from the rook's square are the squares where a defending pawn
  // guards it: with a white rook on f3 and king on g1, the pawn on g2 qualifies.
  if (kD == NO_SQUARE || kA == NO_SQUARE || rD == NO_SQUARE) return SCALE_FACTOR_NONE;
  // A rook on the third rank guarded by a pawn next to the king: a fortress.
  if (rr8(d, kD) <= 1 && rr8(d, kA) >= 3 && rr8(d, rD) == 2 &&
      (pos.pieces(d, PAWN) & reach_captures[WHITE][KING][kD] & reach_captures[a][PAWN][rD]))
    return SCALE_FACTOR_DRAW;
  return SCALE_FACTOR_NONE;
}

template <>
ScaleFactor Endgame<ENDGAME_PAWNS_LONE_KING, FAMILY_CHESS, ScaleFactor>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Bitboard pawns = pos.pieces(a, PAWN);
  Square kD = square_of(pos, d, KING);
  // The test below demands every pawn strictly ahead of the king and within one file of it. A
  // black king on b7 holds pawns on a2 and a3, but a pawn on h2 breaks the pattern, and so does
  // one level with the king or past it.
  if (!pawns || kD == NO_SQUARE) return SCALE_FACTOR_NONE;
  // Rook's pawns only, all of them in front of the defending king.
  if (!(pawns - FILE_A_OR_H) && !(pawns - (file_and_neighbours(kD) & ranks_ahead(d, kD))))
    return SCALE_FACTOR_DRAW;
  return SCALE_FACTOR_NONE;
}

template <>
ScaleFactor Endgame<ENDGAME_PAWN_PAWN, FAMILY_CHESS, ScaleFactor>::operator()(const Position&) const {
  return SCALE_FACTOR_NONE;
}

template <>
ScaleFactor Endgame<ENDGAME_KRPKB, FAMILY_CHESS, ScaleFactor>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  if (!(pos.pieces(PAWN) & FILE_A_OR_H)) return SCALE_FACTOR_NONE;
  Square pA = square_of(pos, a, PAWN), bD = square_of(pos, d, BISHOP);
  Square kD = square_of(pos, d, KING), kA = square_of(pos, a, KING);
  if (pA == NO_SQUARE || bD == NO_SQUARE || kD == NO_SQUARE || kA == NO_SQUARE) return SCALE_FACTOR_NONE;
  int r = rr8(a, pA);
  if (r == 4) {
    // On the fifth rank the bishop helps only from the colour of the pawn's square.
    if (different_colour(bD, pA)) return SCALE_FACTOR_NONE;
    Square far = pA + 3 * push(a);
    if (!is_square(far)) return SCALE_FACTOR_NONE;
    int dd = dist(far, kD);
    // The far square is the pawn's promotion square, a8 for a pawn on a5. The milder 48 applies
    // when the defending king is more than two steps from it, or sits on it with the attacking
    // king two squares straight below; otherwise the lead shrinks to 24 / 64.
    return (dd > 2 || (dd == 0 && kD == kA + 2 * push(a))) ? ScaleFactor(48) : ScaleFactor(24);
  }
  if (r == 5) {
    // From a6 these are a8 and a7. The king must be within a step of a8 and the bishop on a
    // diagonal through a7, from at least two files away, as on c5 or e3. The table knows nothing
    // of occupancy, so pieces in between are not considered.
    Square two = pA + 2 * push(a), one = pA + push(a);
    if (is_square(two) && is_square(one) && dist(two, kD) <= 1 && reach_captures[WHITE][BISHOP][bD].contains(one) &&
        std::abs(square_file(bD) - square_file(pA)) >= 2)
      return ScaleFactor(8);
  }
  return SCALE_FACTOR_NONE;
}

template <>
ScaleFactor Endgame<ENDGAME_KBPKB, FAMILY_CHESS, ScaleFactor>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Square pA = square_of(pos, a, PAWN), bA = square_of(pos, a, BISHOP), bD = square_of(pos, d, BISHOP);
  Square kD = square_of(pos, d, KING);
  if (pA == NO_SQUARE || bA == NO_SQUARE || bD == NO_SQUARE || kD == NO_SQUARE) return SCALE_FACTOR_NONE;
  bool kingInFront = square_file(kD) == square_file(pA) && ranks_ahead(a, pA).contains(kD);
  // A king on the attacker's sixth rank or lower blocks whatever the bishop's colour; on the last
  // two ranks it must stand on a square the bishop cannot attack.
  if (kingInFront && (different_colour(kD, bA) || rr8(a, kD) <= 5)) return SCALE_FACTOR_DRAW;
  if (different_colour(bA, bD)) return SCALE_FACTOR_DRAW;
  return SCALE_FACTOR_NONE;
}

template <>
ScaleFactor Endgame<ENDGAME_KBPKN, FAMILY_CHESS, ScaleFactor>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Square pA = square_of(pos, a, PAWN), bA = square_of(pos, a, BISHOP), kD = square_of(pos, d, KING);
  if (pA == NO_SQUARE || bA == NO_SQUARE || kD == NO_SQUARE) return SCALE_FACTOR_NONE;
  // Same blockade rule as in ENDGAME_KBPKB; the knight's square is not consulted.
  if (square_file(kD) == square_file(pA) && rr8(a, pA) < rr8(a, kD) &&
      (different_colour(kD, bA) || rr8(a, kD) <= 5))
    return SCALE_FACTOR_DRAW;
  return SCALE_FACTOR_NONE;
}

template <>
ScaleFactor Endgame<ENDGAME_KBPPKB, FAMILY_CHESS, ScaleFactor>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Square bA = square_of(pos, a, BISHOP), bD = square_of(pos, d, BISHOP), kD = square_of(pos, d, KING);
  Bitboard pawns = pos.pieces(a, PAWN);
  // Exactly two pawns are required, since the highest and lowest squares are taken below as two
  // different pawns.
  if (bA == NO_SQUARE || bD == NO_SQUARE || kD == NO_SQUARE || popcount(pawns) != 2) return SCALE_FACTOR_NONE;
  if (!different_colour(bA, bD)) return SCALE_FACTOR_NONE;

  Square u = msb(pawns), v = lsb(pawns);
  // The more advanced pawn. For White that is the highest square; for Black it is the pawn on the
  // lower rank, with u taken when both share a rank.
  Square f = a == WHITE ? u : (square_rank(v) < square_rank(u) ? v : u);
  Square o = f == u ? v : u;
  Square block1 = f + push(a);
  // For white pawns on e5 and d4 the first blocking square is e6, in front of the leader, and the
  // second is d5, beside it on the other pawn's file.
  Square block2 = square_at(square_file(o), square_rank(f));
  if (!is_square(block1)) return SCALE_FACTOR_NONE;
  Bitboard occ = pos.pieces();
  // Diagonal attacks work both ways, so looking from the blocking square tells whether the
  // defending bishop bears on it through the present occupancy.
  auto bishop_hits = [&](Square from, Square target) {
    return family_attacks(SLIDE_DIAGONAL, from, occ).contains(target);
  };

  int fileGap = std::abs(square_file(u) - square_file(v));
  if (fileGap == 0) {
    // Doubled pawns are held by a king anywhere on their file from the first blocking square
    // onwards, provided the attacking bishop cannot check it there.
    if (square_file(kD) == square_file(block1) && rr8(a, kD) >= rr8(a, block1) && different_colour(kD, bA))
      return SCALE_FACTOR_DRAW;
    return SCALE_FACTOR_NONE;
  }
  if (fileGap == 1) {
    // On adjacent files king and bishop share the two blocking squares: the king occupies one, out
    // of the attacking bishop's reach, and the bishop occupies or covers the other. With the king
    // in front of the leader, pawns two or more ranks apart draw without the bishop's help.
    if (kD == block1) {
      if (!different_colour(kD, bA)) return SCALE_FACTOR_NONE;
      if (bD == block2 || bishop_hits(block2, bD) || std::abs(square_rank(u) - square_rank(v)) >= 2)
        return SCALE_FACTOR_DRAW;
      return SCALE_FACTOR_NONE;
    }
    if (kD == block2 && different_colour(block2, bA)) {
      if (bD == block1 || bishop_hits(block1, bD)) return SCALE_FACTOR_DRAW;
      return SCALE_FACTOR_NONE;
    }
  }
  // Pawns two or more files apart also end here.
  return SCALE_FACTOR_NONE;
}

template <>
ScaleFactor Endgame<ENDGAME_KRPPKRP, FAMILY_CHESS, ScaleFactor>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Bitboard pawns = pos.pieces(a, PAWN), pawnsD = pos.pieces(d, PAWN);
  Square kD = square_of(pos, d, KING);
  if (popcount(pawns) != 2 || kD == NO_SQUARE) return SCALE_FACTOR_NONE;
  int r = 0;
  for (Square p : pawns) {
    // A pawn counts as stopped if a defending pawn stands ahead of it on its own or a neighbouring
    // file.
    if (!(pawnsD & file_and_neighbours(p) & ranks_ahead(a, p))) return SCALE_FACTOR_NONE;  // a passer
    r = std::max(r, rr8(a, p));
  }
  for (Square p : pawns)
    if (std::abs(square_file(kD) - square_file(p)) > 1) return SCALE_FACTOR_NONE;
  // The king must be beyond the leading pawn and, by the loop above, within one file of both.
  // Pawns on d4 and c3 give r = 3 and a factor of 21; a leader on the sixth gives 35, so the lead
  // counts for more as the pawns advance.
  if (rr8(a, kD) > r) return ScaleFactor(7 * r);
  return SCALE_FACTOR_NONE;
}

}  // namespace Corvantis
