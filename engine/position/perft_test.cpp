// Perft against published counts: one table of cases in testdata/perft.txt,
// each line its own test case.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "position/movegen.h"
#include "position/perft.h"
#include "position/test_position.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

// One line of testdata/perft.txt: variant; FEN or "startpos"; depth; leaf
// count. A line that cannot be read becomes a case that fails with `error`.
struct PerftCase {
  int line;
  std::string variant;
  std::string fen;
  int depth = 0;
  std::uint64_t nodes = 0;
  std::string error;
};

// How the case is shown in the test listing and in failures.
void PrintTo(const PerftCase& c, std::ostream* os) {
  *os << "perft.txt line " << c.line << ": " << c.variant << "; " << c.fen << "; " << c.depth << "; " << c.nodes;
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A whole decimal number, or nothing.
template <typename T>
std::optional<T> whole_number(const std::string& text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "#" starts a comment.
std::vector<PerftCase> read_cases() {
  const std::string path = std::string(CORVANTIS_SOURCE_DIR) + "/engine/position/testdata/perft.txt";
  std::ifstream in(path);
  if (!in) return {PerftCase{0, "", "", 0, 0, "cannot read " + path}};
  std::vector<PerftCase> cases;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    text = trim(text.substr(0, text.find('#')));
    if (text.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream ss(text);
    for (std::string field; std::getline(ss, field, ';');) fields.push_back(trim(field));
    PerftCase c{number, fields.empty() ? "" : fields[0], fields.size() > 1 ? fields[1] : "", 0, 0, ""};
    const auto depth = fields.size() == 4 ? whole_number<int>(fields[2]) : std::nullopt;
    const auto nodes = fields.size() == 4 ? whole_number<std::uint64_t>(fields[3]) : std::nullopt;
    if (fields.size() != 4) {
      c.error = "expected 4 fields";
    } else if (!depth || !nodes || *depth < 0) {
      c.error = "depth and leaf count must be whole numbers";
    } else {
      c.depth = *depth;
      c.nodes = *nodes;
    }
    cases.push_back(c);
  }
  return cases;
}

// The case's name: variant, the board ("startpos", or the placement field
// with every other character written as '_'), depth, and the line of the
// table, e.g. chess_startpos_d3_line10.
std::string case_name(const testing::TestParamInfo<PerftCase>& info) {
  const PerftCase& c = info.param;
  std::string board = c.fen == "startpos" ? c.fen : c.fen.substr(0, c.fen.find(' '));
  std::string name = c.variant + "_" + board + (c.error.empty() ? "_d" + std::to_string(c.depth) : "_unreadable") +
                     "_line" + std::to_string(c.line);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

class PerftTable : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTable, LeafCountMatches) {
  const PerftCase& c = GetParam();
  ASSERT_TRUE(c.error.empty()) << "perft.txt line " << c.line << ": " << c.error;
  SCOPED_TRACE("perft.txt line " + std::to_string(c.line) + ": " + c.variant + " " + c.fen);
  VariantPosition vp(c.variant, c.fen);
  ASSERT_NE(vp.variant, nullptr) << "unknown variant " << c.variant;
  const std::string before = vp.pos().write_fen();
  EXPECT_EQ(perft(vp.pos(), c.depth), c.nodes) << "depth " << c.depth;
  // Taking every move back must restore the position exactly.
  EXPECT_EQ(vp.pos().write_fen(), before);
}

INSTANTIATE_TEST_SUITE_P(Published, PerftTable, testing::ValuesIn(read_cases()), case_name);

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
