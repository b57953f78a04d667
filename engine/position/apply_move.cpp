// Applying a move or a null move.
//
// Runs in the innermost loop of every search: everything is incremental,
// touches only the squares the move involves, and allocates nothing. The
// steps keep a fixed order because later ones read what earlier ones wrote
// (the capture square before the capture, the rights before the flips, the
// board after the move for the checkers and the counting rule).
//
// Position::apply_move is the list of those steps; each one is a member of
// MoveApplier, the working set of one move, which lives on apply_move's stack
// and inlines into it.
#include <atomic>
#include <cstddef>
#include <cstring>

#include "position/hash_keys.h"
#include "position/piece_placement.h"
#include "position/piece_square_table.h"
#include "position/piece_values.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

inline HashKey Z(Piece p, int s) { return hashKeys.pieceSquareKeys[p][s]; }
inline HashKey E(Square s) { return hashKeys.enPassantKeys[square_file(s)]; }
inline HashKey R(int rights) { return hashKeys.castlingKeys[rights & 15]; }

// Non-pawn material of one piece: pawns count apart, the royal king is worth 0.
inline Value npv(Piece p) { return piece_type(p) == PAWN ? 0 : piece_value_mg(p); }

constexpr std::size_t CARRIED_BYTES = offsetof(PlyState, positionHash);

// The working set of one apply_move: the move's fields, decoded once; the new
// state and its changed-piece record; the capture square, the captured piece
// and the mover's arrival square as the steps find them; and k, the working
// position key, which the steps change and apply_move stores near the end.
//
// Every member is forced inline: apply_move is the innermost loop of the
// search, and a single out-of-line step would keep the whole working set, k
// included, in memory for the whole move instead of in registers.
class MoveApplier {
 public:
  MoveApplier(Position& p, Move move, PlyState& newSt)
      : pos(p),
        var(*p.variant),
        st(newSt),
        changed(newSt.featureSums),
        m(move),
        us(p.activeColor),
        them(~p.activeColor),
        type(move_type(move)),
        drop(type == MOVE_DROP),
        to(to_square(move)),
        from(from_square(move)),
        pass(type == MOVE_SPECIAL && from == to),
        pt(move_piece_type(move)),
        pc(p.moving_piece(move)),
        hp(drop ? make_piece(us, hand_piece_type(move)) : NO_PIECE) {}

  Position& pos;
  const Variant& var;
  PlyState& st;
  FeatureAccumulator& changed;
  const Move m;
  const Color us, them;
  const MoveType type;
  const bool drop;
  const Square to, from;  // from is NO_SQUARE for a drop
  const bool pass;
  const PieceType pt;     // promoted, dropped or gated type
  const Piece pc;         // the moving piece
  const Piece hp;         // for a drop, the piece taken from the hand
  Square cs = to;         // the captured piece's square
  Square arrival = to;    // where the mover ends: to, or the king's square after castling
  Piece captured = NO_PIECE;
  HashKey k = 0;

  // The new state goes behind the current one with what carries over from
  // ply to ply; everything else in it is written by the steps below.
  [[gnu::always_inline]] void link_new_state() {
    std::memcpy(static_cast<void*>(&st), pos.currentState, CARRIED_BYTES);
    k = pos.currentState->positionHash ^ hashKeys.sideKey;
    st.priorState = pos.currentState;
    pos.currentState = &st;
    st.lastMove = m;
  }

  // Every rule counter moves on; the steps reset the ones the move ends.
  [[gnu::always_inline]] void advance_counters() {
    ++pos.plyFromStart;
    ++st.moveRuleCounter;
    ++st.pliesSinceNull;
    if (st.countLimit) ++st.countPly;
  }

  // The network updates its sums from this record, or rebuilds them; the
  // first entry is always the mover's.
  [[gnu::always_inline]] void start_changed_pieces() {
    changed.computed[WHITE] = changed.computed[BLACK] = false;
    changed.changedCount = 1;
  }

