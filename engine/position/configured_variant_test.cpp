// Variants read from configuration text, in play: perft on them against
// published counts and against the built-in variants they copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "position/movegen.h"
#include "position/perft.h"
#include "position/test_position.h"
#include "rules/attacks.h"
#include "rules/config_test_support.h"
#include "rules/variant_file.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

// Configured variants join the global catalogue under names of their own, so
// that positions can be set up on them as on built-in ones.
class ConfiguredPerft : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Testing::init_engine_tables();
    builtinNames() = variant_catalogue.list_names();
    const std::string out = load_text(variant_catalogue, CONFIG);
    EXPECT_EQ(out, "");
  }
  // The configured variants leave the catalogue with the suite: tests that
  // walk every variant of the catalogue run in the same program.
  static void TearDownTestSuite() {
    const std::vector<std::string>& keep = builtinNames();
    for (const std::string& name : variant_catalogue.list_names())
      if (std::find(keep.begin(), keep.end(), name) == keep.end()) variant_catalogue.remove(name);
  }
  static std::vector<std::string>& builtinNames() {
    static std::vector<std::string> names;
    return names;
  }
  void TearDown() override {
    PieceCatalogue::build(nullptr);
    init_piece_attacks();
  }

  static std::uint64_t count(const std::string& variant, const std::string& fen, int depth) {
    VariantPosition vp(variant, fen);
    EXPECT_NE(vp.variant, nullptr) << variant;
    return vp.variant ? perft(vp.pos(), depth) : 0;
  }

  static const char* const CONFIG;
};

const char* const ConfiguredPerft::CONFIG =
    "# a small-board chess from the chess template\n"
    "[cfgalamos:chess]\n"
    "maxRank = 6\n"
    "maxFile = 6\n"
    "bishop = -\n"
    "startFen = rnqknr/pppppp/6/6/PPPPPP/RNQKNR w - - 0 1\n"
    "promotionRegionWhite = *6\n"
    "promotionPieceTypes = nrq\n"
    "doubleStep = false\n"
    "castling = false\n"
    "\n"
    "; the same kind of board, defined from nothing\n"
    "[cfggardner]\n"
    "maxRank = 5\n"
    "maxFile = e\n"
    "pawn = p\n"
    "knight = n\n"
    "bishop = b\n"
    "rook = r\n"
    "queen = q\n"
    "king = k\n"
    "startFen = rnbqk/ppppp/5/PPPPP/RNBQK w - - 0 1\n"
    "promotionRegionWhite = *5\n"
    "promotionRegionBlack = *1\n"
    "promotionPieceTypes = nbrq\n"
    "doubleStep = false\n"
    "castling = false\n"
    "\n"
    "# drops, defined from nothing\n"
    "[cfghouse]\n"
    "pawn = p\n"
    "knight = n\n"
    "bishop = b\n"
    "rook = r\n"
    "queen = q\n"
    "king = k\n"
    "promotionPieceTypes = nbrq\n"
    "startFen = rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1\n"
    "pieceDrops = true\n"
    "capturesToHand = true\n"
    "\n"
    "# minor pieces and the queen given by movement notation\n"
    "[cfgnotation:chess]\n"
    "customPiece1 = n:N\n"
    "customPiece2 = b:B\n"
    "customPiece3 = q:RB\n"
    "promotionPieceTypes = nbrq\n"
    "\n"
    "# the xiangqi horse as a lame leaper written in notation\n"
    "[cfgxiangqi:xiangqi]\n"
    "customPiece1 = n:nN\n";

TEST_F(ConfiguredPerft, SmallBoards) {
  // Depth 1 by hand: six single pawn steps and two moves of each knight.
  EXPECT_EQ(count("cfgalamos", "startpos", 1), 10u);
  EXPECT_EQ(count("cfgalamos", "startpos", 2), 100u);
  EXPECT_EQ(count("cfgalamos", "startpos", 5), 191846u);  // published
  // Promotions on the short board agree with the built-in rules.
  const std::string promo = "2k3/P5/6/6/5p/2K3 w - - 0 1";
  EXPECT_EQ(count("cfgalamos", promo, 4), count("losalamos", promo, 4));

  // Five pawn steps and two knight moves.
  EXPECT_EQ(count("cfggardner", "startpos", 1), 7u);
  EXPECT_EQ(count("cfggardner", "startpos", 5), 52512u);  // published
}

