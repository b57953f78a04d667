// Game-end rules with known answers: automatic endings (Janggi passes and
// bikjang counted on points, extinction, the king race), claimable endings
// (repetition, perpetual check, the n-move rule), upcoming repetitions, the
// counting limits and the values of positions without a legal move.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "position/movegen.h"
#include "position/test_position.h"
#include "rules/variant.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

Square sq(const char* name) { return square_at(name[0] - 'a', std::atoi(name + 1) - 1); }

// "e2e4" plays a normal move, "@e2" a pass on that square.
Move parse(const std::string& text) {
  if (text[0] == '@') return encode_move(MOVE_SPECIAL, sq(text.c_str() + 1), sq(text.c_str() + 1));
  const std::size_t split = text.find_first_of("abcdefghijkl", 1);
  return encode_move(MOVE_NORMAL, sq(text.substr(0, split).c_str()), sq(text.substr(split).c_str()));
}

// Plays the moves, each of which must be legal.
void play(VariantPosition& vp, const std::vector<std::string>& moves) {
  for (const std::string& text : moves) {
    const Move m = parse(text);
    ASSERT_TRUE(HeapMoveList(vp.pos()).contains(m)) << text << " in " << vp.pos().write_fen();
    vp.pos().apply_move(m, vp.states.emplace_back(), vp.pos().checks_opponent(m));
  }
}

struct EndCase {
  const char* what;
  const char* variant;
  const char* fen;
  std::vector<std::string> moves;
  int ply;
  bool ends;
  Value value;  // read only when the game ends
};

void expect_result(const EndCase& c, bool automatic) {
  SCOPED_TRACE(c.what);
  VariantPosition vp(c.variant, c.fen);
  ASSERT_NE(vp.variant, nullptr);
  play(vp, c.moves);
  Value value = VALUE_NONE;
  const bool ends = automatic ? vp.pos().automatic_result(value, c.ply) : vp.pos().claimable_result(value, c.ply);
  EXPECT_EQ(ends, c.ends);
  if (c.ends && ends) {
    EXPECT_EQ(value, c.value);
  }
}

TEST(GameEnd, AutomaticResults) {
  const EndCase cases[] = {
      // Cho leads by 13 points: after two passes Cho, to move, wins on points.
      {"janggi two passes, Cho far ahead", "janggi", "5k3/9/9/9/9/9/9/9/9/R2K5 w - - 0 1", {"@d1", "@f10"}, 0, true,
       MATE_VALUE},
      // An elephant against a soldier is a lead of one point: Han holds the half point.
      {"janggi two passes, Cho one point ahead", "janggi", "5k3/9/9/9/4p4/9/9/9/9/B2K5 w - - 0 1", {"@d1", "@f10"}, 2,
       true, 2 - MATE_VALUE},
      {"janggi two passes, level material", "janggi", "5k3/9/9/9/9/9/9/9/9/3K5 w - - 0 1", {"@d1", "@f10"}, 0, true,
       -MATE_VALUE},
      {"janggi one pass only", "janggi", "5k3/9/9/9/9/9/9/9/9/R2K5 w - - 0 1", {"@d1"}, 0, false, 0},
      // The kings face each other and Cho lets it stand: counted, Han to move is behind.
      {"janggi bikjang left standing", "janggi", "9/4k4/9/9/9/9/9/9/4K4/R8 w - - 0 1", {"@e2"}, 1, true,
       1 - MATE_VALUE},
      {"janggi bikjang without point counting", "janggitraditional", "9/4k4/9/9/9/9/9/9/4K4/R8 w - - 0 1", {"@e2"}, 1,
       true, VALUE_DRAW},
      {"janggi bikjang ignored where the rule is off", "janggicasual", "9/4k4/9/9/9/9/9/9/4K4/R8 w - - 0 1", {"@e2"}, 1,
       false, 0},
      {"giveaway: the side without pieces wins", "giveaway", "8/8/8/8/8/8/8/4K3 b - - 0 1", {}, 4, true,
       MATE_VALUE - 4},
      {"giveaway: the opponent without pieces", "giveaway", "8/8/8/8/8/8/8/4K3 w - - 0 1", {}, 4, true, 4 - MATE_VALUE},
      {"racing kings: black cannot reach the last rank", "racingkings", "7K/8/1k6/8/8/8/8/8 b - - 0 1", {}, 0, true,
       -MATE_VALUE},
      {"racing kings: black still has its reply", "racingkings", "7K/1k6/8/8/8/8/8/8 b - - 0 1", {}, 0, false, 0},
      {"racing kings: both kings home", "racingkings", "k6K/8/8/8/8/8/8/8 w - - 0 1", {}, 0, true, VALUE_DRAW},
      {"king of the hill: the white king is on the hill", "kingofthehill", "4k3/8/8/8/4K3/8/8/8 b - - 0 1", {}, 0,
       true, -MATE_VALUE},
      {"three-check: the opponent has given its last check", "3check", "4k3/8/8/8/8/8/8/4K3 w - - 3+0 0 1", {}, 0,
       true, -MATE_VALUE},
      {"three-check: checks still to give", "3check", "4k3/8/8/8/8/8/8/4K3 w - - 3+1 0 1", {}, 0, false, 0},
      {"chess: nothing ends by itself", "chess", "startpos", {"g1f3", "g8f6"}, 0, false, 0},
  };
  for (const EndCase& c : cases) expect_result(c, true);
}