  // Where the captured piece stands, what it is and whether it was promoted,
  // read before anything on the board changes.
  [[gnu::always_inline]] void find_capture() {
    if (type == MOVE_EN_PASSANT) cs = en_passant_capture_square();
    st.capturedWasPromoted = pos.promotedSquares.contains(cs);
    captured = from == to ? NO_PIECE : pos.occupant[cs];
    st.capturedUnpromoted = captured ? pos.unpromotedOccupant[cs] : NO_PIECE;
    st.isPass = pass;
  }

  // A checking move uses up one of a limited number of checks.
  [[gnu::always_inline]] void count_check() {
    const int n = st.checksLeft[us];
    if (n <= 0) return;
    st.checksLeft[us] = n - 1;
    k ^= check_count_key(us, n) ^ check_count_key(us, n - 1);
  }

  // The king on from and the rook on to go to their castling squares; a
  // castling move captures nothing.
  [[gnu::always_inline]] void castle() {
    const Rank r = us == WHITE ? var.castlingRank : var.maxRank - var.castlingRank;
    const bool kingSide = from < to;
    const Square kd = square_at(kingSide ? var.castlingKingsideFile : var.castlingQueensideFile, r);
    const Square rd = kingSide ? kd - 1 : kd + 1;
    const Piece king = pos.occupant[from], rook = pos.occupant[to];
    changed.changedCount = 2;
    set_entry(0, king, NO_PIECE, 0, from, kd);
    set_entry(1, rook, NO_PIECE, 0, to, rd);
    // Both pieces leave before either lands: in Chess960 a destination may be
    // the other piece's start square.
    remove_piece(pos, king, from);
    remove_piece(pos, rook, to);
    put_piece(pos, king, kd);
    put_piece(pos, rook, rd);
    k ^= Z(rook, to) ^ Z(king, from) ^ Z(king, kd) ^ Z(rook, rd);
    arrival = kd;
    captured = NO_PIECE;
  }

  // The captured piece leaves the board, and under capture-to-hand rules
  // enters the capturer's hand; the keys and material follow, and the n-move
  // count starts again.
  [[gnu::always_inline]] void capture() {
    if (type == MOVE_EN_PASSANT) st.epCaptureSquare = cs;
    if (piece_type(captured) == PAWN)
      st.pawnHash ^= Z(captured, cs);
    else
      st.nonPawnValue[them] -= npv(captured);
    changed.changedCount = 2;
    set_entry(1, captured, NO_PIECE, 0, cs, NO_SQUARE);
    const Piece u = pos.unpromotedOccupant[cs];
    const bool wasPromoted = pos.promotedSquares.contains(cs);
    remove_piece(pos, captured, cs);
    if (var.capturesToHand) {
      const Piece h = pos.captured_to_hand(captured, u, wasPromoted);
      if (!var.unlimitedHand) {
        hand_add(h);
        changed.changedHandPiece[1] = h;
        changed.changedHandCount[1] = pos.handCount[h];
      }
    }
    st.materialHash ^= Z(captured, pos.pieceTally[captured]);
    k ^= Z(captured, cs);
    st.moveRuleCounter = 0;
  }

  // The mover's own key terms, taken before it moves (castling made its own),
  // and the moves that end the n-move count.
  [[gnu::always_inline]] void key_moving_piece() {
    if (drop) {
      k ^= Z(pc, to);
      if (!var.unlimitedHand) {
        const int n = pos.handCount[hp];
        k ^= hand_key(hp, n) ^ hand_key(hp, n - 1);
      }
      st.moveRuleCounter = 0;
    } else if (type == MOVE_CASTLING)
      n_move_test(piece_type(pos.occupant[arrival]), arrival);
    else {
      k ^= Z(pc, from) ^ Z(pc, to);
      if (type == MOVE_PROMOTION || (type == MOVE_PIECE_PROMOTION && !var.pieceDemotion))
        st.moveRuleCounter = 0;
      else
        n_move_test(piece_type(pc), to);
    }
  }

  // The en-passant squares of the previous move last one ply.
  [[gnu::always_inline]] void expire_en_passant() {
    for (Square s : st.enPassantSquares) k ^= E(s);
    st.enPassantSquares = Bitboard();
  }

