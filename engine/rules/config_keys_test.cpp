/*
 * Loads short configuration texts into a catalogue of built-in variants and checks both the record
 * that comes out and the exact text printed on the way. Each section header gives a new name and,
 * after a colon, the template the section starts from. A section that is accepted can be found in
 * the catalogue by its name; one that is dropped cannot, so a null pointer stands for rejection.
 * The tests go from single keys to the order in which keys are read, then to conflicts between
 * rules and values out of range.
 */
#include <gtest/gtest.h>

#include "rules/config_keys.h"
#include "rules/config_test_support.h"

namespace Corvantis {
namespace {

// Googletest builds a new fixture for each test, so a section loaded in one test is unknown in the
// next.
class ConfigKeys : public testing::Test {
 protected:
  void SetUp() override { catalogue = builtin_catalogue(); }

  // Loads one section named "t" and returns its record (null when dropped).
  const Variant* load(const std::string& header, const std::string& body, std::string* err = nullptr) {
    // Without a colon, find gives npos and substr keeps the whole header: "two" stays "two", while
    // "mychess:chess" becomes "mychess".
    const std::string name = header.substr(0, header.find(':'));
    const std::string out = load_text(*catalogue, "[" + header + "]\n" + body);
    // A caller that passes err judges the output itself. Without it, printed text fails the test,
    // so those sections must load in silence.
    if (err) *err = out;
    else EXPECT_EQ(out, "") << body;
    return catalogue->find(name);
  }

  std::unique_ptr<VariantCatalogue> catalogue;
};

// The sets are joined with OR, so order and repeats in the list do not matter and an empty list
// gives 0.
PieceSet types(std::initializer_list<PieceType> list) {
  PieceSet s = 0;
  for (PieceType t : list) s |= piece_set(t);
  return s;
}

// These sections have no template, so the letter tables start blank and only types named by a key
// may end up in use.
TEST_F(ConfigKeys, FreshSectionNamesItsOwnPieces) {
  const Variant* v = load("two", "king = k\ncustomPiece1 = p:fmWfceF\n");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->usedPieceTypes, types({KING, CUSTOM_PIECE_FIRST}));
  EXPECT_EQ(v->kingType, KING);
  EXPECT_EQ(v->pieceLetters[CUSTOM_PIECE_FIRST], 'P');
  // One table holds both cases: the capital letter is at the type's index and the small one 64
  // places later, whichever case the key used.
  EXPECT_EQ(v->pieceLetters[64 + CUSTOM_PIECE_FIRST], 'p');
  EXPECT_EQ(v->customPiece[0], "fmWfceF");
  EXPECT_EQ(v->promotionPieceTypesWhite, 0u);

