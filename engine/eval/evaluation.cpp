// The classical evaluation: the per-colour terms and the driver.
#include "eval/evaluation.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "eval/eval_geometry.h"
#include "eval/psqt.h"
#include "position/piece_values.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

using namespace EvalGeometry;

namespace {

// Builds a packed Score from a middlegame and an endgame half. Each half has 16 bits, so a term
// that can grow beyond that must be clamped before it is packed, as king() does.
constexpr Score S(int mg, int eg) { return make_score(mg, eg); }
// Each half is unpacked and divided by itself, truncating towards zero. Dividing the packed value
// directly would let one half spill into the other. The divisor must not be zero.
inline Score divide(Score s, int d) { return make_score(mg_value(s) / d, eg_value(s) / d); }
inline int sign(int x) { return (x > 0) - (x < 0); }

inline Value mg_of(PieceType t) { return MaterialValueTable[MIDGAME][t]; }
inline Value eg_of(PieceType t) { return MaterialValueTable[ENDGAME][t]; }

// Per attacked or attacking piece type; types above 6 weigh as type 6.
constexpr int ZONE_ATTACK_WEIGHT[7] = {0, 0, 81, 52, 44, 10, 40};
inline int zone_weight(PieceType t) { return ZONE_ATTACK_WEIGHT[std::min(t, 6)]; }

// Number of filled entries in each row of MOBILITY_VALUE, indexed by type minus KNIGHT. The
// shorter rows are padded with zeros up to 28, so a count here has to change together with its
// row.
constexpr int MOBILITY_COUNT[4] = {9, 14, 15, 28};
constexpr Score MOBILITY_VALUE[4][28] = {
    {S(-62, -79), S(-53, -57), S(-12, -31), S(-3, -17), S(3, 7), S(12, 13), S(21, 16), S(28, 21), S(37, 26)},
    {S(-47, -59), S(-20, -25), S(14, -8), S(29, 12), S(39, 21), S(53, 40), S(53, 56), S(60, 58), S(62, 65),
     S(69, 72), S(78, 78), S(83, 87), S(91, 88), S(96, 98)},
    {S(-60, -82), S(-24, -15), S(0, 17), S(3, 43), S(4, 72), S(14, 100), S(20, 102), S(30, 122), S(41, 133),
     S(41, 139), S(41, 153), S(45, 160), S(57, 165), S(58, 170), S(67, 175)},
    {S(-29, -49), S(-16, -29), S(-8, -8), S(-8, 17), S(18, 39), S(25, 54), S(23, 59), S(37, 73),
     S(41, 76), S(54, 95), S(65, 95), S(68, 101), S(69, 124), S(70, 128), S(70, 132), S(70, 133),
     S(71, 136), S(72, 140), S(74, 147), S(76, 149), S(90, 153), S(104, 169), S(105, 171), S(106, 171),
     S(112, 178), S(114, 185), S(114, 187), S(119, 221)},
};
// Counts past a table's end score nothing (boards larger than 8 x 8).
inline Score mobility_value(PieceType t, int n) {
  // Valid for KNIGHT to QUEEN alone, since the type indexes both tables without a check;
  // score_pieces guards the call with its orthodox flag. A knight with 8 moves reads S(37, 26),
  // and a count of 9 gives 0.
  return n < MOBILITY_COUNT[t - KNIGHT] ? MOBILITY_VALUE[t - KNIGHT][n] : Score(0);
}

// Mobility of the types without a table: S(150 (n - 2) / (n + 8), 200 (n - 2) / (n + 8))
// for n moves, each half truncated towards zero, for every count a grid allows.
constexpr auto MOBILITY_CURVE = [] {
  // One entry more than there are squares, because a popcount over the whole grid can equal
  // SQUARE_NB.
  std::array<Score, SQUARE_NB + 1> curve{};
  // The divisor n + 8 is never zero. No moves give S(-37, -50), two moves give zero and twelve
  // moves give S(75, 100), so the curve flattens as the count grows.
  for (int n = 0; n <= SQUARE_NB; ++n) curve[n] = S(150 * (n - 2) / (n + 8), 200 * (n - 2) / (n + 8));
  return curve;
}();

// Read for rooks with no pawn-like piece of their own on the file. Index 1 applies when the
// opponent has none there either.
constexpr Score OPEN_FILE_VALUE[2] = {S(19, 6), S(47, 26)};
constexpr Score OUTPOST_KNIGHT = S(57, 38), OUTPOST_BISHOP = S(31, 24);
constexpr Score MINOR_KING_DISTANCE_KNIGHT = S(8, 9), MINOR_KING_DISTANCE_BISHOP = S(6, 9);
// Indexed by the bishop's distance from the nearer edge file, clamped to 0..5. On an eight-file
// board the index stops at 3, so the two zero entries serve wider boards.
constexpr Score SAME_COLOUR_PAWN_VALUE[6] = {S(3, 8), S(3, 9), S(2, 8), S(3, 8), S(0, 0), S(0, 0)};

constexpr Score MINOR_THREAT_VALUE[6] = {S(0, 0), S(5, 32), S(55, 41), S(77, 56), S(89, 119), S(79, 162)};
constexpr Score ROOK_THREAT_VALUE[6] = {S(0, 0), S(3, 44), S(37, 68), S(42, 60), S(0, 39), S(58, 43)};
// The tables are indexed by the type of the attacked piece and end at QUEEN. The test keeps later
// types from reading past the end; they score nothing here.
inline Score threat_value(const Score (&table)[6], PieceType t) { return t <= QUEEN ? table[t] : Score(0); }

// Indexed by 7 minus the ranks left to promotion, so a pawn one step away reads entry 6, S(278,
// 262).
constexpr Score PASSER_RANK_VALUE[8] = {S(0, 0),    S(7, 27),     S(16, 32),    S(17, 40),
                                        S(64, 71), S(170, 174), S(278, 262), S(0, 0)};

// [kind][more than one square]: pawn drop, knight, bishop, rook, queen, other.
constexpr int CHECK_THREAT_POINTS[6][2] = {{600, 600}, {803, 1292}, {639, 974}, {1087, 1878}, {759, 1132},
                                           {600, 900}};
// The values are row numbers of CHECK_THREAT_POINTS. king() computes the row for knight, bishop
// and rook as t - KNIGHT + CHECK_KNIGHT, so those three must stay consecutive and in the order of
// the piece types.
enum CheckKind : int { CHECK_PAWN_DROP = 0, CHECK_KNIGHT, CHECK_BISHOP, CHECK_ROOK, CHECK_QUEEN, CHECK_OTHER };

// Both ends are included, and the result is empty when from is greater than to.
constexpr Bitboard files_bb(File from, File to) {
  Bitboard b;
  for (File f = from; f <= to; ++f) b |= file_bb(f);
  return b;
}
// Indexed by the king's file. It fits eight files only, so king() builds its own three-file flank
// for other board widths.
constexpr Bitboard FLANK_FILE_RANGE[8] = {files_bb(0, 2), files_bb(0, 3), files_bb(0, 3), files_bb(2, 5),
                                          files_bb(2, 5), files_bb(4, 7), files_bb(4, 7), files_bb(5, 7)};
constexpr Bitboard QUEEN_WING = files_bb(0, 3);
constexpr Bitboard KING_WING = files_bb(4, 7);
constexpr Bitboard CENTRAL_FILES = files_bb(2, 5);
constexpr Bitboard OUTER_KNIGHT_FILES = files_bb(0, 1) | files_bb(6, 11);
// With twelve squares to a rank, as the corner squares 0 and 84 in score_pieces show, these are
// files 3 and 4 on ranks 3 and 4.
constexpr Bitboard CENTRE_SQUARES = square_bb(39) | square_bb(40) | square_bb(51) | square_bb(52);
// The ranks are fixed for an eight-rank board and mirrored between the colours: rank 3 for White
// corresponds to rank 4 for Black. They don't follow the variant's maxRank.
constexpr Bitboard OUTPOST_RANKS[COLOR_NB] = {rank_bb(3) | rank_bb(4) | rank_bb(5),
                                              rank_bb(2) | rank_bb(3) | rank_bb(4)};
constexpr Bitboard SPACE_SQUARES[COLOR_NB] = {files_bb(2, 5) & (rank_bb(1) | rank_bb(2) | rank_bb(3)),
                                              files_bb(2, 5) & (rank_bb(4) | rank_bb(5) | rank_bb(6))};


// The occupancy is a parameter so that callers can take pieces out of it and let the lines run
// through them.
inline Bitboard rook_lines(Square s, const Bitboard& occ) {
  return family_attacks(SLIDE_RANK, s, occ) | family_attacks(SLIDE_FILE, s, occ);
}
inline Bitboard bishop_lines(Square s, const Bitboard& occ) { return family_attacks(SLIDE_DIAGONAL, s, occ); }

inline Bitboard sideways(const Bitboard& b) { return shift<EAST>(b) | shift<WEST>(b); }

template <Color C>
inline int relative_rank_of(const Variant& v, Square s) {
  // Black counts down from the variant's last rank, not the grid's. With maxRank 7, a black piece
  // on rank 6 has relative rank 1.
  return C == WHITE ? square_rank(s) : v.maxRank - square_rank(s);
}

inline Square king_square(const Position& pos, Color c) {
  // A variant may have no king, and lsb needs a non-empty set, so the result can be NO_SQUARE.
  // Callers must test for it before using the square as an index. With several kings the lowest
  // square stands for all of them.
  Bitboard b = pos.pieces(c, KING);
  return b ? lsb(b) : NO_SQUARE;
}

inline Bitboard playable_board(const Position& pos) {
  const Variant& v = *pos.variant;
  // Walls belong to the current position's state, so this set can't be computed once per variant.
  return board_extent_of(v.maxFile, v.maxRank) - pos.currentState->wallSet;
}

// The nearest promotion square of colour c strictly ahead of s on its file:
// on the board, not a wall, in the promotion region. Distance in ranks, or -1.
int promotion_distance(const Position& pos, Color c, Square s) {
  Bitboard usable = playable_board(pos) & pos.variant->promotion_region(c);
  Bitboard ahead = forward_file(c, s) & usable;
  if (!ahead) return -1;
  // Square numbers rise with the rank, so the nearest square ahead is the lowest one for White and
  // the highest one for Black.
  Square q = c == WHITE ? lsb(ahead) : msb(ahead);
  return std::abs(square_rank(q) - square_rank(s));
}

}  // namespace

