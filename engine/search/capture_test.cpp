// The capture tests the search asks: the position's own (which the move
// orderer and the tablebase prober use) and the search's capture-or-promotion,
// over every kind of move, in the variants where the kinds arise.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "position/movegen.h"
#include "rules/config_test_support.h"
#include "search/history.h"
#include "search/move_orderer.h"
#include "search/test_search.h"

namespace Corvantis {
namespace {

using Testing::Game;

// "e4" on the engine's grid; files from a, ranks from 1 as in FEN rows.
Square sq(const char* name) { return square_at(File(name[0] - 'a'), Rank(std::stoi(name + 1) - 1)); }

struct CaptureCase {
  const char* kind;
  const char* variant;
  const char* fen;
  MoveType type;
  const char* from;  // "" for a drop
  const char* to;
  bool gated;                 // a copy that gates a piece in
  bool capture;               // Position::is_capture, the orderer's and the prober's test
  bool captureOrPromotion;    // the search's capture-or-promotion
};

// A wall-only move needs a variant that may place a wall without moving.
const char* const WALL_OR_MOVE_CONFIG =
    "[capturetestwalls:isolation]\n"
    "wallOrMove = true\n";

const CaptureCase CASES[] = {
    {"capture", "chess", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", MOVE_NORMAL, "e4", "d5",
     false, true, true},
    {"quiet", "chess", "startpos", MOVE_NORMAL, "g1", "f3", false, false, false},
    {"promotion", "chess", "8/P7/8/8/8/8/8/k6K w - - 0 1", MOVE_PROMOTION, "a7", "a8", false, false, true},
    {"promotion with capture", "chess", "1r6/P7/8/8/8/8/8/k6K w - - 0 1", MOVE_PROMOTION, "a7", "b8", false, true,
     true},
    {"en passant", "chess", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", MOVE_EN_PASSANT, "e5",
     "f6", false, true, true},
    // Castling is written as the king onto its own rook.
    {"castling", "chess", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", MOVE_CASTLING, "e1", "h1", false, false, false},
    {"drop", "crazyhouse", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[N] w KQkq - 0 1", MOVE_DROP, "", "e4", false,
     false, false},
    {"capture", "janggi", "4k4/4a4/9/9/9/9/9/9/r8/R3K4 w - - 0 1", MOVE_NORMAL, "a1", "a2", false, true, true},
    // The pass stays on the king's square: no capture, yet the search files
    // it with the captures.
    {"pass", "janggi", "startpos", MOVE_SPECIAL, "e2", "e2", false, false, true},
    {"wall-only move", "capturetestwalls", "startpos", MOVE_SPECIAL, "c1", "c1", false, false, true},
    {"walling move", "isolation", "startpos", MOVE_NORMAL, "c1", "c2", false, false, false},
    {"gating move", "seirawan", "startpos", MOVE_NORMAL, "g1", "f3", true, false, false},
    {"gating capture", "seirawan",
     "rnbqkbnr/pppppppp/8/8/8/5p2/PPPPPPPP/RNBQKBNR[HEhe] w KQBCDFGkqbcdfg - 0 1", MOVE_NORMAL, "g1", "f3", true,
     true, true},
    {"piece promotion", "shogi", "4k4/9/9/4P4/9/9/9/9/4K4[-] w - - 0 1", MOVE_PIECE_PROMOTION, "e6", "e7", false,
     false, false},
    {"piece promotion with capture", "shogi", "4k4/9/4p4/4P4/9/9/9/9/4K4[-] w - - 0 1", MOVE_PIECE_PROMOTION, "e6",
     "e7", false, true, true},
    // A special move that is no pass: the king's first leap.
    {"special move", "cambodian", "startpos", MOVE_SPECIAL, "d1", "b2", false, false, false},
};

class CaptureTest : public ::testing::TestWithParam<CaptureCase> {
 protected:
  static void SetUpTestSuite() {
    Testing::start_engine();
    EXPECT_EQ(load_text(variant_catalogue, WALL_OR_MOVE_CONFIG), "");
  }
  static void TearDownTestSuite() {
    variant_catalogue.remove("capturetestwalls");
    Testing::use_variant("chess");
  }
};

// The first legal move of the kind from `from` to `to` (any wall or promotion
// type; a normal move gates a piece in exactly when the case says so).
Move find_move(const Position& pos, const CaptureCase& c) {
  std::vector<ScoredMove> list(MAX_LIST_MOVES);
  const ScoredMove* end = generate_legal_moves(pos, list.data());
  const Square from = *c.from ? sq(c.from) : NO_SQUARE;
  for (const ScoredMove* m = list.data(); m < end; ++m)
    if (move_type(m->move) == c.type && from_square(m->move) == from && to_square(m->move) == sq(c.to))
      if ((move_piece_type(m->move) != 0) == c.gated || c.type != MOVE_NORMAL) return m->move;
  return NO_MOVE;
}

TEST_P(CaptureTest, EveryTestAgreesOnTheKind) {
  const CaptureCase& c = GetParam();
  Testing::use_variant(c.variant);
  const Variant* v = variant_catalogue.find(c.variant);
  ASSERT_NE(v, nullptr) << c.variant;
  Game g(std::string(c.fen) == "startpos" ? v->startFen : c.fen);
  const Move m = find_move(g.pos, c);
  ASSERT_NE(m, NO_MOVE) << c.variant << " " << c.kind << ": no such legal move";

  EXPECT_EQ(g.pos.is_capture(m), c.capture) << c.variant << " " << c.kind;
  EXPECT_EQ(is_capture_or_promotion(g.pos, m), c.captureOrPromotion) << c.variant << " " << c.kind;
}

INSTANTIATE_TEST_SUITE_P(MoveKinds, CaptureTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<CaptureCase>& info) {
                           std::string name = std::string(info.param.variant) + "_" + info.param.kind;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace Corvantis