  // Moving from or to a castling square ends its rights; under opposite
  // castling a castling move also ends one right of the opponent.
  [[gnu::always_inline]] void update_castling_rights() {
    const int lost = pos.castlingLossMask[from] | pos.castlingLossMask[arrival];
    if (!st.castlingBits || !lost) return;
    const int old = st.castlingBits;
    st.castlingBits &= ~lost;
    if (type == MOVE_CASTLING && var.oppositeCastling)
      st.castlingBits &= us == WHITE ? ~(arrival > from ? 4 : 8) : ~(arrival > from ? 1 : 2);
    k ^= R(old) ^ R(st.castlingBits);
  }

  // Enclosed pieces change colour, before the mover lands: the enclosing
  // lines are read from the arrival square with it still empty.
  [[gnu::always_inline]] void flip_enclosed_pieces() {
    Bitboard flips;
    const Bitboard around = reach_captures[us][KING][arrival];
    switch (var.flipEnclosedPieces) {
      case ENCLOSING_REVERSI: {
        const Bitboard lines = capture_targets_on(us, QUEEN, arrival, ~pos.colorSquares[them]);
        for (Square s : lines & pos.colorSquares[us])
          if (!around.contains(s)) flips |= squares_between[s][arrival] - square_bb(arrival);
        break;
      }
      case ENCLOSING_ATAXX: flips = around & pos.colorSquares[them]; break;
      case ENCLOSING_QUADWRANGLE:
        if (type == MOVE_NORMAL || (around & pos.colorSquares[us])) flips = around & pos.colorSquares[them];
        break;
      default: break;
    }
    flips &= pos.colorSquares[them];
    st.flippedSquares = flips;
    for (Square s : flips) {
      const Piece p = pos.occupant[s], q = p ^ 64;
      remove_piece(pos, p, s);
      k ^= Z(p, s);
      st.materialHash ^= Z(p, pos.pieceTally[p]);
      st.nonPawnValue[them] -= npv(p);
      put_piece(pos, q, s);
      k ^= Z(q, s);
      st.materialHash ^= Z(q, pos.pieceTally[q] - 1);
      st.nonPawnValue[us] += npv(q);
    }
  }

  // A dropped piece comes from the hand onto the board (a promoted type keeps
  // its hand piece as its origin); a drop on a castling square may bring back
  // castling rights.
  [[gnu::always_inline]] void play_drop() {
    set_entry(0, pc, hp, pos.handCount[hp], NO_SQUARE, to);
    put_piece(pos, pc, to);
    if (pc != hp) {
      pos.promotedSquares |= to;
      pos.unpromotedOccupant[to] = hp;
    } else
      pos.unpromotedOccupant[to] = NO_PIECE;
    if (!var.unlimitedHand) {
      --pos.handCount[hp];
      --pos.handCount[make_piece(us, NO_PIECE_TYPE)];
      pos.placementScore = score_minus(pos.placementScore, psq(hp, HAND_SLOT));
      if (pos.handCount[hp] < 0) ++pos.negativeHandCount;
    }
    st.materialHash ^= Z(pc, pos.pieceTally[pc] - 1);
    st.nonPawnValue[us] += npv(pc);
    if (var.castlingDroppedPiece) {
      HashKey key = k;
      pos.gain_castling_rights_by_drop(piece_type(pc), to, key);
      k = key;
    }
  }

  // The mover goes from from to to; a pass, or a promotion in place, stays.
  [[gnu::always_inline]] void play_normal_move() {
    set_entry(0, pc, NO_PIECE, 0, from, to);
    if (!pass && from != to) move_piece(pos, pc, from, to);
  }

  // What a pawn's move leaves behind: a promotion, and after a double or
  // triple step the squares it passed that an enemy could take it on. The
  // pawn key follows the pawn.
  [[gnu::always_inline]] void finish_pawn_move() {
    if (type == MOVE_PROMOTION) {
      replace_on_to(make_piece(us, pt));
      st.pawnHash ^= Z(pc, to);
    } else if (type == MOVE_PIECE_PROMOTION) {
      replace_on_to(make_piece(us, var.promotedPieceType[PAWN]));
      st.pawnHash ^= Z(pc, to);
    } else if (drop)
      st.pawnHash ^= Z(pc, to);
    if (drop) return;
    if (type != MOVE_PROMOTION && type != MOVE_PIECE_PROMOTION) set_pawn_en_passant_squares();
    st.pawnHash ^= Z(pc, from) ^ Z(pc, to);
  }