// ---------------------------------------------------------------- initialisation

template <Trace::Tracing T>
template <Color Us>
void Evaluation<T>::initialize() {
  // Prepares the mobility zone, king zone and first attack sets of Us, and starts the opponent's
  // attack counters. It has to run for both colours before the first score_pieces call, because
  // that method reads the king zone and king attacks of the other side. It needs pawnEntry to be
  // set.
  constexpr Color Them = ~Us;
  const Position& pos = position;
  const Variant& v = *pos.variant;
  const PlyState& st = *pos.currentState;
  const Square k = king_square(pos, Us);
  const Bitboard ourPawns = pos.pieces(Us, PAWN);
  const Bitboard pawnDouble = pawn_double_attacks<Us>(ourPawns);
  const Bitboard occ = pos.pieces();

  if (v.mustCapture)
    mobilityZone[Us] = ALL_SQUARES;
  else {
    Bitboard theirSoldiers = pos.pieces(Them, SOLDIER);
    Bitboard promotedSoldiers;
    // Soldiers at or past their promotion rank also attack sideways, so the squares beside them
    // are excluded below in addition to the ones in front.
    for (Square s : theirSoldiers)
      if (relative_rank_of<Them>(v, s) >= v.soldierPromotionRank) promotedSoldiers |= s;
    Bitboard lowPawns;
    for (Square s : ourPawns) {
      int r = relative_rank_of<Us>(v, s);
      // Own pawns still on their second or third rank, counted from their own side.
      if (r == 1 || r == 2) lowPawns |= s;
    }
    // Squares that don't count as mobility: those attacked by enemy pawns, shogi pawns and
    // soldiers, plus those holding our king, queens, pinned pieces, low pawns and pawns that can't
    // advance. shift_down of a set gives the squares right behind it, so the intersection with our
    // pawns picks the blocked ones.
    Bitboard excluded = pawnEntry->pawn_attack_set[Them] |
                        shift_up<Them>(pos.pieces(Them, SHOGI_PAWN) | theirSoldiers) | sideways(promotedSoldiers) |
                        st.royalBlockers[Us] | pos.pieces(Us, KING) | pos.pieces(Us, QUEEN) |
                        (pos.pieces(Us, SHOGI_PAWN) & shift_down<Us>(pos.pieces(Us))) |
                        (ourPawns & shift_down<Us>(occ)) | lowPawns;
    mobilityZone[Us] = ALL_SQUARES - excluded;
  }

  const Bitboard kingAttacks = k != NO_SQUARE ? pos.capture_targets(Us, KING, k) : Bitboard();
  const Bitboard pawnAttacks = pawnEntry->pawn_attack_set[Us];
  const Bitboard shogiAttacks = shift_up<Us>(pos.pieces(Us, SHOGI_PAWN));
  attacksByType[Us][KING] = kingAttacks;
  attacksByType[Us][PAWN] = pawnAttacks;
  attacksByType[Us][SHOGI_PAWN] = shogiAttacks;
  // Seeds the union with the three types that score_pieces is never called for. The other types
  // add themselves there.
  attacksByType[Us][ALL_PIECES] = kingAttacks | pawnAttacks | shogiAttacks;
  // Covers the pairs among the seeded types: two pawns, pawn with shogi pawn, and king with
  // either. Two shogi pawns can't attack the same square, since each attacks only the one straight
  // ahead.
  doubleAttacks[Us] = (pawnAttacks & shogiAttacks) | pawnDouble | (kingAttacks & (pawnAttacks | shogiAttacks));

  Bitboard zone;
  if (k != NO_SQUARE) {
    File f = square_file(k);
    Rank r = square_rank(k);
    // The zone's centre is moved one step in from the edge, so that a king at the border still
    // gets a full block of nine squares. A king on file 0 and rank 0 gets the zone around file 1,
    // rank 1.
    File cf = f == 0 ? 1 : std::min(f, v.maxFile - 1);
    Rank cr = r == 0 ? 1 : std::min(r, v.maxRank - 1);
    cf = std::clamp(cf, 0, FILE_NB - 1);
    cr = std::clamp(cr, 0, RANK_NB - 1);
    Square c = square_at(cf, cr);
    zone = square_bb(c) | reach_captures[WHITE][KING][c];
  }
  // Counts the attacked squares of the whole zone, before the doubly pawn-defended ones are
  // removed below. This is an assignment, not an addition, so it must come before score_pieces
  // starts counting pieces on top.
  zoneAttackers[Them] =
      popcount(zone & (pawnEntry->pawn_attack_set[Them] | shift_up<Them>(pos.pieces(Them, SHOGI_PAWN))));
  handZoneAttackers[Them] = zoneAttackWeight[Them] = handZoneAttackWeight[Them] = kingAdjacentAttacks[Them] = 0;
  // Squares that two of our pawns defend leave the zone, so a piece that bears only on them does
  // not count as a king attacker.
  kingZone[Us] = (zone - pawnDouble) & playable_board(pos);
}

// ---------------------------------------------------------------- pieces