  const Variant* k = load("customking", "king = k:WF\n");
  ASSERT_NE(k, nullptr);
  // Movement text after the king's letter switches kingType to CUSTOM_KING and is kept in that
  // type's customPiece slot, yet the letter stays under KING.
  EXPECT_EQ(k->kingType, CUSTOM_KING);
  EXPECT_EQ(k->customPiece[CUSTOM_KING - CUSTOM_PIECE_FIRST], "WF");
  EXPECT_EQ(k->pieceLetters[KING], 'K');
}

TEST_F(ConfigKeys, TemplateCopyChangesOnlyWhatTheKeysName) {
  const Variant* chess = catalogue->find("chess");
  const Variant* v = load("mychess:chess", "maxRank = 7\n");
  ASSERT_NE(v, nullptr);
  // The alias is not inherited. The next check shows that chess has one, without which this check
  // would prove nothing.
  EXPECT_EQ(v->networkNameAlias, "");
  EXPECT_NE(chess->networkNameAlias, "");
  EXPECT_EQ(v->endgameFamily, 1);
  EXPECT_EQ(v->pieceLetters, chess->pieceLetters);
  EXPECT_EQ(v->usedPieceTypes, chess->usedPieceTypes);
  EXPECT_EQ(v->startFen, chess->startFen);
  EXPECT_EQ(v->promotionPieceTypesWhite, chess->promotionPieceTypesWhite);
  // Ranks are counted from 1 in the text and from 0 in the record, so 7 is stored as 6.
  EXPECT_EQ(v->maxRank, 6);

  // A template defined earlier in the same text, and one inheriting from it.
  load_text(*catalogue, "[base:chess]\nrook = -\n[derived:base]\nnMoveRule = 20\n");
  // The missing rook shows that derived starts from base and not from chess; the 20 shows that its
  // own key is read on top.
  const Variant* derived = catalogue->find("derived");
  ASSERT_NE(derived, nullptr);
  EXPECT_FALSE(has_piece(derived->usedPieceTypes, ROOK));
  EXPECT_EQ(derived->nMoveRule, 20);
}

TEST_F(ConfigKeys, PieceKeysMoveLettersBetweenTypes) {
  // The value "-" removes a type: both its letters go blank, and it leaves the used set and the
  // promotion sets.
  const Variant* noRook = load("norook:chess", "rook = -\n");
  ASSERT_NE(noRook, nullptr);
  EXPECT_FALSE(has_piece(noRook->usedPieceTypes, ROOK));
  EXPECT_FALSE(has_piece(noRook->promotionPieceTypesWhite | noRook->promotionPieceTypesBlack, ROOK));
  EXPECT_EQ(noRook->pieceLetters[ROOK], ' ');
  EXPECT_EQ(noRook->pieceLetters[64 + ROOK], ' ');

  // A letter belongs to one type at a time. The knight takes b from the bishop, which is left
  // without a letter and so drops out.
  const Variant* taken = load("taken:chess", "knight = b\n");
  EXPECT_EQ(taken->pieceLetters[KNIGHT], 'B');
  EXPECT_FALSE(has_piece(taken->usedPieceTypes, BISHOP));

  // Whichever of the two keys is read first pushes the other type out, and the second key brings
  // that type back under the letter just freed.
  const Variant* swapped = load("swapped:chess", "knight = b\nbishop = n\n");
  EXPECT_EQ(swapped->pieceLetters[KNIGHT], 'B');
  EXPECT_EQ(swapped->pieceLetters[BISHOP], 'N');
  EXPECT_TRUE(has_piece(swapped->usedPieceTypes, KNIGHT) && has_piece(swapped->usedPieceTypes, BISHOP));

  // The custom piece wins x because its key is read after the rook's.
  const Variant* later = load("later:chess", "rook = x\ncustomPiece1 = x:W\n");
  EXPECT_EQ(later->pieceLetters[CUSTOM_PIECE_FIRST], 'X');
  EXPECT_FALSE(has_piece(later->usedPieceTypes, ROOK));

  // Custom pieces are numbered from 1, so customPiece2 is CUSTOM_PIECE_FIRST + 1. The & requires
  // the type in both colours' sets.
  const Variant* ep = load("ep:chess", "customPiece2 = e:mfWcfFfe\n");
  EXPECT_TRUE(has_piece(ep->enPassantTypesWhite & ep->enPassantTypesBlack, CUSTOM_PIECE_FIRST + 1));

  // Giving a type its own letter again keeps it a promotion choice.
  const Variant* same = load("same:chess", "queen = q\n");
  EXPECT_TRUE(has_piece(same->promotionPieceTypesWhite, QUEEN));
}

TEST_F(ConfigKeys, LaterKeysWinAndListsStopAtBadItems) {
  // Entries sit in a map, so the order of lines in the text is lost and the reader's fixed order
  // decides: pass comes before passBlack, but wallingRegion comes after wallingRegionWhite.
  const Variant* v = load("order:chess",
                          "pass = true\npassBlack = false\n"
                          "wallingRegionWhite = a1\nwallingRegion = *1\n"
                          "pieceValueMg = p:150 q:900\npieceValueEg = n:300 z:900 b:5\n"
                          "promotionLimit = q:1 r:x\n");
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->passWhite);
  EXPECT_FALSE(v->passBlack);
  // The shared value *1, the whole first rank, has replaced the single square a1 read before it.
  EXPECT_EQ(v->wallingRegionWhite, rank_bb(0));
  EXPECT_EQ(v->wallingRegionBlack, rank_bb(0));
  EXPECT_EQ(v->pieceValues[0][PAWN], 150);
  EXPECT_EQ(v->pieceValues[0][QUEEN], 900);
  EXPECT_EQ(v->pieceValues[0][KNIGHT], 0);
  // Index 0 holds the Mg values and index 1 the Eg values. The letter z names no chess piece, so
  // n:300 before it is kept and b:5 after it is not read.
  EXPECT_EQ(v->pieceValues[1][KNIGHT], 300);
  EXPECT_EQ(v->pieceValues[1][BISHOP], 0) << "the list stops at z";
  EXPECT_EQ(v->promotionLimit[QUEEN], 1);
  EXPECT_EQ(v->promotionLimit[ROOK], 0);