  // What another piece's move leaves behind: a promotion or demotion, and
  // after an initial move that only a first move allows, the squares it
  // passed (its arrival square may be one).
  [[gnu::always_inline]] void finish_piece_move() {
    if (type == MOVE_PROMOTION)
      replace_on_to(make_piece(us, pt));
    else if (type == MOVE_PIECE_PROMOTION)
      replace_on_to(make_piece(us, var.promotedPieceType[piece_type(pc)]));
    else if (type == MOVE_PIECE_DEMOTION)
      demote_on_to();
    else if (!drop) {
      const PieceType t = piece_type(pc);
      if (reach_quiets[1][us][t][from].contains(arrival) && !reach_quiets[0][us][t][from].contains(arrival)) {
        st.enPassantSquares = var.en_passant_region(them) & squares_between[from][arrival];
        for (Square s : st.enPassantSquares) k ^= E(s);
      }
    }
  }

  // A piece from the hand goes onto the square the mover left (or, castling,
  // the rook's square), as a drop of it would.
  [[gnu::always_inline]] void gate_piece() {
    const Square g = second_square(m);
    const Piece gp = make_piece(us, pt);
    append_entry(gp, gp, pos.handCount[gp], NO_SQUARE, g);
    put_piece(pos, gp, g);
    pos.unpromotedOccupant[g] = NO_PIECE;
    if (!var.unlimitedHand) {
      const int n = pos.handCount[gp];
      --pos.handCount[gp];
      --pos.handCount[make_piece(us, NO_PIECE_TYPE)];
      pos.placementScore = score_minus(pos.placementScore, psq(gp, HAND_SLOT));
      k ^= hand_key(gp, n) ^ hand_key(gp, n - 1);
    }
    st.gateSquares[us] = st.gateSquares[us] - square_bb(g);
    k ^= Z(gp, g);
    st.materialHash ^= Z(gp, pos.pieceTally[gp] - 1);
    st.nonPawnValue[us] += npv(gp);
  }

  // A square stops being a gate once its piece moves or is taken; in
  // Seirawan-like play all gates close when the hand is empty.
  [[gnu::always_inline]] void update_gates() {
    if (!drop) st.gateSquares[us] = st.gateSquares[us] - square_bb(from);
    if (type == MOVE_CASTLING) st.gateSquares[us] = st.gateSquares[us] - square_bb(to);
    st.gateSquares[them] = st.gateSquares[them] - square_bb(arrival);
    if (var.seirawanGating && pos.hand_total(us) == 0 && !var.capturesToHand) st.gateSquares[us] = Bitboard();
  }

  // A capture blows up the capturer and the non-pawn pieces around it, or
  // turns the capturer to stone; every removed piece is recorded for the
  // take-back, may go to a hand, and may end castling rights.
  [[gnu::always_inline]] void blast_or_petrify() {
    for (Piece& p : st.blastRemoved) p = NO_PIECE;
    st.blastedSquares = st.blastedPromotedSquares = Bitboard();
    Bitboard blast;
    if (var.blastOnCapture) {
      Bitboard immune;
      for (PieceType t = 1; t < PIECE_TYPE_NB; ++t)
        if (has_piece(var.blastImmuneTypes, t)) immune |= pos.typeSquares[t];
      const Bitboard pieceSquares = pos.colorSquares[WHITE] | pos.colorSquares[BLACK];
      blast = (((pieceSquares - pos.typeSquares[PAWN]) & reach_captures[WHITE][KING][arrival]) | square_bb(arrival)) &
              pieceSquares;
      blast = blast - immune;
    } else if (has_piece(var.petrifyOnCaptureTypes, piece_type(pc)))
      blast = square_bb(arrival) & (pos.colorSquares[WHITE] | pos.colorSquares[BLACK]);
    for (Square s : blast) remove_blasted(s);
  }

