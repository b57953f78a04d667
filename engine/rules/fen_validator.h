// A shape and rule check of FEN text against a variant, for configuration
// checking.
//
// check_fen_text reads the text field by field (placement, pocket, side,
// castling and gating letters, en passant, check counts, counters) and a few
// rules (known letters, promotable pieces, one king per side, kings apart,
// castling pieces in place compared with the variant's start position). It
// writes on standard error why it stops at the first problem and returns a
// code. It never sets up a position: the FEN reader does not use it. Every
// read is bounded by the letter board and the field texts, whatever the text.
#pragma once

#include <string>
#include <vector>

#include "rules/types.h"
#include "rules/variant.h"

namespace Corvantis {

enum FenCheckResult : int {
  FEN_VALID = 1,
  FEN_EMPTY = 0,
  FEN_BAD_MOVE_COUNTER = -1,
  FEN_BAD_HALF_MOVE_COUNTER = -2,
  FEN_BAD_KING_COUNT = -3,
  FEN_BAD_EN_PASSANT = -4,
  FEN_BAD_CASTLING = -5,
  FEN_BAD_SIDE_TO_MOVE = -6,
  FEN_BAD_POCKET = -7,
  FEN_BAD_PLACEMENT = -8,
  FEN_KINGS_ADJACENT = -9,
  FEN_BAD_CHARACTER = -10,
  FEN_BAD_FIELD_COUNT = -11,
  FEN_BAD_PROMOTED_PIECE = -12,
  FEN_BAD_CHECK_COUNT = -13,
  FEN_BAD_COUNTING_FIELD = -14,  // no line is written for this one
};

// The letters of one piece placement; row 0 is rank 1, blank for an empty
// square or a wall.
struct LetterBoard {
  LetterBoard(int ranks, int files);
  int ranks;
  int files;
  std::string cells;  // ranks x files, row-major
  bool on_board(int rank, int file) const { return rank >= 0 && rank < ranks && file >= 0 && file < files; }
  // The letter of a cell; a blank for cells off the board.
  char at(int rank, int file) const { return on_board(rank, file) ? cells[std::size_t(rank * files + file)] : ' '; }
};

// A cell of a LetterBoard; (-1, -1) is not found.
struct BoardCoord {
  int rank = -1;
  int file = -1;
  friend bool operator==(const BoardCoord&, const BoardCoord&) = default;
};

// The whole check; a FenCheckResult code.
int check_fen_text(const std::string& fen, const Variant& variant, bool chess960);

// Fills `board` from the placement field and checks rank count and widths.
bool check_fen_board_field(LetterBoard& board, const std::string& placement, const std::string& specialChars,
                           const Variant& variant);
// Checks the pocket of the placement field; appends each pocket letter to `pocket`.
bool check_fen_pocket(const std::string& placement, int ranks, const Variant& variant, std::string& pocket);
// The castling and gating letters (lower case) against the board.
bool check_fen_castling_flags(const std::string& whiteFlags, const std::string& blackFlags, const LetterBoard& board,
                              BoardCoord whiteKing, BoardCoord blackKing, const Variant& variant);
// The castling kings and rooks still where the start position has them.
bool check_fen_castling_unmoved(const std::string& whiteFlags, const std::string& blackFlags,
                                const LetterBoard& board, BoardCoord whiteKing, BoardCoord blackKing,
                                BoardCoord whiteStartKing, BoardCoord blackStartKing,
                                const std::vector<BoardCoord>& whiteStartRooks,
                                const std::vector<BoardCoord>& blackStartRooks, const Variant& variant);
// False (and the board printed) when the two kings stand next to each other.
bool check_fen_king_distance(const LetterBoard& board, BoardCoord whiteKing, BoardCoord blackKing);
bool check_fen_en_passant_field(const std::string& field);
bool check_fen_trailing_check_count(const std::string& field);
// The cells holding a piece of colour c with a type in `types`, rows from 0 up.
std::vector<BoardCoord> collect_piece_squares(const LetterBoard& board, Color c, PieceSet types,
                                              const std::string& letters);

const char* color_text(int colour);
const char* castling_rights_text(int rights);

}  // namespace Corvantis
