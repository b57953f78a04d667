/*
 * Tests the checker for variant configuration text: the lines it prints, the success result it
 * gives and that it leaves the catalogue as it was. The tests feed sections through check_text()
 * or check_file() and compare the whole output, so the order and repetition of lines count as much
 * as their wording. Loading is set beside checking to show that it adds the variants and prints
 * nothing for good input.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "rules/config_test_support.h"

namespace Corvantis {
namespace {

class ConfigCheck : public testing::Test {
 protected:
  // Each test gets a catalogue of its own, because some of them load variants into it.
  void SetUp() override { catalogue = builtin_catalogue(); }

  // The checker's lines for one section on the chess template.
  std::string check_chess(const std::string& body) {
    return check_text(*catalogue, "[t:chess]\n" + body);
  }

  std::unique_ptr<VariantCatalogue> catalogue;
};

// The start position inherited from chess. The checker quotes it in full when a section without
// its own startFen makes it invalid.
const std::string CHESS_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST_F(ConfigCheck, EachProblemGetsItsLineInKeyOrder) {
  struct Case {
    const char* body;
    // Empty when the section is accepted without remarks.
    const char* lines;  // after "Parsing variant: t"
  };
  // Unknown keys are reported in sorted order, not text order: b before a in the text gives a
  // before b. doubleStepRankMin is a deprecated option when alone but an invalid one beside
  // doubleStepRank. A bad castlingKingPiece is reported twice; the record holds one value for each
  // side. Removing the rook with "-" passes because that case also replaces the table and the
  // start FEN.
  const Case cases[] = {
      {"nMoveRule = 40\ncountingRule = cambodian\npieceValueMg = p:\n", ""},
      {"customPiece1 = a\n", "customPiece1 - Missing Betza move notation\n"},
      {"customPiece1 = -\n", "customPiece1 - Missing Betza move notation\n"},
      {"customPiece1 = a:mW\n", ""},
      {"rook = -\npieceToCharTable = -\nstartFen = 4k3/8/8/8/8/8/8/4K3 w - - 0 1\n", ""},
      {"Knight = n\ncustomPiece26 = x:W\nmobilityRegionWhiteCustomPiece26 = a1\n",
       "Invalid option: Knight\nInvalid option: customPiece26\nInvalid option: mobilityRegionWhiteCustomPiece26\n"},
      {"b = x\na = y\n", "Invalid option: a\nInvalid option: b\n"},
      {"doubleStepRank = 3\ndoubleStepRankMin = 2\n",
       "doubleStepRank - Deprecated option might be removed in future version.\n"
       "Invalid option: doubleStepRankMin\n"},
      {"doubleStepRankMin = 2\n", "doubleStepRankMin - Deprecated option might be removed in future version.\n"},
      {"dropOnTop = yes\n",
       "dropOnTop - Deprecated option might be removed in future version.\n"
       "dropOnTop - Invalid value yes for type bool\n"},
      {"chasingRule = AXF\n", "chasingRule - Invalid value AXF for type ChasingRule\n"},
      {"pieceValueMg = p:150 z:900\n", "pieceValueMg - Invalid piece type: z\n"},
      {"pieceValueMg = p:x\n", "pieceValueMg - Invalid piece value for type: P\n"},
      {"promotionLimit = q:x\n", "promotionLimit - Invalid piece count for type: Q\n"},
      {"promotedPieceType = p:z\n", "promotedPieceType - Invalid piece type: z\n"},
      {"whiteFlag = a9 x\n",
       "whiteFlag - Deprecated option might be removed in future version.\n"
       "whiteFlag - Invalid value a9 x for type Bitboard\n"},
      {"castlingKingPiece = kx\n",
       "castlingKingPiece - Invalid piece type: x\ncastlingKingPiece - Invalid piece type: x\n"},
      {"checking = false\ncheckCounting = true\n", "checkCounting=true requires checking=true.\n"},
      {"castlingKingsideFile = b\n", "Inconsistent settings: castlingQueensideFile > castlingKingsideFile.\n"},
      {"pieceToCharTable = PNBRQ................Kpnbr.................k\n",
       "pieceToCharTable - Missing piece type: q\n"},
      {"pieceToCharTable = PNBRQ................Kpnbrq................kx\n",
       "pieceToCharTable - Invalid piece type: x\n"},
      {"startFen = rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w - - 0 1\n",
       "Invalid number of white kings. Maximum: 1. Given: 2\n"
       "startFen - Invalid starting position: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w - - 0 1\n"},
      {"blastOnCapture = true\n", "Variant 't' rejected: Can not use kings with blastOnCapture.\n"},
  };
  for (const Case& c : cases) {
    // A fresh catalogue per case keeps one section from affecting the next, as they all use the
    // name t.
    auto fresh = builtin_catalogue();
    const std::string out = check_text(*fresh, std::string("[t:chess]\n") + c.body);
    EXPECT_EQ(out, std::string("Parsing variant: t\n") + c.lines) << c.body;
    // Holds for the accepted cases too: checking does not register the variant.
    EXPECT_FALSE(fresh->contains("t"));
  }
}

TEST_F(ConfigCheck, BadLetterRemovesThePieceAndTheStartPositionFails) {
  // The bad letter leaves the rook without any, so what chess supplied no longer fits: the FEN's
  // 'r' is unknown, and both R and r in the inherited table are invalid.
  EXPECT_EQ(check_chess("rook = 5\n"),
            "Parsing variant: t\n"
            "rook - Invalid letter: 5\n"
            "Invalid piece character: 'r'.\n"
            "startFen - Invalid starting position: " + CHESS_FEN + "\n"
            "pieceToCharTable - Invalid piece type: R\n"
            "pieceToCharTable - Invalid piece type: r\n");
}

// The mended castling rank: reported as the checker always did, and now also
// rejected, as loading rejects it, where castling is on.
TEST_F(ConfigCheck, CastlingRankAboveTheBoardIsReportedAndRejected) {
  // Rank 9 is above the eight ranks of the chess board. The FEN claims no castling rights, and the
  // two castlingRank lines are all that is printed after the header.
  EXPECT_EQ(check_chess("castlingRank = 9\nstartFen = rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1\n"),
            "Parsing variant: t\n"
            "Inconsistent settings: castlingRank > maxRank.\n"
            "Variant 't' rejected: Inconsistent settings: castlingRank > maxRank.\n");
  // Without castling the rank is never used: nothing to report or reject.
  auto fresh = builtin_catalogue();
  EXPECT_EQ(check_text(*fresh, "[t:chess]\ncastling = false\ncastlingRank = 9\n"), "Parsing variant: t\n");
}

TEST_F(ConfigCheck, SeveralBrokenSectionsInOnePassLeaveTheCatalogueAlone) {
  const std::vector<std::string> before = catalogue->list_names();
  // Both syntax errors are printed before the first "Parsing variant" line, so the text is split
  // into sections before any is checked. An indented semicolon does not start a comment. fourth
  // fails because third was rejected, while sixth can build on fifth, which was accepted in the
  // same pass.
  const std::string text =
      "leading text is ignored\n"
      "[first:chess]\n"
      "maxFile = 13\n"
      "no equals sign\n"
      "   ; not a comment\n"
      "; a comment\n"
      "\n"
      "[chess]\n"
      "[second:nosuchvariant]\n"
      "[third:chess]\n"
      "wallingRule = arrow\n"
      "pieceDrops = true\n"
      "pass = maybe\n"
      "[fourth:third]\n"
      "[fifth:chess]\n"
      "nMoveRule = 7\n"
      "[sixth:fifth]\n"
      "checkmateValue = win\n";
  // Starts as true so that the false expected below must have been written by the check.
  bool clean = true;
  const std::string out = check_text(*catalogue, text, &clean);
  EXPECT_EQ(out,
            "Invalid syntax: 'no equals sign'.\n"
            "Invalid syntax: '   ; not a comment'.\n"
            "Parsing variant: first\n"
            "maxFile - Invalid value 13 for type File\n"
            "Variant 'chess' already exists.\n"
            "Variant template 'nosuchvariant' does not exist.\n"
            "Parsing variant: third\n"
            "pass - Invalid value maybe for type bool\n"
            "pass - Invalid value maybe for type bool\n"
            "Variant 'third' rejected: pieceDrops and any walling are incompatible.\n"
            "Variant template 'third' does not exist.\n"
            "Parsing variant: fifth\n"
            "Parsing variant: sixth\n");
  EXPECT_FALSE(clean);
  // fifth and sixth were accepted, yet they must not remain in the catalogue after the pass.
  EXPECT_EQ(catalogue->list_names(), before);

  // A clean check reports success, and loading the same text then adds what
  // the check accepted.
  const std::string good = "[fifth:chess]\nnMoveRule = 7\n[sixth:fifth]\ncheckmateValue = win\n";
  // clean is still false from the pass above, so the true expected next shows that it is set on
  // success as well.
  EXPECT_EQ(check_text(*catalogue, good, &clean), "Parsing variant: fifth\nParsing variant: sixth\n");
  EXPECT_TRUE(clean);
  EXPECT_EQ(catalogue->list_names(), before);
  EXPECT_EQ(load_text(*catalogue, good), "");
  // ASSERT stops the test here, since the next lines dereference the result.
  ASSERT_NE(catalogue->find("sixth"), nullptr);
  // sixth does not set nMoveRule itself; the 7 comes from its template fifth.
  EXPECT_EQ(catalogue->find("sixth")->nMoveRule, 7);
  EXPECT_EQ(catalogue->find("sixth")->checkmateValue, MATE_VALUE);
}

TEST_F(ConfigCheck, Files) {
  const std::string missing = "/nonexistent/variants.ini";
  bool ok = true;
  EXPECT_EQ(captured_stderr([&] { ok = catalogue->check_file(missing); }), "Unable to open file " + missing + "\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(captured_stderr([&] { catalogue->load_file(missing); }), "Unable to open file " + missing + "\n");
  // The name "<empty>" is accepted without a message. ok was false before the call, so true is a
  // new result.
  EXPECT_EQ(captured_stderr([&] { ok = catalogue->check_file("<empty>"); }), "");
  EXPECT_TRUE(ok);

  const std::string path = testing::TempDir() + "config_check_test.ini";
  {
    // The enclosing block closes the stream, so the text is on disk before check_file() reads it.
    std::ofstream file(path);
    // Lines end in \r\n to show that the carriage return ends up neither in the section name nor
    // in the value.
    file << "[filechess:chess]\r\nnMoveRule = 30\r\n";
  }
  EXPECT_EQ(captured_stderr([&] { ok = catalogue->check_file(path); }), "Parsing variant: filechess\n");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(catalogue->contains("filechess"));
  // Unlike the check, a successful load prints no "Parsing variant" line.
  EXPECT_EQ(captured_stderr([&] { catalogue->load_file(path); }), "");
  ASSERT_TRUE(catalogue->contains("filechess"));
  EXPECT_EQ(catalogue->find("filechess")->nMoveRule, 30);
  // A second load finds every section already there.
  EXPECT_EQ(captured_stderr([&] { catalogue->load_file(path); }), "Variant 'filechess' already exists.\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace Corvantis