  // The pieces giving check: only a checking move has any, and then they are
  // the mover's pieces that attack the opponent's king.
  [[gnu::always_inline]] void set_checkers(bool givesCheck) {
    st.checkingPieces = Bitboard();
    if (!givesCheck) return;
    const Bitboard kings = pos.colorSquares[them] & pos.typeSquares[KING];
    if (kings)
      st.checkingPieces = pos.attackers_of_square(lsb(kings), pos.typeSquares[ALL_PIECES], us,
                                                  pos.typeSquares[JANGGI_CANNON]) &
                          pos.colorSquares[us];
  }

 private:
  [[gnu::always_inline]] void set_entry(int i, Piece p, Piece handPiece, int handN, Square f, Square t) {
    changed.changedPiece[i] = p;
    changed.changedHandPiece[i] = handPiece;
    changed.changedHandCount[i] = handN;
    changed.changedFrom[i] = f;
    changed.changedTo[i] = t;
  }
  [[gnu::always_inline]] void append_entry(Piece p, Piece handPiece, int handN, Square f, Square t) {
    if (changed.changedCount < FeatureAccumulator::MAX_CHANGED)
      set_entry(changed.changedCount++, p, handPiece, handN, f, t);
  }

  // One more h in its colour's hand, with its hand key.
  [[gnu::always_inline]] void hand_add(Piece h) {
    ++pos.handCount[h];
    ++pos.handCount[make_piece(piece_color(h), NO_PIECE_TYPE)];
    pos.placementScore = score_plus(pos.placementScore, psq(h, HAND_SLOT));
    const int n = pos.handCount[h];
    k ^= hand_key(h, n) ^ hand_key(h, n - 1);
  }

  // The n-move count starts again for a counted type, unless the piece could
  // move straight back (a move it cannot undo is irreversible).
  [[gnu::always_inline]] void n_move_test(PieceType t, Square a) {
    if (has_piece(var.n_move_rule_types(us), t) && !reach_quiets[0][us][t][a].contains(from)) st.moveRuleCounter = 0;
  }

  // A triple step passes two squares, the one next to to first.
  [[gnu::always_inline]] void set_pawn_en_passant_squares() {
    const int distance = to > from ? to - from : from - to;
    if (distance != 24 && distance != 36) return;
    const Direction back = us == WHITE ? SOUTH : NORTH;
    const bool otherTypes = (var.en_passant_types(them) & ~piece_set(PAWN)) != 0;
    for (int i = 1; i <= distance / 12 - 1; ++i) {
      const Square s = to + i * back;
      if (!var.en_passant_region(them).contains(s)) continue;
      if (!otherTypes && !(reach_captures[us][PAWN][s] & pos.pieces(them, PAWN))) continue;
      if (var.wallingRule != WALLING_NONE && s == second_square(m)) continue;
      st.enPassantSquares |= s;
      k ^= E(to);
    }
  }

  // An en-passant capture takes the piece on an occupied en-passant square
  // (a piece's own arrival square after an initial move), else the nearest
  // enemy behind to on its file.
  [[gnu::always_inline]] Square en_passant_capture_square() const {
    const Bitboard occupiedEp = st.enPassantSquares & pos.typeSquares[ALL_PIECES];
    if (occupiedEp) return us == WHITE ? lsb(occupiedEp) : msb(occupiedEp);
    const Direction back = us == WHITE ? SOUTH : NORTH;
    for (Square s = to + back; is_square(s); s += back)
      if (pos.colorSquares[them].contains(s)) return s;
    return to;
  }

  // A promotion replaces the piece on to; the replaced piece and its own
  // promotion record come back with it on take-back.
  [[gnu::always_inline]] void replace_on_to(Piece nw) {
    const Piece old = pos.occupant[to];
    st.replacedPiece = old;
    st.replacedUnpromoted = pos.unpromotedOccupant[to];
    st.replacedWasPromoted = pos.promotedSquares.contains(to);
    change_piece_on_to(old, nw);
    pos.promotedSquares |= to;
    pos.unpromotedOccupant[to] = type == MOVE_PIECE_PROMOTION ? old : NO_PIECE;
  }

