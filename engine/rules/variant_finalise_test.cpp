/*
 * Pins the fields that Variant::finalise derives: network layout, piece count, attack path flags,
 * endgame family and connect data. The Finalisation tests look up built-in records in one shared
 * catalogue and only read them. The VariantFinalise tests start from a default record, change a
 * few fields, call finalise and look at the result, so each shows the effect of those few fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules/builtin_variants.h"
#include "rules/variant_catalogue.h"

namespace Corvantis {
namespace {

using namespace BuiltinRules;

class Finalisation : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the built-in records are registered a single
  // time and shared by the tests.
  static void SetUpTestSuite() {
    catalogue = new VariantCatalogue;
    catalogue->register_builtin_variants();
  }
  static void TearDownTestSuite() {
    delete catalogue;
    catalogue = nullptr;
  }
  static VariantCatalogue* catalogue;
};
VariantCatalogue* Finalisation::catalogue = nullptr;

TEST_F(Finalisation, NetworkLayoutOfBuiltinRecords) {
  struct Layout {
    const char* name;
    PieceType king;
    bool hand;
    int features;
  };
  // The count is the block size D times the number of king squares. Chess has 6 types on 64
  // squares with one shared king plane: D = (2 * 6 - 1) * 64 = 704, times 64 gives 45056.
  // Crazyhouse adds hand features, 5 * 2 * 16 = 160, so 864 * 64 = 55296. Janggi has D = 13 * 90 =
  // 1170 and 9 palace squares, giving 10530. Without a royal type there is one block and no shared
  // plane: 12 * 64 = 768.
  const Layout table[] = {
      {"chess", KING, false, 45056},        {"crazyhouse", KING, true, 55296},
      {"shogi", KING, true, 150903},        {"janggi", KING, false, 10530},
      {"janggicasual", KING, false, 10530}, {"janggitraditional", KING, false, 10530},
      {"janggimodern", KING, false, 10530}, {"xiangqi", KING, false, 10530},
      {"giveaway", NO_PIECE_TYPE, false, 768}, {"atomic", COMMONER, false, 45056},
      // Three kings a side, and a royal type that pawns promote into.
      {"threekings", NO_PIECE_TYPE, false, 768}, {"extinction", NO_PIECE_TYPE, false, 768},
  };
  for (const Layout& l : table) {
    SCOPED_TRACE(l.name);
    const Variant* v = catalogue->find(l.name);
    // Stops the test here on an unknown name, since the pointer is dereferenced below.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->networkKingType, l.king);
    EXPECT_EQ(v->networkHandFeatures, l.hand);
    EXPECT_EQ(v->networkFeatureCount, l.features);
  }
}

TEST_F(Finalisation, JanggiPlanesAndPalaceBlocks) {
  const Variant& v = *catalogue->find("janggi");
  // S is 10 ranks of 9 files. D is 13 planes of S: two for each of six types and one for both
  // kings.
  const int S = 90, D = 1170;
  // Planes in type order, the king last; both kings share one plane.
  const PieceType order[] = {ROOK, JANGGI_CANNON, SOLDIER, HORSE, JANGGI_ELEPHANT, WAZIR};
  // Index t is the white piece and 64 + t the black one. A perspective puts its own pieces on the
  // even plane and the opponent's on the odd one, so the two colours swap between White and Black.
  // HORSE, at i = 3, has its own pieces at 540 and the opponent's at 630.
  for (int i = 0; i < 6; ++i) {
    const PieceType t = order[i];
    EXPECT_EQ(v.networkBoardOffset[WHITE][t], 2 * i * S) << t;
    EXPECT_EQ(v.networkBoardOffset[WHITE][64 + t], (2 * i + 1) * S) << t;
    EXPECT_EQ(v.networkBoardOffset[BLACK][64 + t], 2 * i * S) << t;
    EXPECT_EQ(v.networkBoardOffset[BLACK][t], (2 * i + 1) * S) << t;
  }
  // The six other types fill planes 0 to 11, so the kings start at 12 * 90 = 1080, the last plane
  // of the block.
  EXPECT_EQ(v.networkBoardOffset[WHITE][KING], 12 * S);
  EXPECT_EQ(v.networkBoardOffset[WHITE][64 + KING], 12 * S);
  EXPECT_EQ(v.networkBoardOffset[BLACK][KING], 12 * S);
  // King squares are the palace squares, numbered on the packed 9-file board.
  const int palace[] = {3, 4, 5, 12, 13, 14, 21, 22, 23};
  // Blocks are counted over palace squares alone: square 23 is the ninth, so its offset is 8 *
  // 1170 = 9360.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(v.networkKingOffset[palace[k]], k * D);
  // Squares outside the palace keep offset 0. Square 3 has that offset too, so 0 does not mark a
  // square as unreachable.
  EXPECT_EQ(v.networkKingOffset[6], 0);
  EXPECT_EQ(v.networkKingOffset[89], 0);
}

// The count takes piece letters in startFen up to the first blank, which covers a pocket in
// brackets, and doubles the sum when the variant has two boards.
TEST_F(Finalisation, StartPieceCountIncludesPocketsAndBothBoards) {
  EXPECT_EQ(catalogue->find("chess")->startPieceCount, 32);
  EXPECT_EQ(catalogue->find("bughouse")->startPieceCount, 64);
  EXPECT_EQ(catalogue->find("supply")->startPieceCount, 64);
  EXPECT_EQ(catalogue->find("placement")->startPieceCount, 32);
  EXPECT_EQ(catalogue->find("flipello")->startPieceCount, 124);
  EXPECT_EQ(catalogue->find("kyotoshogi")->startPieceCount, 10);  // "+" marks do not count
  EXPECT_EQ(catalogue->find("omicron")->startPieceCount, 44);     // walls do not count
}

TEST_F(Finalisation, FastAttackPaths) {
  // A path needs every used type in its family, a royal piece that moves as a king, and no used
  // type with a mobility region. Shogi fails both ways: its bishop is outside the stepper family
  // and its silver outside the orthodox one.
  const struct { const char* name; bool orthodox, stepper; } table[] = {
      {"chess", true, false},     {"capablanca", true, false}, {"dobutsu", false, true},
      {"shogi", false, false},    {"knightmate", false, false},  // the royal piece moves as a knight
      {"cambodian", false, false}, {"xiangqi", false, false},   {"pawnback", false, false},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    const Variant& v = *catalogue->find(row.name);
    EXPECT_EQ(v.orthodoxAttackPath, row.orthodox);
    EXPECT_EQ(v.stepperAttackPath, row.stepper);
  }
}

TEST(VariantFinalise, DoubleStepIsNormalised) {
  Variant none;
  none.doubleStepRegionWhite = Bitboard();
  none.doubleStepRegionBlack = Bitboard();
  none.finalise();
  EXPECT_FALSE(none.doubleStep);

  // The reverse case: with the flag off, both double step regions are cleared, while the triple
  // step region is left alone.
  Variant off;
  off.doubleStep = false;
  off.tripleStepRegionWhite = rank_bb(1);
  off.finalise();
  EXPECT_TRUE(off.doubleStepRegionWhite.empty());
  EXPECT_TRUE(off.doubleStepRegionBlack.empty());
  EXPECT_EQ(off.tripleStepRegionWhite, rank_bb(1));

  // White's default region is still filled, and one side with a start square is enough to keep the
  // flag.
  Variant one;
  one.doubleStepRegionBlack = Bitboard();
  one.finalise();
  EXPECT_TRUE(one.doubleStep);
}

TEST(VariantFinalise, MobilityRegionTurnsOffFastPathsAndChessEndgames) {
  Variant v;
  // One colour's region on a used type is enough to count as confinement.
  v.mobilityRegion[BLACK][KNIGHT] = rank_bb(3);
  v.finalise();
  EXPECT_FALSE(v.orthodoxAttackPath);
  EXPECT_FALSE(v.stepperAttackPath);
  EXPECT_EQ(v.endgameFamily, 0);

  // A region on a type the variant does not use changes nothing.
  Variant unused;
  unused.mobilityRegion[WHITE][GOLD] = rank_bb(3);
  unused.finalise();
  EXPECT_TRUE(unused.orthodoxAttackPath);
  EXPECT_EQ(unused.endgameFamily, 1);

  // Other families survive.
  Variant other;
  other.mobilityRegion[BLACK][KNIGHT] = rank_bb(3);
  // The chess conditions are tested only when the family is 1, so 5 passes through despite the
  // region.
  other.endgameFamily = 5;
  other.finalise();
  EXPECT_EQ(other.endgameFamily, 5);
}

TEST(VariantFinalise, RoyalTypeMustBeUniqueAndUnpromotable) {
  Variant promotes;
  // Promotion into a king could put two on one side, and the shared plane has room for one per
  // side.
  promotes.promotionPieceTypesBlack |= piece_set(KING);
  promotes.finalise();
  EXPECT_EQ(promotes.networkKingType, NO_PIECE_TYPE);

  Variant promotedInto;
  promotedInto.promotedPieceType[ROOK] = KING;
  promotedInto.finalise();
  EXPECT_EQ(promotedInto.networkKingType, NO_PIECE_TYPE);
  EXPECT_TRUE(promotedInto.hasPromotedTypes);

  Variant twoKings;
  twoKings.startFen = "k6k/8/8/8/8/8/8/4K3 w - - 0 1";
  twoKings.finalise();
  EXPECT_EQ(twoKings.networkKingType, NO_PIECE_TYPE);
  // With no royal type each of the six types takes two planes, and the block is not repeated per
  // king square.
  EXPECT_EQ(twoKings.networkFeatureCount, 12 * 64);

  // Letters after the board field are not the board.
  Variant noBlackKing;
  noBlackKing.startFen = "8/8/8/8/8/8/8/4K3 w k - 0 1";
  noBlackKing.finalise();
  EXPECT_EQ(noBlackKing.networkKingType, NO_PIECE_TYPE);
}

TEST(VariantFinalise, ConnectDirectionsAndTypes) {
  Variant diagonal;
  diagonal.connectHorizontal = diagonal.connectVertical = false;
  diagonal.finalise();
  // Steps on the 12-file grid: north-east is 12 + 1 and south-east is -12 + 1. The diagonal switch
  // is on by default.
  EXPECT_EQ(diagonal.connectSteps, (std::vector<Direction>{13, -11}));
  // No connect rule is set, so no type is in play, although the default connectPieceTypes admits
  // them all.
  EXPECT_EQ(diagonal.connectTypesInPlay, 0u);

  Variant all;
  all.connectN = 4;
  // GOLD is not in use, so the intersection with the used types leaves PAWN.
  all.connectPieceTypes = piece_set(PAWN) | piece_set(GOLD);
  all.finalise();
  EXPECT_EQ(all.connectSteps, (std::vector<Direction>{1, 12, 13, -11}));
  EXPECT_EQ(all.connectTypesInPlay, piece_set(PAWN));
  EXPECT_EQ(all.endgameFamily, 0);

  Variant region;
  // A start region for one colour makes a connect rule by itself, even with connectN at zero.
  region.connectRegion1Black = rank_bb(0);
  region.finalise();
  EXPECT_EQ(region.connectTypesInPlay, region.usedPieceTypes);
}

TEST(VariantFinalise, SecondRunGivesTheSameRecord) {
  Variant v;
  v.connectN = 3;
  v.pieceDrops = v.capturesToHand = true;
  v.startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[Qq] w KQkq - 0 1";
  v.finalise();
  // Holds the result of the first run. The second run must clear connectSteps before refilling it
  // and restart the piece count, or both would grow.
  const Variant once(v);
  v.finalise();
  EXPECT_EQ(v.startPieceCount, once.startPieceCount);
  // 32 pieces on the board and two in the pocket.
  EXPECT_EQ(v.startPieceCount, 34);
  EXPECT_EQ(v.connectSteps, once.connectSteps);
  EXPECT_EQ(v.endgameFamily, 0);
  EXPECT_EQ(v.networkFeatureCount, once.networkFeatureCount);
  EXPECT_EQ(0, std::memcmp(v.networkBoardOffset, once.networkBoardOffset, sizeof v.networkBoardOffset));
  EXPECT_EQ(0, std::memcmp(v.networkHandOffset, once.networkHandOffset, sizeof v.networkHandOffset));
  EXPECT_EQ(0, std::memcmp(v.networkKingOffset, once.networkKingOffset, sizeof v.networkKingOffset));
}

TEST(VariantFinalise, LargestBoardKeepsEveryKingSquare) {
  Variant v;
  v.maxFile = 11;
  v.maxRank = 9;
  v.startFen = "4k7/12/12/12/12/12/12/12/12/4K7 w - - 0 1";
  v.finalise();
  EXPECT_EQ(v.networkKingType, KING);
  // D is 11 planes of 120 squares, 1320, and each of the 120 squares gets its own block: 158400
  // features. The last square starts at 119 * 1320 = 157080.
  EXPECT_EQ(v.networkFeatureCount, 11 * 120 * 120);
  EXPECT_EQ(v.networkKingOffset[119], 119 * 11 * 120);
}

}  // namespace
}  // namespace Corvantis
