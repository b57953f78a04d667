// Pawn structure terms, the pawn cache and the king shelter.
#include "eval/pawns.h"

#include <algorithm>
#include <cstring>

#include "eval/eval_geometry.h"
#include "eval/psqt.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/variant.h"
#include "system/memory.h"

namespace Corvantis {

using namespace EvalGeometry;

namespace {

constexpr Score S(int mg, int eg) { return make_score(mg, eg); }

// [edge distance][relative rank of the own pawn]
constexpr int SHELTER_VALUE[4][RANK_NB] = {
    {-5, 82, 92, 54, 36, 22, 28, 0, 0, 0},
    {-44, 63, 33, -50, -30, -12, -62, 0, 0, 0},
    {-11, 77, 22, -6, 31, 8, -45, 0, 0, 0},
    {-39, -12, -29, -50, -43, -68, -164, 0, 0, 0},
};
// [edge distance][relative rank of the nearest enemy pawn]
constexpr int STORM_VALUE[4][RANK_NB] = {
    {87, -288, -168, 96, 47, 44, 46, 0, 0, 0},
    {42, -25, 120, 45, 34, -9, 24, 0, 0, 0},
    {-8, 51, 167, 35, -4, -16, -12, 0, 0, 0},
    {-17, -13, 100, 4, 9, -16, -31, 0, 0, 0},
};
// Indexed by the enemy pawn's relative rank and subtracted from the bonus, so rank 2 is a penalty
// and the negative midgame entries further up are a small gain.
constexpr Score STORM_BLOCKED_VALUE[RANK_NB] = {S(0, 0),  S(0, 0), S(75, 78), S(-8, 16), S(-6, 10),
                                               S(-6, 6), S(0, 2), S(0, 0),   S(0, 0),   S(0, 0)};
// [own pawns absent from the king's file][enemy pawns absent]
constexpr Score KING_FILE_VALUE[2][2] = {{S(-21, 10), S(-7, 1)}, {S(0, -3), S(9, -4)}};

constexpr int CONNECTED_RANK_VALUE[RANK_NB] = {0, 5, 7, 11, 23, 48, 87, 0, 0, 0};
constexpr int CROWDED_CONNECTED_VALUE[2][RANK_NB] = {{5, 10, 20, 55, 55, 100, 80, 0, 0, 0},
                                                     {-10, 5, -10, 5, 25, 40, 30, 0, 0, 0}};
constexpr Score BLOCKED_ADVANCED_VALUE[6] = {S(-17, -6), S(-9, 2), S(0, 0), S(0, 0), S(0, 0), S(0, 0)};

// The penalties from here on are stored positive and subtracted. Several can hit one pawn: an
// isolated, unopposed one loses S(3, 15) plus S(13, 24), which is S(16, 39).
constexpr Score DOUBLED = S(20, 7);
constexpr Score ISOLATED = S(3, 15);
constexpr Score ISOLATED_UNOPPOSED = S(13, 24);
constexpr Score DOUBLED_ISOLATED = S(13, 51);
constexpr Score BACKWARD = S(9, 22);
constexpr Score BACKWARD_UNOPPOSED = S(13, 24);
constexpr Score WEAK_LEVER_DOUBLED = S(17, 109);
constexpr Score WEAK_DOUBLED = S(13, 51);
constexpr Score WEAK_LEVER = S(4, 58);

inline int clamp_rank(int r) { return std::clamp(r, 0, RANK_NB - 1); }

template <Color Us>
int relative_rank(const Variant& v, Square s) {
  return Us == WHITE ? square_rank(s) : v.maxRank - square_rank(s);
}

// Scores the pawns of Us and, on the way, fills that colour's sets in the entry. It adds to
// blocked_pawn_count rather than setting it, so the caller must zero the count before the first
// colour.
template <Color Us>
Score evaluate_structure(const Position& pos, PawnCacheEntry& e) {
  constexpr Color Them = ~Us;
  const Variant& v = *pos.variant;
  const Bitboard ours = pos.pieces(Us, PAWN), theirs = pos.pieces(Them, PAWN);
  const Bitboard theirAttacks = pawn_attack_span<Them>(theirs);
  const Bitboard theirDouble = pawn_double_attacks<Them>(theirs);
  const Bitboard board = board_extent_of(v.maxFile, v.maxRank);
  const Bitboard wallFree = board - pos.currentState->wallSet;
  const Bitboard promotionSquares = wallFree & v.promotion_region(Us);
  const int k = 1 + 2 * v.mustCapture;
  // With 64 squares free of walls, a side is crowded from 17 pawns on.
  const bool crowded = pos.count(Us, PAWN) > popcount(wallFree) / 4;

  e.passers[Us] = Bitboard();
  // A cover cached in this slot belonged to the previous pawns. No king stands on NO_SQUARE, so
  // king_cover_valid fails until the cover is computed again.
  e.cover_king_square[Us] = NO_SQUARE;
  e.pawn_attack_set[Us] = e.attack_reach[Us] = pawn_attack_span<Us>(ours);
  e.blocked_pawn_count += popcount(shift_up<Us>(ours) & (theirs | theirDouble));
  // A single own pawn with an enemy pawn, or an enemy pawn attack, on the square ahead lifts the
  // DOUBLED penalty for the whole side.
  const bool frontContact = bool(shift_up<Us>(ours) & (theirs | theirAttacks));

  Score score = 0;
  for (Square s : ours) {
    const int r = clamp_rank(relative_rank<Us>(v, s));
    const Square ahead = s + UP<Us>;
    const bool aheadOnGrid = is_square(ahead);
    const Square behind = s - UP<Us>;
    const Bitboard fileSquares = file_bb_of(s);
    const Bitboard adjacent = adjacent_files(s);

    const bool opposed = bool(theirs & forward_file(Us, s));
    const Bitboard blocked = aheadOnGrid ? theirs & square_bb(ahead) : Bitboard();
    const Bitboard stoppers = theirs & passed_span(Us, s);
    const Bitboard lever = theirs & reach_captures[Us][PAWN][s];
    const Bitboard leverPush = (aheadOnGrid && r != v.maxRank) ? theirs & reach_captures[Us][PAWN][ahead] : Bitboard();
    const Bitboard neighbours = ours & adjacent;
    const Bitboard phalanx = neighbours & rank_bb_of(s);
    const Bitboard support = (r != 0 && is_square(behind)) ? neighbours & rank_bb_of(behind) : Bitboard();
    const Bitboard connected = phalanx | support;
    const bool doubled = r != 0 && is_square(behind) && ours.contains(behind);
    // Backward needs no own pawn on an adjacent file level with it or behind it, and an enemy pawn
    // directly ahead; an attack on the square ahead is not enough.
    const bool backward =
        aheadOnGrid && !(neighbours & (rank_bb_of(s) | forward_ranks(Them, s))) && bool(blocked);

    if (!backward && !blocked) e.attack_reach[Us] |= adjacent_ahead(Us, s);

    // Candidate passers: the usual lever tests, then a free path to a
    // promotion square.
    bool candidate = lever == stoppers ||
                     (leverPush == stoppers && popcount(phalanx) >= popcount(leverPush)) ||
                     (stoppers == blocked && r >= 4 && bool(shift_up<Us>(support) - (theirs | theirDouble)));
    // Only the front own pawn of a file can be listed, and a promotion square closed by a wall
    // does not count, because walls were removed from promotionSquares.
    if (candidate && !(ours & forward_file(Us, s)) && (forward_file(Us, s) & promotionSquares) &&
        !v.sittuyinPromotion)
      e.passers[Us] |= s;

    if (doubled && !frontContact) score -= DOUBLED;

    if (connected && !v.sittuyinPromotion) {
      // Example: a supported, unopposed pawn on relative rank 3 without a phalanx gets 11 * 2 =
      // 22, plus 22 for one supporter, so 44 midgame and 44 * 1 / 4 = 11 endgame.
      int value = CONNECTED_RANK_VALUE[r] * (2 + bool(phalanx) - opposed);
      if (r == 1 && v.capturesToHand) value *= 3;
      if (crowded)
        value = popcount(connected) * CROWDED_CONNECTED_VALUE[opposed][r];
      else
        value += 22 * popcount(support);
      score += S(value, value * (r - 2) / 4);
    } else if (!neighbours) {
      if (!opposed)
        score -= score_times(k, ISOLATED) + ISOLATED_UNOPPOSED;
      else if ((ours & fileSquares & forward_ranks(Them, s)) && !(theirs & adjacent))
        score -= score_times(k, DOUBLED_ISOLATED);
      else
        score -= score_times(k, ISOLATED);
    } else if (backward) {
      score -= BACKWARD;
      if (!opposed && square_file(s) != 0 && square_file(s) != 7) score -= BACKWARD_UNOPPOSED;
    }

    if (!support) {
      bool manyLevers = lever.more_than_one();
      if (doubled && manyLevers)
        score -= WEAK_LEVER_DOUBLED;
      else if (doubled)
        score -= WEAK_DOUBLED;
      else if (manyLevers)
        score -= WEAK_LEVER;
    }

    if (blocked && r >= 4) score += BLOCKED_ADVANCED_VALUE[std::min(r - 4, 5)];
  }

  // A side of pawns only (horde-type games) lives by its structure.
  if (pos.count(Us, PAWN) == pos.count(make_piece(Us, NO_PIECE_TYPE))) score = score_times(2, score);
  return score;
}

}  // namespace

// A hit compares only the pawn key, while the scores depend on variant rules such as must-capture
// and capture-to-hand, so entries kept from another variant could be returned under the wrong
// rules.
void clear_pawn_cache(PawnCache& cache) { zero_fill_pages(&cache, sizeof(cache)); }

PawnCacheEntry* probe_pawn_cache(const Position& pos, PawnCache& cache) {
  HashKey key = pos.currentState->pawnHash;
  PawnCacheEntry& e = cache.slot(key);
  // Shogi pawns do not enter the pawn key, so their entries are never reused.
  if (e.pawn_key == key && !pos.pieces(SHOGI_PAWN)) return &e;

  e.pawn_key = key;
  // Both calls below add to this count, so a refill starts from zero. Each also resets the cover
  // of its colour, but cover_score keeps its old value until the caller stores a new one.
  e.blocked_pawn_count = 0;
  e.structure_score[WHITE] = evaluate_structure<WHITE>(pos, e);
  e.structure_score[BLACK] = evaluate_structure<BLACK>(pos, e);
  return &e;
}

// Looks at three files around the king, from its rank forward, and on each takes the pawn of
// either side nearest to Us's first rank. Own pawns attacked by enemy pawns are left out as
// shelter.
template <Color Us>
Score evaluate_king_shelter(const Position& pos, const Bitboard& theirPawnAttacks, Square k) {
  constexpr Color Them = ~Us;
  const Variant& v = *pos.variant;
  const Bitboard zone = forward_ranks_inclusive_bb(Us, square_rank(k));
  const Bitboard shelterTypes = pos.pieces(PAWN) | pos.pieces(SHOGI_PAWN);
  const Bitboard ours = (shelterTypes & pos.pieces(Us) & zone) - theirPawnAttacks;
  const Bitboard theirs = shelterTypes & pos.pieces(Them) & zone;
  const File f = square_file(k);
  // On an 8-file board a king on file 0 uses centre 1 and one on file 7 uses centre 6, so an edge
  // king still gets three files.
  const File centre = f <= 0 ? 1 : std::min(f, v.maxFile - 1);

  Score bonus = S(5, 5);
  for (File x = centre - 1; x <= centre + 1; ++x) {
    if (x < 0 || x >= FILE_NB) continue;
    const Bitboard onFile = file_bb(x);
    const Bitboard b = ours & onFile, t = theirs & onFile;
    // The pawn closest to Us's first rank.
    int ownRank = b ? clamp_rank(relative_rank<Us>(v, Us == WHITE ? lsb(b) : msb(b))) : 0;
    // As with ownRank, 0 also stands for no pawn on the file, so column 0 of the value tables
    // covers the empty file.
    int stormRank = t ? clamp_rank(relative_rank<Us>(v, Us == WHITE ? lsb(t) : msb(t))) : 0;
    int d = std::clamp(std::min(x, v.maxFile - x), 0, 3);
    // With captures to hand, a file with no own pawn, or one still below rank 2, counts its
    // shelter value twice.
    int g = (v.capturesToHand && (!b || ownRank < 2)) ? 1 : 0;

    // 82 is the edge-file entry for rank 1, so this case adds one more share of it: 164 instead of
    // 82, or 246 when g is 1.
    if (v.checkCounting && d == 0 && ownRank == 1)
      bonus += S((g + 2) * 82, 0);
    else
      bonus += S((g + 1) * SHELTER_VALUE[d][ownRank], 0);

    if (ownRank && ownRank == stormRank - 1)
      bonus -= STORM_BLOCKED_VALUE[stormRank];
    else
      bonus -= S(STORM_VALUE[d][stormRank], 0);
  }

  const Bitboard fileTypes = shelterTypes | pos.pieces(SOLDIER);
  const Bitboard kingFile = file_bb(f);
  bonus -= KING_FILE_VALUE[!(fileTypes & pos.pieces(Us) & kingFile)][!(fileTypes & pos.pieces(Them) & kingFile)];
  return bonus;
}

// Needs an entry already filled by probe_pawn_cache for this position, because it reads the other
// side's pawn_attack_set from it.
template <Color Us>
Score assess_king_cover(PawnCacheEntry& e, const Position& pos) {
  constexpr Color Them = ~Us;
  const Variant& v = *pos.variant;
  const Square k = lsb(pos.pieces(Us, KING));
  e.cover_king_square[Us] = k;
  e.cover_castling[Us] = pos.castling_rights() & (Us == WHITE ? WHITE_CASTLING : BLACK_CASTLING);
  e.cover_soldiers[Us] = pos.pieces(SOLDIER);

  const Bitboard theirAttacks = e.pawn_attack_set[Them];
  Score best = evaluate_king_shelter<Us>(pos, theirAttacks, k);
  const Rank castlingRank = Us == WHITE ? v.castlingRank : v.maxRank - v.castlingRank;
  const int rights = pos.castling_rights();
  if (castlingRank >= 0 && castlingRank < RANK_NB) {
    if (rights & (Us == WHITE ? WHITE_OO : BLACK_OO)) {
      Score s = evaluate_king_shelter<Us>(pos, theirAttacks, square_at(v.castlingKingsideFile, castlingRank));
      // Only the midgame halves are compared, yet the whole score is taken over; a tie keeps the
      // earlier square.
      if (mg_value(s) > mg_value(best)) best = s;
    }
    if (rights & (Us == WHITE ? WHITE_OOO : BLACK_OOO)) {
      Score s = evaluate_king_shelter<Us>(pos, theirAttacks, square_at(v.castlingQueensideFile, castlingRank));
      if (mg_value(s) > mg_value(best)) best = s;
    }
  }

  const Bitboard pawns = pos.pieces(Us, PAWN);
  // An adjacent pawn costs 16, the same as distance 1 below, and having no pawns costs 96, the
  // same as the cap of 6 steps.
  if (pawns & reach_captures[WHITE][KING][k]) return best - S(0, 16);
  if (!pawns) return best - S(0, 96);
  int minDistance = 6;
  for (Square p : pawns) minDistance = std::min(minDistance, distance(k, p));
  return best - S(0, 16 * minDistance);
}

// Compares only the castling bits of c, as assess_king_cover stored them, so the other side losing
// its rights does not discard this cover.
bool king_cover_valid(const PawnCacheEntry& e, const Position& pos, Color c, Square k) {
  return e.cover_king_square[c] == k &&
         e.cover_castling[c] == (pos.castling_rights() & (c == WHITE ? WHITE_CASTLING : BLACK_CASTLING)) &&
         e.cover_soldiers[c] == pos.pieces(SOLDIER);
}

template Score evaluate_king_shelter<WHITE>(const Position&, const Bitboard&, Square);
template Score evaluate_king_shelter<BLACK>(const Position&, const Bitboard&, Square);
template Score assess_king_cover<WHITE>(PawnCacheEntry&, const Position&);
template Score assess_king_cover<BLACK>(PawnCacheEntry&, const Position&);

}  // namespace Corvantis
