/*
 * Checks a FEN text against the rules of a variant and returns a code for the first problem found.
 * check_fen_text splits the text into fields, then tests the characters, the board, the pocket,
 * the kings, the side to move, castling, en passant and the counters in that order. The board step
 * fills a LetterBoard that the king and castling steps read, so it has to come before them.
 * Castling is also compared with a second board built from the variant's start position.
 */
#include "rules/fen_validator.h"

#include <algorithm>

#include "rules/config_store.h"
#include "rules/config_values.h"

namespace Corvantis {

namespace {

// A run of digits in the placement can claim any width; past this it is
// wrong anyway, and the count stays far from overflow.
constexpr int WIDTH_CAP = 1 << 20;

// Each single blank separates, so two in a row give an empty field between them, while one blank
// at the very end adds no field. "a  b" gives "a", "" and "b"; "a " gives just "a". Empty text
// gives one empty field, so fields[0] can be read in every case.
std::vector<std::string> split_fields(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = text.find(' ', start);
    if (blank == std::string::npos) {
      if (start < text.size() || fields.empty()) fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, blank - start));
    start = blank + 1;
    if (start == text.size()) return fields;
  }
}

// Lets a character be joined to a string literal; adding a plain char to a literal would move the
// pointer instead.
std::string ch(char c) { return std::string(1, c); }

// Accepts letters of both colours, as either table is searched over its whole length.
bool in_tables(const Variant& v, char c) {
  return v.pieceLetters.find(c) != std::string::npos || v.pieceLetterSynonyms.find(c) != std::string::npos;
}

// Scans from rank 0 upwards and returns the first match. A blank marks an empty cell and also a
// piece without a letter, so it must not match; the result is then the default coordinate, as for
// a letter that is not on the board.
BoardCoord find_letter(const LetterBoard& board, char letter) {
  if (letter == ' ') return {};
  for (int r = 0; r < board.ranks; ++r)
    for (int f = 0; f < board.files; ++f)
      if (board.at(r, f) == letter) return {r, f};
  return {};
}

// The letter table holds white's 64 codes first and black's after them, so p / 64 is the colour
// and p % 64 the type. Remainder 0 is the blank code and no piece.
bool is_castling_rook(const Variant& v, char letter, Color c) {
  if (letter == ' ') return false;
  const std::size_t p = v.pieceLetters.find(letter);
  if (p == std::string::npos || p % 64 == 0) return false;
  return Color(p / 64) == c && has_piece(v.castling_rook_pieces(c), PieceType(p % 64));
}

// An empty field passes as well, since all_of is true for an empty range.
bool counter_ok(const std::string& field) {
  return field == "-" || std::all_of(field.begin(), field.end(), is_ascii_digit);
}

// A blank stands for a piece that has no letter, so it counts as zero pieces.
int count_of(const std::string& text, char c) {
  return c == ' ' ? 0 : int(std::count(text.begin(), text.end(), c));
}

// Without a blank, find returns npos and substr yields the whole text.
std::string first_field(const std::string& text) { return text.substr(0, text.find(' ')); }

}  // namespace

// `cells` is sized from the members, not the parameters, so `ranks` and `files` must be declared
// before it. Negative sizes become an empty board.
LetterBoard::LetterBoard(int ranks_, int files_)
    : ranks(std::max(0, ranks_)), files(std::max(0, files_)), cells(std::size_t(ranks * files), ' ') {}

const char* color_text(int colour) {
  switch (colour) {
    case 0: return "WHITE";
    case 1: return "BLACK";
    case 2: return "COLOR_NB";
    default: return "INVALID_COLOR";
  }
}

// The combined names are sums of the single bits: 5 is 1 + 4 for the king side, 10 is 2 + 8 for
// the queen side.
const char* castling_rights_text(int rights) {
  switch (rights) {
    case 1: return "WHITE_OO";
    case 2: return "WHITE_OOO";
    case 3: return "WHITE_CASTLING";
    case 4: return "BLACK_OO";
    case 5: return "KING_SIDE";
    case 8: return "BLACK_OOO";
    case 10: return "QUEENS_SIDE";
    case 12: return "BLACK_CASTLING";
    case 15: return "ANY_CASTLING";
    case 16: return "CASTLING_RIGHT_NB";
    default: return "INVALID_CASTLING_RIGHTS";
  }
}