TEST_F(ConfiguredPerft, Drops) {
  EXPECT_EQ(count("cfghouse", "startpos", 4), 197281u);  // published; no capture lands in hand by then
  // Depth 1 by hand: five king steps, plus a queen on any of the 62 empty
  // squares, or a pawn on the 48 empty squares off the back ranks.
  EXPECT_EQ(count("cfghouse", "4k3/8/8/8/8/8/8/4K3[Q] w - - 0 1", 1), 67u);
  EXPECT_EQ(count("cfghouse", "4k3/8/8/8/8/8/8/4K3[P] w - - 0 1", 1), 53u);
  // Pieces in both hands, checks and promotions: the built-in rules as a second route.
  for (const std::string fen : {"r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R[Pp] w KQkq - 4 4",
                                "4k3/1P6/8/8/8/8/6p1/4K3[NBnb] b - - 0 1"})
    EXPECT_EQ(count("cfghouse", fen, 3), count("crazyhouse", fen, 3)) << fen;
}

TEST_F(ConfiguredPerft, PiecesByNotation) {
  EXPECT_EQ(count("cfgnotation", "startpos", 4), 197281u);  // published chess figures
  const std::string kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
  EXPECT_EQ(count("cfgnotation", kiwipete, 3), 97862u);
  // Promotions go to the notation pieces.
  const std::string position4 = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
  EXPECT_EQ(count("cfgnotation", position4, 3), 9467u);

  EXPECT_EQ(count("cfgxiangqi", "startpos", 3), 79666u);  // published xiangqi figure
}

// Walling copies and many drop types can ask for more moves than any list
// holds. The generators stop at the end of the room they are given.
TEST_F(ConfiguredPerft, HugeMoveCountsStayInsideTheLists) {
  const std::string text =
      "[cfgduck]\n"
      "maxRank = 10\nmaxFile = 12\nqueen = q\ncommoner = k\n"
      "startFen = kqqqqqqqqqqq/12/12/12/12/12/12/12/12/QQQQQQQQQQQK w - - 0 1\n"
      "wallingRule = duck\nextinctionValue = loss\nextinctionPieceTypes = k\n"
      "castling = false\ndoubleStep = false\ncheckmateValue = none\n"
      "[cfgmanydrops]\n"
      "maxRank = 10\nmaxFile = 12\nking = k\nqueen = q\nrook = r\nbishop = b\nknight = n\n"
      "archbishop = a\nchancellor = c\namazon = z\nfers = f\nalfil = e\nsilver = s\nwazir = w\n"
      "centaur = t\ncustomPiece1 = x:NN\n"
      "startFen = k11/12/12/12/12/12/12/12/12/11K[QRBNACZFESWTXqrbnaczfeswtx] w - - 0 1\n"
      "pieceDrops = true\ndropPromoted = true\ncastling = false\n";
  EXPECT_EQ(load_text(variant_catalogue, text), "");
  for (const char* name : {"cfgduck", "cfgmanydrops"}) {
    VariantPosition vp(name, "startpos");
    ASSERT_NE(vp.variant, nullptr) << name;
    // A list of the usual room with a fence behind it.
    std::vector<ScoredMove> buffer(MAX_LIST_MOVES + 64, ScoredMove{NO_MOVE, 0x5a5a5a5a});
    ScoredMove* const room = buffer.data() + MAX_LIST_MOVES;
    const Position& pos = vp.pos();
    for (ScoredMove* end : {generate_non_evasions(pos, buffer.data()), generate_quiets(pos, buffer.data()),
                            generate_captures(pos, buffer.data()), generate_legal_moves(pos, buffer.data())}) {
      EXPECT_LE(end, room) << name;
      for (const ScoredMove* fence = room; fence < buffer.data() + buffer.size(); ++fence)
        ASSERT_EQ(fence->score, 0x5a5a5a5a) << name;
    }
    EXPECT_EQ(generate_non_evasions(vp.pos(), buffer.data()) - buffer.data(), MAX_LIST_MOVES)
        << name << " has more moves than one list holds";
    const HeapMoveList legal(vp.pos());
    EXPECT_LE(legal.size(), std::size_t(HEAP_LIST_MOVES)) << name;
    EXPECT_GT(legal.size(), std::size_t(MAX_LIST_MOVES)) << name;
  }
}

}  // namespace
}  // namespace Corvantis
