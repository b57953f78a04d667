// Applying a move or a null move.
//
// Runs in the innermost loop of every search: everything is incremental,
// touches only the squares the move involves, and allocates nothing. The
// steps keep a fixed order because later ones read what earlier ones wrote
// (the capture square before the capture, the rights before the flips, the
// board after the move for the checkers and the counting rule).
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

}  // namespace

void Position::apply_move(Move m, PlyState& newSt, bool givesCheck, NodeCounter* nodes) {
  const Variant& var = *variant;

  if (nodes) nodes->fetch_add(1, std::memory_order_relaxed);

  std::memcpy(static_cast<void*>(&newSt), currentState, CARRIED_BYTES);
  HashKey k = currentState->positionHash ^ hashKeys.sideKey;
  newSt.priorState = currentState;
  currentState = &newSt;
  PlyState* const st = &newSt;
  st->lastMove = m;

  ++plyFromStart;
  ++st->moveRuleCounter;
  ++st->pliesSinceNull;
  if (st->countLimit) ++st->countPly;

  FeatureAccumulator& changed = st->featureSums;
  changed.computed[WHITE] = changed.computed[BLACK] = false;
  changed.changedCount = 1;
  auto set_entry = [&](int i, Piece p, Piece handPiece, int handN, Square f, Square t) {
    changed.changedPiece[i] = p;
    changed.changedHandPiece[i] = handPiece;
    changed.changedHandCount[i] = handN;
    changed.changedFrom[i] = f;
    changed.changedTo[i] = t;
  };
  auto append_entry = [&](Piece p, Piece handPiece, int handN, Square f, Square t) {
    if (changed.changedCount < FeatureAccumulator::MAX_CHANGED)
      set_entry(changed.changedCount++, p, handPiece, handN, f, t);
  };

  const Color us = activeColor, them = ~us;
  const MoveType type = move_type(m);
  const bool drop = type == MOVE_DROP;
  const Square to = to_square(m);
  const Square from = from_square(m);
  const PieceType pt = move_piece_type(m);
  const Piece pc = moving_piece(m);
  const Piece hp = drop ? make_piece(us, hand_piece_type(m)) : NO_PIECE;

  auto hand_add = [&](Piece h) {
    ++handCount[h];
    ++handCount[make_piece(piece_color(h), NO_PIECE_TYPE)];
    placementScore = score_plus(placementScore, psq(h, HAND_SLOT));
    const int n = handCount[h];
    k ^= hand_key(h, n) ^ hand_key(h, n - 1);
  };
  auto n_move_test = [&](PieceType t, Square a) {
    if (has_piece(var.n_move_rule_types(us), t) && !reach_quiets[0][us][t][a].contains(from)) st->moveRuleCounter = 0;
  };

  // ---- capture square and capture facts
  Square cs = to;
  if (type == MOVE_EN_PASSANT) {
    const Bitboard occupiedEp = st->enPassantSquares & typeSquares[ALL_PIECES];
    if (occupiedEp)
      cs = us == WHITE ? lsb(occupiedEp) : msb(occupiedEp);
    else {
      const Direction back = us == WHITE ? SOUTH : NORTH;
      for (Square s = to + back; is_square(s); s += back)
        if (colorSquares[them].contains(s)) {
          cs = s;
          break;
        }
    }
  }
  st->capturedWasPromoted = promotedSquares.contains(cs);
  Piece captured = from == to ? NO_PIECE : occupant[cs];
  st->capturedUnpromoted = captured ? unpromotedOccupant[cs] : NO_PIECE;
  st->isPass = type == MOVE_SPECIAL && from == to;

  // ---- check counting
  if (var.checkCounting && givesCheck && st->checksLeft[us] > 0) {
    const int n = st->checksLeft[us];
    st->checksLeft[us] = n - 1;
    k ^= check_count_key(us, n) ^ check_count_key(us, n - 1);
  }

  // ---- castling: the king on from, the rook on to
  Square arrival = to;
  if (type == MOVE_CASTLING) {
    const Rank r = us == WHITE ? var.castlingRank : var.maxRank - var.castlingRank;
    const bool kingSide = from < to;
    const Square kd = square_at(kingSide ? var.castlingKingsideFile : var.castlingQueensideFile, r);
    const Square rd = kingSide ? kd - 1 : kd + 1;
    const Piece king = occupant[from], rook = occupant[to];
    changed.changedCount = 2;
    set_entry(0, king, NO_PIECE, 0, from, kd);
    set_entry(1, rook, NO_PIECE, 0, to, rd);
    // Both pieces leave before either lands: in Chess960 a destination may be
    // the other piece's start square.
    remove_piece(*this, king, from);
    remove_piece(*this, rook, to);
    put_piece(*this, king, kd);
    put_piece(*this, rook, rd);
    k ^= Z(rook, to) ^ Z(king, from) ^ Z(king, kd) ^ Z(rook, rd);
    arrival = kd;
    captured = NO_PIECE;
  }

  // ---- capture
  if (captured) {
    if (type == MOVE_EN_PASSANT) st->epCaptureSquare = cs;
    if (piece_type(captured) == PAWN)
      st->pawnHash ^= Z(captured, cs);
    else
      st->nonPawnValue[them] -= npv(captured);
    changed.changedCount = 2;
    set_entry(1, captured, NO_PIECE, 0, cs, NO_SQUARE);
    const Piece u = unpromotedOccupant[cs];
    const bool wasPromoted = promotedSquares.contains(cs);
    remove_piece(*this, captured, cs);
    if (var.capturesToHand) {
      const Piece h = captured_to_hand(captured, u, wasPromoted);
      if (!var.unlimitedHand) {
        hand_add(h);
        changed.changedHandPiece[1] = h;
        changed.changedHandCount[1] = handCount[h];
      }
    }
    st->materialHash ^= Z(captured, pieceTally[captured]);
    k ^= Z(captured, cs);
    st->moveRuleCounter = 0;
  }

  // ---- key of the moving piece and the n-move counter
  if (drop) {
    k ^= Z(pc, to);
    if (!var.unlimitedHand) {
      const int n = handCount[hp];
      k ^= hand_key(hp, n) ^ hand_key(hp, n - 1);
    }
    st->moveRuleCounter = 0;
  } else if (type == MOVE_CASTLING)
    n_move_test(piece_type(occupant[arrival]), arrival);
  else {
    k ^= Z(pc, from) ^ Z(pc, to);
    if (type == MOVE_PROMOTION || (type == MOVE_PIECE_PROMOTION && !var.pieceDemotion))
      st->moveRuleCounter = 0;
    else
      n_move_test(piece_type(pc), to);
  }

  // ---- the inherited en-passant squares expire
  for (Square s : st->enPassantSquares) k ^= E(s);
  st->enPassantSquares = Bitboard();

  // ---- castling rights
  if (!drop && !st->isPass) {
    const int lost = castlingLossMask[from] | castlingLossMask[arrival];
    if (st->castlingBits && lost) {
      const int old = st->castlingBits;
      st->castlingBits &= ~lost;
      if (type == MOVE_CASTLING && var.oppositeCastling)
        st->castlingBits &= us == WHITE ? ~(arrival > from ? 4 : 8) : ~(arrival > from ? 1 : 2);
      k ^= R(old) ^ R(st->castlingBits);
    }
  }

  // ---- enclosed pieces change colour (before the mover lands)
  st->flippedSquares = Bitboard();
  if (!st->isPass && var.flipEnclosedPieces != ENCLOSING_NONE) {
    Bitboard flips;
    const Bitboard around = reach_captures[us][KING][arrival];
    switch (var.flipEnclosedPieces) {
      case ENCLOSING_REVERSI: {
        const Bitboard lines = capture_targets_on(us, QUEEN, arrival, ~colorSquares[them]);
        for (Square s : lines & colorSquares[us])
          if (!around.contains(s)) flips |= squares_between[s][arrival] - square_bb(arrival);
        break;
      }
      case ENCLOSING_ATAXX: flips = around & colorSquares[them]; break;
      case ENCLOSING_QUADWRANGLE:
        if (type == MOVE_NORMAL || (around & colorSquares[us])) flips = around & colorSquares[them];
        break;
      default: break;
    }
    flips &= colorSquares[them];
    st->flippedSquares = flips;
    for (Square s : flips) {
      const Piece p = occupant[s], q = p ^ 64;
      remove_piece(*this, p, s);
      k ^= Z(p, s);
      st->materialHash ^= Z(p, pieceTally[p]);
      st->nonPawnValue[them] -= npv(p);
      put_piece(*this, q, s);
      k ^= Z(q, s);
      st->materialHash ^= Z(q, pieceTally[q] - 1);
      st->nonPawnValue[us] += npv(q);
    }
  }

  // ---- the move itself
  if (drop) {
    set_entry(0, pc, hp, handCount[hp], NO_SQUARE, to);
    put_piece(*this, pc, to);
    if (pc != hp) {
      promotedSquares |= to;
      unpromotedOccupant[to] = hp;
    } else
      unpromotedOccupant[to] = NO_PIECE;
    if (!var.unlimitedHand) {
      --handCount[hp];
      --handCount[make_piece(us, NO_PIECE_TYPE)];
      placementScore = score_minus(placementScore, psq(hp, HAND_SLOT));
      if (handCount[hp] < 0) ++negativeHandCount;
    }
    st->materialHash ^= Z(pc, pieceTally[pc] - 1);
    st->nonPawnValue[us] += npv(pc);
    if (var.castlingDroppedPiece) gain_castling_rights_by_drop(piece_type(pc), to, k);
  } else if (type == MOVE_CASTLING) {
    // done above
  } else if (st->isPass || from == to)  // a pass, or a promotion in place
    set_entry(0, pc, NO_PIECE, 0, from, to);
  else {
    set_entry(0, pc, NO_PIECE, 0, from, to);
    move_piece(*this, pc, from, to);
  }

  // ---- promotions, demotions and the en-passant squares the move creates
  auto replace_on_to = [&](Piece nw) {
    const Piece old = occupant[to];
    st->replacedPiece = old;
    // The replaced piece's own promotion record comes back with it on take-back.
    st->replacedUnpromoted = unpromotedOccupant[to];
    st->replacedWasPromoted = promotedSquares.contains(to);
    remove_piece(*this, old, to);
    put_piece(*this, nw, to);
    promotedSquares |= to;
    unpromotedOccupant[to] = type == MOVE_PIECE_PROMOTION ? old : NO_PIECE;
    changed.changedTo[0] = NO_SQUARE;
    changed.changedHandPiece[0] = NO_PIECE;
    append_entry(nw, NO_PIECE, 0, NO_SQUARE, to);
    k ^= Z(old, to) ^ Z(nw, to);
    st->materialHash ^= Z(old, pieceTally[old]) ^ Z(nw, pieceTally[nw] - 1);
    st->nonPawnValue[us] += npv(nw) - npv(old);
  };
  if (piece_type(pc) == PAWN) {
    if (type == MOVE_PROMOTION) {
      replace_on_to(make_piece(us, pt));
      st->pawnHash ^= Z(pc, to);
    } else if (type == MOVE_PIECE_PROMOTION) {
      replace_on_to(make_piece(us, var.promotedPieceType[PAWN]));
      st->pawnHash ^= Z(pc, to);
    } else if (drop)
      st->pawnHash ^= Z(pc, to);
    if (!drop) {
      if (type != MOVE_PROMOTION && type != MOVE_PIECE_PROMOTION) {
        const int distance = to > from ? to - from : from - to;
        if (distance == 24 || distance == 36) {
          const Direction back = us == WHITE ? SOUTH : NORTH;
          const bool otherTypes = (var.en_passant_types(them) & ~piece_set(PAWN)) != 0;
          for (int i = 1; i <= distance / 12 - 1; ++i) {
            const Square s = to + i * back;
            if (!var.en_passant_region(them).contains(s)) continue;
            if (!otherTypes && !(reach_captures[us][PAWN][s] & pieces(them, PAWN))) continue;
            if (var.wallingRule != WALLING_NONE && s == second_square(m)) continue;
            st->enPassantSquares |= s;
            k ^= E(to);
          }
        }
      }
      st->pawnHash ^= Z(pc, from) ^ Z(pc, to);
    }
  } else {
    if (type == MOVE_PROMOTION)
      replace_on_to(make_piece(us, pt));
    else if (type == MOVE_PIECE_PROMOTION)
      replace_on_to(make_piece(us, var.promotedPieceType[piece_type(pc)]));
    else if (type == MOVE_PIECE_DEMOTION) {
      const Piece old = occupant[to], nw = unpromotedOccupant[to];
      // A piece without a recorded origin has nothing to return to.
      if (nw != NO_PIECE) {
        remove_piece(*this, old, to);
        put_piece(*this, nw, to);
        changed.changedTo[0] = NO_SQUARE;
        changed.changedHandPiece[0] = NO_PIECE;
        append_entry(nw, NO_PIECE, 0, NO_SQUARE, to);
        k ^= Z(old, to) ^ Z(nw, to);
        st->materialHash ^= Z(old, pieceTally[old]) ^ Z(nw, pieceTally[nw] - 1);
        st->nonPawnValue[us] += npv(nw) - npv(old);
      }
    } else if (!drop) {
      const PieceType t = piece_type(pc);
      if (reach_quiets[1][us][t][from].contains(arrival) && !reach_quiets[0][us][t][from].contains(arrival)) {
        st->enPassantSquares = var.en_passant_region(them) & squares_between[from][arrival];
        for (Square s : st->enPassantSquares) k ^= E(s);
      }
    }
  }

  st->takenPiece = captured;

  // ---- gating a piece from the hand onto the square the mover left
  if ((type == MOVE_NORMAL || type == MOVE_CASTLING) && pt != NO_PIECE_TYPE) {
    const Square g = second_square(m);
    const Piece gp = make_piece(us, pt);
    append_entry(gp, gp, handCount[gp], NO_SQUARE, g);
    put_piece(*this, gp, g);
    unpromotedOccupant[g] = NO_PIECE;
    if (!var.unlimitedHand) {
      const int n = handCount[gp];
      --handCount[gp];
      --handCount[make_piece(us, NO_PIECE_TYPE)];
      placementScore = score_minus(placementScore, psq(gp, HAND_SLOT));
      k ^= hand_key(gp, n) ^ hand_key(gp, n - 1);
    }
    st->gateSquares[us] = st->gateSquares[us] - square_bb(g);
    k ^= Z(gp, g);
    st->materialHash ^= Z(gp, pieceTally[gp] - 1);
    st->nonPawnValue[us] += npv(gp);
  }

  // ---- gate bookkeeping
  if (var.gating) {
    if (!drop) st->gateSquares[us] = st->gateSquares[us] - square_bb(from);
    if (type == MOVE_CASTLING) st->gateSquares[us] = st->gateSquares[us] - square_bb(to);
    st->gateSquares[them] = st->gateSquares[them] - square_bb(arrival);
    if (var.seirawanGating && hand_total(us) == 0 && !var.capturesToHand) st->gateSquares[us] = Bitboard();
  }

  // ---- the Cambodian king loses its first move when a rook attacks it
  if (var.cambodianMoves && piece_type(pc) == ROOK) end_cambodian_king_move(arrival);

  // ---- explosions and petrification
  if (captured && (var.blastOnCapture || var.petrifyOnCaptureTypes)) {
    for (Piece& p : st->blastRemoved) p = NO_PIECE;
    st->blastedSquares = st->blastedPromotedSquares = Bitboard();
    Bitboard blast;
    if (var.blastOnCapture) {
      Bitboard immune;
      for (PieceType t = 1; t < PIECE_TYPE_NB; ++t)
        if (has_piece(var.blastImmuneTypes, t)) immune |= typeSquares[t];
      const Bitboard pieceSquares = colorSquares[WHITE] | colorSquares[BLACK];
      blast = (((pieceSquares - typeSquares[PAWN]) & reach_captures[WHITE][KING][arrival]) | square_bb(arrival)) &
              pieceSquares;
      blast = blast - immune;
    } else if (has_piece(var.petrifyOnCaptureTypes, piece_type(pc)))
      blast = square_bb(arrival) & (colorSquares[WHITE] | colorSquares[BLACK]);
    for (Square s : blast) {
      const Piece p = occupant[s], u = unpromotedOccupant[s];
      const bool marked = promotedSquares.contains(s);
      st->nonPawnValue[piece_color(p)] -= npv(p);
      const int entry = changed.changedCount;
      append_entry(p, NO_PIECE, 0, s, NO_SQUARE);
      if (u == NO_PIECE) {
        st->blastRemoved[s] = p;
        if (marked) st->blastedSquares |= s;
      } else {
        st->blastRemoved[s] = u;
        st->blastedPromotedSquares |= s;
      }
      remove_piece(*this, p, s);
      if (var.capturesToHand && !var.unlimitedHand) {
        const Piece h = (!marked || var.dropLoop) ? Piece(p ^ 64)
                        : u                        ? Piece(u ^ 64)
                                                   : make_piece(~piece_color(p), PAWN);
        hand_add(h);
        if (entry < FeatureAccumulator::MAX_CHANGED) {
          changed.changedHandPiece[entry] = h;
          changed.changedHandCount[entry] = handCount[h];
        }
      }
      k ^= Z(p, s);
      st->materialHash ^= Z(p, pieceTally[p]);
      if (piece_type(p) == PAWN) st->pawnHash ^= Z(p, s);
      if (st->castlingBits && castlingLossMask[s]) {
        const int old = st->castlingBits;
        st->castlingBits &= ~castlingLossMask[s];
        k ^= R(old) ^ R(st->castlingBits);
      }
      if ((s == arrival && has_piece(var.petrifyOnCaptureTypes, piece_type(p))) ||
          (s != arrival && var.petrifyBlastPieces)) {
        st->wallSet |= s;
        typeSquares[ALL_PIECES] |= s;
        k ^= hashKeys.wallKeys[s];
      }
    }
  }

  // ---- walls
  if (var.wallingRule != WALLING_NONE) place_walls(m, from, arrival, k);

  st->positionHash = k;

  // ---- checkers, side to move, counting rule, check information
  st->checkingPieces = Bitboard();
  if (givesCheck) {
    const Bitboard kings = colorSquares[them] & typeSquares[KING];
    if (kings)
      st->checkingPieces =
          attackers_of_square(lsb(kings), typeSquares[ALL_PIECES], us, typeSquares[JANGGI_CANNON]) & colorSquares[us];
  }
  activeColor = them;

  if (var.countingRule != COUNTING_NONE) apply_counting_rule(captured, type);

  compute_check_info(*st);

  // ---- repetition distance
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