// Reads the placement from the top rank down and puts its letters on `board`. Characters in
// `specialChars` take up no width, so "+P" fills one cell with 'P'; '*' takes up one file but
// stores no letter. Reading ends at a blank or '[', which lets a caller pass a whole FEN.
bool check_fen_board_field(LetterBoard& board, const std::string& placement, const std::string& specialChars,
                           const Variant& v) {
  // `r` counts ranks from the top and `f` the files filled so far in the current rank.
  int r = 0, f = 0;
  bool previousDigit = false;
  int previous = 0;
  for (char c : placement) {
    if (c == ' ' || c == '[') break;
    if (c == '*') {
      f = std::min(f + 1, WIDTH_CAP);
    } else if (is_ascii_digit(c)) {
      // For "12", the 1 makes f 1, then the 2 adds 2 and 9 * 1, which gives 12.
      f += c - '0';
      // Two adjacent digits are one two-digit number: "1" then "0" is ten.
      if (previousDigit) f += 9 * previous;
      f = std::min(f, WIDTH_CAP);
    } else if (c == '/') {
      // The rank just ended is counted before its width is tested, so `r` equals board.ranks once
      // the last rank has been closed by a '/'.
      ++r;
      if (f != board.files) {
        report_config_problem("curRankWidth != nbFiles: " + std::to_string(f) + " != " + std::to_string(board.files));
        return false;
      }
      if (r == board.ranks) {
        // With drops the pocket may follow as one more rank.
        if (v.pieceDrops) return true;
        report_config_problem("Invalid number of ranks. Expected: " + std::to_string(board.ranks) +
                              " Actual: " + std::to_string(board.ranks + 1));
        return false;
      }
      f = 0;
    } else if (specialChars.find(c) == std::string::npos) {
      // Tested before storing, so a letter too many cannot run over into the next row of `cells`.
      if (f >= board.files) {
        report_config_problem("File index: " + std::to_string(f) + " for piece '" + ch(c) +
                              "' exceeds maximum of allowed number of files: " + std::to_string(board.files) + ".");
        return false;
      }
      // The text starts at the top while cells start at rank 0: with 8 ranks, the first rank read
      // goes to row 7.
      const int row = board.ranks - 1 - r;
      if (board.on_board(row, f)) board.cells[std::size_t(row * board.files + f)] = c;
      ++f;
    }
    // Every other character breaks a number, so digits on both sides of a '/' or a letter are not
    // joined.
    previousDigit = is_ascii_digit(c);
    previous = previousDigit ? c - '0' : 0;
  }
  // The last rank has no '/' after it, so the number of ranks is one more than the number of
  // separators.
  const int k = r + 1;
  if (k == board.ranks || (v.pieceDrops && k == board.ranks + 1)) return true;
  report_config_problem("Invalid number of ranks. Expected: " + std::to_string(board.ranks) +
                        " Actual: " + std::to_string(k));
  return false;
}

// Collects the pocket letters from either notation: one more rank after the board, or brackets at
// the end. A board of 8 ranks has 7 separators, so 8 of them mean that a pocket rank follows.
// `pocket` receives the letters in reverse order, which is enough for counting them.
bool check_fen_pocket(const std::string& placement, int ranks, const Variant& v, std::string& pocket) {
  if (placement.empty()) return true;
  char closing;
  std::size_t last;  // one past the last pocket character
  if (count_of(placement, '/') == ranks) {
    closing = '/';
    last = placement.size();
  } else if (count_of(placement, '[') == 1) {
    if (placement.back() != ']') {
      report_config_problem("Pocket specification does not end with ']'.");
      return false;
    }
    // The text is read backwards, so the opening bracket is the character that closes the search.
    // `last` leaves out the final ']'.
    closing = '[';
    last = placement.size() - 1;
  } else {
    // Neither notation is present, so there is no pocket to test and `pocket` stays as it was.
    return true;
  }
  // The decrement inside the condition lets the unsigned index reach 0 without wrapping around.
  for (std::size_t i = last; i-- > 0;) {
    const char c = placement[i];
    if (c == closing) return true;
    if (c == '-') continue;
    if (!in_tables(v, c)) {
      report_config_problem("Invalid pocket piece: '" + ch(c) + "'.");
      return false;
    }
    pocket += c;
  }
  report_config_problem(std::string("Pocket piece closing character '") + closing + "' was not found.");
  return false;
}

