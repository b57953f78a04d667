// Typed readers of configuration value texts.
//
// Every parser is a pure function of the value text: it writes the field
// whatever the outcome and returns whether the text was valid for the type.
// The plain loader ignores the result; the checker reports a false one. None
// of them throws or stops on any text.
#pragma once

#include <string>

#include "rules/bitboard.h"
#include "rules/types.h"
#include "rules/variant.h"

namespace Corvantis {

// A decimal number: leading white space skipped, an optional sign, digits up
// to the first character that cannot continue it (the rest is ignored).
// No digits read as 0 (invalid); beyond 32 bits saturates (invalid).
bool parse_int_text(const std::string& text, int& field);
// A rank number 1..10, stored as its 0-based index (the number minus one).
bool parse_rank_text(const std::string& text, Rank& field);
// A lower-case file letter a..l or a file number 1..12, stored 0-based.
bool parse_file_text(const std::string& text, File& field);
// Square words ("a1", "c*" a whole file, "*3" a whole rank, "-" ends the list)
// on the full 12 x 10 grid; a malformed word ends the reading, keeping the
// squares read before it.
bool parse_bitboard_text(const std::string& text, Bitboard& field);
// Letters K, Q, k, q up to the end or a "-"; other letters are invalid.
bool parse_castling_rights_text(const std::string& text, CastlingRights& field);
// "win", "loss", "draw" or "none"; anything else stores VALUE_NONE.
bool parse_value_text(const std::string& text, Value& field);
// The rule words; anything else stores the "none" value 0.
bool parse_walling_rule_text(const std::string& text, WallingRule& field);
bool parse_enclosing_rule_text(const std::string& text, EnclosingRule& field);
bool parse_counting_rule_text(const std::string& text, CountingRule& field);
bool parse_material_counting_text(const std::string& text, MaterialCounting& field);

// The piece type of a letter in a 128-character letter table: the position of
// its upper-case form (first occurrence); NO_PIECE_TYPE when absent.
PieceType letter_piece_type(const std::string& letters, char letter);

// Outcome of reading piece letters: `stop` is the character at which reading
// ended early (one not in the table), '\0' when the whole text was read.
struct PieceLetterRead {
  char stop = '\0';
  bool complete() const { return stop == '\0'; }
};
// Piece letters ("*" is type 0, white space skipped) into a set.
PieceLetterRead parse_piece_set_text(const std::string& text, const std::string& letters, PieceSet& field);
// The same, storing each type read in turn: the last letter read wins.
PieceLetterRead parse_piece_type_text(const std::string& text, const std::string& letters, PieceType& field);

// ASCII-only character classes: configuration letters are ASCII, and the C
// classifiers are undefined for negative char values.
inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_blank_char(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
inline char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace Corvantis