  // A demotion puts back the piece the one on to was promoted from; a piece
  // without a recorded origin has nothing to return to.
  [[gnu::always_inline]] void demote_on_to() {
    const Piece old = pos.occupant[to], nw = pos.unpromotedOccupant[to];
    if (nw == NO_PIECE) return;
    change_piece_on_to(old, nw);
  }

  // The piece that arrived on to becomes another (promotion or demotion):
  // the board, the network's record of the move (the mover leaves the board,
  // the new piece enters it), the keys and the material.
  [[gnu::always_inline]] void change_piece_on_to(Piece old, Piece nw) {
    remove_piece(pos, old, to);
    put_piece(pos, nw, to);
    changed.changedTo[0] = NO_SQUARE;
    changed.changedHandPiece[0] = NO_PIECE;
    append_entry(nw, NO_PIECE, 0, NO_SQUARE, to);
    k ^= Z(old, to) ^ Z(nw, to);
    st.materialHash ^= Z(old, pos.pieceTally[old]) ^ Z(nw, pos.pieceTally[nw] - 1);
    st.nonPawnValue[us] += npv(nw) - npv(old);
  }

  // One piece of a blast leaves the board: recorded in its unpromoted form
  // when known, into the opponent's hand under capture-to-hand rules, and as
  // a wall when it petrifies.
  [[gnu::always_inline]] void remove_blasted(Square s) {
    const Piece p = pos.occupant[s], u = pos.unpromotedOccupant[s];
    const bool marked = pos.promotedSquares.contains(s);
    st.nonPawnValue[piece_color(p)] -= npv(p);
    const int entry = changed.changedCount;
    append_entry(p, NO_PIECE, 0, s, NO_SQUARE);
    if (u == NO_PIECE) {
      st.blastRemoved[s] = p;
      if (marked) st.blastedSquares |= s;
    } else {
      st.blastRemoved[s] = u;
      st.blastedPromotedSquares |= s;
    }
    remove_piece(pos, p, s);
    if (var.capturesToHand && !var.unlimitedHand) {
      const Piece h = (!marked || var.dropLoop) ? Piece(p ^ 64)
                      : u                        ? Piece(u ^ 64)
                                                 : make_piece(~piece_color(p), PAWN);
      hand_add(h);
      if (entry < FeatureAccumulator::MAX_CHANGED) {
        changed.changedHandPiece[entry] = h;
        changed.changedHandCount[entry] = pos.handCount[h];
      }
    }
    k ^= Z(p, s);
    st.materialHash ^= Z(p, pos.pieceTally[p]);
    if (piece_type(p) == PAWN) st.pawnHash ^= Z(p, s);
    if (st.castlingBits && pos.castlingLossMask[s]) {
      const int old = st.castlingBits;
      st.castlingBits &= ~pos.castlingLossMask[s];
      k ^= R(old) ^ R(st.castlingBits);
    }
    if ((s == arrival && has_piece(var.petrifyOnCaptureTypes, piece_type(p))) ||
        (s != arrival && var.petrifyBlastPieces)) {
      st.wallSet |= s;
      pos.typeSquares[ALL_PIECES] |= s;
      k ^= hashKeys.wallKeys[s];
    }
  }
};

}  // namespace

