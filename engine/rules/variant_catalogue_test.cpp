/*
 * Tests the catalogue's promises: the exact set and order of built-in names, exact lookup, and who
 * owns a record after add, remove and clear. Each test fills a catalogue of its own, so none
 * depends on the process-wide instance or on another test.
 */
#include "rules/variant_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace Corvantis {
namespace {

// The 119 built-in names.
const std::set<std::string> BUILTIN_NAMES = {
    "chess", "normal", "fischerandom", "nocastle", "armageddon", "torpedo", "berolina", "pawnsideways",
    "pawnback", "legan", "pellu", "makruk", "makpong", "cambodian", "karouk", "asean", "ai-wok", "shatranj",
    "chaturanga", "amazon", "georgian", "nightrider", "grasshopper", "hoppelpoppel", "newzealand",
    "kingofthehill", "racingkings", "knightmate", "misere", "losers", "giveaway", "antichess", "suicide",
    "codrus", "extinction", "kinglet", "threekings", "horde", "petrified", "nocheckatomic", "atomic", "atomar",
    "isolation", "isolation7x7", "snailtrail", "fox-and-hounds", "joust", "3check", "5check", "crazyhouse",
    "loop", "chessgi", "bughouse", "koedem", "pocketknight", "placement", "sittuyin", "seirawan", "shouse",
    "dragon", "paradigm", "minishogi", "mini", "kyotoshogi", "micro", "dobutsu", "gorogoro", "judkins",
    "torishogi", "euroshogi", "losalamos", "gardner", "almost", "sortofalmost", "chigorin", "perfect",
    "spartan", "shatar", "coregal", "clobber", "breakthrough", "ataxx", "flipersi", "flipello", "minixiangqi",
    "raazuvaa", "shogi", "checkshogi", "shoshogi", "yarishogi", "okisakishogi", "capablanca", "capahouse",
    "caparandom", "gothic", "janus", "modern", "chancellor", "embassy", "centaur", "gustav3", "jesonmor",
    "courier", "grand", "opulent", "tencubed", "omicron", "troitzky", "wolf", "shako", "clobber10",
    "flipello10", "xiangqi", "manchu", "supply", "janggi", "janggitraditional", "janggimodern", "janggicasual",
};

TEST(VariantCatalogue, HoldsExactlyTheBuiltinNamesInByteOrder) {
  VariantCatalogue catalogue;
  catalogue.register_builtin_variants();
  const std::vector<std::string> names = catalogue.list_names();
  // A name listed twice above would collapse in the set, so its size is checked as well as its
  // contents.
  EXPECT_EQ(BUILTIN_NAMES.size(), 119u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), BUILTIN_NAMES);
  EXPECT_EQ(names.size(), 119u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Gives a name's index in the list, or the list size when it is absent, so a missing left-hand
  // name fails its comparison.
  auto position = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  // Digits come before letters in byte order, and a name that is a prefix of another comes first,
  // as janggi does before janggicasual.
  EXPECT_LT(position("3check"), position("5check"));
  EXPECT_LT(position("5check"), position("ai-wok"));
  EXPECT_LT(position("janggi"), position("janggicasual"));
  EXPECT_LT(position("janggicasual"), position("janggimodern"));
  EXPECT_LT(position("janggimodern"), position("janggitraditional"));
}

TEST(VariantCatalogue, LookupIsExact) {
  VariantCatalogue catalogue;
  catalogue.register_builtin_variants();
  ASSERT_NE(catalogue.find("janggi"), nullptr);
  // Lookup neither folds case nor trims blanks, so a near miss gives nullptr.
  EXPECT_EQ(catalogue.find("Janggi"), nullptr);
  EXPECT_EQ(catalogue.find("janggi "), nullptr);
  EXPECT_EQ(catalogue.find(""), nullptr);
  EXPECT_TRUE(catalogue.contains("fox-and-hounds"));
}

TEST(VariantCatalogue, AddKeepsAnExistingEntryAndFinalisesNewOnes) {
  VariantCatalogue catalogue;
  auto first = std::make_unique<Variant>();
  first->startFen = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
  // The plain pointer is taken before the move, which leaves first empty; comparing it later shows
  // that the catalogue holds the very same object and not a copy.
  const Variant* stored = first.get();
  EXPECT_TRUE(catalogue.add("mine", std::move(first)));
  EXPECT_EQ(catalogue.find("mine"), stored);
  // The constructor sets this count to 0, so 2, for the two kings in the FEN, shows that add ran
  // finalise().
  EXPECT_EQ(stored->startPieceCount, 2);  // finalised on the way in

  // An empty board makes this record differ from the stored one, so a replaced entry would show in
  // startFen.
  auto second = std::make_unique<Variant>();
  second->startFen = "8/8/8/8/8/8/8/8 w - - 0 1";
  EXPECT_FALSE(catalogue.add("mine", std::move(second)));
  EXPECT_EQ(catalogue.find("mine"), stored);
  EXPECT_EQ(catalogue.find("mine")->startFen, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  // A null record is refused before it is finalised, and the size of 1 below confirms that neither
  // refused call left an entry.
  EXPECT_FALSE(catalogue.add("empty", nullptr));
  EXPECT_EQ(catalogue.size(), 1u);
}

TEST(VariantCatalogue, RemoveAndClear) {
  VariantCatalogue catalogue;
  catalogue.add("a", std::make_unique<Variant>());
  catalogue.add("b", std::make_unique<Variant>());
  EXPECT_TRUE(catalogue.remove("a"));
  // The second removal finds no entry, and that is reported as false rather than treated as an
  // error.
  EXPECT_FALSE(catalogue.remove("a"));
  EXPECT_EQ(catalogue.list_names(), std::vector<std::string>{"b"});
  catalogue.clear();
  EXPECT_EQ(catalogue.size(), 0u);
  EXPECT_TRUE(catalogue.list_names().empty());
}

}  // namespace
}  // namespace Corvantis