// Tests that the pieces needed by each flag stand on the castling rank. Both flag strings are in
// lower case, since the caller has already split them by colour. 'k' and 'q' are always taken as
// castling sides; any other letter names a file by its distance from 'a'.
bool check_fen_castling_flags(const std::string& whiteFlags, const std::string& blackFlags, const LetterBoard& board,
                              BoardCoord whiteKing, BoardCoord blackKing, const Variant& v) {
  for (Color c : {WHITE, BLACK}) {
    const std::string& flags = c == WHITE ? whiteFlags : blackFlags;
    const BoardCoord king = c == WHITE ? whiteKing : blackKing;
    // Black's rank mirrors white's: with maxRank 7 and castlingRank 0, black castles on rank 7.
    const int R = c == WHITE ? v.castlingRank : v.maxRank - v.castlingRank;
    const std::string colour = color_text(c);
    for (char x : flags) {
      if (x == 'k' || x == 'q') {
        // The scans below run along this rank relative to the king's file, so they make sense only
        // if the king stands on it.
        if (king.rank != R) {
          report_config_problem("The " + colour + " king must be on rank " + std::to_string(R) +
                                " if castling is enabled for " + colour + ".");
          return false;
        }
        bool found = false;
        // Each scan runs from the board edge towards the king and ends at the first castling rook
        // of that colour. Pieces between the rook and the king are not looked at.
        if (x == 'k') {
          for (int f = board.files - 1; f > king.file && !found; --f) found = is_castling_rook(v, board.at(R, f), c);
        } else {
          for (int f = 0; f < king.file && !found; ++f) found = is_castling_rook(v, board.at(R, f), c);
        }
        if (!found) {
          report_config_problem(std::string("No castling rook for flag ") + x);
          return false;
        }
      } else {
        // A gating letter names a file; one off the board has no piece.
        const int file = x - 'a';
        if (board.at(R, file) == ' ') {
          report_config_problem(std::string("No gating piece for flag ") + x);
          return false;
        }
      }
    }
  }
  return true;
}

// Compares the current squares of king and rooks with those of the start position. The caller
// leaves this out for variants or games where castling pieces may stand elsewhere.
bool check_fen_castling_unmoved(const std::string& whiteFlags, const std::string& blackFlags,
                                const LetterBoard& board, BoardCoord whiteKing, BoardCoord blackKing,
                                BoardCoord whiteStartKing, BoardCoord blackStartKing,
                                const std::vector<BoardCoord>& whiteStartRooks,
                                const std::vector<BoardCoord>& blackStartRooks, const Variant& v) {
  for (Color c : {WHITE, BLACK}) {
    const std::string& flags = c == WHITE ? whiteFlags : blackFlags;
    // A colour without flags claims no rights, so its king and rooks may have moved.
    if (flags.empty()) continue;
    const std::string colour = color_text(c);
    // The king is compared for flags of any kind, including gating letters.
    if ((c == WHITE ? whiteKing : blackKing) != (c == WHITE ? whiteStartKing : blackStartKing)) {
      report_config_problem("The " + colour + " KING has moved. Castling is no longer valid for " + colour + ".");
      return false;
    }
    const std::vector<BoardCoord>& rooks = c == WHITE ? whiteStartRooks : blackStartRooks;
    for (const int side : {int(KING_SIDE), int(QUEEN_SIDE)}) {
      // Only a side that is claimed needs its rook; with just 'k', the queen-side rook may be
      // gone.
      if (flags.find(side == KING_SIDE ? 'k' : 'q') == std::string::npos) continue;
      // The queen-side rook comes first in scan order, the king-side one
      // second; with a single start rook that one serves both sides.
      bool inPlace = false;
      if (!rooks.empty()) {
        // The index is capped at the last element: one start rook gives index 0, two or more give
        // index 1. For rooks starting on a1 and h1, the queen side uses a1 and the king side h1.
        const BoardCoord rook = side == KING_SIDE ? rooks[std::min<std::size_t>(1, rooks.size() - 1)] : rooks[0];
        // Any piece that may castle as a rook for this colour will do on the start square, not
        // only the type that began there.
        inPlace = is_castling_rook(v, board.at(rook.rank, rook.file), c);
      }
      if (!inPlace) {
        const std::string name = castling_rights_text(side);
        report_config_problem("The " + colour + " ROOK on the " + name + " has moved. " + name +
                              " castling is no longer valid for " + colour + ".");
        return false;
      }
    }
  }
  return true;
}

