/*
 * Pins how configuration text splits into sections, then feeds random and cut-off text to the
 * loader and the checker. The first test uses the section reader alone, with no catalogue. The
 * second keeps one catalogue of built-in variants for checking, which must come back with the same
 * names after each round, and makes a fresh one for each load, because loading keeps what it adds.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "rules/attacks.h"
#include "rules/config_keys.h"
#include "rules/config_test_support.h"
#include "rules/variant_file.h"

namespace Corvantis {
namespace {

// Reads until next() returns false. Reusing s is harmless, since next() resets the section before
// filling it and push_back stores a copy.
std::vector<ConfigSection> sections_of(const std::string& text) {
  std::istringstream in(text);
  ConfigSectionReader reader(in);
  std::vector<ConfigSection> sections;
  for (ConfigSection s; reader.next(s);) sections.push_back(s);
  return sections;
}

TEST(VariantFile, LinesAndHeaders) {
  // A well-formed pair ahead of the first "[" line is skipped too, so no section comes back.
  EXPECT_TRUE(sections_of("no section here\nkey = value\n").empty());

  struct Case {
    const char* line;
    const char* key;    // nullptr: nothing stored
    const char* value;
  };
  // The split is at the first "=", so "key = a=b" gives "key" and "a=b". Blanks before the "=" and
  // at the start of the value go, but a blank ending the value and a tab starting the key stay. "
  // ;x = 1" is stored because a comment mark counts only as the first character.
  const Case cases[] = {
      {"key=value", "key", "value"},       {"key = value", "key", "value"},
      {"key   =   value", "key", "value"}, {"key = value\r", "key", "value"},
      {"key = value ", "key", "value "},   {"key = a=b", "key", "a=b"},
      {"\tkey = value", "\tkey", "value"}, {" ;x = 1", " ;x", "1"},
      {"; key = value", nullptr, nullptr}, {"# key = value", nullptr, nullptr},
      {"key =   ", nullptr, nullptr},      {"= value", nullptr, nullptr},
      {"no equals", nullptr, nullptr},     {"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // The line needs a header above it, or the reader would drop it as text before the first
    // section.
    const std::vector<ConfigSection> s = sections_of(std::string("[v]\n") + c.line + "\n");
    ASSERT_EQ(s.size(), 1u);
    if (c.key) {
      ASSERT_EQ(s[0].store.entries.count(c.key), 1u) << c.line;
      EXPECT_EQ(s[0].store.entries.at(c.key), c.value) << c.line;
      EXPECT_EQ(s[0].store.entries.size(), 1u) << c.line;
    } else {
      EXPECT_TRUE(s[0].store.entries.empty()) << c.line;
    }
  }

  // A repeated key keeps its last value, here "2". "[other:]" has a colon with nothing after it,
  // which means no template. "[open:tmpl" lacks its bracket, so the template name runs to the end
  // of the line.
  const std::vector<ConfigSection> s =
      sections_of("[name] trailing words\nk = 1\nk = 2\n[other:]\n[a b:chess]x\r\n[open:tmpl\n");
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].name, "name");
  EXPECT_EQ(s[0].templateName, "");
  EXPECT_EQ(s[0].store.entries.at("k"), "2");
  EXPECT_EQ(s[1].name, "other");
  EXPECT_EQ(s[1].templateName, "");
  EXPECT_EQ(s[2].name, "a b");
  EXPECT_EQ(s[2].templateName, "chess");
  EXPECT_EQ(s[3].name, "open");
  EXPECT_EQ(s[3].templateName, "tmpl");
}

// ---------------------------------------------------------------- random and truncated text

// Random sections assembled from the real keys, plausible and hostile values
// and stray bytes, and every prefix of a valid text: the loader and the
// checker must neither crash nor hang, and a check must leave the catalogue
// as it was.
TEST(VariantFileFuzz, RandomAndTruncatedText) {
  auto catalogue = builtin_catalogue();
  std::vector<std::string> keys;
  {
    // Reading an empty store leaves in askedKeys the keys the reader looked up, so the key list
    // follows the reader instead of being copied here.
    ConfigStore probe;
    Variant v;
    read_variant_config(probe, v);
    keys.assign(probe.askedKeys.begin(), probe.askedKeys.end());
    keys.push_back("doubleStepRankMin");
  }
  const std::vector<std::string> values = {
      "true", "false", "-", "*", "a1", "c*", "*3", "a1 b2 l10", "m1", "win", "loss", "none", "draw", "duck",
      "arrow", "reversi", "top", "axf", "makruk", "janggi", "0", "-1", "1", "5", "10", "11", "13", "12", "l",
      "2147483647", "-2147483648", "99999999999", "k", "q", "nbrq", "p:150 z:9", "p:", "q:RB", "x:nN",
      "a:mfFcfeWimfnA", "k:WF", "KQkq", "p:g s:-", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "4k3/8/8/8/8/8/8/4K3[Qq] w - - 0 1", "+K9/99/[", "k/K", "8/8 w KQkqz e10 3+3 x y z", "*0 a0 ax"};
  // f0 and f1 can name sections defined earlier in the same random text, so templates can chain.
  const std::vector<std::string> templates = {"",          "chess",  "crazyhouse", "janggi", "shogi", "xiangqi",
                                              "seirawan",  "atomic", "duck",       "nosuch", "f0",    "f1"};
  std::mt19937 rng(20261221);
  auto pick = [&](const auto& list) { return list[rng() % list.size()]; };
  // Zero to eleven arbitrary bytes. They may include a newline or "[", so noise can also break a
  // line or open a section.
  auto noise = [&] {
    std::string s;
    for (int n = int(rng() % 12); n > 0; --n) s += char(rng() % 256);
    return s;
  };

  const std::vector<std::string> before = catalogue->list_names();
  std::string lastText;
  for (int round = 0; round < 1000; ++round) {
    std::string text;
    // One to four sections share the names f0 to f2, so clashes between names come up as well.
    for (int section = int(rng() % 4); section >= 0; --section) {
      const std::string tmpl = pick(templates);
      text += "[f" + std::to_string(rng() % 3) + (tmpl.empty() ? "" : ":" + tmpl) + "]\n";
      for (int line = int(rng() % 12); line > 0; --line) {
        switch (rng() % 8) {
          case 0: text += noise() + "\n"; break;
          case 1: text += pick(keys) + " = " + noise() + "\n"; break;
          default: text += pick(keys) + " = " + pick(values) + (rng() % 5 == 0 ? "\r" : "") + "\n";
        }
      }
    }
    captured_stderr([&] {
      std::istringstream checked(text);
      catalogue->parse_stream_checked(checked);
    });
    // The checker adds good sections for later ones to copy and then removes them; a name left
    // behind would show here.
    EXPECT_EQ(catalogue->list_names(), before) << text;
    auto scratch = builtin_catalogue();
    load_text(*scratch, text);
    for (const std::string& name : scratch->list_names()) {
      const Variant* v = scratch->find(name);
      ASSERT_TRUE(board_fits_grid(*v)) << name;
      ASSERT_LE(v->castlingRank, v->maxRank) << name;
    }
    lastText = text;
  }

  // Every prefix of a valid text.
  const std::string valid =
      "[pre:chess]\nmaxRank = 6\nmaxFile = 6\nstartFen = rnbqkr/pppppp/6/6/PPPPPP/RNBQKR w - - 0 1\n"
      "castling = false\ncustomPiece1 = a:mfFcfeWimfnA\npieceValueMg = p:150 a:400\n[pre2:pre]\npocketSize = 3\n";
  // The bound is inclusive: the first pass loads empty text and the last the whole of it. Cuts in
  // between leave half keys, half values and headers such as "[pre2:pr".
  for (std::size_t n = 0; n <= valid.size(); ++n) {
    auto scratch = builtin_catalogue();
    const std::string prefix = valid.substr(0, n);
    load_text(*scratch, prefix);
    check_text(*scratch, prefix);
  }
}

}  // namespace
}  // namespace Corvantis
