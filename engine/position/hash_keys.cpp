/*
 * Draws the random keys, indexes reversible moves by the key change they cause, and turns
 * positions into keys by XOR. The compute methods rebuild a value in full from the board, hand
 * counts and state fields. predicted_key and family_material_key instead start from a hash already
 * stored in the current state and XOR in the difference. Both routes must use the same table
 * entries for the same feature, or stored and rebuilt keys drift apart.
 */
#include "position/hash_keys.h"

#include "position/piece_values.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/variant.h"
#include "system/xorshift.h"

namespace Corvantis {

HashKeyTables hashKeys;
HashKey cuckooKeys[CUCKOO_SIZE];
Move cuckooMoves[CUCKOO_SIZE];

namespace {

// Places the new pair in its first slot and moves whatever it displaces to that pair's other slot,
// until an empty slot takes the last one. Key 0x12345 has slots 0x2345 and 1. The loop has no step
// limit, so it ends only if the table has room for each chain.
void cuckoo_insert(HashKey key, Move move) {
  int i = cuckoo_slot_a(key);
  for (;;) {
    std::swap(cuckooKeys[i], key);
    std::swap(cuckooMoves[i], move);
    if (move == NO_MOVE) break;
    // The displaced pair goes to its other slot.
    i = (i == cuckoo_slot_a(key)) ? cuckoo_slot_b(key) : cuckoo_slot_a(key);
  }
}

}  // namespace

void init_position_keys() {
  // A fixed seed: the keys, and so every printed key, are the same in every
  // build and every run.
  Xorshift64Star rng(1070372);
  hashKeys = HashKeyTables{};

  // Each loop draws from the same generator, so reordering loops or changing a bound changes every
  // later key. A table appended after the last loop leaves the others as they are.
  for (int c = WHITE; c <= BLACK; ++c)
    for (PieceType pt = 1; pt < PIECE_TYPE_NB; ++pt)
      for (Square s = 0; s < SQUARE_NB; ++s) hashKeys.pieceSquareKeys[make_piece(Color(c), pt)][s] = rng.next();
  for (File f = 0; f < FILE_NB; ++f) hashKeys.enPassantKeys[f] = rng.next();
  for (int r = 0; r < 16; ++r) hashKeys.castlingKeys[r] = rng.next();
  hashKeys.sideKey = rng.next();
  hashKeys.noPawnsKey = rng.next();
  for (int c = WHITE; c <= BLACK; ++c)
    for (int n = 0; n < CHECK_COUNT_NB; ++n) hashKeys.checkCountKeys[c][n] = rng.next();
  for (int c = WHITE; c <= BLACK; ++c)
    for (PieceType pt = 1; pt < PIECE_TYPE_NB; ++pt)
      for (int n = 0; n < HAND_COUNT_NB; ++n) hashKeys.inHandKeys[make_piece(Color(c), pt)][n] = rng.next();
  for (Square s = 0; s < SQUARE_NB; ++s) hashKeys.wallKeys[s] = rng.next();
  for (int e = 0; e < ENDGAME_FAMILY_NB; ++e) hashKeys.familyKeys[e] = rng.next();

  // Must come before the inserts, which stop only at a slot holding NO_MOVE.
  for (int i = 0; i < CUCKOO_SIZE; ++i) {
    cuckooKeys[i] = 0;
    cuckooMoves[i] = NO_MOVE;
  }
  constexpr PieceType CUCKOO_TYPES[] = {KNIGHT, BISHOP, ROOK, QUEEN, KING};
  for (int c = WHITE; c <= BLACK; ++c)
    for (PieceType pt : CUCKOO_TYPES) {
      Piece p = make_piece(Color(c), pt);
      // XOR gives the same key for both directions, so each pair of squares is stored once, with
      // the lower square as origin. sideKey is included because a single move also changes the
      // side to move.
      for (Square s1 = 0; s1 < SQUARE_NB - 1; ++s1) {
        Bitboard targets = capture_targets_on(c, pt, s1, Bitboard());
        for (Square s2 = s1 + 1; s2 < SQUARE_NB; ++s2)
          if (targets.contains(s2))
            cuckoo_insert(hashKeys.sideKey ^ hashKeys.pieceSquareKeys[p][s1] ^ hashKeys.pieceSquareKeys[p][s2],
                          encode_move(MOVE_NORMAL, s1, s2));
      }
    }
}

HashKey Position::family_material_key(int family) const {
  return currentState->materialHash ^ hashKeys.familyKeys[family];
}

// Leaves castling, en passant and check-count keys untouched and keeps a promoting piece as it
// was, so the result can differ from the full hash after such moves.
HashKey Position::predicted_key(Move m) const {
  const bool drop = move_type(m) == MOVE_DROP;
  const Square to = to_square(m);
  const Piece p = drop ? make_piece(activeColor, move_piece_type(m)) : occupant[from_field(m)];
  HashKey k = currentState->positionHash ^ hashKeys.sideKey;
  if (Piece c = occupant[to]) {
    k ^= hashKeys.pieceSquareKeys[c][to];
    if (variant->capturesToHand) {
      const Piece h = captured_to_hand(c, NO_PIECE, promotedSquares.contains(to));
      // The count before the capture: with 2 in hand, the key for 2 goes out and the key for 3
      // comes in.
      int n = handCount[h];
      k ^= hand_key(h, n) ^ hand_key(h, n + 1);
    }
  }
  k ^= hashKeys.pieceSquareKeys[p][to];
  if (!drop) return k ^ hashKeys.pieceSquareKeys[p][from_field(m)];
  // The piece leaving the hand can differ from the one placed on the board, so it is looked up
  // separately.
  Piece q = make_piece(activeColor, hand_piece_type(m));
  int n = handCount[q];
  return k ^ hand_key(q, n - 1) ^ hand_key(q, n);
}

HashKey Position::compute_position_hash() const {
  const PlyState* st = currentState;
  HashKey k = 0;
  for (Square s : typeSquares[ALL_PIECES]) {
    k ^= hashKeys.pieceSquareKeys[occupant[s]][s];
    if (occupant[s] == NO_PIECE) k ^= hashKeys.wallKeys[s];
  }
  for (Square s : st->enPassantSquares) k ^= hashKeys.enPassantKeys[square_file(s)];
  if (activeColor == BLACK) k ^= hashKeys.sideKey;
  k ^= hashKeys.castlingKeys[st->castlingBits & 15];
  // A count of zero contributes a key too, so an update must remove the old count's key even when
  // the hand was empty.
  if (variant->pieceDrops || variant->seirawanGating)
    for (int c = WHITE; c <= BLACK; ++c)
      for (PieceType pt = 1; pt < PIECE_TYPE_NB; ++pt) {
        Piece p = make_piece(Color(c), pt);
        k ^= hand_key(p, handCount[p]);
      }
  if (variant->checkCounting)
    k ^= check_count_key(WHITE, st->checksLeft[WHITE]) ^ check_count_key(BLACK, st->checksLeft[BLACK]);
  return k;
}

HashKey Position::compute_pawn_hash() const {
  HashKey k = hashKeys.noPawnsKey;
  for (Square s : typeSquares[PAWN]) k ^= hashKeys.pieceSquareKeys[occupant[s]][s];
  return k;
}

HashKey Position::compute_material_hash() const {
  HashKey k = 0;
  for (int c = WHITE; c <= BLACK; ++c)
    for (PieceType pt = 1; pt < PIECE_TYPE_NB; ++pt) {
      Piece p = make_piece(Color(c), pt);
      // The second index is a running count, not a square: two knights give entries 0 and 1, and a
      // third adds entry 2. Placement therefore has no effect.
      for (int i = 0; i < pieceTally[p] && i < SQUARE_NB; ++i) k ^= hashKeys.pieceSquareKeys[p][i];
    }
  return k;
}

Value Position::compute_non_pawn_value(Color c) const {
  Value v = 0;
  for (Square s : colorSquares[c]) {
    PieceType pt = piece_type(occupant[s]);
    if (pt != PAWN && pt != KING) v += piece_value_mg(occupant[s]);
  }
  return v;
}

}  // namespace Corvantis
