// The move generators.
//
// One template serves every kind of generation and both colours: the colour
// fixes the pawn directions and the colour-indexed rule fields at compile
// time, the kind selects which steps run and with which target set. The step
// order is the same for every kind (pawns, pieces by ascending type, drops,
// castling without a king, Cambodian first moves, passes and wall-only moves,
// the king) because the move orderer keeps generation order among equal
// scores.
#include "position/movegen.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "position/move_writers.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

using namespace MoveWriters;

// Pawn promotions and en passant belong to CAPTURES, even when the promotion is a plain push onto
// an empty square, while QUIETS writes the ordinary pushes. QUIET_CHECKS narrows the quiet moves,
// and EVASIONS and NON_EVASIONS cover both sorts.
enum GenKind { CAPTURES, QUIETS, QUIET_CHECKS, EVASIONS, NON_EVASIONS };

// Pawn push and capture sets of one position, destinations only.
struct PawnSets {
  // A destination alone is enough, because each set belongs to one fixed step: subtracting that
  // step gives the origin. cap13 and cap11 are captures along DIAG13 and DIAG11.
  Bitboard single, twice, thrice, cap13, cap11;
};

// One object serves one run: the constructor takes a snapshot of the position's sets, run() fixes
// the target and calls the steps in order, and each step appends through the shared sink. The
// position must not change in the meantime, since it is held by reference.
template <Color Us, GenKind Kind>
class Generator {
  static constexpr Color Them = ~Us;
  static constexpr Direction UP = Us == WHITE ? NORTH : SOUTH;
  static constexpr Direction DIAG13 = Us == WHITE ? NORTH_EAST : SOUTH_WEST;
  static constexpr Direction DIAG11 = Us == WHITE ? NORTH_WEST : SOUTH_EAST;
  // These are the bits of castlingBits, 1 and 2 for White and 4 and 8 for Black. The same values
  // index the tables of clear squares and rook squares.
  static constexpr int KING_SIDE_BIT = Us == WHITE ? 1 : 4;
  static constexpr int QUEEN_SIDE_BIT = Us == WHITE ? 2 : 8;

 public:
  // ksq is NO_SQUARE for a side without a king, and the later steps test for that before using it
  // as an index.
  Generator(const Position& p, ScoredMove* list, ScoredMove* limit)
      : pos(p),
        v(*p.variant),
        st(*p.currentState),
        out{list, limit},
        occ(p.pieces()),
        own(p.pieces(Us)),
        enemy(p.pieces(Them)),
        board(board_of(p)),
        zone(v.promotion_region(Us)),
        ksq(p.count(Us, KING) ? lsb(p.pieces(Us, KING)) : NO_SQUARE),
        mayPass(v.can_pass(Us) || v.pass_on_stalemate(Us)) {}

