// Derivation of the read-only fields of a Variant. Every derived field is
// assigned afresh, so finalising a record twice gives the same record (the
// configuration checker finalises the record it checks and then adds it,
// which finalises it again).
#include <string>

#include "rules/variant.h"

namespace Corvantis {

namespace {

// Types whose attacks the plain chess lookups answer exactly.
constexpr PieceSet ORTHODOX_FAMILY =
    piece_set_of({PAWN, KNIGHT, BISHOP, ROOK, QUEEN, ARCHBISHOP, CHANCELLOR, IMMOBILE_PIECE, COMMONER, KING});
// Types whose attacks the plain stepper (shogi-like) lookups answer exactly.
constexpr PieceSet STEPPER_FAMILY =
    piece_set_of({FERS, SILVER, BERS, SHOGI_PAWN, LANCE, SHOGI_KNIGHT, GOLD, DRAGON_HORSE, BREAKTHROUGH_PIECE,
                  WAZIR, COMMONER, KING});

constexpr PieceSet TYPE_BITS = ~piece_set(NO_PIECE_TYPE);  // bit 0 is a wildcard, not a type

int count_types(PieceSet s) { return __builtin_popcountll(s & TYPE_BITS); }

bool any_mobility_region(const Variant& v) {
  for (PieceType t = 1; t < PIECE_TYPE_NB; ++t)
    if (has_piece(v.usedPieceTypes, t) && (!v.mobilityRegion[WHITE][t].empty() || !v.mobilityRegion[BLACK][t].empty()))
      return true;
  return false;
}

PieceType choose_network_king(const Variant& v) {
  PieceType k;
  if (has_piece(v.usedPieceTypes, KING))
    k = KING;
  else if (v.extinctionPieceCount == 0 && has_piece(v.extinctionPieceTypes, COMMONER))
    k = COMMONER;
  else
    return NO_PIECE_TYPE;

  // A royal type that pawns promote into, or that other pieces become, can
  // appear more than once per side, so it cannot own a shared feature plane.
  const PieceSet promotionTypes = v.promotionPawnTypesWhite | v.promotionPawnTypesBlack |
                                  v.promotionPieceTypesWhite | v.promotionPieceTypesBlack;
  if (has_piece(promotionTypes, k)) return NO_PIECE_TYPE;
  for (PieceType t = 0; t < PIECE_TYPE_NB; ++t)
    if (v.promotedPieceType[t] == k) return NO_PIECE_TYPE;

  const std::string board = v.startFen.substr(0, v.startFen.find(' '));
  int white = 0, black = 0;
  for (char c : board) {
    white += c == v.pieceLetters[k];
    black += c == v.pieceLetters[64 + k];
  }
  return white == 1 && black == 1 ? k : NO_PIECE_TYPE;
}

bool is_letter_of(const Variant& v, char c) {
  if (c == ' ' || (c >= '0' && c <= '9') || c == '/' || c == '+' || c == '*' || c == '[' || c == ']')
    return false;
  return v.pieceLetters.find(c) != std::string::npos || v.pieceLetterSynonyms.find(c) != std::string::npos;
}

}  // namespace

Variant* Variant::finalise() {
  // 1. A double step with nowhere to start from is no double step.
  if (!doubleStep) {
    doubleStepRegionWhite = Bitboard();
    doubleStepRegionBlack = Bitboard();
  } else if (doubleStepRegionWhite.empty() && doubleStepRegionBlack.empty()) {
    doubleStep = false;
  }

  // 2.-3. Fast attack paths hold only for unconfined pieces of one family.
  const bool regions = any_mobility_region(*this);
  if (regions) {
    orthodoxAttackPath = stepperAttackPath = false;
  } else {
    const bool plain = kingType == KING && !cambodianMoves && diagonalLines.empty();
    const PieceSet used = usedPieceTypes & TYPE_BITS;
    orthodoxAttackPath = plain && (used & ~ORTHODOX_FAMILY) == 0;
    stepperAttackPath = plain && (used & ~STEPPER_FAMILY) == 0;
  }

  // 4. The royal type of the network features.
  networkKingType = choose_network_king(*this);
  const PieceType K = networkKingType;
  const int g = K != NO_PIECE_TYPE ? 1 : 0;

  // 5.-6. Feature block size.
  const int n = count_types(usedPieceTypes);
  const int F = maxFile + 1, R = maxRank + 1, S = R * F;
  networkHandFeatures = seirawanGating || (pieceDrops && (capturesToHand || (!mustDrop && n != 1)));
  const int H = networkHandFeatures ? 2 * F : 0;
  const int B = (2 * n - g) * S;
  const int P = (n - g) * 2 * H;
  const int D = B + P;

  // 7. Piece planes: used types in increasing order, the royal type last; both
  // royal pieces share one plane.
  for (auto& perspective : networkBoardOffset)
    for (int& o : perspective) o = 0;
  for (auto& perspective : networkHandOffset)
    for (int& o : perspective) o = 0;
  int i = 0;
  auto place = [&](PieceType t) {
    const int w = t, b = 64 + t;
    networkBoardOffset[WHITE][w] = networkBoardOffset[BLACK][b] = 2 * i * S;
    networkBoardOffset[WHITE][b] = networkBoardOffset[BLACK][w] = t != K ? (2 * i + 1) * S : 2 * i * S;
    networkHandOffset[WHITE][w] = networkHandOffset[BLACK][b] = B + 2 * i * H;
    networkHandOffset[WHITE][b] = networkHandOffset[BLACK][w] = B + 2 * i * H + H;
    ++i;
  };
  for (PieceType t = 1; t < PIECE_TYPE_NB; ++t)
    if (has_piece(usedPieceTypes, t) && t != K) place(t);
  if (K != NO_PIECE_TYPE && has_piece(usedPieceTypes, K)) place(K);

  // 8. One feature block per square the royal piece may stand on.
  for (int& o : networkKingOffset) o = 0;
  if (S <= SQUARE_NB && K != NO_PIECE_TYPE) {
    int kingSquares = 0;
    if (mobilityRegion[WHITE][K].empty()) {
      for (int s = 0; s < S; ++s) networkKingOffset[s] = s * D;
      kingSquares = S;
    } else {
      for (int s = 0; s < S; ++s) {
        const Rank r = s / F;
        const File f = s % F;
        const Square q = square_at(f, r);
        const Square mirrored = square_at(f, maxRank - r);
        if (mobilityRegion[WHITE][K].contains(q) || mobilityRegion[BLACK][K].contains(mirrored))
          networkKingOffset[s] = kingSquares++ * D;
      }
    }
    networkFeatureCount = D * kingSquares;
  } else {
    networkKingOffset[0] = 0;
    networkFeatureCount = D;
  }

  // 9. Pieces of the start position, pocket letters included.
  startPieceCount = 0;
  for (char c : startFen) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') break;
    startPieceCount += is_letter_of(*this, c);
  }
  if (twoBoards) startPieceCount *= 2;

