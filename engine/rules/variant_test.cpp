/*
 * Pins the Variant record as it stands before finalisation: its default values, the upkeep of
 * piece letters and type sets by the editing methods, copying, and the getters that pick a field
 * by colour. No test here calls finalise, so derived fields keep their initial zeros. The letter
 * tests depend on the editing methods changing the used types, the promotion types and both letter
 * tables together.
 */
#include "rules/variant.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvantis {
namespace {

// Joins one bit per type, so repeats do no harm and an empty list gives the empty set.
PieceSet set_of(std::initializer_list<PieceType> list) {
  PieceSet s = 0;
  for (PieceType t : list) s |= piece_set(t);
  return s;
}

TEST(VariantRecord, DefaultIsOrthodoxChess) {
  const Variant v;
  EXPECT_EQ(v.maxFile, 7);
  EXPECT_EQ(v.maxRank, 7);
  EXPECT_EQ(v.usedPieceTypes, set_of({PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING}));
  ASSERT_EQ(v.pieceLetters.size(), 128u);
  ASSERT_EQ(v.pieceLetterSynonyms, std::string(128, ' '));
  // Each colour has 64 entries indexed by type: a blank for "no type" at 0, the letters at 1 to 5,
  // 57 blanks for 6 to 62 and the king at 63. Black's half follows, so its piece of type t is at
  // 64 + t.
  const std::string white = " PNBRQ" + std::string(57, ' ') + "K";
  const std::string black = " pnbrq" + std::string(57, ' ') + "k";
  EXPECT_EQ(v.pieceLetters, white + black);
  EXPECT_EQ(v.startFen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(v.promotionPieceTypesWhite, set_of({KNIGHT, BISHOP, ROOK, QUEEN}));
  EXPECT_EQ(v.promotionPieceTypesBlack, v.promotionPieceTypesWhite);
  EXPECT_EQ(v.promotionRegionWhite, rank_bb(7));
  EXPECT_EQ(v.promotionRegionBlack, rank_bb(0));
  EXPECT_EQ(v.doubleStepRegionWhite, rank_bb(1));
  EXPECT_EQ(v.doubleStepRegionBlack, rank_bb(6));
  EXPECT_EQ(v.enPassantRegionWhite, ALL_SQUARES);
  EXPECT_TRUE(v.castling);
  EXPECT_EQ(v.castlingKingFile, 4);
  EXPECT_EQ(v.castlingKingsideFile, 6);
  EXPECT_EQ(v.castlingQueensideFile, 2);
  // The king-side rook is searched from the last file of the grid on any board.
  EXPECT_EQ(v.castlingRookKingsideFile, 11);
  EXPECT_EQ(v.nMoveRule, 50);
  EXPECT_EQ(v.nFoldRule, 3);
  EXPECT_EQ(v.nFoldValue, 0);
  EXPECT_EQ(v.checkmateValue, -32000);
  EXPECT_EQ(v.stalemateValue, 0);
  // This is the "no result" value that finalise compares with: an extinction result other than
  // this one takes a variant out of the chess endgame family.
  EXPECT_EQ(v.extinctionValue, 32002);
  EXPECT_EQ(v.connectValue, 32000);
  // Each bit is set, so intersecting with the used types keeps them all until a variant narrows
  // the set.
  EXPECT_EQ(v.connectPieceTypes, ~PieceSet(0));
  EXPECT_EQ(v.variantTemplate, "pellu");
  EXPECT_EQ(v.pieceToCharTable, "-");
  EXPECT_EQ(v.kingType, KING);
  EXPECT_EQ(v.endgameFamily, 1);
  // Derived fields read zero until finalisation.
  EXPECT_EQ(v.networkFeatureCount, 0);
  EXPECT_EQ(v.startPieceCount, 0);
  EXPECT_EQ(v.networkBoardOffset[WHITE][PAWN], 0);
}

TEST(VariantRecord, AddingATakenLetterDisplacesItsHolder) {
  Variant v;
  // The bishop holds B, so it loses its letters and leaves the used and promotion sets. The letter
  // is passed in lower case but stored as "B" for White and "b" for Black, and the synonym "e"
  // likewise.
  v.add_piece(ELEPHANT, 'b', "", 'e');
  EXPECT_FALSE(has_piece(v.usedPieceTypes, BISHOP));
  EXPECT_FALSE(has_piece(v.promotionPieceTypesWhite, BISHOP));
  EXPECT_FALSE(has_piece(v.promotionPieceTypesBlack, BISHOP));
  EXPECT_TRUE(has_piece(v.usedPieceTypes, ELEPHANT));
  EXPECT_EQ(v.pieceLetters[BISHOP], ' ');
  EXPECT_EQ(v.pieceLetters[64 + BISHOP], ' ');
  EXPECT_EQ(v.pieceLetters[ELEPHANT], 'B');
  EXPECT_EQ(v.pieceLetters[64 + ELEPHANT], 'b');
  EXPECT_EQ(v.pieceLetterSynonyms[ELEPHANT], 'E');
  EXPECT_EQ(v.pieceLetterSynonyms[64 + ELEPHANT], 'e');
  // Exactly one type holds each letter.
  EXPECT_EQ(v.pieceLetters.find('B'), v.pieceLetters.rfind('B'));
  EXPECT_EQ(v.piece_type_of_letter('b'), ELEPHANT);
  // Lookup also goes through the synonyms and takes either case.
  EXPECT_EQ(v.piece_type_of_letter('E'), ELEPHANT);
  EXPECT_EQ(v.piece_type_of_letter('x'), NO_PIECE_TYPE);
}

TEST(VariantRecord, ReletteringATypeKeepsOneLetter) {
  Variant v;
  // The old letter Q must be freed, or two letters would stand for one type.
  v.add_piece(QUEEN, 'm');
  EXPECT_EQ(v.pieceLetters.find('Q'), std::string::npos);
  EXPECT_EQ(v.pieceLetters[QUEEN], 'M');
  EXPECT_TRUE(has_piece(v.usedPieceTypes, QUEEN));
}

TEST(VariantRecord, NotationIsKeptOnlyForCustomSlots) {
  Variant v;
  v.add_piece(CUSTOM_PIECE_FIRST, 'x', "NN");
  // A custom type added without a notation keeps an empty string.
  v.add_piece(CUSTOM_PIECE_FIRST + 1, 'y');
  v.add_piece(CUSTOM_KING, 'k', "KN");
  v.add_piece(KNIGHT, 'n', "ignored");
  EXPECT_EQ(v.customPiece[0], "NN");
  EXPECT_EQ(v.customPiece[1], "");
  // Slots count from CUSTOM_PIECE_FIRST, and the custom king's notation is held in slot 25.
  EXPECT_EQ(v.customPiece[25], "KN");
  EXPECT_EQ(v.custom_notation(CUSTOM_KING), "KN");
  EXPECT_EQ(v.custom_notation(KNIGHT), "");
  EXPECT_FALSE(has_piece(v.usedPieceTypes, KING));  // the custom king took letter K
}

TEST(VariantRecord, ResetAndRemove) {
  Variant v;
  v.remove_piece(ROOK);
  EXPECT_FALSE(has_piece(v.usedPieceTypes, ROOK));
  EXPECT_FALSE(has_piece(v.promotionPieceTypesWhite, ROOK));
  EXPECT_EQ(v.pieceLetters.find('R'), std::string::npos);
  // Clears what remove_piece left: the other types, their promotion entries and their letters in
  // both halves of the table.
  v.reset_piece_letters();
  EXPECT_EQ(v.usedPieceTypes, 0u);
  EXPECT_EQ(v.promotionPieceTypesWhite | v.promotionPieceTypesBlack, 0u);
  EXPECT_EQ(v.pieceLetters, std::string(128, ' '));
  // Out-of-range types are ignored rather than written past the tables.
  v.add_piece(0, 'z');
  v.add_piece(PIECE_TYPE_NB, 'z');
  v.remove_piece(-1);
  EXPECT_EQ(v.pieceLetters, std::string(128, ' '));
}

TEST(VariantRecord, CopySharesNothing) {
  Variant source;
  source.add_piece(CUSTOM_PIECE_FIRST, 'x', "WF");
  source.connectSteps = {1, 12};
  // The loader builds a variant by copying its template and editing the copy, so a shared string
  // or vector would let one variant change another.
  Variant copy(source);
  copy.startFen = "8/8/8/8/8/8/8/8 w - - 0 1";
  copy.customPiece[0] = "NN";
  copy.connectSteps.push_back(13);
  // Taking "p" displaces the pawn in the copy; the source must still have its own.
  copy.add_piece(CUSTOM_PIECE_FIRST + 2, 'p');
  EXPECT_EQ(source.startFen, Variant().startFen);
  EXPECT_EQ(source.customPiece[0], "WF");
  EXPECT_EQ(source.connectSteps, (std::vector<Direction>{1, 12}));
  EXPECT_EQ(source.pieceLetters[PAWN], 'P');
}

TEST(VariantRecord, PerColourViews) {
  Variant v;
  // Only Black's flag is set, so a getter that mixed up the colours would fail one of the two
  // checks below.
  v.passBlack = true;
  v.flagRegionWhite = rank_bb(7);
  EXPECT_FALSE(v.can_pass(WHITE));
  EXPECT_TRUE(v.can_pass(BLACK));
  EXPECT_EQ(v.flag_region(WHITE), rank_bb(7));
  EXPECT_TRUE(v.flag_region(BLACK).empty());
  EXPECT_EQ(v.promotion_region(BLACK), rank_bb(0));
  EXPECT_EQ(v.double_step_region(BLACK), rank_bb(6));
}

}  // namespace
}  // namespace Corvantis
