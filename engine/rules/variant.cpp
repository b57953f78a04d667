/*
 * Builds a rules record that starts as orthodox chess and keeps its piece set consistent while
 * builders edit it. Letters sit at index t for white and 64 + t for black, in a main and a synonym
 * table, and the set of used types changes along with them. Adding a piece first removes whichever
 * type held its letter, and lookup turns a table index back into a type. Adding never puts a type
 * among the promotion choices, so those have to be set separately.
 */
#include "rules/variant.h"

#include <cctype>

namespace Corvantis {

namespace {

// toupper is undefined for negative arguments other than EOF, and plain char may be signed, so the
// byte passes through unsigned char first.
char upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }
char lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

// Members are initialised in the header's declaration order, so the list keeps to it. Derived
// fields hold only placeholders until finalise() runs: startPieceCount is 0 here although startFen
// has 32 pieces.
Variant::Variant()
    : variantTemplate("pellu"),
      pieceToCharTable("-"),
      pocketSize(0),
      maxRank(7),
      maxFile(7),
      chess960(false),
      twoBoards(false),
      pieceValues{},
      customPiece{},
      usedPieceTypes(piece_set_of({PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING})),
      pieceLetters(LETTER_TABLE_SIZE, ' '),
      pieceLetterSynonyms(LETTER_TABLE_SIZE, ' '),
      startFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
      mobilityRegion{},
      promotionRegionWhite(RANK_8_BB),
      promotionRegionBlack(RANK_1_BB),
      principalPawnType{PAWN, PAWN},
      promotionPawnTypesWhite(piece_set(PAWN)),
      promotionPawnTypesBlack(piece_set(PAWN)),
      promotionPieceTypesWhite(piece_set_of({KNIGHT, BISHOP, ROOK, QUEEN})),
      promotionPieceTypesBlack(piece_set_of({KNIGHT, BISHOP, ROOK, QUEEN})),
      sittuyinPromotion(false),
      promotionLimit{},
      promotedPieceType{},
      piecePromotionOnCapture(false),
      mandatoryPawnPromotion(true),
      mandatoryPiecePromotion(false),
      pieceDemotion(false),
      blastOnCapture(false),
      blastImmuneTypes(0),
      mutuallyImmuneTypes(0),
      petrifyOnCaptureTypes(0),
      petrifyBlastPieces(false),
      doubleStep(true),
      doubleStepRegionWhite(RANK_2_BB),
      doubleStepRegionBlack(RANK_7_BB),
      tripleStepRegionWhite(),
      tripleStepRegionBlack(),
      enPassantRegionWhite(ALL_SQUARES),
      enPassantRegionBlack(ALL_SQUARES),
      enPassantTypesWhite(piece_set(PAWN)),
      enPassantTypesBlack(piece_set(PAWN)),
      castling(true),
      castlingDroppedPiece(false),
      castlingKingsideFile(6),
      castlingQueensideFile(2),
      castlingRank(0),
      castlingKingFile(4),
      castlingKingPieceWhite(KING),
      castlingKingPieceBlack(KING),
      castlingRookKingsideFile(FILE_NB - 1),
      castlingRookQueensideFile(0),
      castlingRookPiecesWhite(piece_set(ROOK)),
      castlingRookPiecesBlack(piece_set(ROOK)),
      oppositeCastling(false),
      kingType(KING),
      checking(true),
      dropChecks(true),
      mustCapture(false),
      mustDrop(false),
      mustDropType(NO_PIECE_TYPE),
      pieceDrops(false),
      dropLoop(false),
      capturesToHand(false),
      firstRankPawnDrops(false),
      promotionZonePawnDrops(false),
      enclosingDrop(ENCLOSING_NONE),
      enclosingDropStart(),
      dropRegionWhite(ALL_SQUARES),
      dropRegionBlack(ALL_SQUARES),
      sittuyinRookDrop(false),
      dropOppositeColoredBishop(false),
      dropPromoted(false),
      dropNoDoubled(NO_PIECE_TYPE),
      dropNoDoubledCount(1),
      immobilityIllegal(false),
      gating(false),
      wallingRule(WALLING_NONE),
      wallingRegionWhite(ALL_SQUARES),
      wallingRegionBlack(ALL_SQUARES),
      wallOrMove(false),
      seirawanGating(false),
      cambodianMoves(false),
      diagonalLines(),
      passWhite(false),
      passBlack(false),
      passOnStalemateWhite(false),
      passOnStalemateBlack(false),
      makpongRule(false),
      flyingGeneral(false),
      soldierPromotionRank(0),
      flipEnclosedPieces(ENCLOSING_NONE),
      unlimitedHand(false),
      nMoveRuleTypesWhite(piece_set(PAWN)),
      nMoveRuleTypesBlack(piece_set(PAWN)),
      nMoveRule(50),
      nFoldRule(3),
      nFoldValue(RULE_DRAW),
      nFoldValueAbsolute(false),
      perpetualCheckIllegal(false),
      moveRepetitionIllegal(false),
      chasingRule(CHASING_NONE),
      stalemateValue(RULE_DRAW),
      stalematePieceCount(false),
      checkmateValue(RULE_LOSS),
      shogiPawnDropMateIllegal(false),
      shatarMateRule(false),
      bikjangRule(false),
      extinctionValue(RULE_NONE),
      extinctionClaim(false),
      extinctionPseudoRoyal(false),
      dupleCheck(false),
      extinctionPieceTypes(0),
      extinctionPieceCount(0),
      extinctionOpponentPieceCount(0),
      flagPieceWhite(NO_PIECE_TYPE),
      flagPieceBlack(NO_PIECE_TYPE),
      flagRegionWhite(),
      flagRegionBlack(),
      flagPieceCount(1),
      flagPieceBlockedWin(false),
      flagMove(false),
      flagPieceSafe(false),
      checkCounting(false),
      connectN(0),
      connectPieceTypes(~PieceSet(0)),
      connectHorizontal(true),
      connectVertical(true),
      connectDiagonal(true),
      connectRegion1White(),
      connectRegion1Black(),
      connectRegion2White(),
      connectRegion2Black(),
      connectNxN(0),
      collinearN(0),
      connectValue(RULE_WIN),
      materialCounting(MATERIAL_COUNTING_NONE),
      adjudicateFullBoard(false),
      countingRule(COUNTING_NONE),
      castlingWins(NO_CASTLING),
      orthodoxAttackPath(true),
      stepperAttackPath(true),
      networkNameAlias(),
      networkKingType(KING),
      networkFeatureCount(0),
      networkHandFeatures(false),
      networkBoardOffset{},
      networkHandOffset{},
      networkKingOffset{},
      startPieceCount(0),
      endgameFamily(1),
      hasPromotedTypes(false),
      connectSteps(),
      connectTypesInPlay(~PieceSet(0)) {
  // The leading blank lines the string up with the type numbers: white[1] is P for PAWN, white[5]
  // is Q for QUEEN. The king is type 63, so its letters are set separately, at 63 and 127.
  const char white[] = " PNBRQ";
  for (int t = 1; t <= QUEEN; ++t) {
    pieceLetters[t] = white[t];
    pieceLetters[64 + t] = lower(white[t]);
  }
  pieceLetters[KING] = 'K';
  pieceLetters[64 + KING] = 'k';
}

// Assigning 128 blanks also restores the length that add_piece and remove_piece index without a
// bounds check. Custom notations, kingType and the promoting pawn types keep their values.
void Variant::reset_piece_letters() {
  pieceLetters.assign(LETTER_TABLE_SIZE, ' ');
  pieceLetterSynonyms.assign(LETTER_TABLE_SIZE, ' ');
  usedPieceTypes = 0;
  promotionPieceTypesWhite = 0;
  promotionPieceTypesBlack = 0;
}

// A type outside 1..63 is ignored, which keeps entries 0 and 64 of both tables blank.
void Variant::add_piece(PieceType t, char letter, const std::string& notation, char synonym) {
  if (t <= NO_PIECE_TYPE || t >= PIECE_TYPE_NB) return;
  // A letter names one type: the newest holder wins.
  const char up = upper(letter);
  // A blank letter is found at index 0, where the modulo test stops it from removing anything. On
  // the chess defaults, adding AMAZON under 'q' finds 'Q' at 5, so QUEEN loses its letters, its
  // used bit and its promotion choices. Re-adding a type under its own letter takes the same path
  // and drops it from those choices too.
  const std::size_t holder = pieceLetters.find(up);
  if (holder != std::string::npos && holder % 64 != 0) remove_piece(PieceType(holder % 64));
  pieceLetters[t] = up;
  pieceLetters[64 + t] = lower(letter);
  pieceLetterSynonyms[t] = upper(synonym);
  pieceLetterSynonyms[64 + t] = lower(synonym);
  usedPieceTypes |= piece_set(t);
  // Stored even when empty, so adding a custom type again replaces its earlier notation. Type 62
  // lands in entry 25, the last one.
  if (t >= CUSTOM_PIECE_FIRST && t <= CUSTOM_KING) customPiece[t - CUSTOM_PIECE_FIRST] = notation;
}

// The custom notation stays in place; usedPieceTypes is what tells whether the type is in play.
void Variant::remove_piece(PieceType t) {
  if (t <= NO_PIECE_TYPE || t >= PIECE_TYPE_NB) return;
  pieceLetters[t] = ' ';
  pieceLetters[64 + t] = ' ';
  pieceLetterSynonyms[t] = ' ';
  pieceLetterSynonyms[64 + t] = ' ';
  usedPieceTypes &= ~piece_set(t);
  promotionPieceTypesWhite &= ~piece_set(t);
  promotionPieceTypesBlack &= ~piece_set(t);
}

// The static empty string gives types outside 37..62 something to refer to after the call returns.
const std::string& Variant::custom_notation(PieceType t) const {
  static const std::string none;
  return t >= CUSTOM_PIECE_FIRST && t <= CUSTOM_KING ? customPiece[t - CUSTOM_PIECE_FIRST] : none;
}

// Case matters, but the modulo drops the colour: 'N' is found at 2 and 'n' at 66, and both give
// KNIGHT. Main letters are searched first, so they win over an equal synonym.
PieceType Variant::piece_type_of_letter(char letter) const {
  if (letter == ' ' || letter == '\0') return NO_PIECE_TYPE;
  for (const std::string* table : {&pieceLetters, &pieceLetterSynonyms}) {
    const std::size_t at = table->find(letter);
    if (at != std::string::npos) return PieceType(at % 64);
  }
  return NO_PIECE_TYPE;
}

}  // namespace Corvantis