  // Returns one past the last entry written, so an unchanged list pointer means no moves.
  ScoredMove* run() {
    if constexpr (Kind == EVASIONS) {
      // Against two plain checkers no single block or capture helps, so just the king's moves are
      // written. Checks listed as special are left out of the count, since one move elsewhere may
      // end such a check.
      const Bitboard plainCheckers = st.checkingPieces - st.specialCheckPieces;
      if (plainCheckers.more_than_one()) {
        if (ksq != NO_SQUARE) king_moves(board - own);
        return out.cur;
      }
      // The target limits moves of pieces other than the king. It must be set before the first
      // step that reads it.
      target = evasion_target();
    } else if constexpr (Kind == CAPTURES) {
      target = board & enemy;
    } else if constexpr (Kind == NON_EVASIONS) {
      target = board - own;
    } else {
      target = board - occ;
    }

    // Pawns and the king have steps of their own, which is why both are masked out of the loop
    // over types below.
    if (pos.pieces(Us, PAWN)) pawn_moves();

    // types & (types - 1) clears the lowest set bit, so types come in ascending order: with bits 2
    // and 4 set, type 2 is handled first and then type 4.
    for (PieceSet types = v.usedPieceTypes & ~(piece_set(PAWN) | piece_set(KING)); types; types &= types - 1)
      piece_moves(PieceType(__builtin_ctzll(types)));

    if constexpr (Kind != CAPTURES) {
      // With two boards an empty hand does not rule out drops, because a piece may be owed by the
      // partner board.
      if (v.pieceDrops && (v.unlimitedHand || pos.hand_total(Us) > 0 || v.twoBoards)) drops();
      // Without a king, castling starts from the square recorded in the state. With one it is
      // written later, after the king's own moves.
      if (ksq == NO_SQUARE) castling_from(st.castlingKingFrom[Us]);
      if (v.cambodianMoves && st.gateSquares[Us]) cambodian_moves();
    }

    pass_block();
    if (ksq == NO_SQUARE) return out.cur;

    // Captures do not go through king_moves, so the pass has to be added here as well.
    if constexpr (Kind == CAPTURES) {
      for (Square to : pos.capture_targets(Us, KING, ksq) & enemy) add_normal_move(pos, out, Us, ksq, to);
      if (mayPass) out.put(encode_move(MOVE_SPECIAL, ksq, ksq));
    } else if constexpr (Kind == QUIET_CHECKS) {
      // Only a king that screens a line to the enemy king may uncover a check.
      if (st.royalBlockers[Them].contains(ksq)) {
        king_moves(target);
      }
    } else {
      // The evasion target holds squares that help other pieces, not flight squares, so the king
      // gets each square not held by its own side and legality removes the attacked ones. Castling
      // is left out while in check.
      king_moves(Kind == QUIETS ? target : board - own);
      if constexpr (Kind != EVASIONS) castling_from(ksq);
    }
    return out.cur;
  }

 private:
  const Position& pos;
  const Variant& v;
  const PlyState& st;
  // Holds the write position and the end of the caller's buffer; each writer advances it, and
  // entries past the end are dropped.
  MoveSink out;
  // board leaves out wall squares, so sets derived from it can never put a piece on a wall.
  const Bitboard occ, own, enemy, board, zone;
  const Square ksq;
  const bool mayPass;
  // Set by run(). The double-check path returns without setting it, which works because king_moves
  // takes its squares as an argument.
  Bitboard target;

  // The squares on which a move other than the king's can resolve the check.
  Bitboard evasion_target() const {
    const Bitboard& checkers = st.checkingPieces;
    if (ksq == NO_SQUARE || !checkers) return board - own;  // no king to shield: let legality decide
    const Square checksq = lsb(checkers);
    // With the king on e1 and a rook checking from e7, e4 is in this set and a5 is not, so a rook
    // on a4 may play to e4 but not to a5.
    Bitboard t = squares_between[ksq][checksq];
    // A hopper's screen, a lame leaper's leg or a knight rider's path can be
    // changed from any square.
    if (checkers & st.specialCheckPieces) t = ~own;
    // A leap cannot be blocked, so capturing is the one remedy left to the other pieces. This
    // comes last because it must override both sets chosen above.
    if (leap_captures[Them][piece_type(pos.occupant[checksq])][checksq].contains(ksq)) t = checkers;
    // The complement used for special checks also covers walls and squares beyond the board, which
    // this removes.
    return t & board;
  }

  PawnSets pawn_sets(const Bitboard& pawns) const {
    const Bitboard pawnBoard = pos.piece_move_region(Us, PAWN);
    // Squares outside the pawn's move region count as not empty, so they stop a longer push just
    // as a piece would.
    const Bitboard empty = pawnBoard - occ;
    const Bitboard enemies = pawnBoard & enemy;
    PawnSets p;
    p.single = shift<UP>(pawns) & empty;
    // The intermediate square is filtered as well as the last one. For a white pawn on e2 and a
    // piece on e3, the first shift gives e3, the filter removes it and e4 is never reached; with
    // the piece on e4, only the second filter removes the push.
    p.twice = shift<UP>(shift<UP>(pawns & v.double_step_region(Us)) & empty) & empty;
    p.thrice = shift<UP>(shift<UP>(shift<UP>(pawns & v.triple_step_region(Us)) & empty) & empty) & empty;
    p.cap13 = shift<DIAG13>(pawns) & enemies;
    p.cap11 = shift<DIAG11>(pawns) & enemies;
    return p;
  }