TEST(GameEnd, ClaimableResults) {
  const std::vector<std::string> knightDance = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::vector<std::string> twoDances = knightDance;
  twoDances.insert(twoDances.end(), knightDance.begin(), knightDance.end());
  // The white rook checks on every move while the black king steps back and forth.
  const std::vector<std::string> checks = {"a9a10", "e10e9", "a10a9", "e9e10", "a9a10", "e10e9", "a10a9", "e9e10"};
  // The white rook attacks the loose cannon on every move while the cannon
  // steps back and forth.
  const std::vector<std::string> chase = {"a9a8", "c8c9", "a8a9", "c9c8", "a9a8", "c8c9", "a8a9", "c9c8"};
  const EndCase cases[] = {
      {"threefold repetition", "chess", "startpos", twoDances, 0, true, VALUE_DRAW},
      {"twofold at the root is not yet a repetition", "chess", "startpos", knightDance, 0, false, 0},
      {"a repetition inside the search line counts at once", "chess", "startpos", knightDance, 5, true, VALUE_DRAW},
      {"n-move rule reached", "chess", "4k3/8/8/8/8/8/8/R3K3 w - - 100 80", {}, 0, true, VALUE_DRAW},
      {"n-move rule one ply short", "chess", "4k3/8/8/8/8/8/8/R3K3 w - - 99 80", {}, 0, false, 0},
      {"checkmate on the last ply of the n-move rule", "chess", "k7/1Q6/1K6/8/8/8/8/8 b - - 100 80", {}, 0, false, 0},
      {"janggimodern move rule counted on points", "janggimodern", "5k3/9/9/9/9/9/9/9/9/R2K5 w - - 200 120", {}, 0,
       true, MATE_VALUE},
      // Han's horse goes back and forth while Cho passes: the repeated move
      // loses for Han, valued as a win at this distance from the root.
      {"janggimodern repeated moves", "janggimodern", "startpos",
       {"@e2", "h10g8", "@e2", "g8h10", "@e2", "h10g8", "@e2", "g8h10"}, 3, true, MATE_VALUE - 3},
      {"xiangqi perpetual chase loses", "xiangqi", "4k4/R8/2c6/9/9/9/9/9/9/3K5 w - - 0 1", chase, 0, true,
       -MATE_VALUE},
      {"xiangqi perpetual check loses", "xiangqi", "4k4/R8/9/9/9/9/9/9/9/3K5 w - - 0 1", checks, 0, true,
       -MATE_VALUE},
  };
  for (const EndCase& c : cases) expect_result(c, false);
}