void Position::apply_move(Move m, PlyState& newSt, bool givesCheck, NodeCounter* nodes) {
  // Other threads read the counter while the search runs; nothing is ordered against it.
  if (nodes) nodes->fetch_add(1, std::memory_order_relaxed);

  MoveApplier a(*this, m, newSt);
  const Variant& var = a.var;
  a.link_new_state();        // the old state stays as it was: the take-back only relinks
  a.advance_counters();      // before the steps that reset them
  a.start_changed_pieces();  // the network reads which pieces this move changed
  a.find_capture();          // read before the board changes
  if (var.checkCounting && givesCheck) a.count_check();
  if (a.type == MOVE_CASTLING) a.castle();  // both pieces, keys included; no capture
  if (a.captured) a.capture();
  a.key_moving_piece();      // and the n-move count, which the mover decides
  a.expire_en_passant();     // after find_capture, which read them
  if (!a.drop && !a.pass) a.update_castling_rights();
  newSt.flippedSquares = Bitboard();
  if (!a.pass && var.flipEnclosedPieces != ENCLOSING_NONE) a.flip_enclosed_pieces();

  // The mover lands; castling moved both of its pieces above.
  if (a.drop)
    a.play_drop();
  else if (a.type != MOVE_CASTLING)
    a.play_normal_move();
  if (piece_type(a.pc) == PAWN)
    a.finish_pawn_move();
  else
    a.finish_piece_move();
  newSt.takenPiece = a.captured;

  // The variant rules that change more than the mover and its capture, in
  // this order: a gated piece closes its own gate before the bookkeeping
  // looks, and a blast sees the board with every piece landed.
  if ((a.type == MOVE_NORMAL || a.type == MOVE_CASTLING) && a.pt != NO_PIECE_TYPE) a.gate_piece();
  if (var.gating) a.update_gates();
  if (var.cambodianMoves && piece_type(a.pc) == ROOK) end_cambodian_king_move(a.arrival);
  if (a.captured && (var.blastOnCapture || var.petrifyOnCaptureTypes)) a.blast_or_petrify();
  HashKey k = a.k;
  if (var.wallingRule != WALLING_NONE) place_walls(m, a.from, a.arrival, k);
  newSt.positionHash = k;

  // The position after the move as the next ply sees it: the counting rule
  // reads the board with the opponent to move, the repetition test the key.
  a.set_checkers(givesCheck);
  activeColor = a.them;
  if (var.countingRule != COUNTING_NONE) apply_counting_rule(a.captured, a.type);
  compute_check_info(newSt);
  set_repetition_distance();
}

void Position::end_cambodian_king_move(Square arrival) {
  PlyState* const st = currentState;
  const Color them = ~activeColor;
  const Bitboard kings = colorSquares[them] & typeSquares[KING];
  if (!kings) return;
  const Square ksq = lsb(kings);
  if (st->gateSquares[them].contains(ksq) && reach_captures[WHITE][ROOK][arrival].contains(ksq))
    st->gateSquares[them] = st->gateSquares[them] - square_bb(ksq);
}

void Position::place_walls(Move m, Square from, Square arrival, HashKey& k) {
  const Variant& var = *variant;
  PlyState* const st = currentState;
  if (var.wallOrMove && arrival != from) return;
  if (var.wallingRule == WALLING_DUCK) {
    for (Square s : st->wallSet) {
      typeSquares[ALL_PIECES] ^= s;
      k ^= hashKeys.wallKeys[s];
    }
    st->wallSet = Bitboard();
  }
  const Square w = second_square(m);
  if (is_square(w) && !st->wallSet.contains(w)) {
    st->wallSet |= w;
    typeSquares[ALL_PIECES] |= w;
    k ^= hashKeys.wallKeys[w];
  }
}

// Only positions with the same side to move, at least four plies back and
// after the last irreversible move (or null move), can repeat this one.
void Position::set_repetition_distance() {
  PlyState* const st = currentState;
  st->repetitionDistance = 0;
  const int end = variant->capturesToHand ? st->pliesSinceNull : std::min(st->moveRuleCounter, st->pliesSinceNull);
  if (end < 4) return;
  const PlyState* back = st->priorState->priorState;
  for (int i = 4; i <= end; i += 2) {
    back = back->priorState->priorState;
    if (back->positionHash == st->positionHash) {
      st->repetitionDistance = back->repetitionDistance ? -i : i;
      break;
    }
  }
}

