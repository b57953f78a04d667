// Writing a position as FEN or SFEN text that the reader takes back to the
// same position.
#include <string>

#include "position/notation.h"
#include "position/position.h"
#include "rules/variant.h"

namespace Corvantis {

// A nonzero countOverride replaces the stored counting limit, and holdings other than "-" replaces
// the hand text. Squares in hidden are written as empty. The SFEN branch returns early and uses
// neither countOverride nor holdings.
std::string Position::write_fen(bool sfen, bool showPromoted, int countOverride, std::string_view holdings,
                                Bitboard hidden) const {
  const Variant& var = *variant;
  const PlyState* st = currentState;
  const std::string& letters = var.pieceLetters;
  const int maxFile = var.maxFile, maxRank = var.maxRank;
  auto letter = [&](Piece p) { return p >= 0 && std::size_t(p) < letters.size() ? letters[p] : '?'; };
  // In drop variants a captured promoted piece changes hands as its original type, so the text has
  // to tell it from a genuine piece of the same kind.
  const bool markPromoted = showPromoted || (var.capturesToHand && !var.dropLoop) || var.twoBoards;

  std::string fen;
  fen.reserve(128);
  for (Rank r = maxRank; r >= 0; --r) {
    int empty = 0;
    for (File f = 0; f <= maxFile; ++f) {
      const Square s = square_at(f, r);
      // Walls are part of the occupied set, so they get past this test and are recognised below by
      // having no piece on them.
      if (!typeSquares[ALL_PIECES].contains(s) || hidden.contains(s)) {
        ++empty;
        continue;
      }
      // A run of empty squares is written when a piece ends it or, after the loop, when the rank
      // ends: "4K3" comes from runs of 4 and 3.
      if (empty) {
        fen += std::to_string(empty);
        empty = 0;
      }
      if (occupant[s] == NO_PIECE)
        fen += '*';
      else if (unpromotedOccupant[s]) {
        // Pieces with a known original type are written as "+" and that type's letter, which is
        // what the reader needs to restore both.
        fen += '+';
        fen += letter(unpromotedOccupant[s]);
      } else {
        fen += letter(occupant[s]);
        if (markPromoted && promotedSquares.contains(s)) fen += '~';
      }
    }
    if (empty) fen += std::to_string(empty);
    if (r > 0) fen += '/';
  }

  if (sfen) {
    // SFEN calls the first mover black, so the letters are the reverse of those in FEN.
    fen += activeColor == WHITE ? " b " : " w ";
    bool any = false;
    for (Color c : {WHITE, BLACK})
      for (PieceType pt = PIECE_TYPE_NB - 1; pt >= 1; --pt) {
        const int n = handCount[make_piece(c, pt)];
        if (n <= 0) continue;
        // A count is written only above one, so two pawns and a rook in White's hand include "2P"
        // but plain "R".
        if (n > 1) fen += std::to_string(n);
        fen += letter(make_piece(c, pt));
        any = true;
      }
    if (!any) fen += '-';
    fen += ' ';
    // SFEN numbers single plies from 1, not full moves.
    fen += std::to_string(plyFromStart + 1);
    return fen;
  }

  if (!var.unlimitedHand && (var.pieceDrops || var.seirawanGating)) {
    fen += '[';
    if (holdings != "-")
      fen += holdings;
    else
      // A negative count (a piece owed in two-board play) has no form here and
      // is written as none.
      for (Color c : {WHITE, BLACK})
        for (PieceType pt = PIECE_TYPE_NB - 1; pt >= 1; --pt)
          for (int n = handCount[make_piece(c, pt)]; n > 0; --n) fen += letter(make_piece(c, pt));
    fen += ']';
  }

  fen += activeColor == WHITE ? " w " : " b ";

  const int rightsHeld = st->castlingBits;
  // Remembered so that a field which stays empty can be noticed after both colours are done.
  const std::size_t castlingField = fen.size();
  for (Color c : {WHITE, BLACK}) {
    const char fileBase = c == WHITE ? 'A' : 'a';
    const int kingSideBit = c == WHITE ? 1 : 4, queenSideBit = c == WHITE ? 2 : 8;
    const int colourRights = rightsHeld & (kingSideBit | queenSideBit);
    // The variant gives White's castling rank; Black's is its mirror, for example 7 when White's
    // is 0 on eight ranks.
    const Rank castlingRank = c == WHITE ? var.castlingRank : maxRank - var.castlingRank;
    const Square king = st->castlingKingFrom[c];
    // With several king-type pieces on the rank, rook files alone would not say which one castles,
    // so its file is written first.
    if (chess960 && colourRights && castlingRank >= 0 && castlingRank <= maxRank &&
        (pieces(c, var.castling_king_piece(c)) & rank_bb(castlingRank)).more_than_one() && is_square(king))
      fen += char(fileBase + square_file(king));
    if (rightsHeld & kingSideBit)
      fen += chess960 ? char(fileBase + square_file(castlingRookFrom[kingSideBit])) : (c == WHITE ? 'K' : 'k');
    if (rightsHeld & queenSideBit)
      fen += chess960 ? char(fileBase + square_file(castlingRookFrom[queenSideBit])) : (c == WHITE ? 'Q' : 'q');
    // Seirawan gates are useless once the hand is empty and captures cannot refill it, so they are
    // left out then.
    if (var.gating && st->gateSquares[c] &&
        (!var.seirawanGating || hand_total(c) > 0 || var.capturesToHand)) {
      for (File f = 0; f <= maxFile; ++f) {
        if (!(st->gateSquares[c] & file_bb(f))) continue;
        // Files of a king or rook with castling rights are already implied by the letters above,
        // and writing them again would duplicate them.
        if (!chess960 && colourRights && is_square(king) && square_file(king) == f) continue;
        if ((rightsHeld & kingSideBit) && square_file(castlingRookFrom[kingSideBit]) == f) continue;
        if ((rightsHeld & queenSideBit) && square_file(castlingRookFrom[queenSideBit]) == f) continue;
        fen += char(fileBase + f);
      }
    }
  }
  // Gates of a colour with nothing in hand are not written: the field can be
  // empty with gates set, and must still read as a field.
  if (fen.size() == castlingField) fen += '-';

  const int countLimit = countOverride ? countOverride : st->countLimit;
  // The counting limit and the en-passant squares share one field, and a limit takes precedence.
  if (countLimit) {
    const int shown = var.countingRule == COUNTING_CAMBODIAN ? std::min(countLimit, 126) : countLimit;
    fen += ' ';
    fen += std::to_string(shown);
    fen += ' ';
  } else if (st->enPassantSquares) {
    fen += ' ';
    for (Square s : st->enPassantSquares) fen += format_square(var, s);
    fen += ' ';
  } else
    fen += " - ";

  if (var.checkCounting) {
    fen += std::to_string(st->checksLeft[WHITE]);
    fen += '+';
    fen += std::to_string(st->checksLeft[BLACK]);
    fen += ' ';
  }

  // Must follow the choice made above: the reader takes this number as the counting ply when a
  // limit precedes it.
  fen += std::to_string(countLimit ? st->countPly : st->moveRuleCounter);
  fen += ' ';
  // Subtracting the black ply first makes both halves of a move give one number: ply 0 with White
  // to move and ply 1 with Black to move give 1, ply 2 gives 2.
  fen += std::to_string(1 + (plyFromStart - (activeColor == BLACK)) / 2);
  return fen;
}

}  // namespace Corvantis