TEST(GameEnd, UpcomingRepetition) {
  VariantPosition vp("chess", "startpos");
  play(vp, {"g1f3", "g8f6", "f3g1"});
  // Ng8 would restore the start position three plies back.
  EXPECT_TRUE(vp.pos().can_reach_repetition(4));
  EXPECT_FALSE(vp.pos().can_reach_repetition(2));
  EXPECT_FALSE(vp.pos().repetition_in_history());
  play(vp, {"f6g8"});
  EXPECT_TRUE(vp.pos().repetition_in_history());

  // Where repetitions are judged by rule the shortcut never applies.
  VariantPosition modern("janggimodern", "startpos");
  play(modern, {"b1c3", "b10c8", "c3b1"});
  EXPECT_FALSE(modern.pos().can_reach_repetition(10));
}

TEST(GameEnd, CountingLimits) {
  const struct {
    const char* variant;
    const char* fen;
    Color lone;
    int limit;
  } cases[] = {
      {"makruk", "8/8/4k3/8/8/8/2RR4/4K3 w - - 0 1", BLACK, 8},
      {"makruk", "8/8/4k3/8/8/8/2RS4/4K3 w - - 0 1", BLACK, 16},
      {"makruk", "8/8/4k3/8/8/8/2NN4/4K3 w - - 0 1", BLACK, 32},
      {"makruk", "8/8/4k3/8/8/3p4/2RR4/4K3 w - - 0 1", BLACK, 0},
      {"cambodian", "8/8/4k3/8/8/8/3R4/4K3 w - - 0 1", BLACK, 15},
      {"asean", "8/8/4k3/8/8/8/3R4/4K3 w - - 0 1", BLACK, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + c.fen);
    VariantPosition vp(c.variant, c.fen);
    ASSERT_NE(vp.variant, nullptr);
    EXPECT_EQ(vp.pos().count_rule_limit(c.lone), c.limit);
  }
}

TEST(GameEnd, ValuesWithoutLegalMoves) {
  const struct {
    const char* variant;
    const char* fen;
    bool inCheck;
    Value value;  // at ply 3
  } cases[] = {
      {"chess", "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", true, 3 - MATE_VALUE},
      {"chess", "k7/8/1Q6/8/8/8/8/7K b - - 0 1", false, VALUE_DRAW},
      {"giveaway", "8/8/8/8/8/p7/P7/8 b - - 0 1", false, MATE_VALUE - 3},
      {"xiangqi", "3k5/R8/4R4/9/9/9/9/9/9/4K4 b - - 0 1", false, 3 - MATE_VALUE},
      {"janggi", "3k5/9/9/9/9/9/9/9/9/3RRK3 b - - 0 1", true, 3 - MATE_VALUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + c.fen);
    VariantPosition vp(c.variant, c.fen);
    ASSERT_NE(vp.variant, nullptr);
    EXPECT_TRUE(HeapMoveList(vp.pos()).empty());
    EXPECT_EQ(bool(vp.pos().checkers()), c.inCheck);
    EXPECT_EQ(c.inCheck ? vp.pos().checkmate_result(3) : vp.pos().stalemate_result(3), c.value);
  }
}

// A mate given by dropping a pawn loses for the side that dropped it; the same
// mate given by a pawn that moved is an ordinary mate.
TEST(GameEnd, ShogiPawnDropMate) {
  VariantPosition dropped("shogi", "3lkl3/9/4G4/9/9/9/9/9/4K4[P] w - - 0 1");
  ASSERT_NE(dropped.variant, nullptr);
  const Move drop = encode_move(MOVE_DROP, 0, sq("e8"), SHOGI_PAWN, SHOGI_PAWN);
  ASSERT_TRUE(HeapMoveList(dropped.pos()).contains(drop));
  dropped.pos().apply_move(drop, dropped.states.emplace_back(), dropped.pos().checks_opponent(drop));
  ASSERT_TRUE(dropped.pos().checkers());
  EXPECT_TRUE(HeapMoveList(dropped.pos()).empty());
  EXPECT_EQ(dropped.pos().checkmate_result(1), MATE_VALUE - 1);

  VariantPosition moved("shogi", "3lkl3/9/3GPG3/9/9/9/9/9/4K4 w - - 0 1");
  play(moved, {"e7e8"});
  ASSERT_TRUE(moved.pos().checkers());
  EXPECT_TRUE(HeapMoveList(moved.pos()).empty());
  EXPECT_EQ(moved.pos().checkmate_result(1), 1 - MATE_VALUE);
}

}  // namespace
}  // namespace Corvantis