template <Trace::Tracing T>
template <Color Us>
Score Evaluation<T>::score_pieces(PieceType t) {
  // Scores all pieces of one type for Us and, as it goes, fills the attack sets, mobility and king
  // attack counters that the later terms read. Types are handled one after another, so the
  // opponent's sets are still incomplete here. Of them, this method relies only on the king
  // attacks and king zone from initialize and on the pawn entry.
  constexpr Color Them = ~Us;
  const Position& pos = position;
  const Variant& v = *pos.variant;
  const PlyState& st = *pos.currentState;
  const Bitboard occ = pos.pieces();
  const Bitboard board = board_extent_of(v.maxFile, v.maxRank);
  const Bitboard playable = board - st.wallSet;
  const Bitboard& region = v.mobilityRegion[Us][t];
  const Square ourKing = king_square(pos, Us), theirKing = king_square(pos, Them);
  const Bitboard pawnLike = pos.pieces(PAWN) | pos.pieces(SHOGI_PAWN) | pos.pieces(SOLDIER);

  // The orthodox types score the attacks alone; every other type also
  // counts its quiet moves, which are its captures for most types.
  const bool orthodox = t >= KNIGHT && t <= QUEEN;
  const bool quietsAreCaptures = !orthodox && pos.quiets_are_captures(t);

  attacksByType[Us][t] = Bitboard();
  Score score = 0;
  for (Square s : pos.pieces(Us, t)) {
    Bitboard a;
    if (t == BISHOP)
      a = bishop_lines(s, occ - pos.pieces(QUEEN));
    else if (t == ROOK && !v.diagonalLines)
      a = rook_lines(s, occ - pos.pieces(QUEEN) - pos.pieces(Us, ROOK));
    else
      a = pos.capture_targets(Us, t, s);
    const Bitboard targets = a;
    a &= playable;
    if (region) a &= region;
    // A pinned piece keeps only the squares on the line through its king. line_through is indexed
    // by the king square, hence the test for NO_SQUARE.
    if (st.royalBlockers[Us].contains(s) && ourKing != NO_SQUARE) a &= line_through[ourKing][s];

    // Has to come before the piece joins the union two lines down. In the other order every square
    // it attacks would count as doubly attacked.
    doubleAttacks[Us] |= a & attacksByType[Us][ALL_PIECES];
    attacksByType[Us][t] |= a;
    attacksByType[Us][ALL_PIECES] |= a;

    if (a & kingZone[Them]) {
      // zoneAttackers grows by one per piece, while kingAdjacentAttacks grows by one per attacked
      // square next to the king. Rooks and bishops that miss the zone can still earn a small bonus
      // when their file, or their diagonal with only pawns as blockers, points at it.
      zoneAttackers[Us]++;
      zoneAttackWeight[Us] += zone_weight(t);
      kingAdjacentAttacks[Us] += popcount(a & attacksByType[Them][KING]);
    } else if (t == ROOK && (file_bb_of(s) & kingZone[Them]))
      score += S(16, 0);
    else if (t == BISHOP && (bishop_lines(s, pos.pieces(PAWN)) & kingZone[Them]))
      score += S(24, 0);

    int n;
    if (orthodox) {
      n = popcount(a & mobilityZone[Us]);
      mobilityScore[Us] += mobility_value(t, n);
    } else {
      const Bitboard quiets = quietsAreCaptures ? targets : pos.quiet_targets(Us, t, s);
      // Captures count on occupied squares and quiet moves on empty ones, so a type that moves and
      // captures differently is counted correctly in both roles.
      Bitboard moves = (a & occ) | (quiets & (playable - occ));
      n = popcount(moves & mobilityZone[Us]);
      mobilityScore[Us] += MOBILITY_CURVE[n];
      // From here on the set means moves rather than attacks for these types; the promotion and
      // king distance terms below use it in that sense.
      a = moves;
    }

    PieceType p = v.promotedPieceType[t];
    if (p) {
      Bitboard zoneSquares = v.promotion_region(Us);
      if (zoneSquares & (a | square_bb(s))) {
        // A type that can promote earns part of the value it would gain: a sixth when it stands in
        // the region and has a square to go to, a twelfth when it only reaches the region or
        // stands there without one. A gain of 600 gives 100 or 50.
        int d = (zoneSquares.contains(s) && a) ? 6 : 12;
        score += S((mg_of(p) - mg_of(t)) / d, (eg_of(p) - eg_of(t)) / d);
      }
    } else if (Piece u = pos.unpromotedOccupant[s]; u != NO_PIECE && (v.pieceDemotion || v.capturesToHand)) {
      // The piece is a promoted one. If the variant demotes pieces, a quarter of the gain is taken
      // off; otherwise captures go to hand and an eighth is added. A gain of 400 gives -100 or
      // +50.
      PieceType ut = piece_type(u);
      if (v.pieceDemotion)
        score -= S((mg_of(t) - mg_of(ut)) / 4, (eg_of(t) - eg_of(ut)) / 4);
      else
        score += S((mg_of(t) - mg_of(ut)) / 8, (eg_of(t) - eg_of(ut)) / 8);
    }

    if ((v.capturesToHand || v.twoBoards) && theirKing != NO_SQUARE) {
      // In drop variants a piece that touches neither king zone pays for the product of its
      // distances to both kings. Distances 3 and 4 cost S(24, 72), while being close to either
      // king keeps the cost low.
      if (ourKing != NO_SQUARE && !(a & (kingZone[WHITE] | kingZone[BLACK])))
        score -= score_times(distance(s, ourKing) * distance(s, theirKing), S(2, 6));
    } else if (ourKing != NO_SQUARE && (t == FERS || t == SILVER))
      score -= S(0, 2 * (5 * distance(s, ourKing) - 10));

    if (t == SOLDIER) {
      // Each soldier of a neighbouring pair passes this test, so the pair earns the bonus twice.
      if (sideways(square_bb(s)) & pos.pieces(Us, SOLDIER)) score += S(20, 20);
    } else if (t == ROOK) {
      Bitboard file = file_bb_of(s);
      if (pawnLike & pos.pieces(Us) & file) {
        // Applies when one of our pawns on the rook's file has a piece of either colour right in
        // front of it.
        if (pos.pieces(Us, PAWN) & file & shift_down<Us>(occ)) score -= S(10, 5);
        if (n <= 3 && ourKing != NO_SQUARE) {
          File kf = square_file(ourKing), rf = square_file(s);
          // True when the rook stands between its king and the nearer side of the board. With the
          // king on file 6 and the rook on file 7 both comparisons are false, so they match. The
          // cost is S(55, 13) while a castling right remains and double that once none does.
          if ((kf < 4) == (rf < kf))
            score -= score_times(1 + !(pos.castling_rights() & (Us == WHITE ? WHITE_CASTLING : BLACK_CASTLING)),
                           S(55, 13));
        }
      } else
        score += OPEN_FILE_VALUE[!(pawnLike & pos.pieces(Them) & file)];
    } else if (t == QUEEN) {
      Bitboard pinners;
      // pinners is there because the call fills it; only the returned set matters here.
      if (pos.shielding_pieces_checked(pos.pieces(Them, ROOK) | pos.pieces(Them, BISHOP), s, pinners, Them))
        score -= S(56, 15);
    } else if (t == KNIGHT || t == BISHOP) {
      // An outpost lies on the middle ranks, is either defended by one of our pawns or right
      // behind a pawn of any colour, and is outside the enemy pawns' attack_reach.
      const Bitboard outposts = (OUTPOST_RANKS[Us] & (attacksByType[Us][PAWN] | shift_down<Us>(pos.pieces(PAWN)))) -
                                pawnEntry->attack_reach[Them];
      const bool onOutpost = outposts.contains(s);
      if (t == KNIGHT) {
        if (onOutpost && OUTER_KNIGHT_FILES.contains(s)) {
          // A knight on an outer outpost that attacks no enemy piece other than pawns, with at
          // most one such piece on its wing, gets S(1, 10) for each pawn there instead of the full
          // outpost value. Four pawns give S(4, 40).
          Bitboard wing = QUEEN_WING.contains(s) ? QUEEN_WING : KING_WING;
          if (!(a & (pos.pieces(Them) - pos.pieces(PAWN))) &&
              !((pos.pieces(Them) - pos.pieces(PAWN)) & wing).more_than_one())
            score += score_times(popcount(pos.pieces(PAWN) & wing), S(1, 10));
          else
            score += OUTPOST_KNIGHT;
        } else if (onOutpost)
          score += OUTPOST_KNIGHT;
        else if (a & (outposts - pos.pieces(Us)))
          score += S(31, 22);
      } else if (onOutpost)
        score += OUTPOST_BISHOP;

      Square ahead = s + UP<Us>;
      // Pawns of either colour count as a shield in front of the piece.
      if (is_square(ahead) && pos.pieces(PAWN).contains(ahead)) score += S(18, 3);
      if (ourKing != NO_SQUARE)
        score -=
            score_times(distance(s, ourKing), t == KNIGHT ? MINOR_KING_DISTANCE_KNIGHT : MINOR_KING_DISTANCE_BISHOP);

      if (t == BISHOP) {
        const Bitboard ourPawns = pos.pieces(Us, PAWN);
        Bitboard sameColour = ourPawns & (is_light(s) ? LIGHT_SQUARES : DARK_SQUARES);
        Bitboard blockedCentral = ourPawns & CENTRAL_FILES & shift_down<Us>(occ);
        int x = attacksByType[Us][PAWN].contains(s) ? 0 : 1;
        int edgeFile = std::clamp(std::min(square_file(s), v.maxFile - square_file(s)), 0, 5);
        // The pawns on the bishop's square colour are multiplied by the number of blocked central
        // pawns, plus one if no pawn defends the bishop. Four such pawns, two blocked ones and no
        // defender two files from the edge cost 12 times S(2, 8), or S(24, 96).
        score -= score_times(popcount(sameColour) * (popcount(blockedCentral) + x), SAME_COLOUR_PAWN_VALUE[edgeFile]);
        // The table depends on the square alone, so enemy pawns on the bishop's diagonals count
        // even with pieces in between.
        score -= score_times(popcount(pos.pieces(Them, PAWN) & reach_captures[WHITE][BISHOP][s]), S(4, 5));
        // Only pawns block here. The bonus needs at least two of the four centre squares in view.
        if ((bishop_lines(s, pos.pieces(PAWN)) & CENTRE_SQUARES).more_than_one()) score += S(45, 0);
        if (pos.chess960) {
          Square a1 = Us == WHITE ? 0 : 84, h1 = Us == WHITE ? 7 : 91;
          if (s == a1 || s == h1) {
            // The diagonal neighbour towards the centre. An own pawn there shuts the bishop into
            // its corner, and the cost rises from 150 to 200 when the square in front of that pawn
            // is occupied and it can't step away.
            Square q = s + UP<Us> + (s == a1 ? EAST : WEST);
            if (pos.pieces(Us, PAWN).contains(q)) {
              Square beyond = q + UP<Us>;
              score -= (is_square(beyond) && pos.occupant[beyond] != NO_PIECE) ? S(200, 200) : S(150, 150);
            }
          }
        }
      }
    }
  }
  if constexpr (T == Trace::TRACE) Trace::record_term(t, Us, score);
  return score;
}

// ---------------------------------------------------------------- threats