// Uses the squared distance: neighbours give 1, or 2 on a diagonal, while kings two files apart
// give 4 and pass. On failure the board is written below the message, rank 0 first, with an empty
// line at the end.
bool check_fen_king_distance(const LetterBoard& board, BoardCoord whiteKing, BoardCoord blackKing) {
  const int df = whiteKing.file - blackKing.file, dr = whiteKing.rank - blackKing.rank;
  if (df * df + dr * dr > 2) return true;
  report_config_problem("King pieces are next to each other.");
  for (int r = 0; r < board.ranks; ++r) {
    std::string row;
    for (int f = 0; f < board.files; ++f) {
      row += '[';
      row += board.at(r, f);
      row += "] ";
    }
    write_config_line(row);
  }
  write_config_line("");
  return false;
}

// Tests only the form, a letter and a digit or a single "-". Whether the square fits the board or
// the position is not looked at.
bool check_fen_en_passant_field(const std::string& field) {
  if (field == "-") return true;
  if (field.size() == 2) {
    if (!is_ascii_letter(field[0])) {
      report_config_problem("Invalid en-passant square '" + field + "'. Expects 1st character to be a letter.");
      return false;
    }
    if (!is_ascii_digit(field[1])) {
      report_config_problem("Invalid en-passant square '" + field + "'. Expects 2nd character to be a digit.");
      return false;
    }
    return true;
  }
  report_config_problem("Invalid en-passant square '" + field + "'. Expects 2 characters. Actual: " +
                        std::to_string(field.size()) + " character(s).");
  return false;
}

// Handles the count written as the last field, four characters such as "+2+0". Only the second and
// fourth characters are tested, each for a digit from 0 to 3.
bool check_fen_trailing_check_count(const std::string& field) {
  auto upTo3 = [](char c) { return c >= '0' && c <= '3'; };
  if (field.size() != 4) {
    report_config_problem("Invalid check count '" + field + "'. Expects 4 characters. Actual: " +
                          std::to_string(field.size()) + " character(s).");
    return false;
  }
  if (!upTo3(field[1])) {
    report_config_problem("Invalid check count '" + field + "'. Expects 2nd character to be a digit up to 3.");
    return false;
  }
  if (!upTo3(field[3])) {
    report_config_problem("Invalid check count '" + field + "'. Expects 4th character to be a digit up to 3.");
    return false;
  }
  return true;
}

// The result runs from rank 0 upwards and from the first file within a rank.
// check_fen_castling_unmoved picks rooks by their place in this order, so the scan must not be
// changed on its own.
std::vector<BoardCoord> collect_piece_squares(const LetterBoard& board, Color c, PieceSet types,
                                              const std::string& letters) {
  std::vector<BoardCoord> found;
  for (int r = 0; r < board.ranks; ++r)
    for (int f = 0; f < board.files; ++f) {
      const char letter = board.at(r, f);
      if (letter == ' ') continue;
      // Both halves of the table are searched; the position then gives colour and type as in
      // is_castling_rook.
      const std::size_t p = letters.find(letter);
      if (p != std::string::npos && p % 64 != 0 && Color(p / 64) == c && has_piece(types, PieceType(p % 64)))
        found.push_back({r, f});
    }
  return found;
}

