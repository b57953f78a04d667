// Hashing keys of positions and the cuckoo table of reversible moves.
//
// Design note. Every key is an XOR of random 64-bit values from one set of
// process-wide tables. init_position_keys fills them once at start-up (after
// the attack tables, before any position is set up) from a fixed seed and a
// fixed fill order, so the same position always has the same key in every
// build. Afterwards all threads read them without locks.
#pragma once

#include "rules/types.h"

namespace Corvantis {

constexpr int CHECK_COUNT_NB = 11;  // remaining checks 0..10
constexpr int HAND_COUNT_NB = 120;  // in-hand counts 0..119
constexpr int ENDGAME_FAMILY_NB = 7;
constexpr int CUCKOO_SIZE = 32768;

struct HashKeyTables {
  HashKey pieceSquareKeys[PIECE_NB][SQUARE_NB];
  HashKey enPassantKeys[FILE_NB];
  HashKey castlingKeys[16];
  HashKey sideKey;
  HashKey noPawnsKey;
  HashKey checkCountKeys[COLOR_NB][CHECK_COUNT_NB];
  HashKey inHandKeys[PIECE_NB][HAND_COUNT_NB];
  HashKey wallKeys[SQUARE_NB];
  HashKey familyKeys[ENDGAME_FAMILY_NB];
};

extern HashKeyTables hashKeys;

// Pairs of (key, move) for the reversible moves of knights, bishops, rooks,
// queens and kings on an empty board; a slot with move 0 is empty.
extern HashKey cuckooKeys[CUCKOO_SIZE];
extern Move cuckooMoves[CUCKOO_SIZE];

constexpr int cuckoo_slot_a(HashKey k) { return int(k & 0x7FFF); }
constexpr int cuckoo_slot_b(HashKey k) { return int((k >> 16) & 0x7FFF); }

// The key of piece p with n in hand. A count outside 0..119 (a two-board debt,
// an absurd pocket) folds into the table, so that every caller uses the same
// fixed key for it.
inline HashKey hand_key(Piece p, int n) {
  int i = n % HAND_COUNT_NB;
  if (i < 0) i += HAND_COUNT_NB;
  return hashKeys.inHandKeys[p][i];
}
// The key of colour c with n checks left; counts outside 0..10 are clamped.
inline HashKey check_count_key(Color c, int n) {
  return hashKeys.checkCountKeys[c][n < 0 ? 0 : n >= CHECK_COUNT_NB ? CHECK_COUNT_NB - 1 : n];
}

// Fills the key tables and the cuckoo table. Needs the attack tables.
void init_position_keys();

}  // namespace Corvantis