template <Trace::Tracing T>
template <Color Us>
Score Evaluation<T>::score_threats() const {
  // Scores what Us attacks or could soon attack. It reads the complete attack sets of both sides,
  // so it has to follow every score_pieces call.
  constexpr Color Them = ~Us;
  const Position& pos = position;
  const Variant& v = *pos.variant;
  const Bitboard occ = pos.pieces();
  const Bitboard empty = ~occ;
  const Bitboard theirs = pos.pieces(Them);
  const Bitboard pawnLike = pos.pieces(PAWN) | pos.pieces(SHOGI_PAWN) | pos.pieces(SOLDIER);
  const Bitboard nonPawns = theirs - pawnLike;
  // Squares the opponent holds firmly: covered by a pawn-like piece, or attacked twice by them and
  // not twice by us.
  const Bitboard guarded = attacksByType[Them][PAWN] | attacksByType[Them][SHOGI_PAWN] |
                           attacksByType[Them][SOLDIER] | (doubleAttacks[Them] - doubleAttacks[Us]);
  const Bitboard protectedTargets = nonPawns & guarded;
  // Enemy pieces we attack that are not firmly held. protectedTargets, by contrast, holds enemy
  // non-pawns whether or not we attack them, so each use below intersects it with an attack set.
  const Bitboard loose = (theirs & attacksByType[Us][ALL_PIECES]) - guarded;
  // Squares the opponent does not attack, or that we attack as well.
  const Bitboard safe = ~attacksByType[Them][ALL_PIECES] | attacksByType[Us][ALL_PIECES];

  Score score = 0;

  if (v.mustCapture) {
    Bitboard quiet;
    // When captures are forced, quiet moves onto squares the opponent attacks are offers that must
    // be accepted, so they earn points. Kings are left out.
    for (Square s : pos.pieces(Us) - pos.pieces(KING)) quiet |= pos.quiet_targets(Us, piece_type(pos.occupant[s]), s);
    Bitboard t = quiet & empty & attacksByType[Them][ALL_PIECES];
    Bitboard attacked = theirs & attacksByType[Us][ALL_PIECES];
    Score o = 0;
    if (attacked) {
      // Having a capture ourselves is costly here, as we would have to make it. The cost shrinks
      // with each target that they defend and we attack only once: 2000 with none, 500 with three.
      int k = 2000 / (1 + popcount((attacked & attacksByType[Them][ALL_PIECES]) - doubleAttacks[Us]));
      o = S(-k, -k);
    }
    score += score_times(popcount(t), S(200, 200)) + score_times(popcount(t - doubleAttacks[Us]), S(200, 220)) + o;
  }

  if (v.extinctionValue == -MATE_VALUE) {
    for (PieceType z = 1; z < PIECE_TYPE_NB; ++z) {
      if (!has_piece(v.extinctionPieceTypes, z)) continue;
      // How many pieces, counting the hand, the opponent can lose before the type is extinct, and
      // at least 1 so that it can serve as a divisor. A margin of 1 gives 1000 for each attacked
      // target, a margin of 2 gives 250.
      int d = std::max(1, pos.in_hand(Them, z) + pos.count(Them, z) - v.extinctionPieceCount);
      Bitboard targets = pos.pieces(Them, z);
      if (!v.blastOnCapture) {
        int k = 1000 / (d * d);
        score += score_times(popcount(targets & attacksByType[Us][ALL_PIECES]), S(k, k));
      } else {
        // With blasts the margin is multiplied by the squares the targets hold or could move to
        // without meeting our attacks, so a cornered target makes the term larger.
        d *= popcount((targets | (attacksByType[Them][z] - theirs)) - attacksByType[Us][ALL_PIECES]);
        int h = 0;
        for (Square x : theirs & attacksByType[Us][ALL_PIECES]) {
          // If this type is our only attacker, the capturing piece would be one we can't afford to
          // lose, so the square is skipped. Next, a capture counts only if the blast hits a target
          // and spares our own pieces of the type.
          if (attacksByType[Us][z].contains(x) && !doubleAttacks[Us].contains(x)) continue;
          Bitboard around = reach_captures[WHITE][KING][x];
          if ((targets & (around | square_bb(x))) && !(pos.pieces(Us, z) & around)) h++;
        }
        // The popcount above may have turned d into zero, so 1 is added before dividing.
        int e = 40 * h + 20 * popcount(attacksByType[Us][ALL_PIECES] & (targets | attacksByType[Them][z])) / (d + 1);
        score += Score(e * (e + 100));
      }
    }
  }

  if (protectedTargets | loose) {
    // Knights and bishops earn points even against firmly held pieces, which are usually worth
    // more than they are. Rooks earn them only against loose ones.
    for (Square s : (protectedTargets | loose) & (attacksByType[Us][KNIGHT] | attacksByType[Us][BISHOP]))
      score += threat_value(MINOR_THREAT_VALUE, piece_type(pos.occupant[s]));
    for (Square s : loose & attacksByType[Us][ROOK])
      score += threat_value(ROOK_THREAT_VALUE, piece_type(pos.occupant[s]));
    if (loose & attacksByType[Us][KING]) score += S(24, 89);
    score +=
        score_times(popcount(loose & (~attacksByType[Them][ALL_PIECES] | (nonPawns & doubleAttacks[Us]))), S(69, 36));
    score += score_times(popcount(loose & attacksByType[Them][QUEEN]), S(14, 0));
  }

  // Squares both sides attack and the opponent does not hold firmly; they restrict the opponent's
  // movement.
  score += score_times(popcount((attacksByType[Them][ALL_PIECES] & attacksByType[Us][ALL_PIECES]) - guarded), S(7, 7));

  const Bitboard ourPawns = pos.pieces(Us, PAWN);
  score += score_times(popcount(pawn_attack_span<Us>(ourPawns & safe) & nonPawns), S(173, 94));

  Bitboard pushes = shift_up<Us>(ourPawns) & empty;
  const Bitboard startRank = rank_bb(Us == WHITE ? 1 : 6);
  // The inner intersection makes a double step depend on an empty square in between as well as an
  // empty target.
  pushes |= shift_up<Us>(shift_up<Us>(ourPawns & startRank) & empty) & empty;
  // Keeps pushes to squares that are unattacked or covered by us, and drops the ones an enemy pawn
  // could capture on.
  pushes = (pushes & safe) - attacksByType[Them][PAWN];
  // Shogi pawns and soldiers attack straight ahead, so two steps up is what they would attack
  // after one advance.
  Bitboard stepTargets = shift_up<Us>(shift_up<Us>(pos.pieces(Us, SHOGI_PAWN) | pos.pieces(Us, SOLDIER)));
  score += score_times(popcount((pawn_attack_span<Us>(pushes) | stepTargets) & nonPawns), S(48, 39));

  // lsb picks out one square, so the term is limited to the case of exactly one queen.
  if (pos.count(Them, QUEEN) == 1) {
    Square q = lsb(pos.pieces(Them, QUEEN));
    Bitboard s2 = (mobilityZone[Us] - guarded) - ourPawns;
    // The points double when we have no queen to be exchanged for theirs.
    int m = pos.count(Us, QUEEN) ? 1 : 2;
    score += score_times(m * popcount(attacksByType[Us][KNIGHT] & s2 & reach_captures[WHITE][KNIGHT][q]), S(16, 11));
    // Squares on the queen's open lines that a bishop or rook of ours can reach. Unlike the knight
    // squares above, they also need a second attacker of ours, since the queen could capture on
    // them.
    Bitboard sliders =
        (bishop_lines(q, occ) & attacksByType[Us][BISHOP]) | (rook_lines(q, occ) & attacksByType[Us][ROOK]);
    score += score_times(m * popcount(s2 & doubleAttacks[Us] & sliders), S(60, 18));
  }

  if constexpr (T == Trace::TRACE) Trace::record_term(Trace::TERM_THREATS, Us, score);
  return score;
}

// ---------------------------------------------------------------- passed pawns

template <Trace::Tracing T>
template <Color Us>
Score Evaluation<T>::score_passed_pawns() const {
  // Scores the passers found by the pawn cache together with other promoting types. It needs the
  // attack sets of both sides.
  constexpr Color Them = ~Us;
  const Position& pos = position;
  const Variant& v = *pos.variant;
  const Square ourKing = king_square(pos, Us), theirKing = king_square(pos, Them);
  const Bitboard theirPawns = pos.pieces(Them, PAWN);

  Bitboard candidates = pawnEntry->passers[Us];
  Bitboard blocked = candidates & shift_down<Us>(theirPawns);
  if (blocked) {
    // A passer stopped by an enemy pawn stays a candidate only if a pawn on a neighbouring file
    // can step up beside it, from where it attacks the blocking pawn.
    Bitboard helpers = (shift_up<Us>(pos.pieces(Us, PAWN)) - pos.pieces(Them)) &
                       (~doubleAttacks[Them] | attacksByType[Us][ALL_PIECES]);
    candidates = (candidates - blocked) | (blocked & sideways(helpers));
  }

  auto king_distance = [](Square from, Square k) {
    // Distances are capped at 5. A missing king or a square off the board counts as the full 5,
    // which also avoids indexing with an invalid square.
    return k == NO_SQUARE || !is_square(from) ? 5 : std::min(distance(from, k), 5);
  };

  Score score = 0;
  for (Square s : candidates) {
    Rank r = square_rank(s);
    File f = square_file(s);
    Score bonus = 0;
    int d = promotion_distance(pos, Us, s);
    // Without a promotion square ahead the distance runs to the edge instead. A white pawn on rank
    // 4 gets 6.
    if (d < 0) d = Us == WHITE ? 10 - r : r + 1;
    // Keeps the table index from going below zero; a pawn farther away gets only the file
    // deduction at the end of the loop.
    if (d < 8) {
      int e = 7 - d;
      bonus = PASSER_RANK_VALUE[e];
      Square b = s + UP<Us>;
      if (e >= 3 && is_square(b)) {
        // The weight is 2, 7, 12 and 17 for pawns four, three, two and one step away.
        int w = 5 * e - 13;
        if (v.extinctionValue != MATE_VALUE) {
          // In the endgame it helps if their king is far from the square in front of the pawn and
          // ours is near. Distances 5 and 1 give 23 - 2 = 21, and with weight 12 that is 252.
          bonus += S(0, w * ((19 * king_distance(b, theirKing)) / 4 - 2 * king_distance(b, ourKing)));
          // The pawn's next step is considered as well, except when the square in front already
          // completes its run.
          if (e != 6) bonus -= S(0, w * king_distance(b + UP<Us>, ourKing));
        }
        if (pos.occupant[b] == NO_PIECE) {
          Bitboard span = passed_span(Us, s);
          Bitboard behind = (pos.pieces(ROOK) | pos.pieces(QUEEN)) & forward_file(Them, s);
          Bitboard unsafe = span & (pos.pieces(Them) | attacksByType[Them][ALL_PIECES]);
          // An enemy rook or queen on the file behind the pawn makes the whole span count as
          // controlled, as it attacks along the pawn's path.
          if (behind & pos.pieces(Them)) unsafe = span;
          // The first true case wins: nothing in the span is controlled, our pawns cover all that
          // is, the pawn's own file is clear, or just the next square is. With weight 12, a clear
          // file and a supported next square, k is 22 and both halves gain 264.
          int k = !unsafe                                      ? 36
                  : !(unsafe - attacksByType[Us][PAWN])        ? 30
                  : !(unsafe & forward_file(Us, s))            ? 17
                  : !unsafe.contains(b)                        ? 7
                                                               : 0;
          if ((behind & pos.pieces(Us)) || attacksByType[Us][ALL_PIECES].contains(b)) k += 5;
          bonus += S(w * k, w * k);
        }
      }
    }
    // Edge pawns pay nothing, and each file further inward costs S(11, 8).
    score += bonus - score_times(std::max(0, std::min(f, v.maxFile - f)), S(11, 8));
  }

  // Type sets are walked by their members, lowest type first.
  for (PieceSet types = v.promotion_pawn_types(Us) & ~(piece_set(ALL_PIECES) | piece_set(PAWN)); types;
       types &= types - 1) {
    const PieceType z = PieceType(__builtin_ctzll(types));
    for (Square s : pos.pieces(Us, z)) {
      int d = promotion_distance(pos, Us, s);
      // A piece of the same type ahead on the file stops the runner. These types get the table
      // value alone, without the terms for kings and path.
      if (d < 0 || (pos.pieces(Them, z) & forward_file(Us, s))) continue;
      score += PASSER_RANK_VALUE[std::clamp(7 - d, 0, 7)];
    }
  }

  int bestMg = 0, bestEg = 0;
  for (PieceSet types = v.promotion_piece_types(Us) & ~piece_set(ALL_PIECES); types; types &= types - 1) {
    const PieceType t = PieceType(__builtin_ctzll(types));
    bestMg = std::max(bestMg, mg_of(t));
    bestEg = std::max(bestEg, eg_of(t));
  }
  // Scales the total by how much the best promotion piece is worth above a pawn. A margin of 2412
  // and 2474 leaves it unchanged, and half that margin halves it.
  Score result = S((bestMg - PAWN_MIDGAME_VALUE) * mg_value(score) / 2412,
                   (bestEg - PAWN_ENDGAME_VALUE) * eg_value(score) / 2474);

  if (PieceType promoted = v.promotedPieceType[SHOGI_PAWN]) {
    // Added after the scaling, because a shogi pawn promotes to its own fixed type whose value is
    // used directly.
    for (Square s : pos.pieces(Us, SHOGI_PAWN)) {
      int d = promotion_distance(pos, Us, s);
      if (d < 0 || (pos.pieces(Them, SHOGI_PAWN) & forward_file(Us, s))) continue;
      Square ahead = s + UP<Us>;
      // Twice the distance, plus one if the next square is attacked by them and not attacked twice
      // by us. One step from promotion the bonus is a quarter of the promoted value, or a ninth if
      // the step is contested.
      int m = 2 * std::max(1, d) + (is_square(ahead) && attacksByType[Them][ALL_PIECES].contains(ahead) &&
                                    !doubleAttacks[Us].contains(ahead));
      result += S(mg_of(promoted) / (m * m), eg_of(promoted) / (m * m));
    }
  }

  if constexpr (T == Trace::TRACE) Trace::record_term(Trace::TERM_PASSED, Us, result);
  return result;
}

