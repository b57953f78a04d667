// Reading FEN and SFEN text into a position.
//
// The reader is lenient on purpose: positions arrive from interfaces, from
// configuration files and from our own writer, and a bad character must never
// stop a game. Unknown characters are skipped, squares off the board ignored,
// and every number that reaches a table index or a counter is clamped, so
// that no text can index outside a table.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "position/hash_keys.h"
#include "position/notation.h"
#include "position/piece_placement.h"
#include "position/piece_square_table.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

// Largest counter values taken from text; keeps the ply arithmetic of
// callers far from overflow.
constexpr int MAX_TEXT_COUNTER = 1 << 20;
constexpr int MAX_HAND_COUNT = HAND_COUNT_NB - 1;

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool at_end() const { return pos_ >= text_.size(); }
  // The next character, or '\0' at the end.
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  // The character k places ahead, or '\0' past the end.
  char peek(std::size_t k) const { return pos_ + k < text_.size() ? text_[pos_ + k] : '\0'; }
  char get() { return at_end() ? '\0' : text_[pos_++]; }
  void unget() {
    if (pos_ > 0) --pos_;
  }
  void skip_blanks() {
    while (!at_end() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  // A decimal number with an optional sign, clamped to +-limit; 0 when no
  // digit follows (then nothing is consumed).
  int number(int limit) {
    std::size_t start = pos_;
    bool negative = false;
    if (peek() == '-' || peek() == '+') {
      negative = peek() == '-';
      ++pos_;
    }
    if (!std::isdigit(static_cast<unsigned char>(peek()))) {
      pos_ = start;
      return 0;
    }
    long long n = 0;
    while (std::isdigit(static_cast<unsigned char>(peek()))) {
      n = std::min<long long>(n * 10 + (get() - '0'), limit);
    }
    return int(negative ? -n : n);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The piece code whose main letter is c (its first occurrence), or NO_PIECE.
Piece piece_of_letter(const std::string& table, char c) {
  if (c == ' ' || c == '\0') return NO_PIECE;
  std::size_t i = table.find(c);
  if (i == std::string::npos || i >= std::size_t(PIECE_NB) || piece_type(Piece(i)) == NO_PIECE_TYPE) return NO_PIECE;
  return Piece(i);
}

int clamp_checks(int n) { return std::clamp(n, 0, CHECK_COUNT_NB - 1); }

}  // namespace

Position& Position::read_fen(const Variant* v, std::string_view text, bool isChess960, PlyState* st, Thread* th,
                             const FenRules& rules, bool sfen) {
  std::memset(static_cast<void*>(this), 0, sizeof(Position));
  std::memset(static_cast<void*>(st), 0, sizeof(PlyState));
  variant = v;
  currentState = st;
  ownerThread = th;

  const Variant& var = *v;
  const std::string& letters = var.pieceLetters;
  const std::string& synonyms = var.pieceLetterSynonyms;
  const int maxFile = var.maxFile, maxRank = var.maxRank;
  Cursor in(text);

  auto add_to_hand = [&](Piece p, int n) {
    if (var.unlimitedHand || n <= 0) return;
    n = std::min(n, MAX_HAND_COUNT - handCount[p]);
    if (n <= 0) return;
    handCount[p] += n;
    handCount[make_piece(piece_color(p), NO_PIECE_TYPE)] += n;
    placementScore = score_plus(placementScore, score_times(n, psq(p, HAND_SLOT)));
  };

  // ---- board, with the pieces in hand after "[" or after a last "/"
  int rank = maxRank, file = 0;
  bool readHand = false;
  while (!in.at_end()) {
    char c = in.get();
    if (is_blank(c)) break;
    if (std::isdigit(static_cast<unsigned char>(c))) {
      int n = c - '0';
      if (std::isdigit(static_cast<unsigned char>(in.peek()))) n = 10 * n + (in.get() - '0');
      file = std::min(file + n, FILE_NB);  // past the last file is all the same
      continue;
    }
    if (c == '/') {
      if (rank == 0) {
        readHand = true;
        break;
      }
      --rank;
      file = 0;
      continue;
    }
    if (c == '[') {
      readHand = true;
      break;
    }
    // A rank that ran past the board, or past the last rank: ignore the rest.
    if (file > maxFile || file >= FILE_NB || rank < 0) continue;
    const Square s = square_at(file, rank);
    if (c == '*') {
      st->wallSet |= s;
      typeSquares[ALL_PIECES] |= s;
      ++file;
      continue;
    }
    if (c == '+') {
      Piece base = piece_of_letter(letters, in.peek());
      PieceType promoted = base ? var.promotedPieceType[piece_type(base)] : NO_PIECE_TYPE;
      if (promoted == NO_PIECE_TYPE) continue;  // the "+" is dropped, the letter read normally
      in.get();
      put_piece(*this, make_piece(piece_color(base), promoted), s);
      promotedSquares |= s;
      unpromotedOccupant[s] = base;
      ++file;
      continue;
    }
    Piece p = piece_of_letter(letters, c);
    if (!p) p = piece_of_letter(synonyms, c);
    if (!p) continue;
    put_piece(*this, p, s);
    if (in.peek() == '~') {
      in.get();
      promotedSquares |= s;
    }
    ++file;
  }
  if (readHand)
    while (!in.at_end()) {
      char c = in.get();
      if (is_blank(c)) break;
      if (Piece p = piece_of_letter(letters, c)) add_to_hand(p, 1);
    }

  // ---- side to move
  {
    char c = in.get();
    activeColor = sfen ? (c == 'w' ? BLACK : WHITE) : (c == 'b' ? BLACK : WHITE);
    in.get();
  }
  st->enPassantSquares = Bitboard();
  st->castlingKingFrom[WHITE] = st->castlingKingFrom[BLACK] = NO_SQUARE;

  // ---- castling and gating, then en passant or the counting limit
  if (!sfen && !std::isdigit(static_cast<unsigned char>(in.peek())) && !in.at_end()) {
    while (!in.at_end()) {
      char ch = in.get();
      if (is_blank(ch)) break;
      const Color c = std::islower(static_cast<unsigned char>(ch)) ? BLACK : WHITE;
      const char C = char(std::toupper(static_cast<unsigned char>(ch)));
      const Rank castlingRank = c == WHITE ? var.castlingRank : maxRank - var.castlingRank;
      // A castling rank off the board cannot hold a castling piece.
      if (castlingRank < 0 || castlingRank > maxRank) continue;
      const PieceSet rookTypes = var.castling_rook_pieces(c);
      auto holds_rook = [&](Square s) {
        return colorSquares[c].contains(s) && has_piece(rookTypes, piece_type(occupant[s]));
      };
      Square S;
      if (var.castling && C == 'K') {
        S = square_at(0, castlingRank);
        for (File f = std::min(var.castlingRookKingsideFile, maxFile); f >= 0; --f)
          if (holds_rook(square_at(f, castlingRank))) {
            S = square_at(f, castlingRank);
            break;
          }
      } else if (var.castling && C == 'Q') {
        S = square_at(maxFile, castlingRank);
        for (File f = std::max(var.castlingRookQueensideFile, 0); f <= maxFile; ++f)
          if (holds_rook(square_at(f, castlingRank))) {
            S = square_at(f, castlingRank);
            break;
          }
      } else if (C >= 'A' && C <= 'A' + maxFile)
        S = square_at(C - 'A', castlingRank);
      else
        continue;

      const PieceType kingType = var.castling_king_piece(c);
      if (var.castling && st->castlingKingFrom[c] == NO_SQUARE) {
        Bitboard candidates = pieces(c, kingType) & rank_bb(castlingRank);
        Square k;
        if (isChess960)
          k = candidates.contains(S) ? S : candidates ? lsb(candidates) : square_at(var.castlingKingFile, castlingRank);
        else
          k = (candidates && !candidates.more_than_one()) ? lsb(candidates)
                                                          : square_at(var.castlingKingFile, castlingRank);
        if (is_square(k) && candidates.contains(k)) st->castlingKingFrom[c] = k;
      }

      bool setRight = false;
      if (var.gating) {
        if (colorSquares[c].contains(S)) st->gateSquares[c] |= S;
        if ((C == 'K' || C == 'Q') && st->castlingKingFrom[c] != NO_SQUARE) {
          st->gateSquares[c] |= st->castlingKingFrom[c];
          setRight = true;
        } else
          setRight = var.seirawanGating && hand_total(c) == 0 && !var.capturesToHand;
      } else
        setRight = var.castling;
      if (setRight && var.castling && st->castlingKingFrom[c] != NO_SQUARE && holds_rook(S))
        set_castling_right(c, S);
    }

    if (var.gating && var.castling)
      for (Color c : {WHITE, BLACK}) {
        const int colourRights = c == WHITE ? 3 : 12;
        const Square k = st->castlingKingFrom[c];
        if (!(st->gateSquares[c] & pieces(c, var.castling_king_piece(c))) || k == NO_SQUARE ||
            (st->castlingBits & colourRights))
          continue;
        if (var.seirawanGating && hand_total(c) == 0 && !var.capturesToHand) continue;
        for (Square s : st->gateSquares[c] & colorSquares[c])
          if (has_piece(var.castling_rook_pieces(c), piece_type(occupant[s]))) set_castling_right(c, s);
      }

    // Field 4: the counting limit, or en-passant squares in the text form of
    // the active dialect (the writer uses the same form).
    if (var.countingRule != COUNTING_NONE && std::isdigit(static_cast<unsigned char>(in.peek())))
      st->countLimit = std::max(0, in.number(MAX_TEXT_COUNTER));
    else {
      const ProtocolDialect d = rules.dialect;
      const bool zeroBasedRanks =
          maxRank == 9 && (d == DIALECT_XBOARD || d == DIALECT_UCCI || d == DIALECT_UCI_CYCLONE);
      const Color us = activeColor, them = ~us;
      for (;;) {
        Square s;
        if (d == DIALECT_USI) {
          // Files numbered from the right (one character, or two digits on
          // the tenth rank), ranks lettered from the top.
          char fc = in.get();
          if (fc < '0' || fc > '1' + maxFile) break;
          int fileNumber = fc - '0';
          if (std::isdigit(static_cast<unsigned char>(in.peek()))) fileNumber = 10 * fileNumber + (in.get() - '0');
          char rc = in.get();
          if (rc < 'a' || rc > 'a' + maxRank || fileNumber < 1 || fileNumber > maxFile + 1) break;
          s = square_at(maxFile + 1 - fileNumber, maxRank - (rc - 'a'));
        } else {
          char fc = in.get();
          if (fc < 'a' || fc > 'a' + maxFile) break;
          char rc = in.get();
          int r;
          if (zeroBasedRanks) {
            if (rc < '0' || rc > '0' + maxRank) break;
            r = rc - '0';
          } else {
            if (rc < '1' || rc > '9') break;
            r = rc - '1';
            if (rc == '1' && in.peek() == '0' && maxRank >= 9) {
              in.get();
              r = 9;
            }
            if (r > maxRank) break;
          }
          s = square_at(fc - 'a', r);
        }
        if (!var.en_passant_region(us).contains(s)) continue;
        if (var.orthodoxAttackPath && (var.en_passant_types(us) & ~piece_set(PAWN)) == 0) {
          const int up = us == WHITE ? NORTH : SOUTH;
          const bool attacked = bool(capture_targets_on(them, PAWN, s, Bitboard()) & pieces(us, PAWN));
          const Bitboard theirPawns = pieces(them, PAWN);
          const Square behind1 = s - up, behind2 = s - 2 * up, far = s + up;
          const bool pushed = (is_square(behind1) && theirPawns.contains(behind1)) ||
                              (is_square(behind2) && theirPawns.contains(behind2));
          const bool clear = !typeSquares[ALL_PIECES].contains(s) &&
                             !(is_square(far) && typeSquares[ALL_PIECES].contains(far));
          if (!(attacked && pushed && clear)) continue;
        }
        st->enPassantSquares |= s;
      }
    }
  }

  // ---- remaining checks
  if (!sfen && var.checkCounting) {
    in.skip_blanks();
    auto count_at = [&](bool digits) {
      return digits && std::isdigit(static_cast<unsigned char>(in.peek())) ? in.number(CHECK_COUNT_NB)
                                                                          : in.get() - '0';
    };
    std::size_t digits = 0;
    while (std::isdigit(static_cast<unsigned char>(in.peek(digits)))) ++digits;
    // Counts of two digits ("10+3") are what the writer gives for ten checks.
    const bool numeric = digits > 0 && in.peek(digits) == '+';
    if (numeric || in.peek(1) == '+') {
      const int white = count_at(numeric);
      in.get();
      const int black = count_at(true);
      st->checksLeft[WHITE] = clamp_checks(white);
      st->checksLeft[BLACK] = clamp_checks(black);
    } else
      st->checksLeft[WHITE] = st->checksLeft[BLACK] = 1;
  }

  // ---- counters
  in.skip_blanks();
  if (!sfen) {
    st->moveRuleCounter = std::max(0, in.number(MAX_TEXT_COUNTER));
    in.skip_blanks();
    int n = in.number(MAX_TEXT_COUNTER);
    plyFromStart = std::max(0, 2 * (n - 1)) + (activeColor == BLACK);
  } else {
    int count = 1;
    bool counting = false;
    while (!in.at_end()) {
      char c = in.get();
      if (is_blank(c)) break;
      if (std::isdigit(static_cast<unsigned char>(c))) {
        count = counting ? std::min(count * 10 + (c - '0'), MAX_TEXT_COUNTER) : c - '0';
        counting = true;
        continue;
      }
      counting = false;
      if (Piece p = piece_of_letter(letters, c)) {
        add_to_hand(p, count);
        count = 1;
      }
    }
    in.skip_blanks();
    plyFromStart = std::max(0, in.number(MAX_TEXT_COUNTER) - 1);
  }

  // While a count runs, the half-move field carries the count.
  if (st->countLimit && st->moveRuleCounter) {
    st->countPly = st->moveRuleCounter;
    st->moveRuleCounter = 0;
  }

  // Checks already given, as a suffix after the move number.
  if (!sfen && var.checkCounting) {
    in.skip_blanks();
    if (in.peek() == '+') {
      in.get();
      char n = in.get();
      in.get();
      char m = in.get();
      st->checksLeft[WHITE] = clamp_checks(3 - (n - '0'));
      st->checksLeft[BLACK] = clamp_checks(3 - (m - '0'));
    }
  }

  chess960 = isChess960 || var.chess960;
  tsumeOption = rules.tsumeMode;
  ownerThread = th;

  recompute_state(st);
  return *this;
}

void Position::set_castling_right(Color c, Square rookFrom) {
  PlyState* st = currentState;
  const Square k = st->castlingKingFrom[c];
  const bool kingSide = k < rookFrom;
  const int bit = c == WHITE ? (kingSide ? 1 : 2) : (kingSide ? 4 : 8);
  st->castlingBits |= bit;
  castlingLossMask[k] |= bit;
  castlingLossMask[rookFrom] |= bit;
  castlingRookFrom[bit] = rookFrom;

  const Variant& var = *variant;
  const Rank r = c == WHITE ? var.castlingRank : var.maxRank - var.castlingRank;
  const Square kTo = square_at(kingSide ? var.castlingKingsideFile : var.castlingQueensideFile, r);
  const Square rTo = kingSide ? kTo - 1 : kTo + 1;
  Bitboard path;
  if (is_square(rTo)) path |= squares_between[rookFrom][rTo];
  if (is_square(kTo)) path |= squares_between[k][kTo];
  castlingClearSquares[bit] = path - square_bb(k) - square_bb(rookFrom);
}

}  // namespace Corvantis