  // The origin is found by stepping back from the destination: a double push of White landing on
  // e4 came from e2.
  void put_pushes(const PawnSets& p) {
    for (Square to : p.single) add_normal_move(pos, out, Us, to - UP, to);
    for (Square to : p.twice) add_normal_move(pos, out, Us, to - 2 * UP, to);
    for (Square to : p.thrice) add_normal_move(pos, out, Us, to - 3 * UP, to);
  }

  void pawn_moves() {
    const Bitboard pawns = pos.pieces(Us, PAWN);
    // With sittuyinPromotion the zone is emptied here, so the ordinary promotion sets stay empty
    // and pushes are not withheld; sittuyin_promotions writes the promotions instead.
    const Bitboard pawnZone = v.sittuyinPromotion ? Bitboard() : zone;
    PawnSets p = pawn_sets(pawns);
    if constexpr (Kind == EVASIONS) {
      // Filtering before the promotion sets are copied makes the target apply to promotions too.
      p.single &= target, p.twice &= target, p.thrice &= target, p.cap13 &= target, p.cap11 &= target;
    }
    // These copies must be taken before the zone is subtracted from the plain sets below, or
    // nothing would be left to promote.
    const PawnSets promotions{p.single & pawnZone, p.twice & pawnZone, p.thrice & pawnZone, p.cap13 & pawnZone,
                              p.cap11 & pawnZone};
    // Without this rule a move into the zone is written both as a plain move and as promotions.
    if (v.mandatoryPawnPromotion) {
      p.single = p.single - pawnZone, p.twice = p.twice - pawnZone, p.thrice = p.thrice - pawnZone;
      p.cap13 = p.cap13 - pawnZone, p.cap11 = p.cap11 - pawnZone;
    }

    if constexpr (Kind == QUIET_CHECKS) {
      if (pos.count(Them, KING)) {
        const Square bk = lsb(pos.pieces(Them, KING));
        // Looked up from the enemy king with the enemy's pawn pattern, which gives the squares
        // from which one of our pawns would attack that king.
        const Bitboard pawnChecks = reach_captures[Them][PAWN][bk];
        // A pawn on the king's own file keeps screening that file when pushed, so it uncovers
        // nothing. For the others the destination is shifted along: a white pawn on c6 screening a
        // bishop on a4 from a king on e8 puts c7 into d1.
        const Bitboard discoverers = st.royalBlockers[Them] - file_bb_of(bk);
        const Bitboard d1 = shift<UP>(discoverers);
        const Bitboard d2 = shift<UP>(d1);
        p.single &= pawnChecks | d1;
        p.twice &= pawnChecks | d2;
        p.thrice &= pawnChecks | shift<UP>(d2);
      }
      put_pushes(p);
      return;
    }

    if constexpr (Kind != CAPTURES) put_pushes(p);
    // Promotions, pawn captures and en passant are left to the capture generator.
    if constexpr (Kind == QUIETS) return;

    for (Square to : promotions.cap13) add_pawn_promotions(pos, out, Us, to, DIAG13);
    for (Square to : promotions.cap11) add_pawn_promotions(pos, out, Us, to, DIAG11);
    for (Square to : promotions.single) add_pawn_promotions(pos, out, Us, to, UP);
    for (Square to : promotions.twice) add_pawn_promotions(pos, out, Us, to, 2 * UP);
    for (Square to : promotions.thrice) add_pawn_promotions(pos, out, Us, to, 3 * UP);

    if (v.sittuyinPromotion) sittuyin_promotions(pawns);

    for (Square to : p.cap13) add_normal_move(pos, out, Us, to - DIAG13, to);
    for (Square to : p.cap11) add_normal_move(pos, out, Us, to - DIAG11, to);

    // An en-passant square that is occupied is skipped here; taking on it is an ordinary capture.
    for (Square e : st.enPassantSquares - occ) {
      if constexpr (Kind == EVASIONS) {
        // A check through the square the double-stepping pawn left is a
        // discovered check that taking the pawn cannot end.
        const Square front = e + UP;
        // For a white capture onto d6, front is d7, the square the pawn came from. The range test
        // comes first because the step may leave the board, and the contains test needs a valid
        // square.
        if (front >= 0 && front < SQUARE_NB && target.contains(front) && !st.specialCheckPieces) break;
      }
      // The squares an enemy pawn on e would attack are exactly those from which our pawns attack
      // e.
      for (Square from : pawns & reach_captures[Them][PAWN][e]) add_en_passant_move(pos, out, Us, from, e);
    }
  }