  // Letters resolve against the shogi table here, and "-" after the colon clears the promotion of
  // that one type.
  const Variant* s = load("shogiish:shogi", "promotedPieceType = p:g s:-\n");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->promotedPieceType[SHOGI_PAWN], GOLD);
  EXPECT_EQ(s->promotedPieceType[SILVER], NO_PIECE_TYPE);
}

TEST_F(ConfigKeys, DeprecatedRankKeysBuildRegions) {
  // White's region runs from rank 6 to the top of the grid, indices 5 to 9. Black's is mirrored on
  // the 8-rank board, 7 - 5 = 2, and runs down to index 0.
  const Variant* p = load("promo:chess", "promotionRank = 6\n");
  EXPECT_EQ(p->promotionRegionWhite, rank_bb(5) | rank_bb(6) | rank_bb(7) | rank_bb(8) | rank_bb(9));
  EXPECT_EQ(p->promotionRegionBlack, rank_bb(0) | rank_bb(1) | rank_bb(2));

  // The key moves only the upper rank, so White gets ranks 2 and 3, indices 1 and 2. Mirrored for
  // Black these are 7 - 2 = 5 and 7 - 1 = 6.
  const Variant* d = load("double:chess", "doubleStepRank = 3\n");
  EXPECT_EQ(d->doubleStepRegionWhite, rank_bb(1) | rank_bb(2));
  EXPECT_EQ(d->doubleStepRegionBlack, rank_bb(5) | rank_bb(6));

  // Here only the lower rank moves, from 2 to 1, and the upper one stays at 2.
  const Variant* m = load("doublemin:chess", "doubleStepRankMin = 1\n");
  EXPECT_EQ(m->doubleStepRegionWhite, rank_bb(0) | rank_bb(1));
}

TEST_F(ConfigKeys, RuleConflictsRejectTheSection) {
  struct Case {
    const char* header;
    const char* body;
    const char* lines;  // empty: accepted
  };
  // Some conflicts stand beside a close neighbour that must pass, such as blastOnCapture without a
  // king. The duck and flip cases expect two lines each, since checking goes on after the first
  // conflict. Output is compared whole, so the order of lines counts too.
  const Case cases[] = {
      {"blast:chess", "blastOnCapture = true\n", "Variant 'blast' rejected: Can not use kings with blastOnCapture.\n"},
      {"blastnoking:chess", "blastOnCapture = true\nking = -\n", ""},
      {"dropwall:chess", "pieceDrops = true\nwallingRule = arrow\n",
       "Variant 'dropwall' rejected: pieceDrops and any walling are incompatible.\n"},
      {"dropnowall:chess", "pieceDrops = true\nwallingRule = none\n", ""},
      {"duck:chess", "wallingRule = duck\npetrifyOnCaptureTypes = q\n",
       "Variant 'duck' rejected: Can not use kings with wallingRule = duck.\n"
       "Variant 'duck' rejected: Can not use petrification with wallingRule = duck.\n"},
      {"flip:chess", "flipEnclosedPieces = reversi\n",
       "Variant 'flip' rejected: Can not use kings with flipEnclosedPieces.\n"
       "Variant 'flip' rejected: flipEnclosedPieces and castling are incompatible.\n"},
  };
  for (const Case& c : cases) {
    std::string err;
    const Variant* v = load(c.header, c.body, &err);
    EXPECT_EQ(err, c.lines) << c.header;
    EXPECT_EQ(v != nullptr, std::string(c.lines).empty()) << c.header;
  }
}

