// The board diagram, mirroring, and the set-up of endgame material codes.
#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>

#include "position/notation.h"
#include "position/position.h"
#include "rules/variant.h"
#include "rules/variant_catalogue.h"

namespace Corvantis {

// The whole diagram is gathered in one string and written to the stream in a single step at the
// end. A piece code indexes the variant's letter string directly, so an empty square, or a code
// beyond that string, prints as a blank.
std::ostream& Position::print_board(std::ostream& os) const {
  const Variant& var = *variant;
  const std::string& letters = var.pieceLetters;
  auto letter = [&](Piece p) { return p > 0 && std::size_t(p) < letters.size() ? letters[p] : ' '; };
  const int files = var.maxFile + 1;
  const bool hands = !var.unlimitedHand && (var.pieceDrops || var.seirawanGating);
  // The '~' mark is shown where a promoted piece matters later: when captures reach the hand
  // without a drop loop, or in two-board play. Pieces with a recorded unpromoted form get '+' and
  // that form's letter instead, whatever this flag says.
  const bool markPromoted = (var.capturesToHand && !var.dropLoop) || var.twoBoards;
  const ProtocolDialect dialect = active_dialect.load(std::memory_order_relaxed);

  std::string frame = "\n ";
  for (int f = 0; f < files; ++f) frame += "+---";
  frame += "+\n";

  std::string out = frame;
  for (Rank r = var.maxRank; r >= 0; --r) {
    for (File f = 0; f <= var.maxFile; ++f) {
      const Square s = square_at(f, r);
      if (currentState->wallSet.contains(s))
        out += " | *";
      else if (unpromotedOccupant[s]) {
        out += " |+";
        out += letter(unpromotedOccupant[s]);
      } else if (promotedSquares.contains(s) && markPromoted) {
        out += " |~";
        out += letter(occupant[s]);
      } else {
        out += " | ";
        out += letter(occupant[s]);
      }
    }
    out += " |";
    // Ten-rank boards number their ranks from 0 outside the UCI dialect, so the top rank (r = 9)
    // is labelled 9 there and 10 under UCI.
    out += std::to_string(var.maxRank == 9 && dialect != DIALECT_UCI ? r : r + 1);
    if (r == var.maxRank || r == 0) {
      // The top edge carries Black's turn star and hand, the bottom edge White's.
      const Color side = r == var.maxRank ? BLACK : WHITE;
      out += activeColor == side ? " *" : "  ";
      if (hands) {
        out += " [";
        for (PieceType pt = PIECE_TYPE_NB - 1; pt >= 1; --pt) {
          const Piece p = make_piece(side, pt);
          // A count of zero or below prints nothing, so a hand that has gone negative looks empty
          // here.
          for (int n = handCount[p]; n > 0; --n) out += letter(p);
        }
        out += "]";
      }
    }
    out += frame;
  }
  for (File f = 0; f <= var.maxFile; ++f) {
    out += "   ";
    out += char('a' + f);
  }
  out += "\n";

  out += "\nFen: " + write_fen();
  out += "\nSfen: " + write_fen(true);
  // Sixteen hex digits plus the terminating zero.
  char key[17];
  std::snprintf(key, sizeof key, "%016llX", static_cast<unsigned long long>(table_key()));
  out += "\nKey: ";
  out += key;
  out += "\nCheckers: ";
  for (Square s : currentState->checkingPieces) out += format_square(var, s) + " ";
  out += "\nChased: ";
  for (Square s : currentState->chasedSquares) out += format_square(var, s) + " ";
  // No tablebase is ever registered here, so the tablebase lines that follow
  // for small chess positions never appear.
  return os << out;
}

// The mirror is built from the FEN text for the board and castling fields,
// whose layout does not depend on the board, and from the state for the rest:
// en-passant squares are mirrored on the real board height, remaining checks
// change sides with the colours, and a counting limit stays a limit.
void Position::flip_sides(const FenRules& rules) {
  const Variant& var = *variant;
  const PlyState* st = currentState;
  // Everything the mirror needs must be in the new text before read_fen runs at the end, because
  // that call is handed the same state that st points to.
  const std::string fen = write_fen();

  const std::size_t boardEnd = fen.find(' ');
  const std::string board = fen.substr(0, boardEnd);
  std::string flipped, hand;
  std::size_t start = 0;
  // Ranks are prepended one by one, which reverses them: "a/b/c" grows as "a", "b/a", "c/b/a". The
  // bracketed hand hangs on a rank, so it is cut off here and put back after the last rank once
  // the loop ends.
  for (;;) {
    std::size_t slash = board.find('/', start);
    std::string rank = board.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    std::size_t bracket = rank.find('[');
    if (bracket != std::string::npos) {
      hand = rank.substr(bracket);
      rank.resize(bracket);
    }
    flipped = flipped.empty() && start == 0 ? rank : rank + "/" + flipped;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  flipped += hand;

  // Side and castling fields.
  std::size_t sideAt = boardEnd == std::string::npos ? fen.size() : boardEnd + 1;
  const char side = sideAt < fen.size() ? fen[sideAt] : 'w';
  std::size_t castlingAt = sideAt + 2;
  std::size_t castlingEnd = fen.find(' ', castlingAt);
  std::string castling = castlingAt < fen.size() ? fen.substr(castlingAt, castlingEnd - castlingAt) : "-";
  // The new side letter is written in upper case because the case swap below turns it into the
  // lower-case letter FEN uses.
  flipped += side == 'b' ? " W " : " B ";
  flipped += castling;
  flipped += ' ';
  // Swapping case changes the owner of the pieces, hands and castling rights at once. It has to
  // come before the en-passant squares are appended, or their file letters would be capitalised
  // too.
  for (char& c : flipped)
    c = std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(static_cast<unsigned char>(c)))
                                                     : char(std::toupper(static_cast<unsigned char>(c)));

  // A counting limit takes the place of the en-passant field, and its own ply count then replaces
  // the move-rule counter further down.
  if (st->countLimit)
    flipped += std::to_string(st->countLimit);
  else if (st->enPassantSquares) {
    for (Square s : st->enPassantSquares)
      flipped += format_square(var, square_at(square_file(s), var.maxRank - square_rank(s)));
  } else
    flipped += '-';
  flipped += ' ';
  if (var.checkCounting)
    flipped += std::to_string(st->checksLeft[BLACK]) + "+" + std::to_string(st->checksLeft[WHITE]) + " ";
  flipped += std::to_string(st->countLimit ? st->countPly : st->moveRuleCounter);
  flipped += ' ';
  // The move number is kept, not mirrored: ply 7 with Black to move gives 1 + 6 / 2 = 4.
  flipped += std::to_string(1 + (plyFromStart - (activeColor == BLACK)) / 2);

  read_fen(variant, flipped, chess960, currentState, ownerThread, rules);
}

// Splits the code into two sides at a 'v' or, without one, at the second 'K': "KRvK" gives "KR"
// and "K", "KRKP" gives "KR" and "KP". The weak flag names the half that is lower-cased and so
// becomes Black. Returns false, with the position untouched, if the variant is not in the
// catalogue.
bool Position::set_from_material_code(std::string_view code, Color strong, PlyState* st) {
  const Variant* pellu = variant_catalogue.find("pellu");
  if (!pellu) return false;
  std::size_t split = code.find('v');
  std::size_t secondAt;
  if (split != std::string_view::npos)
    secondAt = split + 1;
  else {
    split = code.size() > 1 ? code.find('K', 1) : std::string_view::npos;
    if (split == std::string_view::npos) split = code.size();
    secondAt = split;
  }
  std::string first(code.substr(0, split));
  std::string second(secondAt < code.size() ? code.substr(secondAt) : std::string_view());
  std::string& weak = strong == WHITE ? second : first;
  for (char& c : weak) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Seven slashes make eight ranks, with the second half on the top rank and the first on the
  // bottom one. For "KRKP" with White strong this is "kp///////KR". White is to move whichever
  // side is strong.
  const std::string fen = second + "///////" + first + " w - - 0 10";
  read_fen(pellu, fen, false, st, nullptr);
  return true;
}

}  // namespace Corvantis
