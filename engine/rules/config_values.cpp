/*
 * Turns the text of one configuration value into a typed field and tells whether the text was well
 * formed. The integer, rank, file and square readers share read_number, which clamps to 32 bits,
 * while the rule words go through parse_word, where the position in the list becomes the stored
 * number. Piece letters are looked up in a letter table that the caller passes in. No state is
 * kept between calls.
 */
#include "rules/config_values.h"

#include <climits>
#include <cstddef>

namespace Corvantis {

namespace {

// Reads an optional sign and decimal digits from text[at..]; advances `at`
// past what was read. False (value 0) when no digit follows; the value
// saturates at the 32-bit limits, which also makes the result false.
bool read_number(const std::string& text, std::size_t& at, long long& value) {
  value = 0;
  std::size_t i = at;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // `at` is still untouched here, so a lone sign such as "-" leaves the caller's position where it
  // was.
  if (i >= text.size() || !is_ascii_digit(text[i])) return false;
  bool overflow = false;
  long long magnitude = 0;
  for (; i < text.size() && is_ascii_digit(text[i]); ++i) {
    if (!overflow) {
      magnitude = magnitude * 10 + (text[i] - '0');
      // The bound is 2147483648, one above INT_MAX, so that -2147483648 can still be valid. Past
      // it, further digits are consumed but not added, which keeps `magnitude` from overflowing on
      // long input.
      if (magnitude > 1LL + INT_MAX) overflow = true;
    }
  }
  at = i;
  long long v = negative ? -magnitude : magnitude;
  // Catches +2147483648, which the bound in the loop lets through.
  if (overflow || v > INT_MAX || v < INT_MIN) {
    value = negative ? INT_MIN : INT_MAX;
    return false;
  }
  value = v;
  return true;
}

void skip_blanks(const std::string& text, std::size_t& at) {
  while (at < text.size() && is_blank_char(text[at])) ++at;
}

// Rank and file readers subtract one from a number that may already be INT_MIN, which would leave
// the int range.
int saturate(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }

// A rank number 1..10 from text[at..]; -1 when there is none.
int read_rank_number(const std::string& text, std::size_t at) {
  long long n;
  if (!read_number(text, at, n) || n < 1 || n > RANK_NB) return -1;
  return int(n);
}

int file_of_letter(char c) {
  const char lc = ascii_lower(c);
  return lc >= 'a' && lc < 'a' + FILE_NB ? lc - 'a' : -1;
}

// Adds the squares of one word; false for a malformed word.
bool add_square_word(const std::string& word, Bitboard& set) {
  // `word` must not be empty; parse_bitboard_text ensures this by skipping blanks first. Testing
  // the trailing star first makes a lone "*" fail on its size here.
  if (word.back() == '*') {
    const int f = word.size() == 2 ? file_of_letter(word[0]) : -1;
    if (f < 0) return false;
    set |= file_bb(f);
    return true;
  }
  if (word[0] == '*') {
    const int r = read_rank_number(word, 1);
    if (r < 0) return false;
    set |= rank_bb(r - 1);
    return true;
  }
  const int f = file_of_letter(word[0]);
  // Text after the digits is ignored, so "a1x" gives a1, while "a11" reads 11, above RANK_NB, and
  // fails.
  const int r = word.size() >= 2 && f >= 0 ? read_rank_number(word, 1) : -1;
  if (r < 0) return false;
  set |= square_at(f, r - 1);
  return true;
}

// The index of the matching word is cast to the rule type, so each list must keep the order of its
// enum. The comparison is exact: "Makruk" does not match "makruk".
template <typename Rule>
bool parse_word(const std::string& text, Rule& field, std::initializer_list<const char*> words) {
  int index = 0;
  for (const char* w : words) {
    if (text == w) {
      field = Rule(index);
      return true;
    }
    ++index;
  }
  field = Rule(0);
  return false;
}

}  // namespace

bool parse_int_text(const std::string& text, int& field) {
  std::size_t at = 0;
  skip_blanks(text, at);
  long long n;
  const bool ok = read_number(text, at, n);
  field = int(n);
  return ok;
}

bool parse_rank_text(const std::string& text, Rank& field) {
  std::size_t at = 0;
  skip_blanks(text, at);
  long long n;
  const bool ok = read_number(text, at, n);
  // Out-of-range numbers are stored too: "11" gives 10 and "0" gives -1, both with a false result.
  field = saturate(n - 1);
  return ok && n >= 1 && n <= RANK_NB;
}

bool parse_file_text(const std::string& text, File& field) {
  if (text.empty()) {
    field = -1;
    return false;
  }
  // Only the very first character is tested for a digit. In " 3" it is a blank, so the letter
  // branch below reads '3' and stores '3' - 'a' = -46.
  if (is_ascii_digit(text[0])) {
    std::size_t at = 0;
    long long n;
    const bool ok = read_number(text, at, n);
    field = saturate(n - 1);
    return ok && n >= 1 && n <= FILE_NB;
  }
  std::size_t at = 0;
  skip_blanks(text, at);
  if (at >= text.size()) {
    field = -1;
    return false;
  }
  // The cast keeps bytes above 127 positive whether or not char is signed. Upper case is not
  // folded: 'C' gives 67 - 97 = -30 and false.
  field = File(static_cast<unsigned char>(text[at])) - 'a';
  return field >= 0 && field < FILE_NB;
}

bool parse_bitboard_text(const std::string& text, Bitboard& field) {
  field = Bitboard();
  std::size_t at = 0;
  bool wordRead = false;
  for (;;) {
    // The end counts as valid only directly after a word. In "a1 b2 " the trailing blank is
    // skipped first, and the next test returns false with both squares kept.
    if (wordRead && at >= text.size()) return true;
    skip_blanks(text, at);
    if (at >= text.size()) return false;
    const std::size_t start = at;
    while (at < text.size() && !is_blank_char(text[at])) ++at;
    const std::string word = text.substr(start, at - start);
    wordRead = true;
    if (word == "-") return true;
    if (!add_square_word(word, field)) return false;
  }
}

bool parse_castling_rights_text(const std::string& text, CastlingRights& field) {
  int rights = 0;
  bool ok = true;
  for (char c : text) {
    if (is_blank_char(c)) continue;
    if (c == '-') break;
    switch (c) {
      case 'K': rights |= WHITE_OO; break;
      case 'Q': rights |= WHITE_OOO; break;
      case 'k': rights |= BLACK_OO; break;
      case 'q': rights |= BLACK_OOO; break;
      // A bad letter only clears the result and reading goes on: "Kx q" still stores K and q, 1 +
      // 8 = 9.
      default: ok = false;
    }
  }
  field = CastlingRights(rights);
  return ok;
}

bool parse_value_text(const std::string& text, Value& field) {
  if (text == "win") field = RULE_WIN;
  else if (text == "loss") field = RULE_LOSS;
  else if (text == "draw") field = RULE_DRAW;
  else {
    // Unknown words and "none" store the same value, so only the result tells them apart.
    field = RULE_NONE;
    return text == "none";
  }
  return true;
}

bool parse_walling_rule_text(const std::string& text, WallingRule& field) {
  return parse_word(text, field, {"none", "arrow", "duck", "edge", "past", "static"});
}

bool parse_enclosing_rule_text(const std::string& text, EnclosingRule& field) {
  return parse_word(text, field, {"none", "reversi", "ataxx", "quadwrangle", "snort", "anyside", "top"});
}

bool parse_counting_rule_text(const std::string& text, CountingRule& field) {
  return parse_word(text, field, {"none", "makruk", "cambodian", "asean"});
}

bool parse_material_counting_text(const std::string& text, MaterialCounting& field) {
  return parse_word(text, field, {"none", "janggi", "unweighted", "whitedrawodds", "blackdrawodds"});
}

PieceType letter_piece_type(const std::string& letters, char letter) {
  const std::size_t at = letters.find(ascii_upper(letter));
  // Position 0 and 64 are the blank "no piece" codes, never a type.
  if (at == std::string::npos || at % 64 == 0) return NO_PIECE_TYPE;
  // The table holds two blocks of 64 codes, and the remainder gives the type in either block.
  return PieceType(at % 64);
}

PieceLetterRead parse_piece_set_text(const std::string& text, const std::string& letters, PieceSet& field) {
  field = 0;
  for (char c : text) {
    if (is_blank_char(c)) continue;
    if (c == '*') {
      field |= piece_set(ALL_PIECES);
      continue;
    }
    const PieceType t = letter_piece_type(letters, c);
    // A zero byte is reported as a blank, since a `stop` of '\0' would read as a complete text.
    // Letters before the bad one stay in the set.
    if (t == NO_PIECE_TYPE) return {c == '\0' ? ' ' : c};
    field |= piece_set(t);
  }
  return {};
}

PieceLetterRead parse_piece_type_text(const std::string& text, const std::string& letters, PieceType& field) {
  field = NO_PIECE_TYPE;
  for (char c : text) {
    if (is_blank_char(c)) continue;
    if (c == '*') {
      field = ALL_PIECES;
      continue;
    }
    const PieceType t = letter_piece_type(letters, c);
    if (t == NO_PIECE_TYPE) return {c == '\0' ? ' ' : c};
    field = t;
  }
  return {};
}

}  // namespace Corvantis