Piece Position::captured_to_hand(Piece captured, Piece unpromoted, bool wasPromoted) const {
  const Variant& var = *variant;
  if (wasPromoted && !var.dropLoop) {
    if (unpromoted) return unpromoted ^ 64;
    const PieceType pawnType = var.principalPawnType[piece_color(captured)];
    // Without a promotion pawn the piece goes to the hand as it stood, rather
    // than into the colour-total slot.
    if (pawnType != NO_PIECE_TYPE) return make_piece(~piece_color(captured), pawnType);
  }
  return captured ^ 64;
}

void Position::gain_castling_rights_by_drop(PieceType dropped, Square to, HashKey& k) {
  const Variant& var = *variant;
  PlyState* st = currentState;
  const Color us = activeColor;
  const Rank r = us == WHITE ? var.castlingRank : var.maxRank - var.castlingRank;
  if (r < 0 || r > var.maxRank || square_rank(to) != r) return;
  const int old = st->castlingBits;
  const PieceSet rooks = var.castling_rook_pieces(us);
  if (dropped == var.castling_king_piece(us) && square_file(to) == var.castlingKingFile) {
    st->castlingKingFrom[us] = to;
    for (File f : {0, int(var.maxFile)}) {
      const Square s = square_at(f, r);
      if (colorSquares[us].contains(s) && has_piece(rooks, piece_type(occupant[s]))) set_castling_right(us, s);
      if (var.maxFile == 0) break;
    }
  } else if (has_piece(rooks, dropped) && (square_file(to) == 0 || square_file(to) == var.maxFile)) {
    const Square kingSq = square_at(var.castlingKingFile, r);
    if (is_square(kingSq) && occupant[kingSq] == make_piece(us, var.castling_king_piece(us))) {
      st->castlingKingFrom[us] = kingSq;
      set_castling_right(us, to);
    }
  }
  if (st->castlingBits != old) k ^= hashKeys.castlingKeys[old & 15] ^ hashKeys.castlingKeys[st->castlingBits & 15];
}

void Position::apply_counting_rule(Piece captured, MoveType type) {
  PlyState* st = currentState;
  const CountingRule rule = variant->countingRule;
  const Color them = activeColor, us = ~them;
  const int pieceTotal = pieceTally[make_piece(WHITE, NO_PIECE_TYPE)] + pieceTally[make_piece(BLACK, NO_PIECE_TYPE)];
  bool step3 = false;
  if (rule != COUNTING_ASEAN && captured && piece_type(captured) == PAWN) {
    if (pieceTally[make_piece(us, NO_PIECE_TYPE)] == 1 &&
        pieceTally[make_piece(WHITE, PAWN)] + pieceTally[make_piece(BLACK, PAWN)] == 0) {
      const int limit = count_rule_limit(us);
      if (limit) {
        st->countLimit = 2 * limit;
        st->countPly = 2 * pieceTotal - 1;
      }
    }
    if (st->countLimit) step3 = true;
  } else {
    if (st->countLimit && type != MOVE_PROMOTION && !captured) return;
    step3 = st->countLimit != 0;
  }
  if (step3 && pieceTally[make_piece(them, NO_PIECE_TYPE)] != 1) return;
  const int limit = count_rule_limit(them);
  if (!limit) return;
  st->countLimit = 2 * limit;
  st->countPly = rule != COUNTING_ASEAN && pieceTally[make_piece(them, NO_PIECE_TYPE)] <= 1 ? 2 * pieceTotal : 0;
}

void Position::apply_null_move(PlyState& newSt) {
  std::memcpy(static_cast<void*>(&newSt), currentState, offsetof(PlyState, featureSums));
  newSt.priorState = currentState;
  currentState = &newSt;
  PlyState* const st = &newSt;

  st->featureSums.changedCount = 0;
  st->featureSums.changedPiece[0] = NO_PIECE;
  st->featureSums.computed[WHITE] = st->featureSums.computed[BLACK] = false;

  for (Square s : st->enPassantSquares) st->positionHash ^= E(s);
  st->enPassantSquares = Bitboard();
  st->positionHash ^= hashKeys.sideKey;

  ++st->moveRuleCounter;
  st->pliesSinceNull = 0;
  activeColor = ~activeColor;
  compute_check_info(*st);
  st->repetitionDistance = 0;
}

}  // namespace Corvantis