  // 10. The chess endgame family needs chess results and chess material.
  if (endgameFamily == 1) {
    const bool chessLike = extinctionValue == RULE_NONE && checkmateValue == RULE_LOSS &&
                           stalemateValue == RULE_DRAW && materialCounting == MATERIAL_COUNTING_NONE &&
                           flagRegionWhite.empty() && flagRegionBlack.empty() && !mustCapture &&
                           !checkCounting && !makpongRule && connectN == 0 && !blastOnCapture &&
                           petrifyOnCaptureTypes == 0 && !twoBoards && !capturesToHand && !regions &&
                           kingType == KING;
    if (!chessLike) endgameFamily = 0;
  }

  // 11.
  hasPromotedTypes = false;
  for (PieceType t : promotedPieceType) hasPromotedTypes |= t != NO_PIECE_TYPE;

  // 12. Connect directions on the 12-file grid.
  connectSteps.clear();
  if (connectHorizontal) connectSteps.push_back(EAST);
  if (connectVertical) connectSteps.push_back(NORTH);
  if (connectDiagonal) {
    connectSteps.push_back(NORTH_EAST);
    connectSteps.push_back(SOUTH_EAST);
  }

  // 13.
  const bool connectRule = !connectRegion1White.empty() || !connectRegion1Black.empty() || connectN != 0 ||
                           connectNxN != 0 || collinearN != 0;
  connectTypesInPlay = connectRule ? usedPieceTypes & connectPieceTypes : 0;
  return this;
}

}  // namespace Corvantis
