// Perft against published counts: one table of cases in testdata/perft.txt.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "position/movegen.h"
#include "position/perft.h"
#include "position/test_position.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

struct PerftCase {
  std::string variant;
  std::string fen;
  int depth;
  std::uint64_t nodes;
  int line;
};

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Lines: variant; FEN or "startpos"; depth; leaf count. "#" starts a comment.
std::vector<PerftCase> read_cases() {
  std::vector<PerftCase> cases;
  std::ifstream in(std::string(CORVANTIS_SOURCE_DIR) + "/engine/position/testdata/perft.txt");
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string field; std::getline(ss, field, ';');) fields.push_back(trim(field));
    if (fields.size() != 4) {
      ADD_FAILURE() << "perft.txt line " << number << ": expected 4 fields";
      continue;
    }
    cases.push_back({fields[0], fields[1], std::stoi(fields[2]), std::stoull(fields[3]), number});
  }
  return cases;
}

TEST(Perft, PublishedAndCheckedCounts) {
  const std::vector<PerftCase> cases = read_cases();
  ASSERT_FALSE(cases.empty());
  for (const PerftCase& c : cases) {
    SCOPED_TRACE("perft.txt line " + std::to_string(c.line) + ": " + c.variant + " " + c.fen);
    VariantPosition vp(c.variant, c.fen);
    ASSERT_NE(vp.variant, nullptr) << "unknown variant " << c.variant;
    const std::string before = vp.pos().write_fen();
    EXPECT_EQ(perft(vp.pos(), c.depth), c.nodes) << "depth " << c.depth;
    // Taking every move back must restore the position exactly.
    EXPECT_EQ(vp.pos().write_fen(), before);
  }
}

TEST(Perft, SplitSumsToTotalInListOrder) {
  VariantPosition vp("chess", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  const auto split = perft_split(vp.pos(), 2);
  HeapMoveList legal(vp.pos());
  ASSERT_EQ(split.size(), legal.size());
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < split.size(); ++i) {
    EXPECT_EQ(split[i].move, legal.begin()[i].move);
    sum += split[i].nodes;
  }
  EXPECT_EQ(sum, 2039u);
  EXPECT_TRUE(perft_split(vp.pos(), 0).empty());
  EXPECT_EQ(perft(vp.pos(), 0), 1u);

  // A finished game has no leaves at any depth, and a huge depth costs
  // nothing up front.
  VariantPosition mated("chess", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  EXPECT_EQ(perft(mated.pos(), 2000000000), 0u);
  EXPECT_TRUE(perft_split(mated.pos(), 2000000000).empty());
}

// The Janggi start is symmetric about the e-file: a move and its mirror
// image must head subtrees of the same size.
TEST(Perft, JanggiStartSplitIsMirrorSymmetric) {
  VariantPosition vp("janggi", "startpos");
  const auto split = perft_split(vp.pos(), 3);
  auto mirror = [](Square s) { return square_at(8 - square_file(s), square_rank(s)); };
  for (const auto& entry : split) {
    const Move m = entry.move;
    const Move image = is_pass_move(m) ? m : encode_move(move_type(m), mirror(from_square(m)), mirror(to_square(m)));
    bool found = false;
    for (const auto& other : split)
      if (other.move == image) {
        found = true;
        EXPECT_EQ(other.nodes, entry.nodes) << "move " << m;
      }
    EXPECT_TRUE(found) << "no mirror image of move " << m;
  }
}

}  // namespace
}  // namespace Corvantis