// ---------------------------------------------------------------- king safety

template <Trace::Tracing T>
template <Color Us>
Score Evaluation<T>::king() const {
  // Scores the shelter of our king minus a penalty for danger. It must run after score_pieces and
  // hand_terms for both sides, since it reads the counters they fill.
  constexpr Color Them = ~Us;
  const Position& pos = position;
  const Variant& v = *pos.variant;
  const PlyState& st = *pos.currentState;
  // Danger to the king means something only if there is a king, checks exist and checkmate loses.
  if (!pos.pieces(Us, KING) || !v.checking || pos.checkmate_result(0) != -MATE_VALUE) return 0;

  const Square k = lsb(pos.pieces(Us, KING));
  Score shelter;
  if (king_cover_valid(*pawnEntry, pos, Us, k))
    shelter = pawnEntry->cover_score[Us];
  else
    pawnEntry->cover_score[Us] = shelter = assess_king_cover<Us>(*pawnEntry, pos);

  const Bitboard occ = pos.pieces();
  const Bitboard playable = playable_board(pos);
  // Squares they attack that are covered by our king or queen alone, or not at all. Removing
  // doubly attacked squares first is what makes the king or queen the only defender.
  const Bitboard weak = (attacksByType[Them][ALL_PIECES] - doubleAttacks[Us]) &
                        (attacksByType[Us][KING] | attacksByType[Us][QUEEN] | ~attacksByType[Us][ALL_PIECES]);
  Bitboard safe = ~pos.pieces(Them);
  // When one more check wins the game, it doesn't matter whether the checking piece can be
  // captured, so the filter is skipped.
  if (!(v.checkCounting && st.checksLeft[Them] <= 1))
    safe &= ~attacksByType[Us][ALL_PIECES] | (weak & doubleAttacks[Them]);

  auto sources = [&](PieceType t) {
    Bitboard b = attacksByType[Them][t];
    // A piece in hand can check from any empty square of its drop region, so those squares join
    // the ones the type attacks on the board.
    if (v.pieceDrops && pos.in_hand(Them, t) > 0) b |= pos.piece_drop_region(Them, t) - occ;
    return b;
  };

  int checkSum = 0;
  Bitboard unsafe;
  auto add_check = [&](const Bitboard& c, int kind) {
    if (c & safe)
      checkSum += CHECK_THREAT_POINTS[kind][(c & safe).more_than_one()];
    else
      unsafe |= c;
  };

  // Our queen is taken out so that checking lines running through her count too.
  const Bitboard occNoQueens = occ - pos.pieces(Us, QUEEN);
  for (PieceSet types = v.usedPieceTypes & ~(piece_set(ALL_PIECES) | piece_set(KING)); types; types &= types - 1) {
    const PieceType t = PieceType(__builtin_ctzll(types));
    if (t == PAWN) {
      if (v.pieceDrops && pos.in_hand(Them, PAWN) > 0)
        add_check((capture_targets_on(Us, PAWN, k, occ) - occ) & playable, CHECK_PAWN_DROP);
    } else if (t == KNIGHT || t == BISHOP || t == ROOK) {
      add_check(capture_targets_on(Us, t, k, occNoQueens) & sources(t) & playable, t - KNIGHT + CHECK_KNIGHT);
    } else if (t == QUEEN) {
      Bitboard lines = rook_lines(k, occNoQueens), diagonals = bishop_lines(k, occNoQueens);
      // Leaves out squares our queen covers, and squares on ranks and files that their rook
      // attacks too, as the rook's own check already counts there.
      Bitboard c = (((lines | diagonals) & safe & sources(QUEEN) & playable) - attacksByType[Us][QUEEN]) -
                   (lines & attacksByType[Them][ROOK]);
      if (c) checkSum += CHECK_THREAT_POINTS[CHECK_QUEEN][c.more_than_one()];
    } else if (t == SHOGI_PAWN) {
      if (PieceType p = v.promotedPieceType[SHOGI_PAWN])
        add_check(attacksByType[Them][SHOGI_PAWN] & v.promotion_region(Them) & capture_targets_on(Us, p, k, occ) &
                      playable,
                  CHECK_OTHER);
    } else
      add_check(capture_targets_on(Us, t, k, occ) & sources(t) & playable, CHECK_OTHER);
  }

  if (v.twoBoards && v.pieceDrops) {
    // On two boards a piece may arrive in hand at any time, so types not yet held count as well.
    // Each one adds more if the king has no square to flee to.
    bool noFlight = !((attacksByType[Us][KING] - pos.pieces(Us)) - attacksByType[Them][ALL_PIECES]);
    for (PieceType t = 1; t < PIECE_TYPE_NB; ++t) {
      if (!has_piece(v.usedPieceTypes, t) || pos.in_hand(Them, t) > 0) continue;
      if ((capture_targets_on(Us, t, k, occ) - occ) & safe & pos.piece_drop_region(Them, t)) {
        // Cheaper pieces weigh more: a value of 100 gives 500 points and a value of 2500 gives
        // 100.
        checkSum += 300000 / std::max(1, mg_of(t) + 500);
        if (noFlight) checkSum += 2000;
      }
    }
  }

  // The fewer checks they still need, the more each one counts: the sum grows by 7/4 with one left
  // and by 7/6 with three.
  if (v.checkCounting) checkSum += checkSum * 7 / (std::max(0, st.checksLeft[Them]) + 3);

  Bitboard flank;
  File kf = square_file(k);
  if (v.maxFile == 7 && kf <= 7)
    flank = FLANK_FILE_RANGE[kf];
  else {
    // At the edge the middle file moves one step in, so that the flank still has three files.
    File f = kf == 0 ? 1 : kf == v.maxFile ? v.maxFile - 1 : kf;
    for (File x = f - 1; x <= f + 1; ++x)
      if (x >= 0 && x < FILE_NB) flank |= file_bb(x);
  }
  Bitboard camp;
  // With maxRank 7 the top is 4, so the camp is the five ranks nearest our side.
  int campTop = std::min((v.maxRank - 1) / 2 + 1, v.maxRank);
  for (int rr = 0; rr <= campTop; ++rr) {
    Rank r = Us == WHITE ? rr : v.maxRank - rr;
    if (r >= 0 && r < RANK_NB) camp |= rank_bb(r);
  }
  camp &= playable;
  const Bitboard flankAttacked = attacksByType[Them][ALL_PIECES] & camp & flank;
  const int flankAttack = popcount(flankAttacked) + popcount(flankAttacked & doubleAttacks[Them]);
  const int flankDefence = popcount(attacksByType[Us][ALL_PIECES] & camp & flank);

  const int cC = v.checkCounting, cH = v.capturesToHand;
  // Multiplies the number of attackers by their weight, combining board and hand. The product of
  // hand attackers with hand weight is left out. The sums are 64 bits wide because large hands can
  // make the factors big.
  long long kd = (long long)zoneAttackers[Them] * handZoneAttackWeight[Them] +
                 (long long)(handZoneAttackers[Them] + zoneAttackers[Them]) * zoneAttackWeight[Them];
  kd += 183LL * (1 + cC + cH) * popcount(kingZone[Us] & (weak | ~pos.piece_move_region(Us, KING)));
  kd += 148LL * (1 + cC) * popcount(unsafe);
  kd += 98LL * popcount(st.royalBlockers[Us]);
  kd += (69LL * (2 + cH + 8 * cC) * kingAdjacentAttacks[Them]) / 2;
  kd += 3LL * flankAttack * flankAttack / 8;
  kd += (1 - cH) * mg_value(mobilityScore[Them] - mobilityScore[Us]);
  if (!(attacksByType[Us][KING] & attacksByType[Us][KNIGHT])) kd += 100;
  const Bitboard heavy = pos.pieces(QUEEN) | pos.pieces(AIWOK) | pos.pieces(ARCHBISHOP) | pos.pieces(CHANCELLOR) |
                         pos.pieces(AMAZON);
  if (!(pos.pieces(Them) & heavy) && !cH) {
    int e = v.kingType == KING ? 0 : v.diagonalLines ? 1 : 2;
    int d = 2 * (1 + cC + v.twoBoards + v.makpongRule) + e;
    // Without strong enemy pieces the danger drops by 1746 / d. With a plain king and no special
    // rules d is 2, which takes off 873. Each rule that makes attacks more effective raises d.
    kd -= 1746 / d;
  }
  kd += -6 * mg_value(shelter) / 8 - 4 * flankDefence - 100 + checkSum + 37;

  // The halves are summed wide and saturated at the end: a hand full of pieces
  // (any FEN may give one) takes the danger penalty past the 16 bits of its
  // half of the packed score, where it would wrap round into a bonus.
  long long mg = mg_value(shelter), eg = eg_value(shelter);
  // Danger up to 100 has no effect. Above it the middlegame cost is quadratic until 3500 and
  // linear after that. A danger of 1000 costs 244 in the middlegame and 62 in the endgame.
  if (kd > 100) {
    long long capped = std::min(kd, 3500LL);
    mg -= capped * kd / 4096;
    eg -= kd / 16;
  }
  if (!(pos.pieces(PAWN) & flank)) {
    mg -= 17;
    eg -= 95;
  }
  mg -= 8 * flankAttack * (1 + cC + 5 * cH);

  if (v.checkCounting) eg += mg * 2 / (std::max(0, st.checksLeft[Them]) + 2);
  if (v.kingType == WAZIR) eg += mg / 2;
  // Replaces both halves with one value scaled by the material still around, so it has to follow
  // every other adjustment.
  if (v.twoBoards || v.capturesToHand) mg = eg = mg * materialEntry->boardDensity / 11000;
  constexpr long long HALF_LIMIT = 32767;
  const Score score = S(int(std::clamp(mg, -HALF_LIMIT, HALF_LIMIT)), int(std::clamp(eg, -HALF_LIMIT, HALF_LIMIT)));

  if constexpr (T == Trace::TRACE) Trace::record_term(KING, Us, score);
  return score;
}

