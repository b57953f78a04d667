#include "position/notation.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "position/movegen.h"
#include "position/position.h"
#include "rules/variant.h"

namespace Corvantis {

std::atomic<ProtocolDialect> active_dialect{DIALECT_UCI};

namespace {

ProtocolDialect dialect() { return active_dialect.load(std::memory_order_relaxed); }

bool is_mate_score(Value v) { return v > MATE_SCORE_LIMIT || v < -MATE_SCORE_LIMIT; }

}  // namespace

std::string format_score(Value v) {
  const ProtocolDialect d = dialect();
  if (!is_mate_score(v)) {
    const int cp = v * 100 / 208;
    if (d == DIALECT_XBOARD || d == DIALECT_UCCI) return std::to_string(cp);
    return "cp " + std::to_string(cp);
  }
  if (d == DIALECT_XBOARD) return std::to_string(v > 0 ? (232001 - v) / 2 : (-v - 232001) / 2);
  if (d == DIALECT_USI) return "mate " + std::to_string(v > 0 ? 32000 - v : -v - 32000);
  return "mate " + std::to_string(v > 0 ? (32001 - v) / 2 : (-v - 32001) / 2);
}

int win_probability_permille(Value v, int ply) {
  // The curve stops moving after ply 240.
  const double m = (ply < 240 ? ply : 240) / 64.0;
  const double a = ((-3.68389304 * m + 30.07065921) * m - 60.52878723) * m + 149.53378557;
  const double b = ((-2.0181857 * m + 15.85685038) * m - 29.83452023) * m + 47.59078827;
  double x = double(100 * v) / 208.0;
  if (x < -2000.0) x = -2000.0;
  if (x > 2000.0) x = 2000.0;
  return int(1000.0 / (1.0 + std::exp((a - x) / b)) + 0.5);
}

std::string format_win_draw_loss(Value v, int ply) {
  const int w = win_probability_permille(v, ply);
  const int l = win_probability_permille(-v, ply);
  return " wdl " + std::to_string(w) + " " + std::to_string(1000 - w - l) + " " + std::to_string(l);
}

std::string format_square(int maxFile, int maxRank, Square s) {
  const int rank = square_rank(s);
  const int file = square_file(s);
  const ProtocolDialect d = dialect();
  std::string text;
  if (d == DIALECT_USI) {
    // Files count from the right, ranks from the top as letters. The tenth
    // rank writes its file number with two digits so that it stays readable.
    if (rank == 9) {
      const int n = maxFile - file + 1;
      text += char('0' + n / 10);
      text += char('0' + n % 10);
    } else {
      text += char('1' + (maxFile - file));
    }
    text += char('a' + (maxRank - rank));
    return text;
  }
  text += char('a' + file);
  if (maxRank == 9 && (d == DIALECT_UCCI || d == DIALECT_UCI_CYCLONE || d == DIALECT_XBOARD))
    text += char('0' + rank);
  else
    text += std::to_string(rank + 1);
  return text;
}

std::string format_square(const Variant& v, Square s) { return format_square(v.maxFile, v.maxRank, s); }

std::string format_square(const Position& pos, Square s) { return format_square(*pos.variant, s); }

std::string format_dropped_piece(const Position& pos, Move m) {
  const Variant& v = *pos.variant;
  const PieceType dropped = move_piece_type(m);
  const PieceType inHand = hand_piece_type(m);
  // Drops are written with White's letters whoever drops.
  std::string text;
  if (dropped != inHand && dropped == v.promotedPieceType[inHand]) {
    text += '+';
    text += v.pieceLetters[inHand];
  } else {
    text += v.pieceLetters[dropped];
  }
  return text;
}

std::string format_move(const Position& pos, Move m) {
  const ProtocolDialect d = dialect();
  if (m == NO_MOVE) return d == DIALECT_USI ? "resign" : "(none)";
  if (m == NULL_MOVE) return "0000";
  if (d == DIALECT_XBOARD && is_pass_move(m)) return "@@@@";

  const Variant& v = *pos.variant;
  const MoveType type = move_type(m);
  const PieceType gated = (type == MOVE_NORMAL || type == MOVE_CASTLING) ? move_piece_type(m) : 0;
  Square from = from_field(m);
  Square to = to_square(m);
  const Square gate = second_square(m);

  if (gated && gate == to) {
    // Gating on the rook's square: the rook square comes first.
    std::swap(from, to);
  } else if (type == MOVE_CASTLING && !pos.chess960) {
    // Castling is encoded king to rook; write the king's destination unless
    // a plain king move to that square exists, which would make the text
    // ambiguous (then the king-takes-rook form stays).
    const File kingFile = to > from ? v.castlingKingsideFile : v.castlingQueensideFile;
    const Square kingTo = square_at(kingFile, square_rank(from));
    if (!pos.is_generatable(encode_move(MOVE_NORMAL, from, kingTo))) to = kingTo;
  }

  std::string text;
  if (type == MOVE_DROP)
    text = format_dropped_piece(pos, m) + (d == DIALECT_USI ? "*" : "@");
  else
    text = format_square(v, from);
  text += format_square(v, to);

  std::string walling;
  if (v.wallingRule != WALLING_NONE) {
    walling += ',';
    walling += format_square(v, to);
    walling += format_square(v, gate);
  }
  if (d == DIALECT_XBOARD) text += walling;

  switch (type) {
    case MOVE_PROMOTION:
      text += v.pieceLetters[make_piece(BLACK, move_piece_type(m))];
      break;
    case MOVE_PIECE_PROMOTION:
      text += '+';
      break;
    case MOVE_PIECE_DEMOTION:
      text += '-';
      break;
    default:
      if (gated) {
        text += v.pieceLetters[make_piece(BLACK, gated)];
        if (gate != from) text += format_square(v, gate);
      }
      break;
  }

  if (d != DIALECT_XBOARD) text += walling;
  return text;
}

namespace {

// "O-O" and "O-O-O" (or with zeros) name the king-side and queen-side
// castling of the side to move, as XBoard passes castlings on in the
// shuffle variants. A castling move goes from the king to the rook, so the
// king side is the one whose rook lies above the king in square numbering.
// The first such move in generation order is a plain castling: gated
// copies follow it.
Move castling_by_side(const HeapMoveList& moves, bool kingSide) {
  for (const ScoredMove& sm : moves)
    if (move_type(sm.move) == MOVE_CASTLING && (to_square(sm.move) > from_square(sm.move)) == kingSide)
      return sm.move;
  return NO_MOVE;
}

}  // namespace

Move parse_move_text(const Position& pos, std::string& text) {
  // Before the five-letter promotion form lowers "O-O-O".
  if (text == "O-O" || text == "0-0") return castling_by_side(HeapMoveList(pos), true);
  if (text == "O-O-O" || text == "0-0-0") return castling_by_side(HeapMoveList(pos), false);
  if (text.size() == 5) {
    if (text[4] == '=')
      text.pop_back();
    else
      text[4] = char(std::tolower(static_cast<unsigned char>(text[4])));
  }
  const HeapMoveList moves(pos);
  for (const ScoredMove& sm : moves) {
    const Move m = sm.move;
    if (format_move(pos, m) == text) return m;
    if (is_pass_move(m)) {
      const std::string twice = format_square(pos, to_square(m)) + format_square(pos, to_square(m));
      if (twice == text) return m;
    }
  }
  return NO_MOVE;
}

}  // namespace Corvantis
