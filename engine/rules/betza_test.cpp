/*
 * Tests the notation compiler and the piece catalogue. A notation test lists a text with the maps
 * it should fill; the text is compiled and all twelve maps are compared, so a map the case leaves
 * out must be empty. The catalogue tests share one global catalogue, so they begin by building it,
 * and those that alter it rebuild it without a variant at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rules/piece_catalogue.h"
#include "rules/variant.h"

using namespace Corvantis;

namespace {

using Entries = std::vector<std::pair<Direction, int>>;

Entries entries(const DirectionMap& m) {
  Entries e;
  for (const auto& x : m) e.push_back({x.direction, x.value});
  return e;
}

// Passing the directions through a DirectionMap puts them in the map's own order, so cases may
// list them in any order and still compare equal.
Entries with_value(std::initializer_list<Direction> dirs, int v) {
  DirectionMap m(dirs, v);  // sorted as the map sorts
  return entries(m);
}

// A direction is the file change plus 12 times the rank change: +25 is one file right and two
// ranks forward, -23 one file right and two ranks back.
const std::initializer_list<Direction> W_DIRS = {+12, -12, +1, -1};
const std::initializer_list<Direction> KNIGHT_DIRS = {-25, -23, -14, -10, +10, +14, +23, +25};
const std::initializer_list<Direction> QUEEN_DIRS = {+12, -12, +1, -1, +13, +11, -11, -13};

enum Kind { STEPS, SLIDES, HOPS };

// What a compiled notation should hold: the listed maps with these entries,
// every other map empty.
struct Expect {
  Kind kind;
  // First index of the map: 1 for moves marked with "i", 0 for the rest.
  int initial;
  MoveMode mode;
  Entries entries;
};

struct NotationCase {
  const char* notation;
  std::vector<Expect> maps;
};

const DirectionMap& map_of(const PieceDefinition& d, Kind k, int i, int m) {
  return k == STEPS ? d.steps[i][m] : k == SLIDES ? d.slides[i][m] : d.hops[i][m];
}

// Compares 3 kinds x 2 initial states x 2 modes, so a move written into the wrong map fails twice:
// once where it is missing and once where it turned up.
void check_notation(const NotationCase& c) {
  SCOPED_TRACE(std::string("notation \"") + c.notation + "\"");
  auto def = compile_betza_notation(c.notation, "test");
  // A failed assertion leaves only this function, before the null pointer is used; the caller goes
  // on with its next case.
  ASSERT_TRUE(def);
  EXPECT_EQ(def->notation, c.notation);
  for (Kind k : {STEPS, SLIDES, HOPS})
    for (int i = 0; i < 2; ++i)
      for (int m = 0; m < 2; ++m) {
        Entries want;
        // If a case listed the same map twice, the later entry would replace the earlier one
        // rather than add to it.
        for (const Expect& e : c.maps)
          if (e.kind == k && e.initial == i && e.mode == m) want = e.entries;
        EXPECT_EQ(entries(map_of(*def, k, i, m)), want) << "kind " << k << " initial " << i << " mode " << m;
      }
}

// An atom without "m" or "c" writes the same entries for quiet moves and captures.
std::vector<Expect> both_modes(Kind k, Entries e, int initial = 0) {
  return {{k, initial, MODE_QUIET, e}, {k, initial, MODE_CAPTURE, e}};
}

}  // namespace

TEST(MovementNotation, CompilesPiecesAndModifiers) {
  // The value is 0 for a plain move, -1 for a lame step, the digit for a limited rider and 1 for a
  // "g" hop. In "R10" only the 1 is read and the 0 is skipped. "hW" and "sfN" hold codes that
  // select no orientation, which gives no moves, whereas no code at all gives every orientation.
  // In "WnW" the second atom overwrites the values of the first.
  const NotationCase cases[] = {
      {"fsW", both_modes(STEPS, with_value({+12, +1, -1}, 0))},
      {"fmWfceF", {{STEPS, 0, MODE_QUIET, with_value({+12}, 0)}, {STEPS, 0, MODE_CAPTURE, with_value({+13, +11}, 0)}}},
      {"nN", both_modes(STEPS, with_value(KNIGHT_DIRS, -1))},
      {"mRcpR", {{SLIDES, 0, MODE_QUIET, with_value(W_DIRS, 0)}, {HOPS, 0, MODE_CAPTURE, with_value(W_DIRS, 0)}}},
      {"gQ", both_modes(HOPS, with_value(QUEEN_DIRS, 1))},
      {"N2", both_modes(SLIDES, with_value(KNIGHT_DIRS, 2))},
      {"NN", both_modes(SLIDES, with_value(KNIGHT_DIRS, 0))},
      {"ifmnD", {{STEPS, 1, MODE_QUIET, with_value({+24}, -1)}}},
      {"", {}},
      {"fN", both_modes(STEPS, with_value({+23, +25}, 0))},
      {"fhN", both_modes(STEPS, with_value({+23, +25, +10, +14}, 0))},
      {"frW", both_modes(STEPS, with_value({+12, +1}, 0))},
      {"frF", both_modes(STEPS, with_value({+13}, 0))},
      {"hW", {}},
      {"sfN", {}},
      {"R4", both_modes(SLIDES, with_value(W_DIRS, 4))},
      {"R10", both_modes(SLIDES, with_value(W_DIRS, 1))},
      {"mcW", both_modes(STEPS, with_value(W_DIRS, 0))},
      {"WnW", both_modes(STEPS, with_value(W_DIRS, -1))},
      {"nZ", both_modes(STEPS, with_value({+38, +27, -21, -34, -38, -27, +21, +34}, -1))},
      {"pR", both_modes(HOPS, with_value(W_DIRS, 0))},
      {"K", both_modes(STEPS, with_value(QUEEN_DIRS, 0))},
      // Knight moves one rank forward; the left-hand (chiral) half.
      {"fsN", both_modes(STEPS, with_value({+10, +14}, 0))},
      {"hlN", both_modes(STEPS, with_value({+14, -14, -23, +23}, 0))},
      {"hrN", both_modes(STEPS, with_value({+25, -25, -10, +10}, 0))},
      // A lone "v" and "b" letter pair up only across the two letter sets.
      {"vW", both_modes(STEPS, with_value({+12, -12}, 0))},
      {"bF", both_modes(STEPS, with_value({-11, -13}, 0))},
      {"lfF", both_modes(STEPS, with_value({+11}, 0))},
      // Directions and modes combine before one atom.
      {"mfWcbF", {{STEPS, 0, MODE_QUIET, with_value({+12}, 0)}, {STEPS, 0, MODE_CAPTURE, with_value({-11, -13}, 0)}}},
      {"ifmW", {{STEPS, 1, MODE_QUIET, with_value({+12}, 0)}}},
      {"pB3", both_modes(HOPS, with_value({+13, +11, -11, -13}, 3))},
  };
  for (const auto& c : cases) check_notation(c);
}

// Unknown characters are skipped and modifiers with no atom after them write nothing. "WWWW" is
// read as two "WW" riders that set the same slides.
TEST(MovementNotation, MalformedTextNeverFails) {
  const NotationCase cases[] = {
      {"\x01@#xyz<>\x7f\xff", {}},
      {"123", {}},
      {"mcpgni", {}},        // modifiers without an atom are dropped
      {"fbvrlsh", {}},
      {"WWWW", both_modes(SLIDES, with_value(W_DIRS, 0))},
      {"?W!", both_modes(STEPS, with_value(W_DIRS, 0))},
  };
  for (const auto& c : cases) check_notation(c);
  // A long run of modifiers before one atom keeps its meaning.
  std::string longText(500, 'm');
  // By the time "W" is read, both modes and codes for all four sides are pending, so the result
  // equals a plain "W".
  longText += "ffffffffffrlbbc";
  longText += std::string(300, 'v') + "W";
  auto def = compile_betza_notation(longText, "");
  EXPECT_EQ(entries(def->steps[0][MODE_QUIET]), with_value(W_DIRS, 0));
  EXPECT_EQ(entries(def->steps[0][MODE_CAPTURE]), with_value(W_DIRS, 0));
  def = compile_betza_notation(std::string(100, 'm') + "fW", "");
  EXPECT_EQ(entries(def->steps[0][MODE_QUIET]), with_value({+12}, 0));
  EXPECT_TRUE(def->steps[0][MODE_CAPTURE].empty());
  // Every atom and direction letter at once stays within a map's capacity.
  def = compile_betza_notation("WFDNAHLCJZGKRBQ", "");
  // W, F, D, A, H and G give 4 directions each and N, L and J give 8 each, 48 in all. C, Z and K
  // repeat some of these, and R, B and Q go to the slides.
  EXPECT_EQ(def->steps[0][MODE_QUIET].size(), DirectionMap::CAPACITY);
}

TEST(PieceCatalogue, BuildWithoutVariant) {
  PieceCatalogue::build(nullptr);
  EXPECT_EQ(PieceCatalogue::size(), 63);
  EXPECT_EQ(PieceCatalogue::get(KNIGHT)->name, "knight");
  EXPECT_EQ(PieceCatalogue::get(KING)->name, "king");
  // Type 40 has a definition with an empty name, while 0 and 64 lie outside the range and give
  // null.
  EXPECT_EQ(PieceCatalogue::get(40)->name, "");
  EXPECT_EQ(PieceCatalogue::get(0), nullptr);
  EXPECT_EQ(PieceCatalogue::get(64), nullptr);
  const PieceDefinition* elephant = PieceCatalogue::get(JANGGI_ELEPHANT);
  EXPECT_EQ(elephant->notation, "mafsmafW");
  // These are the maps of "nZ". Compiling the elephant's own notation would give quiet steps +12,
  // +1 and -1 instead, so its maps must not be derived from that text.
  EXPECT_EQ(entries(elephant->steps[0][MODE_QUIET]), with_value({+38, +27, -21, -34, -38, -27, +21, +34}, -1));
  for (PieceType t : {IMMOBILE_PIECE, 37, 50, CUSTOM_KING}) {
    const PieceDefinition* d = PieceCatalogue::get(t);
    for (int i = 0; i < 2; ++i)
      for (int m = 0; m < 2; ++m)
        EXPECT_TRUE(d->steps[i][m].empty() && d->slides[i][m].empty() && d->hops[i][m].empty()) << t;
  }
  EXPECT_EQ(PieceCatalogue::find_by_name("janggiCannon"), JANGGI_CANNON);
  EXPECT_EQ(PieceCatalogue::find_by_name("king"), KING);
  // An empty name must not match the unnamed definitions, such as type 40.
  EXPECT_EQ(PieceCatalogue::find_by_name(""), NO_PIECE_TYPE);
  EXPECT_EQ(PieceCatalogue::find_by_name("dragon"), NO_PIECE_TYPE);
}

// A second add for a type is ignored until clear empties the catalogue, whereas build replaces
// what is there: the last check finds "knight" again after "other".
TEST(PieceCatalogue, AddKeepsTheFirstDefinition) {
  PieceCatalogue::build(nullptr);
  PieceCatalogue::add(KNIGHT, compile_betza_notation("W", "other"));
  EXPECT_EQ(PieceCatalogue::get(KNIGHT)->name, "knight");
  PieceCatalogue::add(99, compile_betza_notation("W", "out of range"));  // ignored
  PieceCatalogue::clear();
  EXPECT_EQ(PieceCatalogue::size(), 0);
  PieceCatalogue::add(KNIGHT, compile_betza_notation("W", "other"));
  EXPECT_EQ(PieceCatalogue::get(KNIGHT)->name, "other");
  PieceCatalogue::build(nullptr);
  EXPECT_EQ(PieceCatalogue::get(KNIGHT)->name, "knight");
}

// The first and last custom texts land on CUSTOM_PIECE_FIRST and CUSTOM_KING. The size stays 63,
// because those slots are counted even without a variant.
TEST(PieceCatalogue, CustomPiecesComeFromTheVariant) {
  Variant v;
  v.customPiece[0] = "mNcN";
  v.customPiece[CUSTOM_PIECE_NB - 1] = "WF";
  PieceCatalogue::build(&v);
  EXPECT_EQ(PieceCatalogue::size(), 63);
  EXPECT_EQ(entries(PieceCatalogue::get(CUSTOM_PIECE_FIRST)->steps[0][MODE_CAPTURE]), with_value(KNIGHT_DIRS, 0));
  EXPECT_EQ(PieceCatalogue::get(CUSTOM_KING)->notation, "WF");
  // Four W steps and four F steps.
  EXPECT_EQ(PieceCatalogue::get(CUSTOM_KING)->steps[0][MODE_QUIET].size(), 8);
  EXPECT_EQ(PieceCatalogue::get(CUSTOM_KING)->name, "");
  PieceCatalogue::build(nullptr);
}
