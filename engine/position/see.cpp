// Static exchange: does a move win at least a given amount once the captures
// on its destination are played out, cheapest attacker first?
//
// The swap loop values the five orthodox types with fixed figures and every
// other attacker by its middlegame value; a piece that leaves the square may
// reveal a bishop, rook or queen behind it. Variants where material exchange
// means something else (checks counted, extinction, blasts, petrification,
// compulsory captures, no checks, gating) are answered before the loop.
#include "position/position.h"

#include "position/piece_square_table.h"
#include "position/piece_values.h"
#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

constexpr Value SEE_PAWN = 126, SEE_KNIGHT = 781, SEE_BISHOP = 825, SEE_ROOK = 1276, SEE_QUEEN = 2538;

constexpr int ENDGAME_FAMILY_WITHOUT_EXCHANGES = 5;

// King steps are the same for both colours, so White's table serves either side.
inline Bitboard king_steps(Square s) { return reach_captures[WHITE][KING][s]; }

inline Value variant_piece_mg(Piece p) { return VariantPieceValueTable[0][p]; }

}  // namespace

// Answers from the mover's side whether the exchange ends at threshold or better. Special moves
// and variants are settled first, then two quick bounds are tried, and only if both are
// inconclusive is the sequence of recaptures played out.
bool Position::see_at_least(Move m, Value threshold) const {
  const Variant& v = *variant;
  const PlyState& st = *currentState;
  const MoveType type = move_type(m);

  // The remaining move types count as an even exchange.
  if (type != MOVE_NORMAL && type != MOVE_DROP && type != MOVE_PIECE_PROMOTION) return threshold <= 0;
  if (v.checkCounting && checks_opponent(m)) return true;
  if (v.blastOnCapture) return blast_exchange_value(m) >= threshold;

  const bool drop = type == MOVE_DROP;
  const Square from = from_square(m);
  const Square to = to_square(m);
  const Piece captured = occupant[to];

  if (v.extinctionValue != VALUE_NONE && captured != NO_PIECE) {
    // Taking a piece when this many are left brings its side down to the extinction count; with a
    // count of 0 that is the last one. The capture is then good exactly when extinction counts as
    // a loss, whatever the threshold.
    const long long lastOne = (long long)v.extinctionPieceCount + 1;
    if ((has_piece(v.extinctionPieceTypes, piece_type(captured)) && count(captured) == lastOne) ||
        (has_piece(v.extinctionPieceTypes, ALL_PIECES) && count(piece_color(captured), ALL_PIECES) == lastOne))
      return v.extinctionValue < 0;
  }

  const bool allType24 = count(WHITE, CLOBBER_PIECE) == count(WHITE, ALL_PIECES) &&
                         count(BLACK, CLOBBER_PIECE) == count(BLACK, ALL_PIECES);
  if ((hand_total(WHITE) == 0 && hand_total(BLACK) == 0 && v.endgameFamily == ENDGAME_FAMILY_WITHOUT_EXCHANGES) ||
      v.mustCapture || !v.checking || (type == MOVE_NORMAL && move_piece_type(m) != NO_PIECE_TYPE) || allType24)
    return threshold <= 0;

  const Piece moving = moving_piece(m);
  // First bound: if winning the captured piece for nothing falls short, the move fails. Second
  // bound: if the move still reaches the threshold after losing the mover, it passes. With a
  // capture worth 300 and threshold 100, swap is 200; a mover worth 150 gives -50 and passes, one
  // worth 500 gives 300 and goes on to the loop.
  int swap = piece_value_mg(captured) - threshold;
  if (swap < 0) return false;
  swap = piece_value_mg(moving) - swap;
  if (swap <= 0) return true;

  // The mover is lost by capturing, and the second bound has just shown that losing it misses the
  // threshold.
  if (captured != NO_PIECE && from != to && has_piece(v.petrifyOnCaptureTypes, piece_type(moving))) return false;

  const Color mover = piece_color(moving);
  Bitboard occupied = drop ? pieces() : pieces() - square_bb(from);
  // Toggling marks an empty target as occupied and clears a capture square, so a captured piece no
  // longer counts as a pinner below.
  occupied ^= to;
  const Bitboard cannons = typeSquares[JANGGI_CANNON];
  Bitboard attackers = attackers_of_square(to, occupied, WHITE, cannons) | attackers_of_square(to, occupied, BLACK, cannons);

  // Kings facing each other on an open line: if one king attacks the square, the other is added
  // when it sees the square along a rook line, with rooks not counted as blockers.
  if (v.flyingGeneral) {
    const Bitboard noRooks = occupied - pieces(ROOK);
    if (attackers & pieces(mover, KING))
      attackers |= pieces(~mover, KING) & capture_targets_on(mover, ROOK, to, noRooks);
    if (attackers & pieces(~mover, KING))
      attackers |= pieces(mover, KING) & capture_targets_on(~mover, ROOK, to, noRooks);
  }

  // A Janggi cannon cannot capture another cannon, so when cannons are the opponent's sole
  // attackers none of them can retake.
  if (piece_type(moving) == JANGGI_CANNON && !((attackers & pieces(~mover)) - pieces(JANGGI_CANNON)))
    attackers = attackers - pieces(~mover, JANGGI_CANNON);

  // Drops pieces that have already left their square, such as the mover itself.
  attackers &= occupied;
  Color stm = ~mover;
  if (!(attackers & pieces(stm))) return true;

  const Bitboard bishopsQueens = pieces(BISHOP) | pieces(QUEEN);
  const Bitboard rooksQueens = pieces(ROOK) | pieces(QUEEN);
  // res is the answer if the exchange stops now, and it flips with each recapture. A side stops
  // the loop when it stays ahead even after losing the capturing piece; comparing with res settles
  // ties in the mover's favour. Continuing from swap = 300, a pawn retakes: 126 - 300 = -174,
  // below 0, so the result is false.
  int res = 1;
  while (true) {
    Bitboard stmAttackers = attackers & pieces(stm);
    // Blockers of the royal piece may not join in while a pinning piece is still on the board;
    // once it has been used up they may.
    if (st.pinningPieces[~stm] & occupied) stmAttackers = stmAttackers - st.royalBlockers[stm];
    // The duck can be put in the way of a distant slider, so sliders count only from squares next
    // to the target.
    if (v.wallingRule == WALLING_DUCK)
      stmAttackers = stmAttackers - ((pieces(BISHOP) | pieces(ROOK) | pieces(QUEEN)) - king_steps(to));
    if (!stmAttackers) break;

    res ^= 1;

    Bitboard bb;
    if ((bb = stmAttackers & pieces(PAWN))) {
      if ((swap = SEE_PAWN - swap) < res) break;
      occupied ^= lsb(bb);
      // The pawn's departure may open a diagonal, so bishops and queens are looked up again with
      // the new occupancy.
      attackers |= family_attacks(SLIDE_DIAGONAL, to, occupied) & bishopsQueens;
    } else if ((bb = stmAttackers & pieces(KNIGHT))) {
      if ((swap = SEE_KNIGHT - swap) < res) break;
      // No new lookup: a knight's square shares no rank, file or diagonal with the target, so
      // nothing is uncovered.
      occupied ^= lsb(bb);
    } else if ((bb = stmAttackers & pieces(BISHOP))) {
      if ((swap = SEE_BISHOP - swap) < res) break;
      occupied ^= lsb(bb);
      attackers |= family_attacks(SLIDE_DIAGONAL, to, occupied) & bishopsQueens;
    } else if ((bb = stmAttackers & pieces(ROOK))) {
      if ((swap = SEE_ROOK - swap) < res) break;
      occupied ^= lsb(bb);
      attackers |= (family_attacks(SLIDE_RANK, to, occupied) | family_attacks(SLIDE_FILE, to, occupied)) & rooksQueens;
    } else if ((bb = stmAttackers & pieces(QUEEN))) {
      if ((swap = SEE_QUEEN - swap) < res) break;
      occupied ^= lsb(bb);
      attackers |= (family_attacks(SLIDE_DIAGONAL, to, occupied) & bishopsQueens) |
                   ((family_attacks(SLIDE_RANK, to, occupied) | family_attacks(SLIDE_FILE, to, occupied)) & rooksQueens);
    } else if ((bb = stmAttackers - pieces(KING))) {
      // Other types come after the five orthodox ones and are taken in square order, not by value.
      const Square s = lsb(bb);
      if ((swap = piece_value_mg(occupant[s]) - swap) < res) break;
      occupied ^= s;
    } else {
      // Only the king is left: it may take only when nothing defends.
      return (attackers & pieces(~stm)) ? !res : bool(res);
    }

    attackers &= occupied;
    stm = ~stm;
    if (!(attackers & pieces(stm))) break;
  }
  return bool(res);
}