  // Promotion in place or onto an empty square the new piece attacks, never
  // where it would attack an enemy piece.
  void sittuyin_promotions(const Bitboard& pawns) {
    // A last remaining pawn may promote from any square; with two or more, only those in the zone
    // may.
    const Bitboard candidates = pos.count(Us, PAWN) < 2 ? pawns : pawns & zone;
    for (Square s : candidates) {
      for (PieceSet types = v.promotion_piece_types(Us); types;) {
        // The highest set bit is taken and cleared, so types 5 and 2 are tried in that order. The
        // loop condition guarantees a set bit, which __builtin_clzll needs.
        const PieceType pt = 63 - __builtin_clzll(types);
        types &= ~piece_set(pt);
        if (!promotion_open(pos, Us, pt)) continue;
        Bitboard dests = (pos.capture_targets(Us, pt, s) - occ) | square_bb(s);
        if constexpr (Kind == EVASIONS) dests &= target;
        // The pawn is gone from its square after promoting, so lines of the new piece that run
        // through that square must count as open.
        const Bitboard occWithout = occ - square_bb(s);
        for (Square to : dests)
          if (!(capture_targets_on(Us, pt, to, occWithout) & enemy)) out.put(encode_move(MOVE_PROMOTION, s, to, pt));
      }
    }
  }

