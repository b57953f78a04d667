// Core value types shared by every part of the engine.
//
// The board is one fixed grid of 12 files by 10 ranks; smaller boards use its
// low files and ranks. Squares, pieces, moves, values and scores are plain
// integers with fixed bit layouts, so that tables can be indexed by them and
// moves fit 32-bit table slots without translation.
#pragma once

#include <cstdint>

namespace Corvantis {

// ---------------------------------------------------------------- squares

using Square = std::int32_t;  // rank * 12 + file, a1 = 0, l10 = 119
using File = std::int32_t;    // 0..11, letters a..l
using Rank = std::int32_t;    // 0..9, rank index 0 is rank 1

constexpr int FILE_NB = 12;
constexpr int RANK_NB = 10;
constexpr int SQUARE_NB = FILE_NB * RANK_NB;  // 120
constexpr Square NO_SQUARE = 120;

constexpr File square_file(Square s) { return s % FILE_NB; }
constexpr Rank square_rank(Square s) { return s / FILE_NB; }
constexpr Square square_at(File f, Rank r) { return r * FILE_NB + f; }
constexpr bool is_square(Square s) { return s >= 0 && s < SQUARE_NB; }

// A signed step on the grid: delta file + 12 * delta rank.
using Direction = std::int32_t;
constexpr Direction NORTH = 12;
constexpr Direction SOUTH = -12;
constexpr Direction EAST = 1;
constexpr Direction WEST = -1;
constexpr Direction NORTH_EAST = NORTH + EAST;
constexpr Direction NORTH_WEST = NORTH + WEST;
constexpr Direction SOUTH_EAST = SOUTH + EAST;
constexpr Direction SOUTH_WEST = SOUTH + WEST;

// ---------------------------------------------------------------- colours

enum Color : int { WHITE = 0, BLACK = 1, COLOR_NB = 2, INVALID_COLOR = 2 };

constexpr Color operator~(Color c) { return Color(c ^ 1); }

// ---------------------------------------------------------------- pieces

using PieceType = std::int32_t;  // 1..63, 0 is no type

constexpr PieceType NO_PIECE_TYPE = 0;
constexpr PieceType ALL_PIECES = 0;  // index 0 of per-type square sets
constexpr PieceType PAWN = 1;
constexpr PieceType KNIGHT = 2;
constexpr PieceType BISHOP = 3;
constexpr PieceType ROOK = 4;
constexpr PieceType QUEEN = 5;
constexpr PieceType FERS = 6;
constexpr PieceType ALFIL = 7;
constexpr PieceType FERS_ALFIL = 8;
constexpr PieceType SILVER = 9;
constexpr PieceType AIWOK = 10;
constexpr PieceType BERS = 11;
constexpr PieceType ARCHBISHOP = 12;
constexpr PieceType CHANCELLOR = 13;
constexpr PieceType AMAZON = 14;
constexpr PieceType KNIBIS = 15;
constexpr PieceType BISKNI = 16;
constexpr PieceType KNIROO = 17;
constexpr PieceType ROOKNI = 18;
constexpr PieceType SHOGI_PAWN = 19;
constexpr PieceType LANCE = 20;
constexpr PieceType SHOGI_KNIGHT = 21;
constexpr PieceType GOLD = 22;
constexpr PieceType DRAGON_HORSE = 23;
constexpr PieceType CLOBBER_PIECE = 24;
constexpr PieceType BREAKTHROUGH_PIECE = 25;
constexpr PieceType IMMOBILE_PIECE = 26;
constexpr PieceType CANNON = 27;
constexpr PieceType JANGGI_CANNON = 28;
constexpr PieceType SOLDIER = 29;
constexpr PieceType HORSE = 30;
constexpr PieceType ELEPHANT = 31;
constexpr PieceType JANGGI_ELEPHANT = 32;
constexpr PieceType BANNER = 33;
constexpr PieceType WAZIR = 34;
constexpr PieceType COMMONER = 35;
constexpr PieceType CENTAUR = 36;
constexpr PieceType CUSTOM_PIECE_FIRST = 37;  // customPiece1
constexpr PieceType CUSTOM_PIECE_LAST = 61;   // customPiece25
constexpr PieceType CUSTOM_KING = 62;         // a king with a notation of its own
constexpr PieceType KING = 63;
constexpr int PIECE_TYPE_NB = 64;
constexpr int CUSTOM_PIECE_NB = CUSTOM_KING - CUSTOM_PIECE_FIRST + 1;  // 26 slots

// A piece code: colour * 64 + piece type; 0 is no piece.
using Piece = std::int32_t;
constexpr Piece NO_PIECE = 0;
constexpr int PIECE_NB = 128;

constexpr Piece make_piece(Color c, PieceType pt) { return Piece(c * 64 + pt); }
constexpr Color piece_color(Piece p) { return Color(p >> 6); }
constexpr PieceType piece_type(Piece p) { return p & 63; }

// A 64-bit set of piece types (bit t for type t).
using PieceSet = std::uint64_t;
constexpr PieceSet piece_set(PieceType pt) { return PieceSet(1) << pt; }
constexpr bool has_piece(PieceSet s, PieceType pt) { return (s >> pt) & 1; }

// ---------------------------------------------------------------- moves

// A move is one 32-bit value:
//   bits 0-6   to-square (for castling: the castling rook's square)
//   bits 7-13  from-square (0 for a drop)
//   bits 14-17 MoveType
//   bits 18-23 piece type (promotion type, dropped type, or gated type)
//   bits 24-30 second field (gate or wall square; for a drop the in-hand type)
// Bit 31 is always 0.
using Move = std::int32_t;

enum MoveType : int {
  MOVE_NORMAL = 0,
  MOVE_EN_PASSANT = 1,
  MOVE_CASTLING = 2,
  MOVE_PROMOTION = 3,
  MOVE_DROP = 4,
  MOVE_PIECE_PROMOTION = 5,
  MOVE_PIECE_DEMOTION = 6,
  MOVE_SPECIAL = 7,  // a pass when from equals to
};

constexpr Move NO_MOVE = 0;
constexpr Move NULL_MOVE = 129;

constexpr Move encode_move(MoveType type, Square from, Square to, PieceType pt = 0, int second = 0) {
  return Move(to + from * 128 + int(type) * 16384 + pt * 262144 + second * 16777216);
}
constexpr Square to_square(Move m) { return m & 0x7F; }
constexpr MoveType move_type(Move m) { return MoveType((m >> 14) & 0xF); }
// The from-square field as stored: 0 in a drop, whose from_square is NO_SQUARE.
constexpr Square from_field(Move m) { return Square((m >> 7) & 0x7F); }
// The from- and to-square fields together (bits 0-13), e.g. for table indices.
constexpr int from_to_field(Move m) { return m & 0x3FFF; }
constexpr Square from_square(Move m) { return move_type(m) == MOVE_DROP ? NO_SQUARE : from_field(m); }
constexpr PieceType move_piece_type(Move m) { return (m >> 18) & 0x3F; }
constexpr Square second_square(Move m) { return (m >> 24) & 0x7F; }
constexpr PieceType hand_piece_type(Move m) { return (m >> 24) & 0x3F; }
constexpr bool is_pass_move(Move m) { return move_type(m) == MOVE_SPECIAL && from_field(m) == to_square(m); }

// One move list entry: the move, and an ordering score that the move orderer
// writes (generators leave it undefined).
struct ScoredMove {
  Move move;
  std::int32_t score;
};

constexpr int MAX_LIST_MOVES = 1024;

// ---------------------------------------------------------------- values

// A value from the side to move's point of view. 208 is one pawn.
using Value = std::int32_t;

constexpr Value VALUE_ZERO = 0;
constexpr Value VALUE_DRAW = 0;
constexpr Value MATE_VALUE = 32000;        // mate at the root; mate in n plies = 32000 - n
constexpr Value VALUE_INFINITE = 32001;    // bounds search windows
constexpr Value VALUE_NONE = 32002;        // no value
constexpr Value MATE_SCORE_LIMIT = 31753;  // magnitudes above this are mate scores
constexpr Value EVAL_LIMIT = 31507;        // static evaluations are clamped to this
constexpr Value PAWN_MIDGAME_VALUE = 126;
constexpr Value PAWN_ENDGAME_VALUE = 208;
constexpr Value KNOWN_WIN_VALUE = 10000;

// A middlegame and an endgame value packed as endgame * 65536 + middlegame in
// wrapping 32-bit arithmetic; the endgame half is read with a borrow so that
// a negative middlegame half round-trips.
using Score = std::int32_t;

constexpr Score make_score(int mg, int eg) {
  return Score(std::uint32_t(eg) * 65536u + std::uint32_t(mg));
}
constexpr Value mg_value(Score s) { return Value(std::int16_t(std::uint16_t(std::uint32_t(s)))); }
constexpr Value eg_value(Score s) {
  return Value(std::int16_t(std::uint16_t((std::uint32_t(s) + 32768u) >> 16)));
}

// ---------------------------------------------------------------- keys

using HashKey = std::uint64_t;

}  // namespace Corvantis
