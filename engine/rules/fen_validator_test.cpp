/*
 * Runs the FEN text check against builtin variants and fixes both its return code and the exact
 * text it writes on standard error. A table holds one FEN per row, and a loop feeds each row to
 * check_fen_text while standard error is captured. A second test alters a copied variant to push
 * castling letters, ranks and digit runs past the board. The variant catalogue is built once for
 * the suite and shared by those two tests, so they must not change it.
 */
#include <gtest/gtest.h>

#include "rules/config_test_support.h"
#include "rules/fen_validator.h"

namespace Corvantis {
namespace {

// The placement field alone. Rows append the rest, so a pocket can follow directly, as "[Qq]" or
// as a ninth row "/Qq", before the space that starts the side field.
const char* const BOARD = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

class FenValidator : public testing::Test {
 protected:
  // release() hands the catalogue to a raw static pointer, so the suite owns it until
  // TearDownTestSuite deletes it. The variants that find() returns are used only within that span.
  static void SetUpTestSuite() { catalogue = builtin_catalogue().release(); }
  static void TearDownTestSuite() {
    delete catalogue;
    catalogue = nullptr;
  }
  static VariantCatalogue* catalogue;
};
VariantCatalogue* FenValidator::catalogue = nullptr;

// One row of the table: lines is the whole expected standard error text, empty when nothing is
// written. A result of 1 does not imply empty lines, because a check count can be refused in one
// place and accepted in another.
struct Case {
  const char* variant;
  std::string fen;
  int result;
  std::string lines;
};

TEST_F(FenValidator, CodesAndLines) {
  // A std::string, because the rows join it to literals with +, which two character pointers do
  // not allow.
  const std::string board = BOARD;
  // The rows also fix how fields are found. In 3check the field after en passant is tried as a
  // check count first, then the last field in its "+3+3" form: "- 0 1 +3+3" writes a line about
  // '0' yet returns 1, while "- x+3 0 1" fails both ways, writes two lines and gives -13. Counters
  // are taken from the end, so "- 3+3 0" reads '3+3' as the half move counter and gives -2, though
  // "- 3+3" alone is valid. The printed board starts with rank 1, so the white king appears in the
  // top row.
  const std::vector<Case> cases = {
      {"chess", board + " w KQkq - 0 1", 1, ""},
      {"chess", "", 0, "Fen is empty.\n"},
      {"chess", board + " w KQkq - 0 1 x y", -11, "Invalid number of fen parts. Expected: >= 1 and <= 6 Actual: 8\n"},
      {"3check", board + " w KQkq - 3+3 0 1 y", -11,
       "Invalid number of fen parts. Expected: >= 1 and <= 7 Actual: 8\n"},
      {"chess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/+RNBQKBNR w - - 0 1", -10, "Invalid piece character: '+'.\n"},
      {"chess", "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", -8, "curRankWidth != nbFiles: 7 != 8\n"},
      {"chess", "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", -8,
       "Invalid number of ranks. Expected: 8 Actual: 7\n"},
      {"chess", "rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", -8,
       "Invalid number of ranks. Expected: 8 Actual: 9\n"},
      {"chess", "rnbqkbnr/9p/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", -8,
       "File index: 9 for piece 'p' exceeds maximum of allowed number of files: 8.\n"},
      {"crazyhouse", board + "[Qq] w KQkq - 0 1", 1, ""},
      {"crazyhouse", board + "/Qq w KQkq - 0 1", 1, ""},
      {"crazyhouse", board + "[Qq w KQkq - 0 1", -7, "Pocket specification does not end with ']'.\n"},
      {"crazyhouse", board + "[Q*] w KQkq - 0 1", -7, "Invalid pocket piece: '*'.\n"},
      {"crazyhouse", board + "[Qx] w KQkq - 0 1", -10, "Invalid piece character: 'x'.\n"},
      // A king in the pocket counts as a king but does not stand on the board.
      {"crazyhouse", "8/8/8/8/8/8/4k3/8[K] w - - 0 1", 1, ""},
      {"chess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w - - 0 1", -3,
       "Invalid number of white kings. Maximum: 1. Given: 2\n"},
      {"chess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w - - 0 1", -3,
       "Invalid number of white kings. Expected: 1. Given: 0\n"},
      {"chess", "8/8/8/8/8/8/4k3/4K3 w - - 0 1", -9,
       "King pieces are next to each other.\n"
       "[ ] [ ] [ ] [ ] [K] [ ] [ ] [ ] \n"
       "[ ] [ ] [ ] [ ] [k] [ ] [ ] [ ] \n"
       "[ ] [ ] [ ] [ ] [ ] [ ] [ ] [ ] \n[ ] [ ] [ ] [ ] [ ] [ ] [ ] [ ] \n"
           "[ ] [ ] [ ] [ ] [ ] [ ] [ ] [ ] \n[ ] [ ] [ ] [ ] [ ] [ ] [ ] [ ] \n"
           "[ ] [ ] [ ] [ ] [ ] [ ] [ ] [ ] \n[ ] [ ] [ ] [ ] [ ] [ ] [ ] [ ] \n\n"},
      {"chess", board + " x KQkq - 0 1", -6, "Invalid side to move specification: 'x'.\n"},
      {"chess", board + " white KQkq - 0 1", 1, ""},
      {"chess", board + " w KQ1kq - 0 1", -5, "Invalid castling specification: '1'.\n"},
      {"chess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1KNR w KQkq - 0 1", -5,
       "The WHITE KING has moved. Castling is no longer valid for WHITE.\n"},
      {"chess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPKPPP/RNBQ1BNR w KQkq - 0 1", -5,
       "The WHITE king must be on rank 0 if castling is enabled for WHITE.\n"},
      {"chess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w KQkq - 0 1", -5, "No castling rook for flag k\n"},
      {"chess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQK1RN w KQkq - 0 1", -5,
       "The WHITE ROOK on the KING_SIDE has moved. KING_SIDE castling is no longer valid for WHITE.\n"},
      {"chess", "1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", -5, "No castling rook for flag q\n"},
      {"seirawan", board + "[HEhe] w KQBCDFGkqbcdfg - 0 1", 1, ""},
      {"seirawan", board + "[HEhe] w KQkqz - 0 1", -5, "No gating piece for flag z\n"},
      {"chess", board + " w KQkq e3 0 1", 1, ""},
      {"chess", board + " w KQkq e10 0 1", -4,
       "Invalid en-passant square 'e10'. Expects 2 characters. Actual: 3 character(s).\n"},
      {"chess", board + " w KQkq 33 0 1", -4,
       "Invalid en-passant square '33'. Expects 1st character to be a letter.\n"},
      {"chess", board + " w KQkq ee 0 1", -4,
       "Invalid en-passant square 'ee'. Expects 2nd character to be a digit.\n"},
      {"3check", board + " w KQkq - 3+3 0 1", 1, ""},
      {"3check", board + " w KQkq - 0 1 +3+3", 1,
       "Invalid check count '0'. Expects 3 characters. Actual: 1 character(s).\n"},
      {"3check", board + " w KQkq - 0 1 +3+4", -13,
       "Invalid check count '0'. Expects 3 characters. Actual: 1 character(s).\n"
       "Invalid check count '+3+4'. Expects 4th character to be a digit up to 3.\n"},
      {"3check", board + " w KQkq - x+3 0 1", -13, "Invalid check count 'x+3'. Expects 1st character to be a digit.\n"
       "Invalid check count '1'. Expects 4 characters. Actual: 1 character(s).\n"},
      {"3check", board + " w KQkq - 3+3", 1, ""},
      {"3check", board + " w KQkq - 3+3 0", -2, "Invalid half move counter: '3+3'.\n"},
      {"chess", board + " w KQkq - x 1", -2, "Invalid half move counter: 'x'.\n"},
      {"chess", board + " w KQkq - 0 y", -1, "Invalid move counter: 'y'.\n"},
      {"chess", board + " w KQkq - - -", 1, ""},
      {"shogi", "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[-] w 0 1", 1, ""},
      {"shogi", "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/+PPPPPPPPP/1B5R1/LNSGKGSNL[-] w 0 1", 1, ""},
      {"shogi", "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSG+KGSNL[-] w 0 1", -12,
       "Invalid promoted piece: '+' followed by 'K'. This piece cannot be promoted in variant.\n"},
      {"makruk", "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - 16 0 1", 1, ""},
      {"makruk", "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - x 0 1", -14, ""},
  };
  for (const Case& c : cases) {
    const Variant* v = catalogue->find(c.variant);
    // An assertion rather than an expectation, because the variant is dereferenced just below; an
    // unknown name ends the whole test.
    ASSERT_NE(v, nullptr) << c.variant;
    // 99 is no FenCheckResult code, so a result that was never assigned cannot match a row.
    int result = 99;
    const std::string out = captured_stderr([&] { result = check_fen_text(c.fen, *v, false); });
    EXPECT_EQ(result, c.result) << c.variant << ": " << c.fen;
    EXPECT_EQ(out, c.lines) << c.variant << ": " << c.fen;
  }
}

// Letters naming files or ranks beyond the board, and variants whose
// castling rank lies above the board, only ever look at cells of the board.
TEST_F(FenValidator, ReadsStayOnTheBoard) {
  // A copy, so the changes to castlingRank and startFen below stay out of the shared catalogue.
  Variant v = *catalogue->find("chess");
  v.castlingRank = 9;
  // The king stands on row 0, not 9, so the check stops there and the unknown letter z is not
  // reported.
  std::string out = captured_stderr([&] { EXPECT_EQ(check_fen_text(std::string(BOARD) + " w KQkqz - 0 1", v, false), -5); });
  EXPECT_EQ(out, "The WHITE king must be on rank 9 if castling is enabled for WHITE.\n");
  v.castlingRank = 0;
  // With the rank back at 0 and no king or rook letters, z itself is reached. As a file letter it
  // would be index 25, far beyond the eight files.
  out = captured_stderr([&] { EXPECT_EQ(check_fen_text(std::string(BOARD) + " w z - 0 1", v, false), -5); });
  EXPECT_EQ(out, "No gating piece for flag z\n");

  // Digit runs cannot push the file count into overflow.
  out = captured_stderr([&] {
    EXPECT_EQ(check_fen_text(std::string(5000, '9') + "/8/8/8/8/8/8/8 w - - 0 1", v, false), -8);
  });
  // Only the start of the message is matched, which leaves open what width is printed for the 5000
  // digits.
  EXPECT_NE(out.find("curRankWidth != nbFiles"), std::string::npos);

  // Start position with a single castling rook: no missing entry is read.
  v.startFen = "4k3/8/8/8/8/8/8/4K2R w K - 0 1";
  // The start position must pass against itself, without a line, although it has one white rook
  // and no black ones.
  EXPECT_EQ(captured_stderr([&] { EXPECT_EQ(check_fen_text(v.startFen, v, false), 1); }), "");
  // The rook now stands on a1, but the start position has only the h1 rook. The queen side
  // therefore has no start rook to compare with, and that counts as a moved rook.
  EXPECT_EQ(captured_stderr([&] { EXPECT_EQ(check_fen_text("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", v, false), -5); }),
            "The WHITE ROOK on the QUEENS_SIDE has moved. QUEENS_SIDE castling is no longer valid for WHITE.\n");
}

TEST(FenValidatorTexts, ColourAndCastlingNames) {
  EXPECT_STREQ(color_text(0), "WHITE");
  EXPECT_STREQ(color_text(1), "BLACK");
  EXPECT_STREQ(color_text(2), "COLOR_NB");
  EXPECT_STREQ(color_text(-1), "INVALID_COLOR");
  // In binary 5 is 0101 and 10 is 1010; together they make 15. A value of 0 holds no right and
  // gets the invalid text.
  EXPECT_STREQ(castling_rights_text(5), "KING_SIDE");
  EXPECT_STREQ(castling_rights_text(10), "QUEENS_SIDE");
  EXPECT_STREQ(castling_rights_text(15), "ANY_CASTLING");
  EXPECT_STREQ(castling_rights_text(0), "INVALID_CASTLING_RIGHTS");
}

}  // namespace
}  // namespace Corvantis