  // The moves of every piece of type pt: normal moves, piece promotions,
  // demotions, promotions of pawn-like types, en passant of other types.
  void piece_moves(PieceType pt) {
    const PieceType promoted = v.promotedPieceType[pt];
    const bool pawnLike = has_piece(v.promotion_pawn_types(Us), pt);
    constexpr bool tactical = Kind != QUIETS && Kind != QUIET_CHECKS;
    const bool epType = tactical && has_piece(v.en_passant_types(Us), pt);
    const bool mayPromote = promoted != NO_PIECE_TYPE && promotion_open(pos, Us, promoted);
    // Quiet generation never reaches an occupied square, so it needs no
    // capture set; capture generation needs the quiet set only for the
    // promotions of pawn-like types and for en passant.
    const bool needQuiets = Kind != CAPTURES || pawnLike || epType;
    // When the two patterns coincide, one lookup serves for both sets.
    const bool shared = pos.quiets_are_captures(pt);

    for (Square s : pos.pieces(Us, pt)) {
      const Bitboard captures = tactical || shared ? pos.capture_targets(Us, pt, s) : Bitboard();
      const Bitboard quiets = !needQuiets ? Bitboard() : shared ? captures : pos.quiet_targets(Us, pt, s);
      // Captures count on occupied squares and quiet moves on empty ones. Squares of our own
      // pieces are still in here and go out with the target or, for promotions of pawn-like types,
      // with own.
      const Bitboard reach = (captures & occ) | (quiets - occ);
      Bitboard normal = reach & target;
      Bitboard promotions = mayPromote ? normal : Bitboard();
      Bitboard demotions = v.pieceDemotion && pos.promotedSquares.contains(s) ? normal : Bitboard();
      Bitboard pawnPromotions;
      if (pawnLike) {
        // This starts from reach and not from normal, because in capture generation the target
        // holds just enemy squares and quiet promotions would be lost.
        const Bitboard intoZone = (reach & zone) - own;
        if (tactical) pawnPromotions = Kind == EVASIONS ? intoZone & target : intoZone;
        if (v.mandatoryPawnPromotion) normal = normal - intoZone;
      }
      if (promotions || demotions) {
        const bool inZone = zone.contains(s);
        // Under mandatory promotion a plain move survives when neither end lies in the zone. If
        // only captures promote, quiet moves survive as well, wherever they start or end.
        if (v.mandatoryPiecePromotion)
          normal = (inZone ? Bitboard() : normal - zone) | (v.piecePromotionOnCapture ? normal - occ : Bitboard());
        if (v.piecePromotionOnCapture) promotions &= occ, demotions &= occ;
        // A move may promote when it starts or ends in the zone: from inside any destination
        // counts, from outside only destinations in the zone.
        if (!inZone) promotions &= zone, demotions &= zone;
      }
      // Each set is tested against the type the piece will have after the move, since a promoted
      // or demoted piece checks from different squares.
      if constexpr (Kind == QUIET_CHECKS) {
        normal &= st.checkingSquares[pt];
        promotions &= st.checkingSquares[promoted];
        demotions &= st.checkingSquares[piece_type(pos.unpromotedOccupant[s])];
      }

      for (Square to : normal) add_normal_move(pos, out, Us, s, to);
      for (Square to : promotions) out.put(encode_move(MOVE_PIECE_PROMOTION, s, to));
      for (Square to : demotions) out.put(encode_move(MOVE_PIECE_DEMOTION, s, to));
      if (pawnPromotions) {
        for (PieceSet types = v.promotion_piece_types(Us); types;) {
          const PieceType p = 63 - __builtin_clzll(types);
          types &= ~piece_set(p);
          if (!promotion_open(pos, Us, p)) continue;
          for (Square to : pawnPromotions) add_promotion_move(pos, out, Us, s, to, p);
        }
      }
      // Squares the piece can also reach by a quiet move are left out, so en passant is written
      // only where capturing is its sole way there.
      if (epType)
        for (Square to : ((captures & st.enPassantSquares) - occ) - quiets) add_en_passant_move(pos, out, Us, s, to);
    }
  }

  void drops() {
    const Bitboard empty = board - occ;
    for (PieceSet types = v.usedPieceTypes; types; types &= types - 1) {
      const PieceType pt = __builtin_ctzll(types);
      if constexpr (Kind == QUIETS) {
        add_drops(pos, out, Us, pt, empty);
      } else if constexpr (Kind == EVASIONS) {
        // A drop needs an empty square, so the checker's own square is removed and only blocking
        // drops remain.
        add_drops(pos, out, Us, pt, target - enemy);
      } else {
        const bool inHand = v.unlimitedHand || pos.in_hand(Us, pt) > 0;
        // Plain generation wants a piece in hand, while quiet checks also admit a piece owed by
        // the partner board.
        if (Kind == NON_EVASIONS ? !inHand : !(inHand || two_board_drop_allowed(pos, Us, pt))) continue;
        const Bitboard squares = empty & pos.piece_drop_region(Us, pt);
        const PieceType promoted = v.promotedPieceType[pt];
        if (v.dropPromoted && promoted != NO_PIECE_TYPE) {
          // The promoted form is tested with its own checking squares, because that is the piece
          // that appears on the board.
          const Bitboard dests = Kind == QUIET_CHECKS ? squares & st.checkingSquares[promoted] : squares;
          for (Square to : dests) out.put(drop_move(promoted, pt, to));
        }
        const Bitboard dests = Kind == QUIET_CHECKS ? squares & st.checkingSquares[pt] : squares;
        for (Square to : dests) out.put(drop_move(pt, pt, to));
      }
    }
  }

  // Only the right and the empty path are tested. Castling through an attacked square is still
  // written here and is rejected by the legality check.
  void castling_from(Square k) {
    if (k == NO_SQUARE || !(st.castlingBits & (KING_SIDE_BIT | QUEEN_SIDE_BIT))) return;
    for (int bit : {KING_SIDE_BIT, QUEEN_SIDE_BIT})
      if ((st.castlingBits & bit) && !(pos.castlingClearSquares[bit] & occ))
        add_castling_move(pos, out, Us, k, pos.castlingRookFrom[bit]);
  }