// ---------------------------------------------------------------- variant terms

template <Trace::Tracing T>
template <Color Us>
Score Evaluation<T>::score_variant_terms() const {
  // Each block below depends on its own variant rule, and a variant with none of them scores zero.
  constexpr Color Them = ~Us;
  const Position& pos = position;
  const Variant& v = *pos.variant;
  const PlyState& st = *pos.currentState;
  const Bitboard occ = pos.pieces();
  const Bitboard board = board_extent_of(v.maxFile, v.maxRank);
  const Bitboard playable = board - st.wallSet;
  Score score = 0;

  // Flag race: a staged walk of the flag pieces towards the flag region,
  // slower through squares the opponent controls.
  if (Bitboard flagRegion = v.flag_region(Us)) {
    PieceType flagType = v.flag_piece(Us);
    Bitboard walkers = flagType ? pos.pieces(Us, flagType) : pos.pieces(Us);
    // If any piece may win the race, all of ours set out, and each is assumed to move like a king.
    PieceType reachType = flagType ? flagType : KING;
    Bitboard region = flagRegion & playable;
    if (walkers && region) {
      const Bitboard ourPawns = pos.pieces(Us, PAWN), theirPawns = pos.pieces(Them, PAWN);
      const Bitboard theirPawnAttacks = pawnEntry->pawn_attack_set[Them];
      // The three sets grade a square by the cost of entering it: one step, two or three. A square
      // in none of them is never entered.
      const Bitboard t1 = ~(ourPawns | attacksByType[Them][ALL_PIECES]);
      const Bitboard t2 = ~(pawn_attack_span<Them>(theirPawns & theirPawnAttacks) |
                            (ourPawns & (attacksByType[Them][ALL_PIECES] | shift_down<Us>(occ))) |
                            (pos.pieces(Them) & theirPawnAttacks) | doubleAttacks[Them]);
      const Bitboard t3 = ~(ourPawns & shift_down<Us>(theirPawns));
      // A ring of four sets indexed by distance modulo 4. Since a step costs at most 3, the new
      // entries never land in the set being emptied.
      Bitboard pending[4] = {walkers, Bitboard(), Bitboard(), Bitboard()};
      Bitboard visited;
      Score bonus = 0;
      for (int h = 0; h < 4 * SQUARE_NB; ++h) {
        Bitboard frontier = pending[h % 4] - visited;
        pending[h % 4] = Bitboard();
        // Each group of i arrivals at distance h adds 4000 * i / (i + h * h) to both halves. A
        // single arrival is worth 4000 at once, 2000 after one step and 800 after two.
        if (int i = popcount(frontier & region)) bonus += divide(score_times(i, S(4000, 4000)), i + h * h);
        visited |= frontier;
        for (Square s : frontier - region) {
          Bitboard targets = ((reach_quiets[0][Us][reachType][s] - occ) | (reach_captures[Us][reachType][s] & occ)) &
                             playable;
          targets = targets - visited;
          pending[(h + 1) % 4] |= targets & t1;
          pending[(h + 2) % 4] |= (targets - t1) & t2;
          pending[(h + 3) % 4] |= ((targets - t1) - t2) & t3;
        }
        // Stops when the whole region has been reached or no set holds another square to visit.
        if (!(region - visited)) break;
        if (!(pending[(h + 1) % 4] | pending[(h + 2) % 4] | pending[(h + 3) % 4])) break;
      }
      score += bonus;
    }
  }

  // Check counting; a side with no checks left has already won, which the
  // game-end rules report, so the term only has to stay finite there.
  if (v.checkCounting) {
    int r = std::max(1, st.checksLeft[Us]);
    // One check left gives S(3600, 1000), three give S(400, 111).
    score += S(3600 / (r * r), 1000 / (r * r));
  }

  if (v.extinctionValue != VALUE_NONE) {
    const int ourTotal = pos.count(make_piece(Us, NO_PIECE_TYPE));
    const Bitboard ourPawns = pos.pieces(Us, PAWN);
    for (PieceType t = 0; t < PIECE_TYPE_NB; ++t) {
      if (!has_piece(v.extinctionPieceTypes, t)) continue;
      // Type 0 stands for all pieces of a colour together. The specific types are finished inside
      // this branch, and the code after it handles type 0 alone.
      if (t != 0) {
        if (pos.count(Them, t) >= v.extinctionOpponentPieceCount || v.twoBoards) {
          int n = std::max(1, pos.count(Us, t) - v.extinctionPieceCount);
          // The sign turns into -1 when extinction loses and +1 when it wins. A type worth 500
          // weighs 1000 with one piece above the limit and 250 with two.
          int sgn = v.extinctionValue / MATE_VALUE;
          score += score_times(sgn, S(1000000 / std::max(1, mg_of(t) + 500) / (n * n),
                                1000000 / std::max(1, eg_of(t) + 500) / (n * n)));
        }
        continue;
      }
      if (v.extinctionValue == MATE_VALUE) {
        int p = pos.non_pawn_material(Us) / std::max(1, ourTotal);
        score += S(p, p);
      }
      if (pos.count(Us, PAWN) == ourTotal) {
        for (File j = 0; j <= v.maxFile && j < FILE_NB; ++j) {
          int c = popcount(ourPawns & file_bb(j));
          if (!c) continue;
          int left = j > 0 ? popcount(ourPawns & file_bb(j - 1)) : 0;
          int right = j + 1 < FILE_NB ? popcount(ourPawns & file_bb(j + 1)) : 0;
          int d = std::min(j, v.maxFile - j);
          Score unit = (d & 1) ? S(80, 80) - S(10, 15) : S(80, 80);
          // When we have pawns alone, each file costs by its count, and the cost shrinks when both
          // neighbouring files hold pawns. Two pawns with one and two beside them cost 160 / 3 =
          // 53 on a file an even distance from the edge.
          score -= divide(score_times(c, unit), left * right + 1);
        }
      } else if (pos.count(Them, PAWN) == pos.count(make_piece(Them, NO_PIECE_TYPE))) {
        Bitboard lastRank = rank_bb(Us == WHITE ? std::clamp(v.maxRank, 0, RANK_NB - 1) : 0);
        int c;
        if (attacksByType[Us][QUEEN] & lastRank)
          c = 1;
        else if (attacksByType[Us][ALL_PIECES] & lastRank)
          c = 2;
        else {
          int k = 8;
          for (File j = 0; j <= v.maxFile && j < FILE_NB; ++j)
            k = std::min(k, popcount(pos.pieces(PAWN) & file_bb(j)));
          c = k * k + 1;
        }
        // Points for each enemy pawn when pawns are all they have. The divisor is smallest if our
        // queen already attacks the farthest rank; otherwise it depends on the file with the
        // fewest pawns, and an open file brings it down to 1.
        score += divide(divide(score_times(pos.count(Them, PAWN), S(70, 70)), c), pos.count(Us, QUEEN) ? 2 : 4);
      }
    }
  }

  if (v.connectN >= 1) {
    const int n = v.connectN;
    Bitboard connectPieces;
    for (PieceType t = 1; t < PIECE_TYPE_NB; ++t)
      if (has_piece(v.usedPieceTypes, t) && has_piece(v.connectPieceTypes, t)) connectPieces |= pos.pieces(Us, t);
    // A line can be completed only over squares that are on the board and not taken by the
    // opponent.
    const Bitboard open = playable - pos.pieces(Them);
    Direction dirs[4];
    int dirCount = 0;
    if (v.connectHorizontal) dirs[dirCount++] = EAST;
    if (v.connectVertical) dirs[dirCount++] = NORTH;
    if (v.connectDiagonal) {
      dirs[dirCount++] = NORTH_EAST;
      dirs[dirCount++] = SOUTH_EAST;
    }
    for (int i = 0; i < dirCount; ++i) {
      Direction a = dirs[i];
      // Each square starts at most one run of n per direction, followed one way only, so no line
      // is counted twice.
      for (Square s : open) {
        int m = 0;
        bool whole = true;
        Square x = s;
        for (int j = 0; j < n; ++j) {
          if (!is_square(x) || !open.contains(x)) {
            whole = false;
            break;
          }
          m += connectPieces.contains(x);
          Square next = x - a;
          // A step in square numbers can jump from one edge to the opposite one. Such neighbours
          // are more than one apart, which ends the run.
          if (j + 1 < n && (!is_square(next) || distance(x, next) != 1)) {
            whole = false;
            break;
          }
          x = next;
        }
        if (!whole) continue;
        // A complete line has already won; keep the term finite there.
        int gap = std::max(1, n - m);
        // With n = 4, three pieces in place give 600, two give 400 / 4 = 100 and none give
        // nothing.
        int value = 200 * m / gap / gap;
        score += S(value, value);
      }
    }
  }

  if (v.flipEnclosedPieces != ENCLOSING_NONE) {
    const Bitboard ours = pos.pieces(Us);
    if (v.flipEnclosedPieces == ENCLOSING_REVERSI) {
      Bitboard edgeSquares = (board & (rank_bb(0) | rank_bb(std::clamp(v.maxRank, 0, RANK_NB - 1)) | file_bb(0) |
                                       file_bb(std::clamp(v.maxFile, 0, FILE_NB - 1)))) -
                             st.wallSet;
      Bitboard ourEdge = ours & edgeSquares;
      for (Square s : ourEdge) {
        // Everything except our edge pieces acts as a blocker, so each run passes over our pieces
        // and ends on the first square that isn't ours.
        Bitboard run = rook_lines(s, ~ourEdge) & edgeSquares & reach_captures[Us][ROOK][s];
        // With at most one such end the piece can't be enclosed along the edge from both sides. If
        // there are two ends but neither is empty, it earns the smaller bonus.
        if (!(run - ours).more_than_one())
          score += S(300, 300);
        else if (!(run - occ))
          score += S(200, 200);
      }
    }
    Bitboard flipped;
    bool anyDrop = false;
    for (Square x : pos.piece_drop_region(Them, IMMOBILE_PIECE)) {
      anyDrop = true;
      if (v.flipEnclosedPieces == ENCLOSING_REVERSI) {
        // Our pieces are transparent and all else blocks. A line from the drop square that ends on
        // one of their pieces therefore has only ours in between, and those would flip.
        Bitboard through = ~ours;
        Bitboard reach = rook_lines(x, through) | bishop_lines(x, through);
        for (Square p : reach & pos.pieces(Them))
          if (distance(x, p) > 1) flipped |= squares_between[x][p] - square_bb(p);
      } else
        flipped |= ours & reach_captures[WHITE][KING][x];
    }
    if (anyDrop) score -= score_times(popcount(flipped), S(200, 200));
  }

  if constexpr (T == Trace::TRACE) Trace::record_term(Trace::TERM_VARIANT, Us, score);
  return score;
}