int check_fen_text(const std::string& fen, const Variant& v, bool chess960) {
  // 1. Empty text.
  if (fen.empty()) {
    report_config_problem("Fen is empty.");
    return FEN_EMPTY;
  }

  // 2. Fields.
  const std::vector<std::string> fields = split_fields(fen);
  // Everything after the placement is optional, so later steps compare `n` before they read a
  // field.
  const int n = int(fields.size());
  // A variant that counts checks has one more field for the count.
  const int most = v.checkCounting ? 7 : 6;
  if (n > most) {
    report_config_problem("Invalid number of fen parts. Expected: >= 1 and <= " + std::to_string(most) +
                          " Actual: " + std::to_string(n));
    return FEN_BAD_FIELD_COUNT;
  }
  const std::string& placement = fields[0];
  // The start position tells how many kings of each colour step 7 should expect.
  const std::string startPlacement = first_field(v.startFen);

  // 3. Characters of the placement.
  std::string special = "/*";
  // This list has two uses: it lets the characters through in step 3, and it tells
  // check_fen_board_field which ones take up no width.
  if (v.hasPromotedTypes) special += '+';
  if (v.promotionPieceTypesWhite || v.promotionPieceTypesBlack) special += '~';
  if (!v.unlimitedHand && (v.pieceDrops || v.seirawanGating)) special += "[-]";
  for (char c : placement)
    if (!is_ascii_digit(c) && !in_tables(v, c) && special.find(c) == std::string::npos) {
      report_config_problem("Invalid piece character: '" + ch(c) + "'.");
      return FEN_BAD_CHARACTER;
    }

  // 4. Promoted pieces.
  if (v.hasPromotedTypes)
    for (std::size_t i = 0; i + 1 < placement.size(); ++i) {
      if (placement[i] != '+') continue;
      const char c = placement[i + 1];
      // Here no piece follows the '+', so there is no type to look up.
      if (c == ' ' || c == '/' || c == '[' || is_ascii_digit(c)) continue;
      std::size_t p = v.pieceLetters.find(c);
      if (p == std::string::npos) p = v.pieceLetterSynonyms.find(c);
      // Positions 1 to 63 are white's half of the table, where the position is the type itself and
      // can index promotedPieceType directly.
      if (p != std::string::npos && p >= 1 && p <= 63 && v.promotedPieceType[p] == NO_PIECE_TYPE) {
        report_config_problem("Invalid promoted piece: '+' followed by '" + ch(c) +
                              "'. This piece cannot be promoted in variant.");
        return FEN_BAD_PROMOTED_PIECE;
      }
    }

  // 5. Placement.
  LetterBoard board(v.maxRank + 1, v.maxFile + 1);
  // `board` must be filled before the king and castling steps, which look up squares on it.
  if (!check_fen_board_field(board, placement, special, v)) return FEN_BAD_PLACEMENT;

  // 6. Pocket.
  std::string pocket;
  if ((v.pieceDrops || v.seirawanGating) && !check_fen_pocket(placement, board.ranks, v, pocket))
    return FEN_BAD_POCKET;

  // 7. Number of kings.
  if (has_piece(v.usedPieceTypes, KING)) {
    const char whiteKing = v.pieceLetters[KING], blackKing = v.pieceLetters[64 + KING];
    // The count runs over the whole placement, so kings in a pocket are included and step 8 has to
    // subtract them again.
    const int w = count_of(placement, whiteKing), b = count_of(placement, blackKing);
    const int w0 = count_of(startPlacement, whiteKing), b0 = count_of(startPlacement, blackKing);
    if (w > 1) {
      report_config_problem("Invalid number of white kings. Maximum: 1. Given: " + std::to_string(w));
      return FEN_BAD_KING_COUNT;
    }
    if (b > 1) {
      report_config_problem("Invalid number of black kings. Maximum: 1. Given: " + std::to_string(b));
      return FEN_BAD_KING_COUNT;
    }
    // A start position without a king expects 0, so even a single king is then an error; a missing
    // king is caught here too.
    if (w != w0) {
      report_config_problem("Invalid number of white kings. Expected: " + std::to_string(w0) +
                            ". Given: " + std::to_string(w));
      return FEN_BAD_KING_COUNT;
    }
    if (b != b0) {
      report_config_problem("Invalid number of black kings. Expected: " + std::to_string(b0) +
                            ". Given: " + std::to_string(b));
      return FEN_BAD_KING_COUNT;
    }

    // 8. Kings apart, for kings that move as kings.
    if (v.kingType == KING) {
      // A king in the pocket has no square, so the distance is tested only when each side has
      // exactly one king on the board.
      const int onBoardWhite = w - count_of(pocket, whiteKing), onBoardBlack = b - count_of(pocket, blackKing);
      if (onBoardWhite == 1 && onBoardBlack == 1) {
        const BoardCoord wk = find_letter(board, whiteKing), bk = find_letter(board, blackKing);
        // find_letter may not find the king on the board, hence the test of the ranks before the
        // distance is measured.
        if (wk.rank >= 0 && bk.rank >= 0 && !check_fen_king_distance(board, wk, bk)) return FEN_KINGS_ADJACENT;
      }
    }
  }

  // 9. Side to move.
  if (n >= 2) {
    // An empty field, left by two blanks in a row, becomes '\0' and fails the test below. Only the
    // first character counts.
    const char side = fields[1].empty() ? '\0' : fields[1][0];
    if (side != 'w' && side != 'b') {
      report_config_problem("Invalid side to move specification: '" + (fields[1].empty() ? "" : ch(side)) + "'.");
      return FEN_BAD_SIDE_TO_MOVE;
    }
  }
  if (n <= 2) return FEN_VALID;

  // 10. Short form: board, side, optional check count, counters.
  const bool shortForm = (n == 4 || n == 5) && !fields[2].empty() && is_ascii_digit(fields[2][0]);

  // In the short form the third field starts with a digit, as in "<board> w 0 1", so it is not
  // read as castling letters.
  if (!shortForm) {
    // 11. Castling and gating letters.
    if (v.castling) {
      std::string whiteFlags, blackFlags;
      for (char c : fields[2]) {
        if (c == '-') continue;
        if (!is_ascii_letter(c)) {
          report_config_problem("Invalid castling specification: '" + ch(c) + "'.");
          return FEN_BAD_CASTLING;
        }
        // Upper case belongs to white and lower case to black. Both are kept in lower case, so
        // "KQkq" becomes "kq" twice and the checks need only one set of letters.
        if (c >= 'A' && c <= 'Z') whiteFlags += ascii_lower(c);
        else blackFlags += c;
      }
      // With just "-" there are no rights to verify, so the board is not consulted.
      if (!whiteFlags.empty() || !blackFlags.empty()) {
        const auto letter_of = [&](PieceType t, int colour) {
          // A type outside the table gives a blank, for which find_letter finds no square.
          return t > 0 && t < PIECE_TYPE_NB ? v.pieceLetters[std::size_t(colour * 64 + t)] : ' ';
        };
        const char whiteCastler = ascii_upper(letter_of(v.castlingKingPieceWhite, 0));
        const char blackCastler = ascii_lower(letter_of(v.castlingKingPieceBlack, 0));
        const BoardCoord wk = find_letter(board, whiteCastler), bk = find_letter(board, blackCastler);
        LetterBoard start(board.ranks, board.files);
        // The whole start FEN can be passed, since reading stops at the first blank. `start` then
        // holds the squares on which kings and rooks began.
        check_fen_board_field(start, v.startFen, special, v);
        if (!check_fen_castling_flags(whiteFlags, blackFlags, board, wk, bk, v)) return FEN_BAD_CASTLING;
        // Skipped when castling pieces may begin on other squares or be dropped, because the start
        // position then says nothing about whether they have moved.
        if (!v.chess960 && !v.castlingDroppedPiece && !chess960) {
          const BoardCoord swk = find_letter(start, letter_of(v.castlingKingPieceWhite, 0));
          const BoardCoord sbk = find_letter(start, letter_of(v.castlingKingPieceBlack, 1));
          const std::vector<BoardCoord> whiteRooks =
              collect_piece_squares(start, WHITE, v.castlingRookPiecesWhite, v.pieceLetters);
          const std::vector<BoardCoord> blackRooks =
              collect_piece_squares(start, BLACK, v.castlingRookPiecesBlack, v.pieceLetters);
          if (!check_fen_castling_unmoved(whiteFlags, blackFlags, board, wk, bk, swk, sbk, whiteRooks, blackRooks, v))
            return FEN_BAD_CASTLING;
        }
      }
    }

    // 12. En passant, or the counting limit that stands in its place.
    if (n >= 4) {
      // The fourth field has two meanings: an en-passant square if the variant has pawns with a
      // double step, otherwise the counting limit when a counting rule is set.
      if (v.doubleStep && has_piece(v.usedPieceTypes, PAWN)) {
        if (!check_fen_en_passant_field(fields[3])) return FEN_BAD_EN_PASSANT;
      } else if (v.countingRule != COUNTING_NONE && fields[3] != "-") {
        if (!std::all_of(fields[3].begin(), fields[3].end(), is_ascii_digit)) return FEN_BAD_COUNTING_FIELD;
      }
    }
    // The long form has no counters before its fifth field.
    if (n <= 4) return FEN_VALID;
  }

  // 13. Check count and counters (field numbers below are 1-based).
  const int checkField = shortForm ? 3 : 5;
  const int moveFrom = shortForm ? 4 : 6;
  int halfField = 0, moveField = 0;  // 0: not tested
  // An even number of fields means that no check count is present, since it would make the total
  // odd. The counters are then the last two fields: 5 and 6 of six, or 3 and 4 in a short form of
  // four.
  if (!v.checkCounting || n % 2 == 0) {
    halfField = n - 1;
    if (n >= moveFrom) moveField = n;
  } else {
    const std::string& count = fields[std::size_t(checkField - 1)];
    // The usual form is like "3+3"; the character in the middle is not tested.
    const bool threeChar = count.size() == 3 && is_ascii_digit(count[0]) && is_ascii_digit(count[2]);
    if (threeChar) {
      // With seven fields, the count is field 5 and the counters are 6 and 7. A long form of five
      // fields ends with the count and has no counters to test.
      if (n >= moveFrom) halfField = n - 1;
      if (n >= moveFrom + 1) moveField = n;
    } else {
      if (count.size() == 3)
        report_config_problem("Invalid check count '" + count + "'. Expects " +
                              (is_ascii_digit(count[0]) ? "3rd" : "1st") + " character to be a digit.");
      else
        report_config_problem("Invalid check count '" + count + "'. Expects 3 characters. Actual: " +
                              std::to_string(count.size()) + " character(s).");
      // Without a three-character count, the count may still come last, but only if all fields are
      // there: seven in the long form, five in the short one.
      if (n < moveFrom + 1) return FEN_BAD_CHECK_COUNT;
      if (!check_fen_trailing_check_count(fields[std::size_t(n - 1)])) return FEN_BAD_CHECK_COUNT;
      // The trailing count moves both counters one place forward: fields 5 and 6 of seven, or 3
      // and 4 of five.
      halfField = n - 2;
      moveField = n - 1;
    }
  }
  // A field number of 0 means not tested; the others are 1-based, hence the subtraction for the
  // index.
  if (halfField >= 1 && !counter_ok(fields[std::size_t(halfField - 1)])) {
    report_config_problem("Invalid half move counter: '" + fields[std::size_t(halfField - 1)] + "'.");
    return FEN_BAD_HALF_MOVE_COUNTER;
  }
  if (moveField >= 1 && !counter_ok(fields[std::size_t(moveField - 1)])) {
    report_config_problem("Invalid move counter: '" + fields[std::size_t(moveField - 1)] + "'.");
    return FEN_BAD_MOVE_COUNTER;
  }
  return FEN_VALID;
}

}  // namespace Corvantis