  // First moves of unmoved pieces under Cambodian rules: the king's leap of
  // two files and one rank forward, the fers's two-rank advance.
  void cambodian_moves() {
    const Bitboard& unmoved = st.gateSquares[Us];
    const Bitboard empty = board - occ;
    if constexpr (Kind != EVASIONS) {
      const Bitboard kings = unmoved & pos.pieces(Us, KING);
      if (kings) {
        const Square k = lsb(kings);
        const Square ahead = k + UP;
        // Of a knight's squares from e1, which are c2, g2, d3 and f3, the rank ahead keeps c2 and
        // g2. The white table serves both colours, since the knight pattern is symmetric.
        if (ahead >= 0 && ahead < SQUARE_NB)
          for (Square to : reach_captures[WHITE][KNIGHT][k] & rank_bb_of(ahead) & empty)
            add_special_move(pos, out, Us, k, to);
      }
    }
    // Only the destination has to be empty; the square in between is not tested.
    for (Square m : unmoved & pos.pieces(Us, FERS)) {
      const Square to = m + 2 * UP;
      if (to < 0 || to >= SQUARE_NB || !empty.contains(to)) continue;
      if (Kind == EVASIONS && !target.contains(to)) continue;
      add_special_move(pos, out, Us, m, to);
    }
  }

  // A side without a king passes from its lowest piece; a wallOrMove variant
  // places a wall without moving, written on the same square.
  void pass_block() {
    // lsb needs a non-empty set, so a side without pieces writes neither a pass nor a wall-only
    // move.
    if (!own) return;
    const Square q = lsb(own);
    if (mayPass && ksq == NO_SQUARE) out.put(encode_move(MOVE_SPECIAL, q, q));
    if (v.wallOrMove) add_special_move(pos, out, Us, q, q);
  }

  // The caller chooses the allowed squares. Attacked squares are not filtered out, so these moves
  // still need the legality check.
  void king_moves(const Bitboard& allowed) {
    const Bitboard captures = pos.capture_targets(Us, KING, ksq);
    const Bitboard quiets = pos.quiets_are_captures(KING) ? captures : pos.quiet_targets(Us, KING, ksq);
    const Bitboard reach = (captures & occ) | (quiets - occ);
    for (Square to : reach & allowed) add_normal_move(pos, out, Us, ksq, to);
    if (mayPass) out.put(encode_move(MOVE_SPECIAL, ksq, ksq));
  }
};

template <GenKind Kind>
ScoredMove* generate(const Position& pos, ScoredMove* list, ScoredMove* limit) {
  // The colour is decided once here; below this point it is a compile-time constant.
  return pos.activeColor == WHITE ? Generator<WHITE, Kind>(pos, list, limit).run()
                                  : Generator<BLACK, Kind>(pos, list, limit).run();
}

}  // namespace

ScoredMove* generate_captures(const Position& pos, ScoredMove* list, ScoredMove* limit) {
  return generate<CAPTURES>(pos, list, limit);
}
ScoredMove* generate_quiets(const Position& pos, ScoredMove* list, ScoredMove* limit) {
  return generate<QUIETS>(pos, list, limit);
}
ScoredMove* generate_quiet_checks(const Position& pos, ScoredMove* list, ScoredMove* limit) {
  return generate<QUIET_CHECKS>(pos, list, limit);
}
// Meant for positions with checkers; the legal generator calls it just when checkingPieces is not
// empty.
ScoredMove* generate_evasions(const Position& pos, ScoredMove* list, ScoredMove* limit) {
  return generate<EVASIONS>(pos, list, limit);
}
ScoredMove* generate_non_evasions(const Position& pos, ScoredMove* list, ScoredMove* limit) {
  return generate<NON_EVASIONS>(pos, list, limit);
}

