/*
 * Checks the built-in game variant records, first a chosen set field by field, then each
 * registered record against shared consistency rules. The fixture fills one catalogue for the
 * whole suite, and the tests only read from it. differing_fields() compares two records and names
 * the fields that differ, so a test can pin one variant as another plus a short list of changes.
 * Other expectations spell out literal values for boards, letters, regions and derived fields. The
 * closing loop applies fen_board_fault() and the letter, promotion and finalisation checks to each
 * name in the catalogue.
 */
#include "rules/builtin_variants.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "rules/variant_catalogue.h"

namespace Corvantis {
namespace {

using namespace BuiltinRules;

// Every field of the record, for whole-record comparisons.
#define VARIANT_FIELDS(X) \
  X(variantTemplate) X(pieceToCharTable) X(pocketSize) X(maxRank) X(maxFile) X(chess960) X(twoBoards)  \
  X(pieceValues) X(customPiece) X(usedPieceTypes) X(pieceLetters) X(pieceLetterSynonyms) X(startFen)  \
  X(mobilityRegion) X(promotionRegionWhite) X(promotionRegionBlack) X(principalPawnType)  \
  X(promotionPawnTypesWhite) X(promotionPawnTypesBlack) X(promotionPieceTypesWhite)  \
  X(promotionPieceTypesBlack) X(sittuyinPromotion) X(promotionLimit) X(promotedPieceType)  \
  X(piecePromotionOnCapture) X(mandatoryPawnPromotion) X(mandatoryPiecePromotion) X(pieceDemotion)  \
  X(blastOnCapture) X(blastImmuneTypes) X(mutuallyImmuneTypes) X(petrifyOnCaptureTypes)  \
  X(petrifyBlastPieces) X(doubleStep) X(doubleStepRegionWhite) X(doubleStepRegionBlack)  \
  X(tripleStepRegionWhite) X(tripleStepRegionBlack) X(enPassantRegionWhite) X(enPassantRegionBlack)  \
  X(enPassantTypesWhite) X(enPassantTypesBlack) X(castling) X(castlingDroppedPiece)  \
  X(castlingKingsideFile) X(castlingQueensideFile) X(castlingRank) X(castlingKingFile)  \
  X(castlingKingPieceWhite) X(castlingKingPieceBlack) X(castlingRookKingsideFile)  \
  X(castlingRookQueensideFile) X(castlingRookPiecesWhite) X(castlingRookPiecesBlack)  \
  X(oppositeCastling) X(kingType) X(checking) X(dropChecks) X(mustCapture) X(mustDrop)  \
  X(mustDropType) X(pieceDrops) X(dropLoop) X(capturesToHand) X(firstRankPawnDrops)  \
  X(promotionZonePawnDrops) X(enclosingDrop) X(enclosingDropStart) X(dropRegionWhite)  \
  X(dropRegionBlack) X(sittuyinRookDrop) X(dropOppositeColoredBishop) X(dropPromoted)  \
  X(dropNoDoubled) X(dropNoDoubledCount) X(immobilityIllegal) X(gating) X(wallingRule)  \
  X(wallingRegionWhite) X(wallingRegionBlack) X(wallOrMove) X(seirawanGating) X(cambodianMoves)  \
  X(diagonalLines) X(passWhite) X(passBlack) X(passOnStalemateWhite) X(passOnStalemateBlack)  \
  X(makpongRule) X(flyingGeneral) X(soldierPromotionRank) X(flipEnclosedPieces) X(unlimitedHand)  \
  X(nMoveRuleTypesWhite) X(nMoveRuleTypesBlack) X(nMoveRule) X(nFoldRule) X(nFoldValue)  \
  X(nFoldValueAbsolute) X(perpetualCheckIllegal) X(moveRepetitionIllegal) X(chasingRule)  \
  X(stalemateValue) X(stalematePieceCount) X(checkmateValue) X(shogiPawnDropMateIllegal)  \
  X(shatarMateRule) X(bikjangRule) X(extinctionValue) X(extinctionClaim) X(extinctionPseudoRoyal)  \
  X(dupleCheck) X(extinctionPieceTypes) X(extinctionPieceCount) X(extinctionOpponentPieceCount)  \
  X(flagPieceWhite) X(flagPieceBlack) X(flagRegionWhite) X(flagRegionBlack) X(flagPieceCount)  \
  X(flagPieceBlockedWin) X(flagMove) X(flagPieceSafe) X(checkCounting) X(connectN)  \
  X(connectPieceTypes) X(connectHorizontal) X(connectVertical) X(connectDiagonal)  \
  X(connectRegion1White) X(connectRegion1Black) X(connectRegion2White) X(connectRegion2Black)  \
  X(connectNxN) X(collinearN) X(connectValue) X(materialCounting) X(adjudicateFullBoard)  \
  X(countingRule) X(castlingWins) X(orthodoxAttackPath) X(stepperAttackPath) X(networkNameAlias)  \
  X(networkKingType) X(networkFeatureCount) X(networkHandFeatures) X(networkBoardOffset)  \
  X(networkHandOffset) X(networkKingOffset) X(startPieceCount) X(endgameFamily) X(hasPromotedTypes)  \
  X(connectSteps) X(connectTypesInPlay)  \

// Built-in arrays are walked element by element, because == on them would compare addresses and
// call two equal tables different. The choice is made at compile time, and other types,
// std::string included, use their own operator==.
template <typename T>
bool same_value(const T& a, const T& b) {
  if constexpr (std::is_array_v<T>) {
    // std::extent_v is the length of the outermost dimension; inner dimensions of an array of
    // arrays are reached by the recursive call.
    for (std::size_t i = 0; i < std::extent_v<T>; ++i)
      if (!same_value(a[i], b[i])) return false;
    return true;
  } else {
    return a == b;
  }
}

// Returns the names of the fields that differ, or an empty vector for equal records. Names come
// out in the order of VARIANT_FIELDS, so the expected lists in the tests must follow that order
// too: materialCounting comes before networkNameAlias in both. A field missing from VARIANT_FIELDS
// is not compared, so a new field of the record has to be added there.
std::vector<std::string> differing_fields(const Variant& a, const Variant& b) {
  std::vector<std::string> names;
// Makes one statement per listed field, with #f turning the field name into the reported text.
// X(chess960) becomes a same_value(a.chess960, b.chess960) test that pushes "chess960" on a
// mismatch.
#define COMPARE_FIELD(f) \
  if (!same_value(a.f, b.f)) names.push_back(#f);
  VARIANT_FIELDS(COMPARE_FIELD)
#undef COMPARE_FIELD
  return names;
}

// Shares one catalogue between the tests of the suite. They must treat it as read-only, since a
// change made by one test would be seen by those that run after it.
class BuiltinVariants : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // gtest calls this once before the first test of the suite, so the variants are registered
    // once rather than per test.
    catalogue = new VariantCatalogue;
    catalogue->register_builtin_variants();
  }
  static void TearDownTestSuite() {
    delete catalogue;
    catalogue = nullptr;
  }
  // Records a failure if the variant is missing. EXPECT_NE is used because the ASSERT macros
  // return without a value and cannot stand in a function that returns a reference; the fallback
  // record then lets the test go on without dereferencing null. The reference is good only while
  // the catalogue lives.
  static const Variant& get(const char* name) {
    const Variant* v = catalogue->find(name);
    EXPECT_NE(v, nullptr) << name;
    return v ? *v : fallback;
  }
  static VariantCatalogue* catalogue;
  static const Variant fallback;
};
VariantCatalogue* BuiltinVariants::catalogue = nullptr;
// A default record that is not finalised here. After a failed lookup the test goes on with these
// values, so the expectations that follow may fail as well.
const Variant BuiltinVariants::fallback;

// ---------------------------------------------------------------- records field by field

TEST_F(BuiltinVariants, ChessDiffersFromTheDefaultRecordOnlyAsBuilt) {
  // The expected record is built by hand from the defaults and two set fields. finalise() has to
  // come last, because it computes the derived fields from the values set before it.
  Variant expected;
  expected.pieceToCharTable = "PNBRQ................Kpnbrq................k";
  expected.networkNameAlias = "nn-";
  expected.finalise();
  // Comparing lists of names, not a bool, makes a failure print the fields that are off.
  EXPECT_EQ(differing_fields(get("chess"), expected), std::vector<std::string>{});
  EXPECT_EQ(differing_fields(get("normal"), get("chess")), std::vector<std::string>{});
  EXPECT_EQ(differing_fields(get("fischerandom"), get("chess")), std::vector<std::string>{"chess960"});
  EXPECT_TRUE(get("chess").orthodoxAttackPath);
  EXPECT_FALSE(get("chess").stepperAttackPath);
}

// Each rule set is checked twice. The difference lists show that no other listed field departs
// from plain janggi, and the table then fixes the actual values, which a list of names cannot
// show.
TEST_F(BuiltinVariants, JanggiRuleSetsDifferOnlyInTheirRules) {
  const Variant& janggi = get("janggi");
  EXPECT_EQ(differing_fields(get("janggitraditional"), janggi),
            (std::vector<std::string>{"materialCounting", "networkNameAlias"}));
  EXPECT_EQ(differing_fields(get("janggimodern"), janggi),
            (std::vector<std::string>{"nMoveRule", "nFoldRule", "moveRepetitionIllegal", "bikjangRule",
                                      "networkNameAlias"}));
  EXPECT_EQ(differing_fields(get("janggicasual"), janggi),
            (std::vector<std::string>{"bikjangRule", "materialCounting", "networkNameAlias"}));

  struct Rules {
    const char* name;
    bool bikjang;
    MaterialCounting counting;
    int nMoveRule, nFoldRule;
    bool moveRepetitionIllegal;
    const char* alias;
  };
  // Reading a row against the first gives its difference list. janggimodern turns bikjang off,
  // goes from 50 to 100 and from 3 to 4, turns moveRepetitionIllegal on and gains an alias: the
  // five names expected above. Its counting stays as in janggi.
  const Rules table[] = {
      {"janggi", true, MATERIAL_COUNTING_JANGGI, 50, 3, false, ""},
      {"janggitraditional", true, MATERIAL_COUNTING_NONE, 50, 3, false, "janggi"},
      {"janggimodern", false, MATERIAL_COUNTING_JANGGI, 100, 4, true, "janggi"},
      {"janggicasual", false, MATERIAL_COUNTING_NONE, 50, 3, false, "janggi"},
  };
  for (const Rules& r : table) {
    SCOPED_TRACE(r.name);
    const Variant& v = get(r.name);
    EXPECT_EQ(v.bikjangRule, r.bikjang);
    EXPECT_EQ(v.materialCounting, r.counting);
    EXPECT_EQ(v.nMoveRule, r.nMoveRule);
    EXPECT_EQ(v.nFoldRule, r.nFoldRule);
    EXPECT_EQ(v.moveRepetitionIllegal, r.moveRepetitionIllegal);
    EXPECT_EQ(v.networkNameAlias, r.alias);
    // These two values are shared by all four rule sets, so they are not columns of the table.
    EXPECT_EQ(v.nFoldValue, RULE_DRAW);
    EXPECT_EQ(v.checkmateValue, RULE_LOSS);
  }
}

TEST_F(BuiltinVariants, JanggiRecord) {
  const Variant& v = get("janggi");
  // maxFile and maxRank are the highest zero-based indices, so 8 and 9 mean nine files and ten
  // ranks, matching the ten rank fields of the start FEN below.
  EXPECT_EQ(v.maxFile, 8);
  EXPECT_EQ(v.maxRank, 9);
  EXPECT_EQ(v.variantTemplate, "janggi");
  EXPECT_EQ(v.pieceToCharTable, ".N.R.AB.P..C.........K.n.r.ab.p..c.........k");
  EXPECT_EQ(v.usedPieceTypes, types({ROOK, HORSE, JANGGI_ELEPHANT, WAZIR, JANGGI_CANNON, SOLDIER, KING}));
  const struct { PieceType t; char letter, synonym; } letters[] = {
      {ROOK, 'R', ' '}, {HORSE, 'N', 'H'}, {JANGGI_ELEPHANT, 'B', 'E'}, {WAZIR, 'A', ' '},
      {JANGGI_CANNON, 'C', ' '}, {SOLDIER, 'P', ' '}, {KING, 'K', ' '},
  };
  // Letters sit in one string indexed by piece type, White's at t and Black's at 64 + t. HORSE has
  // 'N' at HORSE and 'n' at 64 + HORSE, with the synonyms 'H' and 'h' at the same positions. A
  // blank synonym is blank for both sides.
  for (const auto& l : letters) {
    EXPECT_EQ(v.pieceLetters[l.t], l.letter);
    EXPECT_EQ(v.pieceLetters[64 + l.t], std::tolower(l.letter));
    EXPECT_EQ(v.pieceLetterSynonyms[l.t], l.synonym);
    EXPECT_EQ(v.pieceLetterSynonyms[64 + l.t], l.synonym == ' ' ? ' ' : std::tolower(l.synonym));
  }
  // The xiangqi letters went to the janggi pieces.
  for (PieceType gone : {FERS, CANNON, ELEPHANT}) {
    // WAZIR, JANGGI_CANNON and JANGGI_ELEPHANT now hold A, C and B. Had the old owners kept them,
    // one letter would name two types, which the last test of the suite forbids.
    EXPECT_EQ(v.pieceLetters[gone], ' ');
    EXPECT_EQ(v.pieceLetterSynonyms[gone], ' ');
  }
  EXPECT_EQ(v.startFen, "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 0 1");
  // kingType and the piece KING are separate matters: the start FEN places KING under the letter
  // K, while kingType holds WAZIR and networkKingType below still names KING.
  EXPECT_EQ(v.kingType, WAZIR);
  const Bitboard whitePalace = squares("d1 e1 f1 d2 e2 f2 d3 e3 f3");
  const Bitboard blackPalace = squares("d8 e8 f8 d9 e9 f9 d10 e10 f10");
  // Guards the expected value itself: if squares() lost a name, the comparisons below would rest
  // on a wrong set. Three files by three ranks make nine.
  EXPECT_EQ(popcount(whitePalace), 9);
  EXPECT_EQ(v.mobilityRegion[WHITE][KING], whitePalace);
  EXPECT_EQ(v.mobilityRegion[BLACK][KING], blackPalace);
  EXPECT_EQ(v.mobilityRegion[WHITE][WAZIR], whitePalace);
  EXPECT_EQ(v.mobilityRegion[BLACK][WAZIR], blackPalace);
  // Regions the xiangqi record set stay, on types janggi does not use.
  EXPECT_EQ(v.mobilityRegion[WHITE][ELEPHANT], ranks(1, 5));
  EXPECT_EQ(v.mobilityRegion[WHITE][FERS], whitePalace);
  EXPECT_EQ(v.diagonalLines, squares("d1 f1 e2 d3 f3 d8 f8 e9 d10 f10"));
  // The four corners and the centre of each palace, so 2 * 5 = 10.
  EXPECT_EQ(popcount(v.diagonalLines), 10);
  EXPECT_TRUE(v.passWhite && v.passBlack);
  // The xiangqi record has this rule on and a soldierPromotionRank of 5, so janggi must reset both
  // instead of keeping them.
  EXPECT_FALSE(v.flyingGeneral);
  EXPECT_EQ(v.soldierPromotionRank, 0);
  EXPECT_TRUE(v.perpetualCheckIllegal);
  EXPECT_EQ(v.stalemateValue, RULE_LOSS);
  EXPECT_FALSE(v.doubleStep);
  EXPECT_FALSE(v.castling);
  EXPECT_EQ(v.promotionPieceTypesWhite | v.promotionPieceTypesBlack, 0u);
  EXPECT_EQ(v.chasingRule, CHASING_NONE);
  // Derived.
  EXPECT_EQ(v.networkKingType, KING);
  EXPECT_EQ(v.networkFeatureCount, 10530);
  EXPECT_FALSE(v.orthodoxAttackPath);
  EXPECT_FALSE(v.stepperAttackPath);
  EXPECT_EQ(v.endgameFamily, 0);
  // Eight pieces on the back rank, a king, two cannons and five soldiers make 16 a side.
  EXPECT_EQ(v.startPieceCount, 32);
}

TEST_F(BuiltinVariants, XiangqiRecord) {
  const Variant& v = get("xiangqi");
  EXPECT_EQ(v.maxFile, 8);
  EXPECT_EQ(v.maxRank, 9);
  EXPECT_EQ(v.variantTemplate, "xiangqi");
  EXPECT_EQ(v.pieceToCharTable, "PN.R.AB..K.C..........pn.r.ab..k.c..........");
  EXPECT_EQ(v.usedPieceTypes, types({ROOK, HORSE, ELEPHANT, FERS, CANNON, SOLDIER, KING}));
  EXPECT_EQ(v.pieceLetters[ELEPHANT], 'B');
  EXPECT_EQ(v.pieceLetterSynonyms[ELEPHANT], 'E');
  EXPECT_EQ(v.pieceLetters[HORSE], 'N');
  EXPECT_EQ(v.pieceLetterSynonyms[HORSE], 'H');
  EXPECT_EQ(v.pieceLetters[FERS], 'A');
  EXPECT_EQ(v.pieceLetters[CANNON], 'C');
  EXPECT_EQ(v.startFen, "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1");
  // WAZIR is not among the used types above: kingType need not be a piece of the variant.
  EXPECT_EQ(v.kingType, WAZIR);
  EXPECT_EQ(v.mobilityRegion[WHITE][KING], squares("d1 e1 f1 d2 e2 f2 d3 e3 f3"));
  EXPECT_EQ(v.mobilityRegion[BLACK][FERS], squares("d8 e8 f8 d9 e9 f9 d10 e10 f10"));
  EXPECT_EQ(v.mobilityRegion[WHITE][ELEPHANT], ranks(1, 5));
  // The two elephant regions split the ten ranks evenly and do not overlap.
  EXPECT_EQ(v.mobilityRegion[BLACK][ELEPHANT], ranks(6, 10));
  EXPECT_EQ(v.soldierPromotionRank, 5);
  EXPECT_TRUE(v.flyingGeneral);
  EXPECT_TRUE(v.perpetualCheckIllegal);
  EXPECT_EQ(v.stalemateValue, RULE_LOSS);
  EXPECT_EQ(v.chasingRule, CHASING_AXF);
  EXPECT_FALSE(v.passWhite || v.passBlack);
  EXPECT_TRUE(v.diagonalLines.empty());
  EXPECT_FALSE(v.bikjangRule);
  EXPECT_EQ(v.materialCounting, MATERIAL_COUNTING_NONE);
  EXPECT_EQ(v.networkNameAlias, "");
  EXPECT_EQ(v.networkFeatureCount, 10530);
}

TEST_F(BuiltinVariants, ShogiRecord) {
  const Variant& v = get("shogi");
  EXPECT_EQ(v.maxFile, 8);
  EXPECT_EQ(v.maxRank, 8);
  EXPECT_EQ(v.variantTemplate, "shogi");
  EXPECT_EQ(v.pieceToCharTable, "-");
  // BERS and DRAGON_HORSE are absent from the start FEN and are reached through promotedPieceType,
  // yet they must count as used and have letters of their own.
  EXPECT_EQ(v.usedPieceTypes, types({BISHOP, ROOK, SILVER, BERS, SHOGI_PAWN, LANCE, SHOGI_KNIGHT, GOLD,
                                     DRAGON_HORSE, KING}));
  const struct { PieceType t; char letter; } letters[] = {
      {BISHOP, 'B'}, {ROOK, 'R'}, {SILVER, 'S'}, {BERS, 'D'}, {SHOGI_PAWN, 'P'},
      {LANCE, 'L'}, {SHOGI_KNIGHT, 'N'}, {GOLD, 'G'}, {DRAGON_HORSE, 'H'}, {KING, 'K'},
  };
  for (const auto& l : letters) EXPECT_EQ(v.pieceLetters[l.t], l.letter);
  // This FEN has four fields instead of the usual six: there is no castling or en passant field,
  // and the empty pocket is written as [-].
  EXPECT_EQ(v.startFen, "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[-] w 0 1");
  EXPECT_EQ(v.promotionRegionWhite, ranks(7, 9));
  EXPECT_EQ(v.promotionRegionBlack, ranks(1, 3));
  // Promotion here goes through promotedPieceType, with one fixed result per type, so both masks
  // of promotion choices stay empty.
  EXPECT_EQ(v.promotionPieceTypesWhite | v.promotionPieceTypesBlack, 0u);
  EXPECT_EQ(v.promotedPieceType[BISHOP], DRAGON_HORSE);
  EXPECT_EQ(v.promotedPieceType[ROOK], BERS);
  EXPECT_EQ(v.promotedPieceType[SILVER], GOLD);
  EXPECT_EQ(v.promotedPieceType[SHOGI_PAWN], GOLD);
  EXPECT_EQ(v.promotedPieceType[LANCE], GOLD);
  EXPECT_EQ(v.promotedPieceType[SHOGI_KNIGHT], GOLD);
  EXPECT_EQ(v.promotedPieceType[GOLD], NO_PIECE_TYPE);
  EXPECT_TRUE(v.pieceDrops && v.capturesToHand);
  EXPECT_EQ(v.dropNoDoubled, SHOGI_PAWN);
  EXPECT_EQ(v.dropNoDoubledCount, 1);
  EXPECT_TRUE(v.immobilityIllegal);
  EXPECT_TRUE(v.shogiPawnDropMateIllegal);
  EXPECT_TRUE(v.perpetualCheckIllegal);
  EXPECT_EQ(v.nMoveRule, 0);
  EXPECT_EQ(v.nFoldRule, 4);
  EXPECT_EQ(v.stalemateValue, RULE_LOSS);
  EXPECT_FALSE(v.doubleStep || v.castling);
  EXPECT_TRUE(v.hasPromotedTypes);
  // Rook and bishop are orthodox pieces, the rest steppers: neither fast path.
  EXPECT_FALSE(v.stepperAttackPath);
  EXPECT_FALSE(v.orthodoxAttackPath);
  EXPECT_EQ(v.networkFeatureCount, 150903);
  // Nine pieces on the back rank, a rook, a bishop and nine pawns make 20 a side.
  EXPECT_EQ(v.startPieceCount, 40);
}

TEST_F(BuiltinVariants, CrazyhouseAndItsRelatives) {
  const Variant& v = get("crazyhouse");
  EXPECT_EQ(v.variantTemplate, "crazyhouse");
  EXPECT_EQ(v.startFen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1");
  EXPECT_TRUE(v.pieceDrops && v.capturesToHand);
  EXPECT_FALSE(v.dropLoop || v.twoBoards);
  EXPECT_TRUE(v.networkHandFeatures);
  EXPECT_EQ(v.networkFeatureCount, 55296);
  EXPECT_EQ(v.endgameFamily, 0);
  // variantTemplate is shared by a group of variants and need not match a variant's own name, so
  // looking at the name alone does not tell which template applies.
  for (const char* name : {"loop", "chessgi", "shouse"}) EXPECT_EQ(get(name).variantTemplate, "crazyhouse") << name;
  for (const char* name : {"bughouse", "sittuyin", "placement", "pocketknight", "dragon", "koedem", "supply"})
    EXPECT_EQ(get(name).variantTemplate, "bughouse") << name;
  // The start FEN, the template and the other listed fields are covered by this one comparison,
  // since they do not appear in the difference list.
  EXPECT_EQ(differing_fields(get("chessgi"), v),
            (std::vector<std::string>{"dropLoop", "firstRankPawnDrops", "networkNameAlias"}));
}

TEST_F(BuiltinVariants, MakrukRecord) {
  const Variant& v = get("makruk");
  EXPECT_EQ(v.variantTemplate, "makruk");
  EXPECT_EQ(v.pieceToCharTable, "PN.R.M....SKpn.r.m....sk");
  EXPECT_EQ(v.usedPieceTypes, types({PAWN, KNIGHT, ROOK, FERS, SILVER, KING}));
  EXPECT_EQ(v.pieceLetters[FERS], 'M');
  EXPECT_EQ(v.pieceLetters[SILVER], 'S');
  EXPECT_EQ(v.startFen, "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1");
  EXPECT_EQ(v.promotionRegionWhite, ranks(6, 8));
  EXPECT_EQ(v.promotionRegionBlack, ranks(1, 3));
  EXPECT_EQ(v.promotionPieceTypesWhite, types({FERS}));
  EXPECT_EQ(v.promotionPieceTypesBlack, types({FERS}));
  EXPECT_FALSE(v.doubleStep || v.castling);
  EXPECT_TRUE(v.doubleStepRegionWhite.empty());  // emptied by finalisation
  EXPECT_EQ(v.nMoveRule, 0);
  EXPECT_EQ(v.countingRule, COUNTING_MAKRUK);
  EXPECT_EQ(v.endgameFamily, 1);
  // endgameFamily is a derived field, so the change of makpongRule is enough to move it away from
  // makruk's 1. countingRule is missing from the list, which shows that makpong keeps
  // COUNTING_MAKRUK.
  EXPECT_EQ(differing_fields(get("makpong"), v), (std::vector<std::string>{"makpongRule", "endgameFamily"}));
  const Variant& cambodian = get("cambodian");
  EXPECT_TRUE(cambodian.gating && cambodian.cambodianMoves);
  EXPECT_EQ(cambodian.countingRule, COUNTING_CAMBODIAN);
  EXPECT_FALSE(cambodian.orthodoxAttackPath);
}

TEST_F(BuiltinVariants, GatingAndWallingRecords) {
  const Variant& seirawan = get("seirawan");
  EXPECT_TRUE(seirawan.gating && seirawan.seirawanGating);
  EXPECT_EQ(seirawan.pieceLetters[ARCHBISHOP], 'H');
  EXPECT_EQ(seirawan.pieceLetters[CHANCELLOR], 'E');
  EXPECT_EQ(seirawan.promotionPieceTypesWhite, types({KNIGHT, BISHOP, ROOK, QUEEN, ARCHBISHOP, CHANCELLOR}));
  EXPECT_EQ(seirawan.startFen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[HEhe] w KQBCDFGkqbcdfg - 0 1");
  EXPECT_TRUE(seirawan.networkHandFeatures);
  // The board holds 32 pieces and the pocket [HEhe] four more, so pieces in hand are part of the
  // count.
  EXPECT_EQ(seirawan.startPieceCount, 36);

  const Variant& isolation = get("isolation");
  EXPECT_EQ(isolation.maxFile, 5);
  EXPECT_EQ(isolation.maxRank, 7);
  // custom_piece() counts from 1 while the customPiece array counts from 0, so the notation for
  // custom_piece(1) is in customPiece[0].
  EXPECT_EQ(isolation.usedPieceTypes, types({custom_piece(1)}));
  EXPECT_EQ(isolation.customPiece[0], "mK");
  EXPECT_EQ(isolation.wallingRule, WALLING_STATIC);
  EXPECT_EQ(isolation.wallingRegionWhite, ALL_SQUARES - squares("c1 d8"));
  EXPECT_EQ(isolation.wallingRegionBlack, isolation.wallingRegionWhite);
  // square_at() takes a zero-based file and rank: (2, 0) is c1 and (3, 7) is d8, the two squares
  // taken out above.
  EXPECT_FALSE(isolation.wallingRegionWhite.contains(square_at(2, 0)));
  EXPECT_FALSE(isolation.wallingRegionWhite.contains(square_at(3, 7)));
  // The region is cut from ALL_SQUARES and not from the variant's own board: 120 squares less two
  // leave 118, although a board of 6 by 8 has only 48.
  EXPECT_EQ(popcount(isolation.wallingRegionWhite), 118);
  // The single piece type in use is a custom one, so there is no king type to name.
  EXPECT_EQ(isolation.networkKingType, NO_PIECE_TYPE);

  const Variant& small = get("isolation7x7");
  EXPECT_EQ(small.maxFile, 6);
  EXPECT_EQ(small.maxRank, 6);
  EXPECT_EQ(small.wallingRegionWhite, ALL_SQUARES - squares("d1 d7"));
  EXPECT_EQ(get("snailtrail").wallingRule, WALLING_PAST);
  EXPECT_EQ(get("joust").wallingRule, WALLING_PAST);
}

// The two sides differ in these variants, so a White field cannot stand in for its Black twin. In
// fox-and-hounds only White has a flag piece and a flag region; Black's are NO_PIECE_TYPE and
// empty.
TEST_F(BuiltinVariants, OneSidedAndAsymmetricRules) {
  const Variant& chigorin = get("chigorin");
  EXPECT_EQ(chigorin.promotionPieceTypesWhite, types({KNIGHT, ROOK, CHANCELLOR}));
  EXPECT_EQ(chigorin.promotionPieceTypesBlack, types({BISHOP, ROOK, QUEEN}));
  const Variant& sortofalmost = get("sortofalmost");
  EXPECT_EQ(sortofalmost.promotionPieceTypesWhite, types({KNIGHT, BISHOP, ROOK, CHANCELLOR}));
  EXPECT_EQ(sortofalmost.promotionPieceTypesBlack, types({KNIGHT, BISHOP, ROOK, QUEEN}));
  const Variant& fox = get("fox-and-hounds");
  EXPECT_EQ(fox.flagPieceWhite, custom_piece(2));
  EXPECT_EQ(fox.flagPieceBlack, NO_PIECE_TYPE);
  EXPECT_EQ(fox.flagRegionWhite, ranks(8, 8));
  EXPECT_TRUE(fox.flagRegionBlack.empty());
  const Variant& spartan = get("spartan");
  EXPECT_EQ(spartan.principalPawnType[WHITE], PAWN);
  // Black's principal pawn is custom piece 1, so code that handles pawns has to ask by colour
  // instead of assuming PAWN.
  EXPECT_EQ(spartan.principalPawnType[BLACK], custom_piece(1));
  EXPECT_EQ(spartan.promotionPawnTypesWhite, types({PAWN}));
  EXPECT_EQ(spartan.promotionPawnTypesBlack, types({custom_piece(1)}));
  EXPECT_EQ(spartan.promotionLimit[COMMONER], 2);
  const Variant& wolf = get("wolf");
  // The regions mirror each other: rank 2 answers to rank 9, and the four extra squares on rank 3
  // to the same files on rank 8.
  EXPECT_EQ(wolf.doubleStepRegionWhite, ranks(2, 2) | squares("b3 c3 f3 g3"));
  EXPECT_EQ(wolf.doubleStepRegionBlack, ranks(9, 9) | squares("b8 c8 f8 g8"));
  EXPECT_EQ(wolf.promotedPieceType[PAWN], custom_piece(3));
}

// ---------------------------------------------------------------- every variant

// Checks the board field of a start FEN against the record: one field per
// rank, each as wide as the board, every letter known to the variant.
std::string fen_board_fault(const Variant& v) {
  // An empty result means no fault. Otherwise the text describes the first fault found, and the
  // caller's EXPECT_EQ against "" prints it.
  const std::string fen = v.startFen;
  const std::string field = fen.substr(0, fen.find(' '));
  std::string board = field, pocket;
  const std::size_t bracket = field.find('[');
  if (bracket != std::string::npos) {
    // With ']' known to be last, the field is at least bracket + 2 long, so the length computed
    // below cannot wrap. For [HEhe] there are six characters from the bracket on, and 6 - 2 = 4
    // belong to the pocket; for [] none do.
    if (field.back() != ']') return "unclosed pocket";
    board = field.substr(0, bracket);
    pocket = field.substr(bracket + 1, field.size() - bracket - 2);
  }
  // Unused codes hold a blank, so searching for ' ' would succeed; the first test keeps a blank
  // from passing as a piece. Synonyms are accepted as well as main letters.
  auto known = [&](char c) {
    return c != ' ' && (v.pieceLetters.find(c) != std::string::npos ||
                        v.pieceLetterSynonyms.find(c) != std::string::npos);
  };
  // Starts with one empty text so that back() is valid before the first slash. Nine slashes
  // therefore give ten ranks.
  std::vector<std::string> rankTexts(1);
  for (char c : board) {
    if (c == '/') rankTexts.emplace_back();
    else rankTexts.back() += c;
  }
  if (int(rankTexts.size()) != v.maxRank + 1) return "rank count " + std::to_string(rankTexts.size());
  for (const std::string& rank : rankTexts) {
    int width = 0;
    for (std::size_t i = 0; i < rank.size(); ++i) {
      const char c = rank[i];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        // Neighbouring digits are joined into one number while i moves past them: "12" gives 1 *
        // 10 + 2 = 12 empty squares, not 1 + 2. Boards of more than nine files need this.
        int run = c - '0';
        while (i + 1 < rank.size() && std::isdigit(static_cast<unsigned char>(rank[i + 1]))) run = run * 10 + (rank[++i] - '0');
        width += run;
      } else if (c == '*') {
        ++width;
      } else if (c == '+') {
        // The mark belongs to the letter after it, so it adds no width of its own.
        if (!v.hasPromotedTypes) return "promotion mark without promoted types";
      } else if (known(c)) {
        ++width;
      } else {
        return std::string("unknown letter ") + c;
      }
    }
    // In xiangqi the rank 1c5c1 adds up to 1 + 1 + 5 + 1 + 1 = 9, which is maxFile 8 plus one.
    if (width != v.maxFile + 1) return "rank '" + rank + "' has width " + std::to_string(width);
  }
  // '-' is skipped because shogi writes its empty pocket as [-].
  for (char c : pocket)
    if (c != '-' && !known(c)) return std::string("unknown pocket letter ") + c;
  return "";
}

TEST_F(BuiltinVariants, EveryRecordIsConsistent) {
  for (const std::string& name : catalogue->list_names()) {
    SCOPED_TRACE(name);
    const Variant& v = *catalogue->find(name);
    EXPECT_GE(v.maxFile, 0);
    EXPECT_LT(v.maxFile, FILE_NB);
    EXPECT_GE(v.maxRank, 0);
    EXPECT_LT(v.maxRank, RANK_NB);
    // ASSERT and not EXPECT, because the loop below indexes up to 64 + t and would read past the
    // end of a shorter string. A failure here ends the whole test, so the names after it go
    // unchecked.
    ASSERT_EQ(v.pieceLetters.size(), 128u);
    ASSERT_EQ(v.pieceLetterSynonyms.size(), 128u);
    EXPECT_EQ(fen_board_fault(v), "");

    // Letters: every used type has its pair, unused codes are blank, a letter
    // names one type only.
    for (PieceType t = 1; t < PIECE_TYPE_NB; ++t) {
      const char w = v.pieceLetters[t], b = v.pieceLetters[64 + t];
      if (has_piece(v.usedPieceTypes, t)) {
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(w))) << "type " << t;
        EXPECT_EQ(b, std::tolower(w)) << "type " << t;
      } else {
        EXPECT_EQ(w, ' ') << "type " << t;
        EXPECT_EQ(b, ' ') << "type " << t;
      }
      if (w != ' ') {
        // find() returns the first position of the letter. If types 3 and 7 shared one, it would
        // return 3 for both and the check for 7 would fail.
        EXPECT_EQ(v.pieceLetters.find(w), std::size_t(t)) << w;
      }
    }
    // The loop starts at 1, so code 0 and its Black twin at 64 are checked on their own.
    EXPECT_EQ(v.pieceLetters[0], ' ');
    EXPECT_EQ(v.pieceLetters[64], ' ');
    EXPECT_FALSE(has_piece(v.usedPieceTypes, NO_PIECE_TYPE));

    // Promotion choices and promoted types exist in the variant; custom types
    // in use have a movement.
    EXPECT_EQ((v.promotionPieceTypesWhite | v.promotionPieceTypesBlack) & ~v.usedPieceTypes, 0u);
    for (PieceType t = 1; t < PIECE_TYPE_NB; ++t) {
      // NO_PIECE_TYPE marks a type without a promoted form, such as GOLD in shogi, and is no
      // fault.
      if (has_piece(v.usedPieceTypes, t) && v.promotedPieceType[t] != NO_PIECE_TYPE) {
        EXPECT_TRUE(has_piece(v.usedPieceTypes, v.promotedPieceType[t])) << "type " << t;
      }
      if (t >= CUSTOM_PIECE_FIRST && t <= CUSTOM_KING && has_piece(v.usedPieceTypes, t)) {
        EXPECT_FALSE(v.custom_notation(t).empty()) << "type " << t;
      }
    }

    // Finalisation invariants.
    EXPECT_FALSE(v.doubleStep && v.doubleStepRegionWhite.empty() && v.doubleStepRegionBlack.empty());
    if (!v.doubleStep) {
      EXPECT_TRUE(v.doubleStepRegionWhite.empty() && v.doubleStepRegionBlack.empty());
    }
    EXPECT_GT(v.networkFeatureCount, 0);
    EXPECT_GT(v.startPieceCount, 0);
    // Finalising a finalised record must change nothing. A derived value that built on its own
    // earlier result would show up here by name. The copy is needed because v is a const reference
    // into the shared catalogue.
    Variant again(v);
    again.finalise();
    EXPECT_EQ(differing_fields(again, v), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace Corvantis
