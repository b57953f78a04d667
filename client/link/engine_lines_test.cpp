/*
 * Checks the line parsers on literal engine lines, both accepted and refused ones. The cases need
 * no engine process and share no state, so they can run in any order. Where later checks read a
 * parser's output, an ASSERT on its success comes first and ends the test if the parse failed.
 */
#include "engine_lines.h"

#include <gtest/gtest.h>

namespace Tovel {
namespace {

TEST(EngineLines, MoveLines) {
  struct Case { const char* line; bool ok; const char* move; };
  // The move text is compared only for accepted lines. Among the refused ones, "j3c4" has a file
  // beyond i, and "moves" lacks the blank that must follow "move".
  const Case cases[] = {
      {"move c3c4", true, "c3c4"},
      {"MOVE b0c2", true, "b0c2"},
      {"move B0C2", true, "b0c2"},      // squares are taken in lower case
      {"move @@@@", true, "@@@@"},
      {"move  h7h6   ", true, "h7h6"},
      {"move c3c4 extra", false, ""},
      {"move c3", false, ""},
      {"move j3c4", false, ""},
      {"moves c3c4", false, ""},
  };
  for (const Case& c : cases) {
    QString move;
    EXPECT_EQ(ParseMoveLine(c.line, move), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(move, c.move) << c.line;
    }
  }
}

TEST(EngineLines, ResultLines) {
  QString result, reason;
  ASSERT_TRUE(ParseResultLine("1-0 {White wins}", result, reason));
  EXPECT_EQ(result, "1-0");
  EXPECT_EQ(reason, "White wins");
  ASSERT_TRUE(ParseResultLine("1/2-1/2 {Draw by bikjang}", result, reason));
  EXPECT_EQ(result, "1/2-1/2");
  ASSERT_TRUE(ParseResultLine("* {Unfinished}", result, reason));
  EXPECT_EQ(result, "*");
  EXPECT_FALSE(ParseResultLine("1-0", result, reason));
  // Empty braces are refused because the pattern wants at least one character of reason.
  EXPECT_FALSE(ParseResultLine("1-0 {}", result, reason));
  EXPECT_FALSE(ParseResultLine("2-0 {x}", result, reason));
}

TEST(EngineLines, ThinkingLines) {
  ThinkRes t;
  ASSERT_EQ(ParseThinkingLine("12 -35 240 1234567 18 514000 0\tb0c2 h9g7", t), ThinkingParse::OK);
  EXPECT_EQ(t.Depth, 12);
  EXPECT_EQ(t.Score, -35);
  EXPECT_EQ(t.Time, 240);
  EXPECT_EQ(t.Nodes, 1234567);
  EXPECT_EQ(t.SelDepth, 18);
  EXPECT_EQ(t.Nps, 514000);
  EXPECT_EQ(t.Pv, "b0c2 h9g7");
  // Long analyses pass 2^31 nodes: still read.
  ASSERT_EQ(ParseThinkingLine("30 100001 99999 5000000000 40 3000000000 0\tc3c4", t), ThinkingParse::OK);
  // 5000000000 is above 2^32 as well, so a 32-bit node count could not hold it.
  EXPECT_EQ(t.Nodes, 5000000000LL);
  EXPECT_EQ(t.Score, 100001);
  // Depth and score stay 32-bit.
  EXPECT_EQ(ParseThinkingLine("3 2147483648 1 1 1 1 0\tc3c4", t), ThinkingParse::OUT_OF_RANGE);
  // Only six numbers stand before the moves; the seventh would have to be read from "c3c4", so the
  // pattern fails before any range check.
  EXPECT_EQ(ParseThinkingLine("3 12 1 1 1 1\tc3c4", t), ThinkingParse::NO_MATCH);
  EXPECT_EQ(ParseThinkingLine("move c3c4", t), ThinkingParse::NO_MATCH);
}

TEST(EngineLines, Features) {
  const auto pairs = ParseFeatures(
      "feature setboard=1 usermove=1 myname=\"Pellu-Corvantis 261226\" option=\"Hash -spin 16 1 33554432\" done=1");
  // Must hold before the indexing below. The blanks and numbers inside the option's quotes add no
  // pairs, which leaves five.
  ASSERT_EQ(pairs.size(), 5);
  EXPECT_EQ(pairs[0].first, "setboard");
  EXPECT_EQ(pairs[2].first, "myname");
  EXPECT_EQ(pairs[2].second, "\"Pellu-Corvantis 261226\"");
  EXPECT_EQ(pairs[3].first, "option");
  EXPECT_EQ(pairs[4], std::make_pair(QString("done"), QString("1")));
}

TEST(EngineLines, HighlightMarks) {
  QStringList targets;
  ASSERT_TRUE(ParseHighlightMarks("9/9/9/9/9/9/9/9/9/9", targets));
  EXPECT_TRUE(targets.isEmpty());
  // The chariot on a0 with targets a1, a2 and b0 (rank 9 first).
  ASSERT_TRUE(ParseHighlightMarks("9/9/9/9/9/9/9/y8/y8/1y7", targets));
  // Ranks are read downwards and files from a to i, hence a2 before a1. In the last rank the 1
  // skips a0 and y marks b0.
  EXPECT_EQ(targets, QStringList({"a2", "a1", "b0"}));
  ASSERT_TRUE(ParseHighlightMarks("000000000/9/9/9/9/9/9/9/9/9", targets));  // nine marks on rank 9
  EXPECT_EQ(targets.size(), 9);
  // In turn: nine ranks, eleven ranks, a digit past a full rank, a mark plus nine blanks, a last
  // rank of eight, a trailing slash and a foreign character.
  for (const char* bad : {"9/9/9/9/9/9/9/9/9", "9/9/9/9/9/9/9/9/9/9/9", "91/9/9/9/9/9/9/9/9/9",
                          "x9/9/9/9/9/9/9/9/9/9", "9/9/9/9/9/9/9/9/9/8", "9/9/9/9/9/9/9/9/9/9/", "9/9/9/9/9/9/9/9/9/9-"}) {
    // Filled beforehand to show that a refusal, even one after marks were found, leaves the
    // caller's list as it was.
    QStringList before = {"kept"};
    EXPECT_FALSE(ParseHighlightMarks(bad, before)) << bad;
    EXPECT_EQ(before, QStringList({"kept"})) << bad;
  }
}

TEST(EngineLines, HighlightAndPongLines) {
  QString marks;
  EXPECT_TRUE(ParseHighlightLine("highlight 9/9/9/9/9/9/9/9/9/9", marks));
  EXPECT_EQ(marks, "9/9/9/9/9/9/9/9/9/9");
  // Refused for the text after the blank, not for the two-rank shape, which this parser does not
  // check.
  EXPECT_FALSE(ParseHighlightLine("highlight 9/9 x", marks));
  EXPECT_EQ(ParseLiftPong("pong -7"), 7);
  EXPECT_EQ(ParseLiftPong("pong -0"), 0);
  EXPECT_EQ(ParseLiftPong("pong 7"), 0);
  EXPECT_EQ(ParseLiftPong("pong -x"), 0);
}

}  // namespace
}  // namespace Tovel
