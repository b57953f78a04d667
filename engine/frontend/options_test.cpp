/*
 * Tests option lookup, validation and the listing text of the UCI, USI, UCCI and XBoard dialects.
 * The OptionsTest cases share a small table that is rebuilt for each test, and its options all use
 * a counting handler, so a test can tell whether an assignment got as far as its handler. The
 * listing tests build their own tables, one of them with the real define_options, and switch the
 * active dialect between calls to list_options.
 */
#include "frontend/options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "position/notation.h"
#include "position/test_dialect.h"

namespace Corvantis {
namespace {

// A handler is a plain function pointer and cannot capture the fixture, so the count lives at
// namespace scope and SetUp has to reset it.
int handlerRuns = 0;
void count_run(const EngineOption&) { ++handlerRuns; }

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handlerRuns = 0;
    // Names and bounds follow the real options, but count_run replaces their handlers, so no
    // search, pool or network is touched. Defining an option runs no handler, so the count is
    // still 0 when a test starts.
    table["Threads"].assign_definition(EngineOption::make_spin(1, 1, 512, count_run));
    table["Hash"].assign_definition(EngineOption::make_spin(16, 1, 33554432, count_run));
    table["Clear Hash"].assign_definition(EngineOption::make_button(count_run));
    table["Ponder"].assign_definition(EngineOption::make_check(false, count_run));
    table["Skill Level"].assign_definition(EngineOption::make_spin(20, -20, 20, count_run));
    table["UCI_Variant"].assign_definition(EngineOption::make_combo("chess", {"chess", "janggi", "xiangqi"}, count_run));
    table["SyzygyPath"].assign_definition(EngineOption::make_string("<empty>", count_run));
  }

  // The result of find is dereferenced unchecked, so the name has to be one that SetUp defined.
  EngineOption& opt(const char* name) { return *table.find(name); }

  OptionTable table;
  Testing::ScopedDialect dialect{DIALECT_UCI};
};

TEST_F(OptionsTest, LookupIgnoresLetterCase) {
  for (const char* name : {"hash", "HASH", "Hash"}) {
    ASSERT_NE(table.find(name), nullptr) << name;
    EXPECT_EQ(table.own_name(name), "Hash");
  }
  EXPECT_EQ(table.find("Hashes"), nullptr);
  EXPECT_TRUE(option_name_less("Hash", "hashsize"));
  // Neither name is less than the other, and that is how the map sees them as the same key.
  EXPECT_FALSE(option_name_less("hash", "HASH"));
  EXPECT_FALSE(option_name_less("HASH", "hash"));

  EXPECT_TRUE(opt("hash").assign("64"));
  EXPECT_EQ(opt("Hash").as_text(), "64");
  EXPECT_EQ(opt("Hash").as_number(), 64);
}

TEST_F(OptionsTest, RefusedValuesChangeNothingAndRunNoHandler) {
  struct Case {
    const char* name;
    const char* value;
  };
  // Covers each way to be refused: just outside a bound (513, -21), no leading number ("abc",
  // "-"), an empty value, wrong letter case, and the keyword "var". "nan" is rejected while it is
  // parsed, whereas "inf" and "1e40" both parse as infinity and fail the range check.
  const Case refused[] = {
      {"Hash", "0"},           {"Threads", "513"},   {"Skill Level", "-21"}, {"Hash", "abc"},
      {"Hash", ""},            {"Hash", "nan"},      {"Hash", "inf"},        {"Hash", "1e40"},
      {"Ponder", "TRUE"},      {"Ponder", "1"},      {"Ponder", ""},         {"UCI_Variant", "Janggi"},
      {"UCI_Variant", "var"},  {"UCI_Variant", ""},  {"SyzygyPath", ""},     {"Threads", "-"},
  };
  for (const Case& c : refused) {
    // The value is copied before the attempt, as the expected text differs from option to option.
    const std::string before = opt(c.name).as_text();
    EXPECT_FALSE(opt(c.name).assign(c.value)) << c.name << "=" << c.value;
    EXPECT_EQ(opt(c.name).as_text(), before) << c.name << "=" << c.value;
  }
  EXPECT_EQ(handlerRuns, 0);
}

TEST_F(OptionsTest, AcceptedValuesAreStoredAsGiven) {
  EXPECT_TRUE(opt("Hash").assign("33554433"));  // equals the bound in single precision
  // The text stays exactly as typed, although as_number would read it as 33554432.
  EXPECT_EQ(opt("Hash").as_text(), "33554433");
  EXPECT_TRUE(opt("Skill Level").assign("-20"));
  EXPECT_EQ(opt("Skill Level").as_number(), -20);
  EXPECT_TRUE(opt("Threads").assign("4.7"));
  // The fraction is kept in the option, and the conversion to int, which the real thread handler
  // also makes, cuts 4.7 down to 4.
  EXPECT_EQ(int(opt("Threads").as_number()), 4);
  EXPECT_TRUE(opt("Ponder").assign("true"));
  EXPECT_EQ(opt("Ponder").as_number(), 1);
  EXPECT_TRUE(opt("UCI_Variant").assign("janggi"));
  EXPECT_TRUE(opt("UCI_Variant").matches("JANGGI"));
  EXPECT_TRUE(opt("SyzygyPath").assign("/tmp/tb"));
  // One run for each of the six accepted assignments above.
  EXPECT_EQ(handlerRuns, 6);

  // A button takes any value, even none, and only runs its handler.
  EXPECT_TRUE(opt("Clear Hash").assign(""));
  EXPECT_TRUE(opt("Clear Hash").assign("now"));
  EXPECT_EQ(opt("Clear Hash").as_text(), "");
  // Two button presses on top of the six earlier runs.
  EXPECT_EQ(handlerRuns, 8);
}