// Generates candidates and filters them in the same buffer. The order of the result is not the
// generation order, because removed entries are replaced from the end.
ScoredMove* generate_legal_moves(const Position& pos, ScoredMove* list, ScoredMove* limit) {
  Value result;
  // A game that is over by rule has no legal moves, so the list is returned empty.
  if (pos.automatic_result(result, 0)) return list;
  ScoredMove* end = pos.currentState->checkingPieces ? generate_evasions(pos, list, limit)
                                                     : generate_non_evasions(pos, list, limit);
  const Variant& v = *pos.variant;
  const Color us = pos.activeColor;
  // Remove in place: the last entry fills each hole, so nothing shifts.
  for (ScoredMove* cur = list; cur != end;) {
    // After a removal cur stays where it is, because the entry moved in has not been tested yet.
    // From A B C D with B illegal the list becomes A D C, and D is examined next.
    const Move m = cur->move;
    // An evasion may drop a piece that is merely owed by the partner board. It is not playable
    // while the hand lacks the piece, so it is removed here.
    const bool unpaidDrop = move_type(m) == MOVE_DROP && !v.unlimitedHand && pos.in_hand(us, hand_piece_type(m)) <= 0;
    if (unpaidDrop || !pos.is_legal(m))
      cur->move = (--end)->move;
    else
      ++cur;
  }
  return end;
}

// The overloads without a limit assume room for MAX_LIST_MOVES entries at list; a smaller buffer
// must use the form with a limit.
ScoredMove* generate_captures(const Position& pos, ScoredMove* list) {
  return generate_captures(pos, list, list + MAX_LIST_MOVES);
}
ScoredMove* generate_quiets(const Position& pos, ScoredMove* list) {
  return generate_quiets(pos, list, list + MAX_LIST_MOVES);
}
ScoredMove* generate_quiet_checks(const Position& pos, ScoredMove* list) {
  return generate_quiet_checks(pos, list, list + MAX_LIST_MOVES);
}
ScoredMove* generate_evasions(const Position& pos, ScoredMove* list) {
  return generate_evasions(pos, list, list + MAX_LIST_MOVES);
}
ScoredMove* generate_non_evasions(const Position& pos, ScoredMove* list) {
  return generate_non_evasions(pos, list, list + MAX_LIST_MOVES);
}
ScoredMove* generate_legal_moves(const Position& pos, ScoredMove* list) {
  return generate_legal_moves(pos, list, list + MAX_LIST_MOVES);
}

// The caller owns the buffer and hands it back through free_move_buffer. The result is never null,
// because a failure ends the program.
ScoredMove* alloc_move_buffer(std::size_t count) {
  // Not cleared: generators write the move half, the orderer the score.
  const bool fits = count <= SIZE_MAX / sizeof(ScoredMove);
  // The division above keeps the byte count from overflowing. A count of 0 asks for one entry,
  // since malloc(0) may return null and would look like a failure.
  auto* buffer = fits ? static_cast<ScoredMove*>(std::malloc((count ? count : 1) * sizeof(ScoredMove))) : nullptr;
  if (!buffer) exit_on_heap_failure();
  return buffer;
}

void exit_on_heap_failure() {
  std::printf("Error: Failed to allocate memory in heap.");
  std::fflush(stdout);
  std::exit(1);
}

void free_move_buffer(ScoredMove* buffer) { std::free(buffer); }

// The limit passed on must match the allocated size, as it is what keeps the generators inside the
// buffer.
HeapMoveList::HeapMoveList(const Position& pos) : moves_(alloc_move_buffer(HEAP_LIST_MOVES)), last_(moves_) {
  last_ = generate_legal_moves(pos, moves_, moves_ + HEAP_LIST_MOVES);
}

HeapMoveList::~HeapMoveList() { free_move_buffer(moves_); }

// Compares the whole encoded move, so copies that differ only in a gated piece or a wall square
// are different moves.
bool HeapMoveList::contains(Move m) const {
  for (const ScoredMove* it = moves_; it != last_; ++it)
    if (it->move == m) return true;
  return false;
}

}  // namespace Corvantis