// ---------------------------------------------------------------- hand, space, winnability

template <Trace::Tracing T>
Score Evaluation<T>::hand_terms() {
  // Returns White minus Black for the pieces in hand. It also adds to mobilityScore and to the
  // hand counters, so the driver has to call it before it adds up mobility and before king().
  const Position& pos = position;
  const Variant& v = *pos.variant;
  const PlyState& st = *pos.currentState;
  const Bitboard occ = pos.pieces();
  const Bitboard playable = playable_board(pos);
  Score score = 0;

  for (PieceSet types = v.usedPieceTypes & ~(piece_set(ALL_PIECES) | piece_set(KING)); types; types &= types - 1) {
    const PieceType t = PieceType(__builtin_ctzll(types));
    Score handScore[COLOR_NB] = {0, 0};
    for (Color us : {BLACK, WHITE}) {
      int n = pos.in_hand(us, t);
      if (n <= 0) continue;
      Color them = ~us;
      // Empty drop squares, without those the opponent attacks twice, unless we attack them too.
      Bitboard b = (pos.piece_drop_region(us, t) - occ) & (~doubleAttacks[them] | attacksByType[us][ALL_PIECES]);
      if ((b & kingZone[them]) && t != SHOGI_PAWN) {
        // Each copy in hand counts as an attacker of its own, while the squares next to the king
        // are counted once per type.
        handZoneAttackers[us] += n;
        handZoneAttackWeight[us] += zone_weight(t) * n;
        kingAdjacentAttacks[us] += popcount(b & attacksByType[them][KING]);
      }
      Bitboard ownHalf;
      int half = (v.maxRank - 1) / 2;
      for (Rank r = 0; r < RANK_NB; ++r) {
        // With maxRank 7, half is 3: White's own half is ranks 0 to 3 and Black's is ranks 4 to 7.
        // Drop squares there don't add to mobility.
        bool inHalf = us == WHITE ? r <= v.maxRank - half - 1 : r >= half + 1;
        if (inHalf) ownHalf |= rank_bb(r);
      }
      mobilityScore[us] +=
          score_times(popcount(((b & playable) - attacksByType[them][ALL_PIECES]) - ownHalf), S(10, 10));

      Score h = 0;
      if (v.dropPromoted && v.promotedPieceType[t]) {
        PieceType p = v.promotedPieceType[t];
        h = score_times(n, S(std::max(0, mg_of(p) - mg_of(t)) / 4, std::max(0, eg_of(p) - eg_of(t)) / 4));
      }
      if (v.enclosingDrop != ENCLOSING_NONE) mobilityScore[us] += score_times(popcount(b), S(500, 500));
      if (v.seirawanGating && !v.pieceDrops) {
        int total = pos.hand_total(us), gates = popcount(st.gateSquares[us]);
        // Pieces left over when there are more in hand than gate squares can't all come into play.
        // Two in hand with one gate cost S(100, 450).
        if (gates < total) h -= score_times(total - gates, S(200 / total, 900 / total));
      }
      if (t == v.dropNoDoubled) {
        // With no two of the type allowed on a file, any beyond one per file have nowhere to go.
        int e = pos.count(us, t) + n - (v.maxFile + 1);
        h -= score_times(std::max(0, e), S(50, 20));
      }
      handScore[us] = h;
    }
    score += handScore[WHITE] - handScore[BLACK];
  }
  return score;
}

template <Trace::Tracing T>
template <Color Us>
Score Evaluation<T>::space() const {
  constexpr Color Them = ~Us;
  const Position& pos = position;
  const Variant& v = *pos.variant;
  const Bitboard ourPawns = pos.pieces(Us, PAWN);
  const int total = pos.count(make_piece(Us, NO_PIECE_TYPE));
  const bool onlyPawns = pos.count(Us, PAWN) == total;
  const Value npm = pos.non_pawn_material(WHITE) + pos.non_pawn_material(BLACK);
  // Space counts only while plenty of material is on the board, except for sides with pawns alone
  // and variants without a double step.
  if (npm <= 11550 && v.double_step_region(Us) && !onlyPawns) return 0;

  int bonus;
  Bitboard behind;
  if (onlyPawns) {
    // With pawns alone, counts the squares we attack twice and they do not, along with those our
    // pawns attack but don't occupy.
    Bitboard s = playable_board(pos) &
                 ((doubleAttacks[Us] - doubleAttacks[Them]) | (attacksByType[Us][PAWN] - ourPawns));
    bonus = popcount(s);
  } else {
    Bitboard s = SPACE_SQUARES[Us] - (ourPawns | attacksByType[Them][PAWN]);
    Bitboard one = shift_down<Us>(ourPawns), two = shift_down<Us>(one), three = shift_down<Us>(two);
    behind = (ourPawns | one | two | three) & s;
    // Squares up to three ranks behind one of our pawns count a second time if the opponent does
    // not attack them.
    bonus = popcount(s) + popcount(behind - attacksByType[Them][ALL_PIECES]);
  }
  // Space matters more with many pieces and blocked pawns. Sixteen pieces and two blocked pawns
  // give w = 15, so a count of 10 yields 10 * 225 / 16 = 140.
  int w = total - 3 + std::min(pawnEntry->blocked_pawn_count, 9);
  Score result = S(bonus * w * w / 16, 0);
  if (Bitboard flag = v.flag_region(Us)) result += score_times(popcount(behind & flag), S(200, 200));
  return result;
}