TEST_F(OptionsTest, SpinDefaultsAreWrittenWithSixDecimals) {
  EXPECT_EQ(opt("Hash").as_text(), "16.000000");
  EXPECT_EQ(opt("Hash").as_number(), 16);
  // A check option yields 0 for "false".
  EXPECT_EQ(opt("Ponder").as_number(), 0);
}

TEST_F(OptionsTest, ReplaceDefaultSetsBothValuesWithoutChecks) {
  // 50 lies above the maximum of 20, so assign would refuse it. The handler still runs once.
  opt("Skill Level").replace_default("50");
  EXPECT_EQ(opt("Skill Level").as_text(), "50");
  EXPECT_EQ(opt("Skill Level").default_text(), "50");
  EXPECT_EQ(handlerRuns, 1);
}

TEST(OptionListing, EveryDialectForm) {
  OptionTable table;
  // The real handlers are attached here but none of them runs, as defining and listing options
  // only touch the table.
  define_options(table);
  ASSERT_EQ(table.size(), 25u);

  Testing::ScopedDialect dialect(DIALECT_UCI);
  const std::string uci = list_options(table);
  // rfind with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(uci.rfind("\noption name Debug Log File type string default ", 0), 0u);
  // The closing line feed belongs to the next option's line. Including it proves that nothing
  // follows the maximum.
  EXPECT_NE(uci.find("\noption name Skill Level type spin default 20 min -20 max 20\n"), std::string::npos);
  EXPECT_NE(uci.find("\noption name Clear Hash type button\n"), std::string::npos);
  EXPECT_NE(uci.find("\noption name Syzygy50MoveRule type check default true\n"), std::string::npos);
  EXPECT_NE(uci.find("\noption name Hash type spin default 16 min 1 max 33554432\n"), std::string::npos);
  EXPECT_NE(uci.find("\noption name UCI_Variant type combo default chess"), std::string::npos);
  EXPECT_EQ(uci.back(), 'e');  // ends with "usemillisec type check default true", no line feed
  // Insertion order, not name order: Threads comes before Hash, usemillisec is last.
  EXPECT_LT(uci.find("name Threads"), uci.find("name Hash"));
  EXPECT_NE(uci.find("\noption name usemillisec type check default true"), std::string::npos);

  dialect.set(DIALECT_USI);
  const std::string usi = list_options(table);
  EXPECT_NE(usi.find("\noption name USI_Hash type spin"), std::string::npos);
  // The dialect's spelling replaces the space in the name with an underscore.
  EXPECT_NE(usi.find("\noption name Skill_Level type spin"), std::string::npos);
  EXPECT_NE(usi.find("\noption name USI_Variant type combo"), std::string::npos);

  dialect.set(DIALECT_UCCI);
  const std::string ucci = list_options(table);
  EXPECT_NE(ucci.find("\noption hashsize type spin default 16 min 1 max 33554432"), std::string::npos);
  EXPECT_NE(ucci.find("\noption Use_NNUE type check default true"), std::string::npos);

  dialect.set(DIALECT_XBOARD);
  const std::string xb = list_options(table);
  // The listing starts with a line feed. Dropping it keeps getline from returning an empty first
  // line.
  std::istringstream lines(xb.substr(1));
  std::vector<std::string> features;
  for (std::string line; std::getline(lines, line);) features.push_back(line);
  // XBoard leaves out three of the 25 options: 25 - 3 = 22.
  ASSERT_EQ(features.size(), 22u);
  // The default is empty, so only the separating space stands between the type and the closing
  // quote.
  EXPECT_EQ(features.front(), "feature option=\"Debug Log File -string \"");
  EXPECT_EQ(xb.find("UCI_Variant"), std::string::npos);
  EXPECT_EQ(xb.find("\"Threads"), std::string::npos);
  // The leading quote matters: "Clear Hash" is listed and contains the word Hash, but not directly
  // after a quote.
  EXPECT_EQ(xb.find("\"Hash"), std::string::npos);
  EXPECT_NE(xb.find("feature option=\"Skill Level -spin 20 -20 20\""), std::string::npos);
  EXPECT_NE(xb.find("feature option=\"Clear Hash -button\""), std::string::npos);
  EXPECT_NE(xb.find("feature option=\"Syzygy50MoveRule -check 1\""), std::string::npos);
  EXPECT_NE(xb.find("feature option=\"Ponder -check 0\""), std::string::npos);
}

TEST(OptionListing, ComboValuesPerDialect) {
  OptionTable table;
  // The default is the middle choice, so the test can tell the two orders apart: UCI keeps the
  // list order and repeats b among the choices, while XBoard puts b first and does not repeat it.
  table["Style"].assign_definition(EngineOption::make_combo("b", {"a", "b", "c"}));
  Testing::ScopedDialect dialect(DIALECT_UCI);
  EXPECT_EQ(list_options(table), "\noption name Style type combo default b var a var b var c");
  dialect.set(DIALECT_XBOARD);
  EXPECT_EQ(list_options(table), "\nfeature option=\"Style -combo b /// a /// c\"");
}

}  // namespace
}  // namespace Corvantis