// Values that would index off the board, overflow or loop for ever are
// rejected at load; ranks and files off the grid never reach a field.
TEST_F(ConfigKeys, OutOfRangeValuesNeverReachTheEngine) {
  // The extra flag is needed because a board off the grid is dropped without a message, so empty
  // output alone does not mean acceptance.
  struct Case {
    const char* header;
    const char* body;
    const char* lines;  // empty with `dropped`: dropped silently
    bool dropped;
  };
  // Limits are tried from both sides: file 13, file m and rank 11 are one step too far, while file
  // l and rank 10 pass. The connectN case prints 2147483647, which shows that a number too large
  // for an int is clamped before its range is checked.
  const Case cases[] = {
      {"tiny1:chess", "maxRank = 0\n", "", true},
      {"tiny2:chess", "maxFile = 0\n", "", true},
      {"tiny3:chess", "maxFile = -4\n", "", true},
      {"wide:chess", "maxFile = 13\n", "", true},
      {"tall:chess", "maxRank = 11\n", "", true},
      {"wideletter:chess", "maxFile = m\n", "", true},
      {"castle:chess", "castlingRank = 9\n",
       "Variant 'castle' rejected: Inconsistent settings: castlingRank > maxRank.\n", true},
      // Without castling the castling rank is never used.
      {"norights:chess", "castling = false\ncastlingRank = 9\n", "", false},
      {"moverule:chess", "nMoveRule = 2000000000\n",
       "Variant 'moverule' rejected: Value 2000000000 of nMoveRule is out of range 0..1000000.\n", true},
      {"negative:chess", "nMoveRule = -1\nnFoldRule = -3\n",
       "Variant 'negative' rejected: Value -1 of nMoveRule is out of range 0..1000000.\n"
       "Variant 'negative' rejected: Value -3 of nFoldRule is out of range 0..1000000.\n",
       true},
      {"connect:chess", "connectN = 99999999999\n",
       "Variant 'connect' rejected: Value 2147483647 of connectN is out of range 0..120.\n", true},
      {"value:chess", "pieceValueMg = q:99999\n",
       "Variant 'value' rejected: Value 99999 of pieceValueMg for Q is out of range -30000..30000.\n", true},
      {"limit:chess", "promotionLimit = q:-1\n",
       "Variant 'limit' rejected: Value -1 of promotionLimit for Q is out of range 0..10000.\n", true},
      // The ranks of the old region keys count down from maxRank, which must
      // be on the grid before anything is subtracted from it.
      {"lowrank1:chess", "maxRank = -2147483648\ndoubleStepRank = 1\n", "", true},
      {"lowrank2:chess", "maxRank = -2147483648\npromotionRank = 1\ndoubleStepRankMin = 1\n", "", true},
      // A game result of none (also what an unreadable text gives) would reach
      // the search as a score beyond every bound.
      {"stale:chess", "stalemateValue = none\n",
       "Variant 'stale' rejected: Value none of stalemateValue is not win, loss or draw.\n", true},
      {"stale2:chess", "stalemateValue = lose\n",
       "Variant 'stale2' rejected: Value lose of stalemateValue is not win, loss or draw.\n", true},
      {"mate:chess", "checkmateValue = none\nnFoldValue = none\n",
       "Variant 'mate' rejected: Value none of nFoldValue is not win, loss or draw.\n"
       "Variant 'mate' rejected: Value none of checkmateValue is not win, loss or draw.\n",
       true},
      {"connect4:chess", "connectN = 4\nconnectValue = none\n",
       "Variant 'connect4' rejected: Value none of connectValue is not win, loss or draw.\n", true},
      {"fine:chess", "maxRank = 10\nmaxFile = l\nnMoveRule = 1000000\n", "", false},
      // No extinction rule, and a connect value no rule reads.
      {"fine2:chess", "extinctionValue = none\nconnectValue = none\n", "", false},
  };
  // The cases share one catalogue, so each needs a name of its own; otherwise find could return
  // the record of an earlier case.
  for (const Case& c : cases) {
    std::string err;
    const Variant* v = load(c.header, c.body, &err);
    EXPECT_EQ(err, c.lines) << c.header;
    EXPECT_EQ(v == nullptr, c.dropped) << c.header;
  }

  // Each of these values lies off the grid, rank 0 included, so the fields must still equal the
  // template's. Since load gets no err here, it also checks that nothing is printed.
  const Variant* v = load("offgrid:xiangqi",
                          "soldierPromotionRank = 11\ncastlingKingFile = z\ncastlingRank = 0\n"
                          "castlingKingsideFile = 13\n");
  const Variant* xiangqi = catalogue->find("xiangqi");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->soldierPromotionRank, xiangqi->soldierPromotionRank);
  EXPECT_EQ(v->castlingKingFile, xiangqi->castlingKingFile);
  EXPECT_EQ(v->castlingKingsideFile, xiangqi->castlingKingsideFile);
}

}  // namespace
}  // namespace Corvantis
