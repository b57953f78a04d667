/*
 * Checks the configuration value parsers directly, then through ConfigStore. The parser tests run
 * tables of texts, each with the value to be stored and the expected result. The store tests fill
 * `entries`, call the checking readers inside captured_stderr, and compare the whole output before
 * looking at the fields. Fields mostly start with a value other than the expected one, so a reader
 * that fails to write is noticed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "rules/config_store.h"
#include "rules/config_test_support.h"
#include "rules/config_values.h"

namespace Corvantis {
namespace {

// Builds the expected set for a case from square indices, without going through the parser under
// test.
Bitboard squares(std::initializer_list<Square> list) {
  Bitboard b;
  for (Square s : list) b |= s;
  return b;
}

// Covers where reading stops ("0x10" gives 0 at the 'x'), the sign, a missing digit and saturation
// at both limits.
TEST(ConfigValues, Numbers) {
  struct Case {
    const char* text;
    int stored;
    bool valid;
  };
  const Case cases[] = {
      {"12abc", 12, true}, {"0x10", 0, true},          {"abc", 0, false},          {" -5", -5, true},
      {"+7", 7, true},     {"", 0, false},             {"-", 0, false},            {"2147483647", INT_MAX, true},
      {"99999999999", INT_MAX, false}, {"-99999999999", INT_MIN, false},
  };
  for (const Case& c : cases) {
    // 42 is not the stored value of any case, so it shows up if the parser leaves the field alone.
    int field = 42;
    EXPECT_EQ(parse_int_text(c.text, field), c.valid) << c.text;
    EXPECT_EQ(field, c.stored) << c.text;
  }
}

// `rank` selects the parser; both fields can be held in an int. Stored values are 0-based, so rank
// "10" gives 9 and file "l" gives 11, and the invalid cases fix what is stored along with a false
// result.
TEST(ConfigValues, RanksAndFiles) {
  struct Case {
    bool rank;
    const char* text;
    int stored;
    bool valid;
  };
  const Case cases[] = {
      {true, "10", 9, true}, {true, "11", 10, false}, {true, "1", 0, true},   {true, "0", -1, false},
      {true, "x", -1, false}, {true, " 4", 3, true},  {false, "c", 2, true},  {false, "3", 2, true},
      {false, "C", -30, false}, {false, "l", 11, true}, {false, "m", 12, false}, {false, "12", 11, true},
      {false, "13", 12, false}, {false, " 3", '3' - 'a', false}, {false, "", -1, false},
  };
  for (const Case& c : cases) {
    int field = 99;
    const bool valid = c.rank ? parse_rank_text(c.text, field) : parse_file_text(c.text, field);
    EXPECT_EQ(valid, c.valid) << c.text;
    EXPECT_EQ(field, c.stored) << c.text;
  }
}

TEST(ConfigValues, SquareLists) {
  // A rank holds 12 squares, so b2 is 1 * 12 + 1 = 13 and c2 is 14. In the same way l10 below is 9
  // * 12 + 11 = 119.
  const Square a1 = 0, b2 = 13, c2 = 14;
  struct Case {
    const char* text;
    Bitboard stored;
    bool valid;
  };
  // The failing cases show that squares before a bad word survive: "a1 m1" keeps a1, since m lies
  // past the last file l. After "-" nothing is read, so x9 does no harm.
  const std::vector<Case> cases = {
      {"a1 b2", squares({a1, b2}), true},
      {"a1 b2 ", squares({a1, b2}), false},
      {"", Bitboard(), false},
      {"   ", Bitboard(), false},
      {"a1 - x9", squares({a1}), true},
      {"c*", file_bb(2), true},
      {"*3", rank_bb(2), true},
      {"C2", squares({c2}), true},
      {"a1x", squares({a1}), true},
      {"l10", squares({119}), true},
      {"a1 m1", squares({a1}), false},
      {"a11", Bitboard(), false},
      {"*0", Bitboard(), false},
      {"a0", Bitboard(), false},
      {"ax", Bitboard(), false},
      {"a*b", Bitboard(), false},
      {"*", Bitboard(), false},
      {"ab*", Bitboard(), false},
  };
  for (const Case& c : cases) {
    // Starting from a full board proves that the parser clears the field before adding squares.
    Bitboard field = ALL_SQUARES;
    EXPECT_EQ(parse_bitboard_text(c.text, field), c.valid) << c.text;
    EXPECT_EQ(field, c.stored) << c.text;
  }
}

TEST(ConfigValues, WordsAndCastlingRights) {
  Value value = 0;
  EXPECT_TRUE(parse_value_text("win", value));
  EXPECT_EQ(value, 32000);
  EXPECT_TRUE(parse_value_text("loss", value));
  EXPECT_EQ(value, -32000);
  // An unknown word stores the same 32002 as "none" but returns false.
  EXPECT_FALSE(parse_value_text("lose", value));
  EXPECT_EQ(value, 32002);
  // The comparison is exact, so even a trailing blank makes the word invalid.
  EXPECT_FALSE(parse_value_text("win ", value));
  EXPECT_TRUE(parse_value_text("none", value));
  EXPECT_EQ(value, 32002);

  CountingRule counting = COUNTING_NONE;
  EXPECT_TRUE(parse_counting_rule_text("cambodian", counting));
  EXPECT_EQ(counting, COUNTING_CAMBODIAN);
  // The field held COUNTING_CAMBODIAN before this call, so the next line shows that a failed read
  // resets it to none.
  EXPECT_FALSE(parse_counting_rule_text("Makruk", counting));
  EXPECT_EQ(counting, COUNTING_NONE);
  WallingRule walling = WALLING_NONE;
  // "static" and the words tested below it are the last in their lists, so a word added or dropped
  // earlier in a list would shift them and fail here.
  EXPECT_TRUE(parse_walling_rule_text("static", walling));
  EXPECT_EQ(walling, WALLING_STATIC);
  EnclosingRule enclosing = ENCLOSING_NONE;
  EXPECT_TRUE(parse_enclosing_rule_text("top", enclosing));
  EXPECT_EQ(enclosing, ENCLOSING_TOP);
  MaterialCounting material = MATERIAL_COUNTING_NONE;
  EXPECT_TRUE(parse_material_counting_text("blackdrawodds", material));
  EXPECT_EQ(material, MATERIAL_COUNTING_BLACK_DRAW_ODDS);

  struct Case {
    const char* text;
    int rights;
    bool valid;
  };
  // The bits are K 1, Q 2, k 4 and q 8. "Kx q" goes on past the x to reach 9, while "K-Q" stops at
  // the dash with 1. Empty text is valid and means no rights.
  const Case cases[] = {{"KQkq", 15, true}, {"Kx q", 9, false}, {"-", 0, true}, {"", 0, true}, {"K-Q", 1, true}};
  for (const Case& c : cases) {
    CastlingRights rights = ANY_CASTLING;
    EXPECT_EQ(parse_castling_rights_text(c.text, rights), c.valid) << c.text;
    EXPECT_EQ(int(rights), c.rights) << c.text;
  }
}

TEST(ConfigValues, PieceLetters) {
  const Variant chess;  // letters p n b r q k
  PieceSet set = 0;
  EXPECT_TRUE(parse_piece_set_text("nbr", chess.pieceLetters, set).complete());
  EXPECT_EQ(set, piece_set(KNIGHT) | piece_set(BISHOP) | piece_set(ROOK));
  // Reading ends at the x, so the b after it is never added and only the knight remains.
  EXPECT_EQ(parse_piece_set_text("nxb", chess.pieceLetters, set).stop, 'x');
  EXPECT_EQ(set, piece_set(KNIGHT));
  // A dash has no special meaning in a piece set; it is just a character missing from the table.
  EXPECT_EQ(parse_piece_set_text("-", chess.pieceLetters, set).stop, '-');
  EXPECT_EQ(set, 0u);
  EXPECT_TRUE(parse_piece_set_text("*", chess.pieceLetters, set).complete());
  EXPECT_EQ(set, piece_set(ALL_PIECES));

  PieceType type = KING;
  EXPECT_TRUE(parse_piece_type_text("nb", chess.pieceLetters, type).complete());
  // Each letter overwrites the one before, so "nb" ends as a bishop.
  EXPECT_EQ(type, BISHOP);
  EXPECT_TRUE(parse_piece_type_text("*", chess.pieceLetters, type).complete());
  // "*" stores ALL_PIECES, which has the same value as NO_PIECE_TYPE.
  EXPECT_EQ(type, NO_PIECE_TYPE);
  // A blank never names the empty slots of the letter table.
  EXPECT_EQ(letter_piece_type(chess.pieceLetters, ' '), NO_PIECE_TYPE);
}

// The store's readers: what each stores, and the exact line of the checker.
TEST(ConfigStore, ReadersStoreAndCheckersReport) {
  const std::string letters = Variant().pieceLetters;
  ConfigStore store;
  store.entries = {{"b1", "true"},  {"b2", "True"},  {"b3", "false"}, {"r1", "11"},   {"f1", "C"},
                   {"s1", "a1 m1"}, {"p1", "nxb"},   {"p2", "-"},     {"v1", "lose"}, {"c1", "AXF"},
                   {"w1", "walls"}, {"k1", "Kx q"}, {"d1", "a9"},    {"r2", "4"}};
  // The starting values matter: b2 and b3 begin true to show that they are set to false, and r1
  // and f1 begin with valid values to show that they are kept.
  bool b1 = false, b2 = true, b3 = true;
  Rank r1 = 3, r2 = 0;
  File f1 = 5;
  Bitboard s1, d1;
  PieceSet p1 = 0, p2 = 7;
  Value v1 = 0;
  ChasingRule c1 = CHASING_AXF;
  WallingRule w1 = WALLING_ARROW;
  CastlingRights k1 = NO_CASTLING;
  int absent = 17;
  const std::string out = captured_stderr([&] {
    store.check_bool_key("b1", b1);
    store.check_bool_key("b2", b2);
    store.check_bool_key("b3", b3);
    store.check_rank_key("r1", r1);
    store.check_file_key("f1", f1);
    store.check_bitboard_key("s1", s1);
    store.check_piece_set_key("p1", p1, letters);
    store.check_piece_set_key("p2", p2, letters);
    store.check_value_key("v1", v1);
    store.check_chasing_rule_key("c1", c1);
    store.check_walling_rule_key("w1", w1);
    store.check_castling_rights_key("k1", k1);
    store.check_deprecated_bitboard_key("d1", d1);
    // The key is present, so the call returns true, and the value is read as well: "4" is stored
    // as 3.
    EXPECT_TRUE(store.check_deprecated_rank_key("r2", r2));
    // An absent key prints nothing and leaves the field at 17.
    store.check_int_key("missing", absent);
  });
  // Lines follow the order of the calls. There is none for p2, although its "-" stops the piece
  // reader, and the piece line names just the offending letter instead of the whole text.
  EXPECT_EQ(out,
            "b2 - Invalid value True for type bool\n"
            "r1 - Invalid value 11 for type Rank\n"
            "f1 - Invalid value C for type File\n"
            "s1 - Invalid value a1 m1 for type Bitboard\n"
            "p1 - Invalid piece type: x\n"
            "v1 - Invalid value lose for type Value\n"
            "c1 - Invalid value AXF for type ChasingRule\n"
            "w1 - Invalid value walls for type WallingRule\n"
            "k1 - Invalid value Kx q for type CastlingRights\n"
            "d1 - Deprecated option might be removed in future version.\n"
            "r2 - Deprecated option might be removed in future version.\n");
  EXPECT_TRUE(b1);
  EXPECT_FALSE(b2);
  EXPECT_FALSE(b3);
  EXPECT_EQ(r1, 3) << "an off-grid rank keeps the old value";
  // The store keeps the old file on bad text, although parse_file_text itself would write -30 for
  // "C".
  EXPECT_EQ(f1, 5);
  EXPECT_EQ(s1, square_bb(0));
  // Unlike ranks and files, a piece set keeps what was read before the bad letter.
  EXPECT_EQ(p1, piece_set(KNIGHT));
  // The starting value 7 is replaced by the empty set, even though the text "-" holds no piece
  // letter.
  EXPECT_EQ(p2, 0u);
  EXPECT_EQ(v1, VALUE_NONE);
  EXPECT_EQ(c1, CHASING_NONE);
  EXPECT_EQ(w1, WALLING_NONE);
  EXPECT_EQ(int(k1), WHITE_OO | BLACK_OOO);
  // The deprecated reader stores the square too: a9 is file 0, rank index 8.
  EXPECT_EQ(d1, square_bb(square_at(0, 8)));
  EXPECT_EQ(r2, 3);
  EXPECT_EQ(absent, 17);
  // Looking up a key records it in askedKeys even when the configuration does not hold it.
  EXPECT_TRUE(store.askedKeys.count("missing"));

  // The plain readers store the same and print nothing.
  bool pb = true;
  // The same start value as r1, to show that the plain reader also ignores rank 11.
  Rank pr = 3;
  const std::string silent = captured_stderr([&] {
    store.read_bool_key("b2", pb);
    store.read_rank_key("r1", pr);
  });
  EXPECT_EQ(silent, "");
  EXPECT_FALSE(pb);
  EXPECT_EQ(pr, 3);
}

// The remaining types: stored value and line of the checker, text by text.
TEST(ConfigStore, MoreTypesStoreAndReport) {
  const std::string letters = Variant().pieceLetters;
  ConfigStore store;
  store.entries = {{"i1", "12abc"},     {"i2", "many"},      {"t1", "nb"},     {"t2", "y"},
                   {"e1", "quadwrangle"}, {"e2", "Reversi"}, {"n1", "asean"},  {"n2", "thai"},
                   {"m1", "janggi"},    {"m2", "points"}};
  // The second field of each pair starts with a value other than its default, so the resets after
  // bad text can be seen.
  int i1 = 0, i2 = 5;
  PieceType t1 = 0, t2 = KING;
  EnclosingRule e1 = ENCLOSING_NONE, e2 = ENCLOSING_TOP;
  CountingRule n1 = COUNTING_NONE, n2 = COUNTING_MAKRUK;
  MaterialCounting m1 = MATERIAL_COUNTING_NONE, m2 = MATERIAL_COUNTING_JANGGI;
  const std::string out = captured_stderr([&] {
    store.check_int_key("i1", i1);
    store.check_int_key("i2", i2);
    store.check_piece_type_key("t1", t1, letters);
    store.check_piece_type_key("t2", t2, letters);
    store.check_enclosing_rule_key("e1", e1);
    store.check_enclosing_rule_key("e2", e2);
    store.check_counting_rule_key("n1", n1);
    store.check_counting_rule_key("n2", n2);
    store.check_material_counting_key("m1", m1);
    store.check_material_counting_key("m2", m2);
  });
  // Only the second key of each pair is reported. "12abc" is a valid int because reading ends at
  // the first character that is not a digit.
  EXPECT_EQ(out,
            "i2 - Invalid value many for type int\n"
            "t2 - Invalid piece type: y\n"
            "e2 - Invalid value Reversi for type EnclosingRule\n"
            "n2 - Invalid value thai for type CountingRule\n"
            "m2 - Invalid value points for type MaterialCounting\n");
  EXPECT_EQ(i1, 12);
  // A bad int overwrites the old 5 with 0, whereas a bad rank leaves its field unchanged.
  EXPECT_EQ(i2, 0);
  EXPECT_EQ(t1, BISHOP);
  // The y is missing from the letter table and nothing was read before it, so KING gives way to no
  // type.
  EXPECT_EQ(t2, NO_PIECE_TYPE);
  EXPECT_EQ(e1, ENCLOSING_QUADWRANGLE);
  EXPECT_EQ(e2, ENCLOSING_NONE);
  EXPECT_EQ(n1, COUNTING_ASEAN);
  EXPECT_EQ(n2, COUNTING_NONE);
  EXPECT_EQ(m1, MATERIAL_COUNTING_JANGGI);
  EXPECT_EQ(m2, MATERIAL_COUNTING_NONE);
}

}  // namespace
}  // namespace Corvantis