template <Trace::Tracing T>
Score Evaluation<T>::winnable(Score score, bool& twoWings) const {
  // Moves the score towards or away from zero by how hard the position is to win. It also reports
  // through twoWings whether pawns stand on both sides, which general_scale_factor uses.
  const Position& pos = position;
  const Variant& v = *pos.variant;
  const Bitboard pawns = pos.pieces(PAWN);
  twoWings = (pawns & QUEEN_WING) && (pawns & KING_WING);
  if (v.extinctionValue != VALUE_NONE || v.capturesToHand || v.connectN != 0 ||
      v.materialCounting != MATERIAL_COUNTING_NONE || v.flagRegionWhite || v.flagRegionBlack) {
    // The estimate below is meant for ordinary play, so other rules leave the score alone.
    // Reporting true also avoids the one-wing deductions later.
    twoWings = true;
    return score;
  }

  const Square kW = king_square(pos, WHITE), kB = king_square(pos, BLACK);
  const bool bothKings = kW != NO_SQUARE && kB != NO_SQUARE;
  const int outflanking =
      bothKings ? std::abs(square_file(kW) - square_file(kB)) + (square_rank(kW) - square_rank(kB)) : 0;
  // Square 48 is the first one of rank 4, so this is true once either king has entered the other
  // half.
  const bool infiltration = (kW != NO_SQUARE && kW >= 48) || (kB != NO_SQUARE && kB < 48);
  const bool nearDraw = bothKings && outflanking < 0 && !twoWings && pos.stalemate_result(0) == VALUE_DRAW;
  const Value npm = pos.non_pawn_material(WHITE) + pos.non_pawn_material(BLACK);
  auto main_pawns = [&](Color c) {
    PieceType t = v.principalPawnType[c];
    return t ? pos.count(c, t) : 0;
  };

  int complexity = 9 * outflanking + 9 * popcount(pawnEntry->passers[WHITE] | pawnEntry->passers[BLACK]) +
                   12 * main_pawns(WHITE) + 12 * main_pawns(BLACK) + 15 * popcount(pos.pieces(SOLDIER)) +
                   21 * twoWings + 24 * infiltration + 51 * (npm == 0) - 43 * nearDraw - 60;

  int mg = mg_value(score), eg = eg_value(score);
  // The middlegame half can only shrink, the endgame half can also grow once complexity passes 50.
  // Both corrections stop at zero, so neither half changes sign: 30 with a complexity of -80
  // becomes 0, not -50.
  mg += sign(mg) * std::max(-std::abs(mg), std::min(complexity, 0));
  eg += sign(eg) * std::max(complexity - 50, -std::abs(eg));
  return S(mg, eg);
}

template <Trace::Tracing T>
int Evaluation<T>::general_scale_factor(Color strong, bool twoWings) const {
  // Picks how much of the endgame half survives. The cases are tried in order and the first match
  // decides.
  const Position& pos = position;
  const Color weak = ~strong;
  const Value npmS = pos.non_pawn_material(strong), npmW = pos.non_pawn_material(weak);
  const int wingPenalty = twoWings ? 0 : 4;

  // One bishop each, on squares of opposite colour, which is drawish even with extra pawns. In the
  // first case two passers of the stronger side give 26, less 4 if the pawns are on one wing.
  if (pos.count(WHITE, BISHOP) == 1 && pos.count(BLACK, BISHOP) == 1 &&
      is_light(lsb(pos.pieces(WHITE, BISHOP))) != is_light(lsb(pos.pieces(BLACK, BISHOP)))) {
    int sf = (pos.non_pawn_material(WHITE) == 825 && pos.non_pawn_material(BLACK) == 825)
                 ? 18 + 4 * popcount(pawnEntry->passers[strong])
                 : 22 + 3 * pos.count(make_piece(strong, NO_PIECE_TYPE));
    return sf - wingPenalty;
  }
  const Bitboard strongPawns = pos.pieces(strong, PAWN);
  const Square weakKing = king_square(pos, weak);
  if (npmS == 1276 && npmW == 1276 && pos.count(strong, PAWN) - pos.count(weak, PAWN) <= 1 &&
      bool(strongPawns & QUEEN_WING) != bool(strongPawns & KING_WING) && weakKing != NO_SQUARE &&
      (strongPawns & reach_captures[WHITE][KING][weakKing]))
    return 36 - wingPenalty;
  if (pos.count(WHITE, QUEEN) + pos.count(BLACK, QUEEN) == 1) {
    // A single queen on the board faces other pieces; each knight or bishop of the side without
    // her raises the factor by 3.
    Color other = pos.count(WHITE, QUEEN) ? BLACK : WHITE;
    return 37 + 3 * (pos.count(other, KNIGHT) + pos.count(other, BISHOP)) - wingPenalty;
  }
  // Two pawns give 50 and four or more reach the cap of 64.
  int sf = std::min(64, 36 + 7 * (pos.count(strong, PAWN) + pos.count(strong, SOLDIER)));
  return sf - (twoWings ? 0 : 8);
}

// ---------------------------------------------------------------- driver

template <Trace::Tracing T>
Value Evaluation<T>::classical_value() {
  // Runs the terms in the order they depend on each other: cache lookups, piece attacks, hand,
  // mobility, variant terms, passers, kings, then space and threats. Sums are kept from White's
  // side and turned to the side to move at the end.
  const Position& pos = position;
  const Variant& v = *pos.variant;
  context.caches->prepare(pos.variant);

  materialEntry = probe_material(pos, context.caches->material());
  // A specialised endgame evaluation replaces everything below, so its result is returned as it
  // stands.
  if (materialEntry->has_value_endgame()) return materialEntry->evaluate(pos);
  if constexpr (T == Trace::TRACE) Trace::record_term(Trace::TERM_MATERIAL, pos.placementScore, Score(0));

  pawnEntry = probe_pawn_cache(pos, context.caches->pawns());
  Score bias = context.iterationBias ? *context.iterationBias : Score(0);
  Score score = score_plus(pos.placementScore, materialEntry->imbalance + bias + pawnEntry->structure_score[WHITE] -
                                                  pawnEntry->structure_score[BLACK]);

  const Value npm = pos.non_pawn_material(WHITE) + pos.non_pawn_material(BLACK);
  const bool chess = context.caches->chess_selected();
  auto lazy = [&](int threshold) {
    // Compares the average of both halves with a margin that grows with material: 16000 adds 250.
    // Outside chess this is always false, so all terms are computed.
    return chess && std::abs(mg_value(score) + eg_value(score)) / 2 > threshold + npm / 64;
  };

  if (!lazy(1565)) {
    // All types are cleared, as later terms read sets of types the variant never uses, such as
    // queens.
    for (auto& row : attacksByType[WHITE]) row = Bitboard();
    for (auto& row : attacksByType[BLACK]) row = Bitboard();
    initialize<WHITE>();
    initialize<BLACK>();

    constexpr PieceSet NOT_SCORED_HERE = piece_set(ALL_PIECES) | piece_set(PAWN) | piece_set(SHOGI_PAWN) | piece_set(KING);
    for (PieceSet types = v.usedPieceTypes & ~NOT_SCORED_HERE; types; types &= types - 1) {
      const PieceType t = PieceType(__builtin_ctzll(types));
      // Stored first because the order of two calls inside one expression is unspecified, and
      // these calls change shared state. The terms below follow the same pattern.
      Score black = score_pieces<BLACK>(t);
      score = score_plus(score, score_minus(score_pieces<WHITE>(t), black));
    }
    if (v.pieceDrops || v.seirawanGating) score = score_plus(score, hand_terms());
    score = score_plus(score, score_times(1 + v.mustCapture + v.capturesToHand + v.checkCounting,
                                    score_minus(mobilityScore[WHITE], mobilityScore[BLACK])));

    Score b = score_variant_terms<BLACK>();
    score = score_plus(score, score_minus(score_variant_terms<WHITE>(), b));
    b = score_passed_pawns<BLACK>();
    score = score_plus(score, score_minus(score_passed_pawns<WHITE>(), b));
    b = king<BLACK>();
    score = score_plus(score, score_minus(king<WHITE>(), b));

    // The sum now includes pieces and kings, so a lower margin is enough to skip the last terms.
    if (!lazy(1102)) {
      Score spaceW = space<WHITE>(), spaceB = space<BLACK>();
      if constexpr (T == Trace::TRACE) Trace::record_term(Trace::TERM_SPACE, spaceW, spaceB);
      Score threatsB = score_threats<BLACK>();
      score = score_plus(score, score_minus(spaceW, spaceB));
      score = score_plus(score, score_minus(score_threats<WHITE>(), threatsB));
    }
  }

  const Score beforeWinnable = score;
  bool twoWings = true;
  score = winnable(score, twoWings);
  const int mg = mg_value(score), eg = eg_value(score);

  // A zero endgame half counts as Black being stronger, which has no effect, as zero is what gets
  // scaled.
  const Color strong = eg > 0 ? WHITE : BLACK;
  // A factor from the material entry takes precedence. The general rules apply only when it is the
  // normal one and the variant has neither hands nor material counting.
  int sf = materialEntry->scale_factor(pos, strong);
  if (sf == SCALE_FACTOR_NORMAL && !v.capturesToHand && v.materialCounting == MATERIAL_COUNTING_NONE)
    sf = general_scale_factor(strong, twoWings);

  if constexpr (T == Trace::TRACE) {
    Trace::record_term(Trace::TERM_IMBALANCE, materialEntry->imbalance, Score(0));
    Trace::record_term(PAWN, pawnEntry->structure_score[WHITE], pawnEntry->structure_score[BLACK]);
    Trace::record_term(Trace::TERM_MOBILITY, mobilityScore[WHITE], mobilityScore[BLACK]);
    Trace::record_term(Trace::TERM_WINNABLE,
                       S(mg - mg_value(beforeWinnable), eg * sf / SCALE_FACTOR_NORMAL - eg_value(beforeWinnable)),
                       Score(0));
    Trace::record_term(Trace::TERM_TOTAL, S(mg, eg * sf / SCALE_FACTOR_NORMAL), Score(0));
  }

  const int phase = materialEntry->phase;
  // Phase 128 is pure middlegame and 0 pure endgame; only the endgame half is scaled.
  long long blended = (long long)mg * phase + (long long)eg * (128 - phase) * sf / SCALE_FACTOR_NORMAL;
  // Dividing by 2048 and multiplying by 16 equals dividing by 128, but rounds towards zero to a
  // multiple of 16. A middlegame score of 100 at phase 128 becomes 96.
  Value value = Value(blended / 2048 * 16);
  if (pos.activeColor == BLACK) value = -value;
  // Added after the sign change, so the bonus goes to the side to move whichever colour it is.
  if (v.capturesToHand) value += 80;
  return value;
}

// The member templates are defined in this source file, so both versions have to be instantiated
// here for other files to link against them.
template class Evaluation<Trace::NO_TRACE>;
template class Evaluation<Trace::TRACE>;

}  // namespace Corvantis
