/*
 * Pins down the exact results of the shared board, FEN, score, rule and text routines, mostly by
 * running tables of inputs with expected outputs through them. Most loops stream the failing input
 * into the message, so one bad row can be told from the rest. Writers and readers are also run
 * against each other: squares, FENs, evaluation comments and tag values must come back unchanged.
 * The record move tests start from a board that ParseFen builds, so a fault in FEN reading shows
 * up there too. The one piece of process-wide state touched is the default locale, which its test
 * puts back.
 */
#include "common.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace Tovel {
namespace {

// The smallest board used here: a Han king on e8, a Cho king on e1 and eight empty ranks.
constexpr const char* EDITOR_FEN = "9/4k4/9/9/9/9/9/9/4K4/9 w 0 1";

// EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so cannot stand in
// a function that returns a Board. If the parse fails, the caller still gets a board, the empty
// one.
Board StandardBoard() {
  FenPosition position;
  EXPECT_TRUE(ParseFen(STANDARD_START_FEN, position));
  return position.Board;
}

// ---- squares and pieces -------------------------------------------------

TEST(CommonSquares, FloorDivLowersEveryNegativeDividend) {
  struct Case { int32_t a, b, expected; };
  // The expected value is the C++ quotient, which truncates towards zero, less one whenever the
  // dividend is negative. So -7/2 gives -3 and then -4, and the exact -4/2 gives -2 and then -3. A
  // negative divisor alone lowers nothing: 7/-2 stays -3.
  const Case cases[] = {
      {7, 2, 3}, {-7, 2, -4}, {-4, 2, -3}, {0, 5, 0}, {-1, 49, -1}, {48, 49, 0}, {7, -2, -3},
  };
  for (const Case& c : cases) EXPECT_EQ(FloorDiv(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(CommonSquares, IsOnBoardHonoursTheLastColumn) {
  struct Case { int32_t row, column, last; bool expected; };
  // Rows run 0..9 whatever the third argument is; columns run from 1 up to and including it.
  // Column 12 therefore passes with a last column of 12, although a Board has no such column to
  // index.
  const Case cases[] = {
      {0, 1, 9, true},   {9, 9, 9, true},    {-1, 1, 9, false}, {10, 1, 9, false},
      {0, 0, 9, false},  {0, 10, 9, false},  {5, 12, 12, true}, {5, 13, 12, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsOnBoard(c.row, c.column, c.last), c.expected) << c.row << "," << c.column << "/" << c.last;
}

TEST(CommonSquares, FileIndexReadsTheFirstCharacterInEitherCase) {
  // Only the first character counts, so a whole move text such as "b0c2" gives the file of its
  // starting square. The pass and the empty text give -1, not 0, which is the unused column.
  const std::pair<const char*, int32_t> cases[] = {
      {"a", 1}, {"i", 9}, {"I", 9}, {"b0c2", 2}, {"j", -1}, {"", -1}, {"1", -1}, {"@@@@", -1},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(FileIndex(text), expected) << text;
}

TEST(CommonSquares, SquareNameAndSquareOfAreInverse) {
  EXPECT_EQ(SquareName(0, 1), "a9");
  EXPECT_EQ(SquareName(9, 9), "i0");
  // The rank digit is 9 minus the row: row 6 is rank 3, and column 3 is file c.
  EXPECT_EQ(SquareName(6, 3), "c3");
  for (int32_t row = 0; row <= 9; ++row) {
    for (int32_t column = 1; column <= 9; ++column) {
      // Seeded with -5, which is neither a valid index nor the -1 of a refusal, so an output that
      // was never written is noticed.
      int32_t r = -5, c = -5;
      ASSERT_TRUE(SquareOf(SquareName(row, column), r, c)) << row << "," << column;
      EXPECT_EQ(r, row);
      EXPECT_EQ(c, column);
    }
  }
  // Off the board there is no name to give.
  EXPECT_EQ(SquareName(10, 1), "");
  EXPECT_EQ(SquareName(0, 0), "");
  EXPECT_EQ(SquareName(0, 10), "");
}

TEST(CommonSquares, SquareOfRefusesTextsThatNameNoSquare) {
  // The file must be the very first character and the rank digit the second; a leading blank is
  // not skipped. The outputs start at 4, a valid index, to prove that a refusal overwrites them
  // with -1.
  for (const char* text : {"", "c", "j3", "3c", "c-", "@@@@", "cc3", " c3"}) {
    int32_t row = 4, column = 4;
    EXPECT_FALSE(SquareOf(text, row, column)) << text;
    EXPECT_EQ(row, -1) << text;
    EXPECT_EQ(column, -1) << text;
  }
  int32_t row = 0, column = 0;
  EXPECT_TRUE(SquareOf("b0c2", row, column));  // only the first two characters count
  EXPECT_EQ(row, 9);
  EXPECT_EQ(column, 2);
}

TEST(CommonPieces, LettersAndCodesFollowTheTable) {
  const std::pair<char, int32_t> table[] = {
      {'k', HAN_KING}, {'r', HAN_CHARIOT}, {'c', HAN_CANNON}, {'h', HAN_HORSE}, {'e', HAN_ELEPHANT},
      {'a', HAN_ADVISOR}, {'p', HAN_SOLDIER}, {'K', CHO_KING}, {'R', CHO_CHARIOT}, {'C', CHO_CANNON},
      {'H', CHO_HORSE}, {'E', CHO_ELEPHANT}, {'A', CHO_ADVISOR}, {'P', CHO_SOLDIER},
  };
  for (const auto& [letter, code] : table) {
    EXPECT_EQ(PieceCodeOf(QChar(letter)), code) << letter;
    EXPECT_EQ(PieceLetterOf(code), QChar(letter)) << code;
    // The two sides differ by exactly 8, and by letter case: 'R' is 10, 10 - 8 is 2, and 2 is the
    // code of 'r'.
    if (code >= CHO_KING) {
      EXPECT_EQ(code - 8, PieceCodeOf(QChar(letter).toLower()));
    }
  }
  for (QChar other : {QChar(u'x'), QChar(u'?'), QChar(u'N'), QChar(u'1'), QChar(u'\0'), QChar(0x00e9), QChar(0xac00)})
    EXPECT_EQ(PieceCodeOf(other), NO_PIECE) << int{other.unicode()};
  // 8 lies in the gap between the Han codes 1..7 and the Cho codes 9..15, so it has no letter,
  // just like 0 and codes outside the table.
  for (int32_t other : {-1, 0, 8, 16, 100}) EXPECT_EQ(PieceLetterOf(other), QChar(u'?')) << other;
}

TEST(CommonPieces, SidesWithAndWithoutTheKing) {
  // Runs one step past both ends and through the gap at 8. Without the king each range loses its
  // lowest code, 1 for Han and 9 for Cho.
  for (int32_t code = -1; code <= 16; ++code) {
    EXPECT_EQ(IsHanPiece(code, true), code >= 1 && code <= 7) << code;
    EXPECT_EQ(IsHanPiece(code, false), code >= 2 && code <= 7) << code;
    EXPECT_EQ(IsChoPiece(code, true), code >= 9 && code <= 15) << code;
    EXPECT_EQ(IsChoPiece(code, false), code >= 10 && code <= 15) << code;
  }
  EXPECT_TRUE(IsChoToMove(0));
  EXPECT_TRUE(IsHanToMove(1));
  // A ply's parity alone decides the side: Cho has the even plies, Han the odd ones.
  EXPECT_FALSE(IsHanToMove(998));
}

// ---- the client FEN ------------------------------------------------------

TEST(CommonFen, ReadsTheEditorBoardAndTheCounters) {
  FenPosition position;
  ASSERT_TRUE(ParseFen(EDITOR_FEN, position));
  int32_t pieces = 0;
  // The count includes the unused column 0, so a piece written there by mistake would make it more
  // than two.
  for (int32_t row = 0; row <= 9; ++row)
    for (int32_t column = 0; column <= 9; ++column) pieces += position.Board[row][column] != NO_PIECE;
  EXPECT_EQ(pieces, 2);
  EXPECT_EQ(position.Board[1][5], HAN_KING);
  EXPECT_EQ(position.Board[8][5], CHO_KING);
  EXPECT_EQ(position.ChoToMove, 1);
  EXPECT_EQ(position.HalfMoves, 0);
  EXPECT_EQ(position.FullMoves, 1);

  // The same object is parsed into again, so the values of the first FEN must be replaced. In a
  // client FEN "w" means Cho to move and "b" means Han.
  ASSERT_TRUE(ParseFen("9/4k4/9/9/9/9/9/9/4K4/9 b 3 12", position));
  EXPECT_EQ(position.ChoToMove, 0);
  EXPECT_EQ(position.HalfMoves, 3);
  EXPECT_EQ(position.FullMoves, 12);
}

TEST(CommonFen, FindsTheFenAnywhereInTheText) {
  FenPosition position;
  // The caller may pass a whole PGN tag line: the text around the FEN is ignored, and no cutting
  // out is needed first.
  ASSERT_TRUE(ParseFen(QStringLiteral("[FEN \"%1\"]").arg(STANDARD_START_FEN), position));
  EXPECT_EQ(position.Board[0][1], HAN_CHARIOT);
  EXPECT_EQ(position.Board[2][2], HAN_CANNON);
  EXPECT_EQ(position.Board[9][3], CHO_ELEPHANT);
  EXPECT_EQ(position.Board[6][9], CHO_SOLDIER);
  // Runs of blanks and tabs may separate the fields, text may follow the counters, and the largest
  // 32-bit counter is still accepted.
  ASSERT_TRUE(ParseFen("9/4k4/9/9/9/9/9/9/4K4/9   w\t7  2147483647 trailing", position));
  EXPECT_EQ(position.HalfMoves, 7);
  EXPECT_EQ(position.FullMoves, INT_MAX);
}

TEST(CommonFen, RefusesMalformedTextsAndLeavesTheOutputAlone) {
  // Because the FEN may stand anywhere in a text, a valid tail must not rescue a bad board. The
  // last ten of the eleven ranks would pass alone, and so would the ten-square rank without its
  // first letter, yet both texts are refused.
  const char* cases[] = {
      "",
      "9/4k4/9/9/9/9/9/9/4K4/9 w",                      // no counters
      "9/4k4/9/9/9/9/9/9/4K4/9 w - - 0 1",              // the engine's six fields
      "9/4k4/9/9/9/9/9/9/4K4/9 x 0 1",                  // no side
      "9/4k4/9/9/9/9/9/4K4/9 w 0 1",                    // nine ranks
      "9/4k4/9/9/9/9/9/9/4K4/8 w 0 1",                  // last rank of eight squares
      "9/4k4/9/9/9/9/9/9/4K4/9/9 w 0 1",                // eleven ranks
      "9/4k4/9/9/9/9/9/9/4K4/9/ w 0 1",                 // a trailing separator
      "/9/4k4/9/9/9/9/9/9/4K4 w 0 1",                   // an empty first rank
      "rhea1aehrr/4k4/9/9/9/9/9/9/4K4/9 w 0 1",         // ten squares in a rank
      "8/4k4/9/9/9/9/9/9/4K4/9 w 0 1",                  // eight squares in a rank
      "9/4k4/9/9/9/9/9/9/45K4/9 w 0 1",                 // digits running past the rank
      "9/4k4/9/99/9/9/9/9/4K4/9 w 0 1",                 // eighteen empty squares
      "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr w 0 1",
      "9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9 w 0 1",
      "9/4k4/9/9/9/9/9/9/4K4/9 w 2147483648 1",         // counters beyond 32 bits
      "9/4k4/9/9/9/9/9/9/4K4/9 w 0 99999999999999999999",
  };
  for (const char* text : cases) {
    FenPosition position;
    // The output is filled with values that no successful parse of these texts would leave, such
    // as 7 for the side, so even a partial write before the refusal is caught.
    position.Board[3][3] = CHO_HORSE;
    position.ChoToMove = 7;
    position.HalfMoves = 8;
    position.FullMoves = 9;
    EXPECT_FALSE(ParseFen(text, position)) << text;
    EXPECT_EQ(position.Board[3][3], CHO_HORSE) << text;
    EXPECT_EQ(position.ChoToMove, 7) << text;
    EXPECT_EQ(position.HalfMoves, 8) << text;
    EXPECT_EQ(position.FullMoves, 9) << text;
  }
}

TEST(CommonFen, BoardToFenWritesWhatParseFenReads) {
  // The comparison is on the exact text, so each FEN has single blanks between fields and each run
  // of empty squares as one digit. The rank of nine kings shows that neither routine limits the
  // number of pieces.
  const char* fens[] = {
      STANDARD_START_FEN,
      EDITOR_FEN,
      "9/9/9/9/9/9/9/9/9/9 b 0 1",
      "1e7/1R1aa4/3k5/4R4/9/5H3/1cp1P1r2/2H6/3KA4/2EA5 b 12 40",
      "4hH3/3k5/9/1E3H3/9/9/9/5K3/9/kkkkkkkkk w 2147483647 2147483647",
  };
  for (const char* fen : fens) {
    FenPosition position;
    ASSERT_TRUE(ParseFen(fen, position)) << fen;
    EXPECT_EQ(BoardToFen(position.Board, position.ChoToMove == 1, position.HalfMoves, position.FullMoves),
              fen);
  }
}

// ---- record moves --------------------------------------------------------

TEST(CommonMoves, BoardAfterMoveMovesOrCaptures) {
  const Board start = StandardBoard();
  // b0 is row 9, column 2 and c2 is row 7, column 3: the piece is copied to the target and its old
  // square is emptied. The input board is passed as const and stays usable for the next move.
  Board after = BoardAfterMove(start, "b0c2");
  EXPECT_EQ(after[9][2], NO_PIECE);
  EXPECT_EQ(after[7][3], CHO_HORSE);
  after = BoardAfterMove(start, "b2b7");  // the cannon takes the cannon
  EXPECT_EQ(after[7][2], NO_PIECE);
  EXPECT_EQ(after[2][2], CHO_CANNON);
  // A pass, and texts that name no two squares, change nothing.
  for (const char* move : {"@@@@", "", "b0", "b0c", "z0c2", "b0cc"}) EXPECT_EQ(BoardAfterMove(start, move), start) << move;
}

TEST(CommonMoves, IsRecordMoveValidChecksOnlyTheSquares) {
  const Board start = StandardBoard();
  // The two kings stand on one open file, e8 and e1, with a Cho advisor on d1, so that a king can
  // be offered as a target both to the other king and to another piece.
  Board kingsFace{};
  kingsFace[1][5] = HAN_KING;
  kingsFace[8][5] = CHO_KING;
  kingsFace[8][4] = CHO_ADVISOR;
  // Side 1 is Cho and 0 is Han; with other values even a move of an existing piece is refused. The
  // board is held by pointer, so both boards must outlive the table.
  struct Case { const Board* board; int32_t side; const char* move; bool expected; };
  const Case cases[] = {
      {&start, 1, "@@@@", true},  {&start, 0, "@@@@", true},
      {&start, 1, "b0c2", true},  {&start, 0, "b0c2", false},   // Cho's horse, Cho's turn only
      {&start, 0, "b9c7", true},  {&start, 1, "b9c7", false},
      {&start, 1, "b2b7", true},                                 // takes a Han cannon
      {&start, 1, "a0a3", false},                                // onto its own soldier
      {&start, 1, "e5e4", false},                                // from an empty square
      {&start, 1, "a0i5", true},                                 // no movement rules
      {&kingsFace, 1, "e1e8", false}, {&kingsFace, 1, "d1e8", false},  // the Han king is never taken
      {&kingsFace, 0, "e8e1", false},                            // nor the Cho king
      {&kingsFace, 0, "e8e7", true},
      {&start, 2, "b0c2", false}, {&start, -1, "b9c7", false},
      {&start, 1, "", false}, {&start, 1, "b0", false}, {&start, 1, "b0c", false},
      {&start, 1, "j0a1", false}, {&start, 1, "b0j1", false}, {&start, 1, "0b2c", false},
      {&start, 1, "b-c2", false}, {&start, 1, "@@@", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsRecordMoveValid(*c.board, c.side, c.move), c.expected) << c.move << " side " << c.side;
}

// ---- scores and evaluation comments --------------------------------------

TEST(CommonScores, FormatScoreWritesPawnsOrMates) {
  // The sign is written even for zero. Below 100000 in size the score is hundredths of a pawn;
  // from there on it is a mate, less 100000. INT_MIN has a size of 2147483648, which does not fit
  // 32 bits, so it cannot simply be negated in int32_t.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "+0.00"},        {123, "+1.23"},       {-45, "-0.45"},     {5, "+0.05"},
      {-100, "-1.00"},     {99999, "+999.99"},   {100000, "+M0"},    {100001, "+M1"},
      {-100003, "-M3"},    {INT_MAX, "+M2147383647"}, {INT_MIN, "-M2147383648"},
  };
  for (const auto& [score, text] : cases) EXPECT_EQ(FormatScore(score), text) << score;
}

TEST(CommonScores, FormatScoreIgnoresTheLocale) {
  const QLocale previous;
  // German writes a decimal comma, so locale-aware formatting would give "-123,45" here. The
  // default locale belongs to the whole process, so it must be restored for later tests; EXPECT
  // does not leave the function on failure, and the restore still runs.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(FormatScore(-12345), "-123.45");
  QLocale::setDefault(previous);
}

TEST(CommonScores, FormatEvalCommentJoinsScoreAndDepth) {
  ThinkRes think;
  think.Score = 123;
  think.Depth = 20;
  EXPECT_EQ(FormatEvalComment(think), "{+1.23/20}");
  think.Score = -100004;
  think.Depth = 0;
  EXPECT_EQ(FormatEvalComment(think), "{-M4/0}");
}

TEST(CommonScores, ParseEvalCommentReadsScoresAndDepths) {
  struct Case { const char* text; int32_t score, depth; };
  // The sign may be missing, a comma may replace the point, "m" may be lower case and leading
  // zeros are allowed. 1.015 is 101.5 hundredths and goes to the even 102, while 0.125 is 12.5 and
  // goes to 12. Going through a binary double could lose such exact halves.
  const Case cases[] = {
      {"{+1.23/20}", 123, 20},         {"{1,5/7}", 150, 7},            {"{-m4/30}", -100004, 30},
      {"{M1/3}", 100001, 3},           {"{+M0/1}", 100000, 1},         {"{-0.45/9}", -45, 9},
      {"{12/4}", 1200, 4},             {"{+1.23/0}", 123, 0},          {"{007.5/08}", 750, 8},
      // Rounded halves to even, on the decimal digits as written.
      {"{0.125/1}", 12, 1},            {"{0.135/1}", 14, 1},           {"{-0.125/1}", -12, 1},
      {"{1.015/1}", 102, 1},           {"{0.1250001/1}", 13, 1},       {"{0.1249999/1}", 12, 1},
      {"{21474836.47/1}", INT_MAX, 1}, {"{-21474836.47/1}", -INT_MAX, 1},
      {"{21474836.4649/1}", INT_MAX - 1, 1},
      {"{+M2147383647/5}", INT_MAX, 5}, {"{-M2147383647/5}", -INT_MAX, 5},
      {"{0.5/2147483647}", 50, INT_MAX},
  };
  for (const Case& c : cases) {
    MoveEval eval;
    ASSERT_TRUE(ParseEvalComment(c.text, eval)) << c.text;
    EXPECT_EQ(eval, (MoveEval{true, c.score, c.depth, EVAL_ORIGIN_NONE})) << c.text;
  }
}

TEST(CommonScores, ParseEvalCommentRefusesMalformedCommentsWithAClearedOutput) {
  // The whole text must be the comment, so even a final newline is refused. The score limit
  // applies before rounding: 21474836.471 is 2147483647.1 hundredths, which would round to INT_MAX
  // but is already above it. A mate count may be at most 2147383647, since 100000 is added to it.
  const char* cases[] = {
      "{+1.23}", "{+1.23/}", "{M/5}", "{+M2147383648/5}", "{+M99999999999999999999/5}",
      "{21474836.48/1}", "{21474836.471/1}", "{99999999999/1}", "{+1.23/2147483648}",
      "{+1.23/20}\n", " {+1.23/20}", "{+1.23/20} ", "{++1/2}", "{1./2}", "{.5/2}", "{1.2.3/4}",
      "{+1.23/-2}", "+1.23/20", "{M-3/4}", "{+1,23,4/5}", "",
  };
  for (const char* text : cases) {
    // Starts as a filled evaluation, because a refusal must clear the output here, whereas
    // ParseFen leaves its output alone.
    MoveEval eval{true, 5, 6, EVAL_ORIGIN_CACHE};
    EXPECT_FALSE(ParseEvalComment(text, eval)) << text;
    EXPECT_EQ(eval, MoveEval{}) << text;
  }
}

TEST(CommonScores, CommentsReadBackEveryScoreTheyWrite) {
  // Covers both sides of the change from pawns to mates at 99999 and 100000. The list ends at
  // -INT_MAX because INT_MIN would be written with mate count 2147383648, one above the highest
  // count accepted in the tests above.
  const int32_t scores[] = {0, 1, -1, 99, -100, 12345, 99999, -99999, 100000, 100001, -100003, INT_MAX, -INT_MAX};
  for (const int32_t score : scores) {
    ThinkRes think;
    think.Score = score;
    think.Depth = 17;
    MoveEval eval;
    ASSERT_TRUE(ParseEvalComment(FormatEvalComment(think), eval)) << score;
    EXPECT_EQ(eval.Score, score);
    EXPECT_EQ(eval.Depth, 17);
  }
}

TEST(CommonScores, RecommendationEvalShortensOnlyWinningMates) {
  struct Case { int32_t score, depth; MoveEval expected; };
  // The stored evaluation is for the position after the move, so a winning mate is one move
  // nearer: 100005 becomes 100004. 100000 has no moves left to take off, and a losing mate keeps
  // its number. A depth of 0 or less only clears Present; score, depth and origin are kept.
  const Case cases[] = {
      {100005, 12, {true, 100004, 12, EVAL_ORIGIN_HELPER_RECOMMENDATION}},
      {100000, 12, {true, 100000, 12, EVAL_ORIGIN_HELPER_RECOMMENDATION}},
      {-100005, 12, {true, -100005, 12, EVAL_ORIGIN_HELPER_RECOMMENDATION}},
      {37, 3, {true, 37, 3, EVAL_ORIGIN_HELPER_RECOMMENDATION}},
      {37, 0, {false, 37, 0, EVAL_ORIGIN_HELPER_RECOMMENDATION}},
      {37, -1, {false, 37, -1, EVAL_ORIGIN_HELPER_RECOMMENDATION}},
  };
  for (const Case& c : cases) EXPECT_EQ(RecommendationEval(c.score, c.depth), c.expected) << c.score << "/" << c.depth;
}

// ---- settings tables and rule names --------------------------------------

TEST(CommonTables, MemoryAndTimerIndexes) {
  // Each step doubles 64 MB: index 3 gives 64 * 8 = 512, and index 40 gives 64 * 2^40.
  const std::pair<int32_t, int64_t> memory[] = {{0, 64}, {1, 128}, {3, 512}, {10, 65536}, {40, 70368744177664}};
  for (const auto& [index, mb] : memory) EXPECT_EQ(MemoryIndexToMB(index), mb) << index;
  EXPECT_EQ(MemoryIndexToMB(-1), 0);
  // Too large an index yields the largest value instead of an overflowing shift; the timer table
  // below ends the same way.
  EXPECT_EQ(MemoryIndexToMB(100), INT64_MAX);
  // Minutes are five times the index plus one: index 11 gives 12 * 5 = 60.
  const std::pair<int32_t, int32_t> timer[] = {{0, 5}, {1, 10}, {11, 60}};
  for (const auto& [index, minutes] : timer) EXPECT_EQ(TimerIndexToMinutes(index), minutes) << index;
  EXPECT_EQ(TimerIndexToMinutes(INT_MAX), INT_MAX);
}

TEST(CommonTables, VariantNamesAndIndexes) {
  const char* names[] = {"janggicasual", "janggitraditional", "janggimodern", "janggi"};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(VariantNameOf(i), names[i]);
    EXPECT_EQ(VariantIndexOf(names[i]), i);
  }
  for (int32_t other : {-1, 4, 100}) EXPECT_EQ(VariantNameOf(other), "unknown") << other;
  // Names match exactly, with case and blanks counting. Note that "unknown", the name given for a
  // bad index, does not turn back into an index.
  for (const char* other : {"Janggi", "unknown", "", "janggi ", "xiangqi"}) EXPECT_EQ(VariantIndexOf(other), -1) << other;
}

TEST(CommonTables, RuleHintsAndResultTexts) {
  EXPECT_EQ(RuleHintOf(0), "Rule : janggicasual = bigjang ignored");
  EXPECT_EQ(RuleHintOf(1), "Rule : janggitraditional = bigjang allowed");
  EXPECT_EQ(RuleHintOf(2), "Rule : janggimodern = bigjang ignored, piece counting");
  EXPECT_EQ(RuleHintOf(3), "Rule : janggi = bigjang allowed, piece counting");
  // An index without a rule set gets a hint that names the fallback, so the caller always has a
  // text to show.
  for (int32_t other : {7, 4, -1}) EXPECT_EQ(RuleHintOf(other), "Rule : unknown = assumed to be janggicasual");

  // Only the three exact result texts count as finished; a leading blank is enough to make a
  // result "Unfinished". The first number belongs to Cho, so "1-0" is a Cho win.
  const std::pair<const char*, const char*> results[] = {
      {"1-0", "Cho won"}, {"0-1", "Han won"}, {"1/2-1/2", "Draw"}, {"*", "Unfinished"},
      {"", "Unfinished"}, {"1/2", "Unfinished"}, {"draw", "Unfinished"}, {" 1-0", "Unfinished"},
  };
  for (const auto& [result, text] : results) EXPECT_EQ(ResultTextOf(result), text) << result;
}

TEST(CommonTables, RuleSetProperties) {
  struct Case { const char* variant; bool points, drawsOnZeroPass; };
  // The two properties are separate: janggitraditional draws on a zero pass but counts no points.
  // Unrecognised names, including one with a different case, get false for both, as janggicasual
  // does.
  const Case cases[] = {
      {"janggicasual", false, false}, {"janggitraditional", false, true}, {"janggimodern", true, true},
      {"janggi", true, true},         {"Janggi", false, false},           {"unknown", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RuleHasPointCounting(c.variant), c.points) << c.variant;
    EXPECT_EQ(RuleDrawsOnZeroPass(c.variant), c.drawsOnZeroPass) << c.variant;
  }
}

// ---- engine lines and commands ------------------------------------------

TEST(CommonEngineText, TrimControlsCutsBlanksAndControlsAtBothEnds) {
  // QString rather than const char*, because one input ends in a NUL character, at which a C
  // string would stop.
  struct Case { QString text, expected; };
  const Case cases[] = {
      {"", ""},
      {"move c3c4", "move c3c4"},
      {"  move c3c4 \r", "move c3c4"},
      {QString("\t\x01pong 5\x1f") + QChar(0), "pong 5"},
      {" \t\r\n ", ""},
      {"a \t b", "a \t b"},           // inside, nothing changes
      {QString(QChar(0xA0)) + "x", QString(QChar(0xA0)) + "x"},  // only up to U+0020
  };
  for (const Case& c : cases) EXPECT_EQ(TrimControls(c.text), c.expected) << c.text.toStdString();
}

TEST(CommonEngineText, SplitFieldsSeparatesAtRunsOfBlanksAndTabs) {
  // Blank input gives an empty list, not a list with one empty field, so callers must check the
  // size before taking the first field. A carriage return stays inside its field, so a line ending
  // in one should go through TrimControls first.
  struct Case { QString text; QStringList expected; };
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"cores", {"cores"}},
      {"cores 4", {"cores", "4"}},
      {"\tsetboard  9/9 \t w\t- - 0 1 ", {"setboard", "9/9", "w", "-", "-", "0", "1"}},
      {"a\rb c", {"a\rb", "c"}},          // only blanks and tabs separate
  };
  for (const Case& c : cases) EXPECT_EQ(SplitFields(c.text), c.expected) << c.text.toStdString();
}

// ---- PGN tag values and the machine -------------------------------------

TEST(CommonPgnTags, EscapeDoublesBackslashesBeforeQuoting) {
  // Order matters when escaping. If quotes went first, the backslash added before each would then
  // be doubled itself, and the quote would stand behind an even number of backslashes, which ends
  // the tag value.
  EXPECT_EQ(EscapePgnTagValue("Kim \\\"Ace\\\" Lee"), "Kim \\\\\\\"Ace\\\\\\\" Lee");
  EXPECT_EQ(EscapePgnTagValue("a\\\"b"), "a\\\\\\\"b");  // backslash, quote -> four characters
  EXPECT_EQ(UnescapePgnTagValue("a\\\\\\\"b"), "a\\\"b");
  EXPECT_EQ(EscapePgnTagValue("plain name"), "plain name");
  // A tag stays on its line.
  EXPECT_EQ(EscapePgnTagValue(QString("Kim\rLee\n\"x\"\t\x01\x7f") + QChar(0)), "Kim Lee \\\"x\\\"    ");
}

TEST(CommonPgnTags, UnescapeRestoresEveryEscapedText) {
  // Every text of up to six characters over backslash, quote and a letter.
  const QChar alphabet[] = {u'\\', u'"', u'a'};
  // Grows in place, starting from the empty text. Each pass adds the three letters to the texts of
  // the previous length, which lie in [begin, end), giving 1 + 3 + 9 + ... + 729 = 1093 texts.
  // Indexes are used because push_back may move the vector's storage.
  std::vector<QString> texts{QString()};
  for (size_t begin = 0, length = 0; length < 6; ++length) {
    const size_t end = texts.size();
    for (size_t i = begin; i < end; ++i)
      for (const QChar c : alphabet) texts.push_back(texts[i] + c);
    // The next pass extends only the texts just added; restarting at 0 would produce the shorter
    // ones again.
    begin = end;
  }
  for (const QString& text : texts) {
    const QString escaped = EscapePgnTagValue(text);
    EXPECT_EQ(UnescapePgnTagValue(escaped), text) << text.toStdString();
    // A tag value never ends its quotes early: every quote is escaped.
    for (qsizetype i = 0, run = 0; i < escaped.size(); ++i) {
      // run is the number of backslashes directly before this character. Pairs of them stand for
      // themselves, so only an odd run leaves one over to escape the quote: a backslash and a
      // quote become three backslashes and a quote, so run is 3.
      if (escaped[i] == u'"') {
        EXPECT_EQ(run % 2, 1) << escaped.toStdString();
      }
      run = escaped[i] == u'\\' ? run + 1 : 0;
    }
  }
}

TEST(CommonSystem, InstalledMemoryIsReported) {
  // The amount depends on the machine, so only its sign is tested. That also catches a kilobyte
  // count wrapped to a negative int32_t, which could happen from 2 TB up.
  EXPECT_GT(InstalledMemoryKB(), 0);
}

}  // namespace
}  // namespace Tovel
