/*
 * Checks how scores, win/draw/loss figures, squares and option names are written in the different
 * protocol dialects. The formatters read one process-wide dialect instead of taking it as an
 * argument, so a test sets it through the fixture before calling them. Most expectations sit in
 * tables of cases, and a loop switches the dialect for each row. The last test goes the other way,
 * from a dialect's spelling back to the option's own name.
 */
#include "frontend/dialect.h"
#include "position/notation.h"

#include <gtest/gtest.h>

#include "frontend/options.h"
#include "position/test_dialect.h"

namespace Corvantis {
namespace {

// Restores the dialect after each test: it is process-wide.
class DialectTest : public ::testing::Test {
 protected:
  // Built anew for each test, so a test that sets no dialect, such as the win/draw/loss one, runs
  // under UCI whatever the test before it selected.
  Testing::ScopedDialect dialect{DIALECT_UCI};
};

TEST_F(DialectTest, ScoresInEveryDialect) {
  struct Case {
    ProtocolDialect dialect;
    Value value;
    const char* text;
  };
  // Ordinary scores are scaled by 100/208 and cut toward zero: -100 gives -48, and 31753 gives
  // 15265. Mate scores count plies down from 32000, so -31998 is two plies away: UCI writes that
  // as one move, USI as two plies, and XBoard adds the moves to 100000. The value 31753 pins the
  // other side of the border, where a high score is still written as centipawns.
  const Case cases[] = {
      {DIALECT_UCI, 208, "cp 100"},           {DIALECT_XBOARD, 208, "100"},
      {DIALECT_UCCI, 208, "100"},             {DIALECT_USI, 208, "cp 100"},
      {DIALECT_UCI, -100, "cp -48"},          {DIALECT_XBOARD, -100, "-48"},
      {DIALECT_UCI, 31999, "mate 1"},         {DIALECT_USI, 31999, "mate 1"},
      {DIALECT_XBOARD, 31999, "100001"},      {DIALECT_UCI_CYCLONE, 31999, "mate 1"},
      {DIALECT_UCI, -31998, "mate -1"},       {DIALECT_USI, -31998, "mate -2"},
      {DIALECT_XBOARD, -31998, "-100001"},    {DIALECT_XBOARD, -31996, "-100002"},
      {DIALECT_UCCI, 31997, "mate 2"},        {DIALECT_UCI, 31753, "cp 15265"},
      {DIALECT_XBOARD, 31753, "15265"},       {DIALECT_UCI, 0, "cp 0"},
  };
  for (const Case& c : cases) {
    dialect.set(c.dialect);
    EXPECT_EQ(format_score(c.value), c.text) << "dialect " << c.dialect << " value " << c.value;
  }
}

TEST_F(DialectTest, WinDrawLoss) {
  EXPECT_EQ(win_probability_permille(0, 0), 41);
  EXPECT_EQ(win_probability_permille(208, 0), 261);
  // Beyond 2000 centipawns the curve is flat; from ply 240 on it is frozen.
  EXPECT_EQ(win_probability_permille(20000, 10), win_probability_permille(5000, 10));
  EXPECT_EQ(win_probability_permille(300, 240), win_probability_permille(300, 500));
  // The three figures are permille and add up to 1000: the draw share is what the two others
  // leave, here 1000 - 41 - 41 = 918.
  EXPECT_EQ(format_win_draw_loss(0, 0), " wdl 41 918 41");
  // The loss share is the win probability of the negated score at the same ply.
  const int w = win_probability_permille(500, 30), l = win_probability_permille(-500, 30);
  EXPECT_EQ(format_win_draw_loss(500, 30),
            " wdl " + std::to_string(w) + " " + std::to_string(1000 - w - l) + " " + std::to_string(l));
}

TEST_F(DialectTest, SquaresOnTenRankAndUsiBoards) {
  struct Case {
    ProtocolDialect dialect;
    int maxFile, maxRank;
    Square square;
    const char* text;
  };
  // Squares are numbered twelve to a rank whatever the board's width: 116 = 9 * 12 + 8 is file
  // index 8, rank index 9. That is "i10" in UCI, but "i9" where ten-rank boards count ranks from
  // 0. USI numbers files from the right and letters ranks from the top, so square 0 of a 9x9 board
  // is "9i".
  const Case cases[] = {
      {DIALECT_XBOARD, 8, 9, 0, "a0"},       {DIALECT_XBOARD, 8, 9, 116, "i9"},
      {DIALECT_UCI, 8, 9, 0, "a1"},          {DIALECT_UCI, 8, 9, 116, "i10"},
      {DIALECT_UCCI, 8, 9, 116, "i9"},       {DIALECT_UCI_CYCLONE, 8, 9, 13, "b1"},
      {DIALECT_XBOARD, 7, 7, 0, "a1"},       {DIALECT_UCCI, 7, 7, 12, "a2"},
      {DIALECT_USI, 8, 8, 0, "9i"},          {DIALECT_USI, 8, 8, 104, "1a"},
      {DIALECT_USI, 8, 9, 108, "09a"},       {DIALECT_UCI, 11, 9, 119, "l10"},
  };
  for (const Case& c : cases) {
    dialect.set(c.dialect);
    EXPECT_EQ(format_square(c.maxFile, c.maxRank, c.square), c.text) << "dialect " << c.dialect << " sq " << c.square;
  }
}

TEST_F(DialectTest, OptionSpellings) {
  struct Case {
    ProtocolDialect dialect;
    const char* name;
    const char* text;
  };
  // The "UCI_" prefix changes under USI alone; UCCI keeps it and replaces just the spaces.
  const Case cases[] = {
      {DIALECT_UCCI, "Hash", "hashsize"},           {DIALECT_USI, "Hash", "USI_Hash"},
      {DIALECT_USI, "Ponder", "USI_Ponder"},        {DIALECT_USI, "MultiPV", "USI_MultiPV"},
      {DIALECT_USI, "UCI_Variant", "USI_Variant"},  {DIALECT_USI, "UCI_ShowWDL", "USI_ShowWDL"},
      {DIALECT_USI, "Skill Level", "Skill_Level"},  {DIALECT_UCCI, "Debug Log File", "Debug_Log_File"},
      {DIALECT_UCCI, "UCI_Variant", "UCI_Variant"}, {DIALECT_UCI, "Skill Level", "Skill Level"},
      {DIALECT_XBOARD, "Hash", "Hash"},             {DIALECT_UCI_CYCLONE, "Move Overhead", "Move Overhead"},
  };
  for (const Case& c : cases) {
    dialect.set(c.dialect);
    EXPECT_EQ(protocol_option_name(c.name), c.text);
  }
}

TEST_F(DialectTest, CanonicalNameFindsTheDialectSpelling) {
  OptionTable table;
  table["Hash"].assign_definition(EngineOption::make_spin(16, 1, 1024));
  table["Skill Level"].assign_definition(EngineOption::make_spin(20, -20, 20));
  table["UCI_Variant"].assign_definition(EngineOption::make_combo("chess", {"chess"}));

  dialect.set(DIALECT_USI);
  for (auto [given, own] : {std::pair{"skill_level", "Skill Level"}, {"USI_HASH", "Hash"}, {"usi_variant", "UCI_Variant"}}) {
    std::string name = given;
    EXPECT_TRUE(canonical_option_name(table, name)) << given;
    EXPECT_EQ(name, own);
  }
  // A failed lookup must leave the caller's text as it was.
  std::string unknown = "Contempt";
  EXPECT_FALSE(canonical_option_name(table, unknown));
  EXPECT_EQ(unknown, "Contempt");

  // The same table now answers to another spelling, because names are translated at lookup time
  // and not stored.
  dialect.set(DIALECT_UCCI);
  std::string hash = "hashsize";
  EXPECT_TRUE(canonical_option_name(table, hash));
  EXPECT_EQ(hash, "Hash");
}

}  // namespace
}  // namespace Corvantis