// Estimates, from the mover's side, the material balance of a blast on the target square. A
// capture explodes at once; for a quiet move or drop, the opponent's cheapest capture there is
// assumed instead.
Value Position::blast_exchange_value(Move m) const {
  const Variant& v = *variant;
  const Color us = activeColor;
  const Color them = ~us;
  const bool drop = move_type(m) == MOVE_DROP;
  const Square from = from_square(m);
  const Square to = to_square(m);

  // Pawns beside the target survive the blast, but a piece on the target itself is included
  // whatever its type. A moving piece is added through its origin square.
  Bitboard zone = ((king_steps(to) - pieces(PAWN)) | to) & pieces();
  if (!drop) zone |= pieces() & from;

  bool ownExtinct = false, theirExtinct = false;
  auto add_zone = [&](long long g) {
    for (Square s : zone) {
      const Piece p = occupant[s];
      if (p == NO_PIECE) continue;
      const bool extinction = has_piece(v.extinctionPieceTypes, piece_type(p));
      if (piece_color(p) == us) {
        g -= variant_piece_mg(p);
        ownExtinct |= extinction;
      } else {
        g += variant_piece_mg(p);
        theirExtinct |= extinction;
      }
    }
    return g;
  };

  if (occupant[to] != NO_PIECE && from != to) {
    const long long g = add_zone(0);
    if (ownExtinct) return v.extinctionValue;
    if (theirExtinct) return -v.extinctionValue;
    // One point is taken off, so an even trade gives -1 and fails a threshold of 0.
    return Value(g - 1);
  }

  Bitboard occ = pieces() ^ to;
  if (!drop) occ ^= from;
  const Bitboard attackers = attackers_of_square(to, occ, them, typeSquares[JANGGI_CANNON]);
  if (!attackers) return 0;
  long long g = 0;
  bool any = false;
  for (Square s : attackers) {
    const Piece p = occupant[s];
    // Pieces whose loss would decide the game are not considered as capturers.
    if (has_piece(v.extinctionPieceTypes, piece_type(p))) continue;
    // A capturer inside the zone costs nothing here because the zone sum counts it already. An
    // adjacent pawn is outside the zone, so its value is charged.
    const long long cost = zone.contains(s) ? 0 : variant_piece_mg(p);
    g = any ? std::min(g, cost) : cost;
    any = true;
  }
  if (!any) return 0;
  // A dropped piece is not on the board yet, so the zone sum misses it.
  if (drop) g -= variant_piece_mg(make_piece(us, move_piece_type(m)));
  g = add_zone(g);
  if (theirExtinct) {
    if (ownExtinct) return 0;
    if (v.extinctionValue == MATE_VALUE) return -MATE_VALUE;
    if (v.extinctionValue < 0) return 0;
    return -v.extinctionValue;
  }
  if (ownExtinct) {
    if (v.extinctionValue == MATE_VALUE) return 0;
    if (v.extinctionValue == -MATE_VALUE) return -MATE_VALUE;
    if (v.extinctionValue > 0) return 0;
    return v.extinctionValue;
  }
  // The opponent may decline a bad capture, so a quiet move never scores above 0: a balance of 200
  // becomes 0, while -200 stands. Where capturing is compulsory, the balance counts in full, less
  // one point.
  return Value(v.mustCapture ? g - 1 : std::min(g, 0LL));
}

}  // namespace Corvantis
