#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/options.h"
#include "frontend/test_engine.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/position.h"
#include "position/test_dialect.h"
#include "position/test_position.h"
#include "rules/variant.h"
#include "rules/variant_catalogue.h"

namespace Corvantis {
namespace {

// Move texts need the whole rules model: the engine as the program brings it up.
class MoveText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Testing::start_engine_with_options(); }

  // Sets the position of a variant from FEN (its start position when empty).
  void set(const std::string& variant, const std::string& fen = "") {
    game.reset();  // the position of the variant before would be stale after the switch
    game = std::make_unique<Testing::VariantPosition>(variant, fen.empty() ? "startpos" : fen);
    ASSERT_NE(game->variant, nullptr) << variant;
    pos = &game->pos();
  }

  // Reads a text and writes the move back.
  std::string round_trip(std::string text) {
    const Move m = parse_move_text(*pos, text);
    return m == NO_MOVE ? "(no move)" : format_move(*pos, m);
  }

  std::unique_ptr<Testing::VariantPosition> game;
  Position* pos = nullptr;
  Testing::ScopedDialect dialect{DIALECT_UCI};
};

TEST_F(MoveText, ChessForms) {
  set("chess");
  EXPECT_EQ(round_trip("e2e4"), "e2e4");
  EXPECT_EQ(round_trip("g1f3"), "g1f3");
  EXPECT_EQ(round_trip("e2E4"), "(no move)");  // letter case counts
  EXPECT_EQ(round_trip("e2e5"), "(no move)");
  EXPECT_EQ(round_trip(""), "(no move)");
  EXPECT_EQ(round_trip("e2e4e2e4e2e4e2e4e2e4"), "(no move)");
  EXPECT_EQ(format_move(*pos, NO_MOVE), "(none)");
  EXPECT_EQ(format_move(*pos, NULL_MOVE), "0000");
  dialect.set(DIALECT_USI);
  EXPECT_EQ(format_move(*pos, NO_MOVE), "resign");
}

TEST_F(MoveText, PromotionsAndCastling) {
  set("chess", "4k3/1P6/8/8/8/8/8/R3K2R w KQ - 0 1");
  // A fifth character is lowered; a trailing "=" is dropped.
  for (const char* text : {"b7b8q", "b7b8Q"}) EXPECT_EQ(round_trip(text), "b7b8q") << text;
  EXPECT_EQ(round_trip("b7b8N"), "b7b8n");
  std::string bare = "b7b8=";
  EXPECT_EQ(parse_move_text(*pos, bare), NO_MOVE);  // a promotion needs its piece
  EXPECT_EQ(bare, "b7b8");
  // Castling is written as the king's move.
  EXPECT_EQ(round_trip("e1g1"), "e1g1");
  EXPECT_EQ(round_trip("e1c1"), "e1c1");
  EXPECT_EQ(round_trip("e1h1"), "(no move)");
}

// A controller may name a castling by its side, as XBoard does in the
// shuffle variants; the engine still writes it as the king's (in the
// shuffle variants the king-takes-rook) move.
TEST_F(MoveText, CastlingBySide) {
  struct Case {
    const char* variant;
    const char* fen;
    const char* text;
    const char* move;  // "(no move)" when there is no such castling
  };
  const Case cases[] = {
      {"chess", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O", "e1g1"},
      {"chess", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "0-0-0", "e1c1"},
      {"chess", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "O-O-O", "e8c8"},
      {"chess", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "0-0", "e8g8"},
      {"chess", "4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", "O-O", "(no move)"},
      {"chess", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "o-o", "(no move)"},
      {"fischerandom", "1rb1knr1/pppp1p1p/1n3b2/4q1p1/8/1N2P1N1/PPP2PPP/1RBBK1RQ w GBgb - 4 6", "O-O", "e1g1"},
      {"fischerandom", "1rb1knr1/pppp1p1p/1n3b2/4q1p1/8/1N2P1N1/PPP2PPP/1R2K1RQ w GBgb - 4 6", "0-0-0", "e1b1"},
      {"caparandom", "rbqkcnabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/R3K4R w KQkq - 0 1", "O-O", "e1j1"},
      {"janggi", "", "O-O", "(no move)"},
  };
  for (const Case& c : cases) {
    set(c.variant, c.fen);
    EXPECT_EQ(round_trip(c.text), c.move) << c.variant << " " << c.text;
  }
}

TEST_F(MoveText, DropsInEveryDialect) {
  set("crazyhouse", "4k3/8/8/8/8/8/8/4K3[P] w - - 0 1");
  EXPECT_EQ(round_trip("P@e4"), "P@e4");
  EXPECT_EQ(round_trip("p@e4"), "(no move)");
  EXPECT_EQ(round_trip("P@e8"), "(no move)");
  set("shogi");
  dialect.set(DIALECT_USI);
  EXPECT_EQ(round_trip("7g7f"), "7g7f");
  EXPECT_EQ(round_trip("5i5h"), "5i5h");
  set("shogi", "4k4/9/9/9/9/9/9/9/4K4[P] w - - 0 1");
  EXPECT_EQ(round_trip("P*5e"), "P*5e");
  EXPECT_EQ(round_trip("P@e5"), "(no move)");
  dialect.set(DIALECT_UCI);
  EXPECT_EQ(round_trip("P@e5"), "P@e5");
}

TEST_F(MoveText, JanggiSquaresAndPasses) {
  set("janggi");
  dialect.set(DIALECT_XBOARD);
  EXPECT_EQ(round_trip("a3a4"), "a3a4");  // soldier on rank index 3
  // The pass is "@@@@", or the king's square written twice.
  EXPECT_EQ(round_trip("@@@@"), "@@@@");
  EXPECT_EQ(round_trip("e1e1"), "@@@@");
  dialect.set(DIALECT_UCI);
  EXPECT_EQ(round_trip("a4a5"), "a4a5");
  EXPECT_EQ(round_trip("e2e2"), "e2e2");
  EXPECT_EQ(round_trip("@@@@"), "(no move)");
}

// The announcement of a variant change, which names the board of the new
// variant, uses the same catalogue.
TEST_F(MoveText, VariantAnnouncements) {
  set("janggi");
  const Variant* janggi = variant_catalogue.find("janggi");
  EXPECT_EQ(variant_announcement("xiangqi"), "");
  EXPECT_EQ(variant_announcement("shogi"), "");
  EXPECT_EQ(variant_announcement("no-such-variant"), "");
  EXPECT_EQ(variant_announcement("janggi"),
            "info string variant janggi files 9 ranks 10 pocket 0 template janggi startpos " + janggi->startFen + "\n");

  dialect.set(DIALECT_XBOARD);
  const std::string janggiSetup =
      "setup (PH.R.AE..K.C.ph.r.ae..k.c.) 9x10+0_janggi "
      "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w - - 0 1\n";
  EXPECT_EQ(variant_announcement("janggi"), janggiSetup);

  set("crazyhouse");
  const std::string other = variant_announcement("minixiangqi");
  EXPECT_EQ(other.rfind("setup (", 0), 0u) << other;
  EXPECT_NE(other.find("\npiece "), std::string::npos) << other;
  EXPECT_EQ(other.back(), '\n');
}

}  // namespace
}  // namespace Corvantis
