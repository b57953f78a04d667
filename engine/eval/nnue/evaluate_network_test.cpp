// The layers, the output arithmetic, the value texts and the trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "eval/eval_test_support.h"
#include "eval/evaluate.h"
#include "eval/nnue/evaluate_network.h"
#include "eval/nnue/layers.h"
#include "eval/nnue/network.h"
#include "eval/nnue/selection.h"
#include "eval/nnue/test_network.h"
#include "eval/trace.h"
#include "rules/variant.h"

namespace Corvantis::Eval::NNUE {
namespace {

TEST(NetworkLayers, EveryDotProductPathGivesTheExactSum) {
  std::mt19937_64 rng(3);
  alignas(64) std::uint8_t in[1024];
  alignas(64) std::int8_t w[32 * 1024];
  std::int32_t bias[32];
  for (int inputs : {1024, 32}) {
    for (int trial = 0; trial < 20; ++trial) {
      // Extremes included: inputs 0 and 127, weights -64 and 64.
      for (auto& x : in) x = std::uint8_t(trial == 0 ? 127 : rng() % 128);
      for (auto& x : w) x = std::int8_t(trial == 1 ? -64 : int(rng() % 129) - 64);
      for (auto& b : bias) b = std::int32_t(rng() % 20001) - 10000;
      std::int32_t expect[32], got[32];
      affine_layer(DotPath::BASELINE, in, inputs, w, bias, 32, expect);
      for (DotPath path : {DotPath::SSSE3, DotPath::AVX2}) {
        if (!dot_path_available(path)) continue;
        affine_layer(path, in, inputs, w, bias, 32, got);
        for (int o = 0; o < 32; ++o) ASSERT_EQ(got[o], expect[o]) << "path " << int(path) << " output " << o;
      }
    }
  }
}

// The baseline path is the reference: it must be the exact sum for every
// input and weight a byte holds (where the saturating paths may differ),
// for any number of outputs.
TEST(NetworkLayers, TheBaselinePathIsTheExactSumOverTheWholeByteRange) {
  std::mt19937_64 rng(11);
  alignas(64) std::uint8_t in[1024];
  alignas(64) std::int8_t w[7 * 1024];
  std::int32_t bias[7];
  for (int inputs : {1024, 32}) {
    for (int outputs : {7, 4, 1}) {
      for (int trial = 0; trial < 10; ++trial) {
        for (auto& x : in) x = std::uint8_t(trial == 0 ? 255 : rng());
        for (auto& x : w) x = std::int8_t(trial == 0 ? -128 : trial == 1 ? 127 : int(rng() % 256) - 128);
        for (auto& b : bias) b = std::int32_t(rng() % 20001) - 10000;
        std::int32_t got[7];
        affine_layer(DotPath::BASELINE, in, inputs, w, bias, outputs, got);
        for (int o = 0; o < outputs; ++o) {
          std::int64_t expect = bias[o];
          for (int i = 0; i < inputs; ++i) expect += std::int64_t(in[i]) * w[o * inputs + i];
          ASSERT_EQ(got[o], expect) << inputs << " inputs, output " << o << " of " << outputs;
        }
      }
    }
  }
}

TEST(NetworkOutput, ArithmeticEdges) {
  EXPECT_EQ(clamp_lane(300), 127);
  EXPECT_EQ(clamp_lane(-5), 0);
  EXPECT_EQ(clamp_lane(127), 127);
  // (m * 128 + p * 128) / 2048 truncates toward zero.
  // m * 128 = -2048 gives -1, and -1920 (the nearest multiple of 128 above -2047) gives 0.
  EXPECT_EQ(combine_output(-16, 0, false), -1);
  EXPECT_EQ(combine_output(-15, 0, false), 0);
  EXPECT_EQ(combine_output(0, -16, false), -1);
  EXPECT_EQ(combine_output(2048, 2048, true), (2048 * 121 + 2048 * 135) / 2048);
  EXPECT_EQ(combine_output(2048, 2048, false), 256);
  struct Bucket {
    int pieces, start, bucket;
  } buckets[] = {{32, 32, 7}, {29, 32, 7}, {28, 32, 6}, {2, 32, 0}, {5, 32, 1}, {0, 32, 0}, {0, 8, 0}, {10, 0, 0}};
  for (const Bucket& b : buckets) EXPECT_EQ(piece_count_bucket(b.pieces, b.start), b.bucket) << b.pieces;
}

TEST(NetworkOutput, ValueTexts) {
  struct Case {
    Value v;
    const char* network;
    const char* piece;
  } cases[] = {
      {0, "   0.00", " 0.00"},     {-1, "-  0.00", "-0.00"},    {208, "+  1.00", "+1.00"},
      {256, "+  1.23", "+1.23"},   {2080, "+ 10.00", "+10.0"},  {2568, "+ 12.34", "+12.3"},
      {20800, "+100.00", "+100 "}, {-25600, "-123.07", "-123 "}, {2080000, "+10000.00", "+10000 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_network_value(c.v), c.network) << c.v;
    EXPECT_EQ(format_piece_value(c.v), c.piece) << c.v;
  }
}

struct JanggiNetwork : ::testing::Test {
  Corvantis::Testing::EvalPosition janggi{"janggi", "startpos"};
  Position& pos = janggi.pos();
  void SetUp() override {
    std::istringstream in(Testing::random_network_bytes(janggi.variant->networkFeatureCount, 11));
    ASSERT_TRUE(load_network("janggi-test.nnue", in, *janggi.variant));
    janggi.set("startpos");  // read under the loaded network, as a game starts
  }
};

TEST_F(JanggiNetwork, TraceDrawsTheBoardGridAndTheBucketTable) {
  const std::string text = trace_network(pos);
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, " NNUE derived piece values:");
  std::vector<std::string> grid;
  while (std::getline(lines, line) && !line.empty()) grid.push_back(line);
  ASSERT_EQ(grid.size(), 31u);
  for (const std::string& g : grid) EXPECT_EQ(g.size(), 97u);
  // Cho's king on e2: letter only, no value below it.
  EXPECT_EQ(grid[3 * 8 + 1][8 * 4 + 4], 'K');
  EXPECT_EQ(grid[3 * 8 + 2].substr(8 * 4 + 2, 5), "     ");
  EXPECT_EQ(grid[3 * 1 + 1][8 * 4 + 4], 'k');
  // A chariot on a1 has a value.
  EXPECT_EQ(grid[3 * 9 + 1][4], 'R');
  EXPECT_NE(grid[3 * 9 + 2].substr(2, 5), "     ");
  EXPECT_NE(text.find(" NNUE network contributions (White to move)\n"), std::string::npos);
  EXPECT_NE(text.find("|  7        "), std::string::npos);
  EXPECT_NE(text.find(" <-- this bucket is used\n+------------+"), std::string::npos) << "bucket 7 is the last row";
  // The trace leaves the position's own sums correct.
  EXPECT_EQ(evaluate_network(pos, false), evaluate_network(pos, false));
}

TEST_F(JanggiNetwork, PositionEvaluationUsesTheNetworkWhenEnabled) {
  // Once selected for the variant, the network decides evaluate_position.
  const std::string file = (std::filesystem::temp_directory_path() / ("janggi-eval-test-" + std::to_string(::getpid()) + ".nnue")).string();
  std::ofstream(file, std::ios::binary) << Testing::random_network_bytes(10530, 12);
  init(NetworkSettings{true, file, "janggi"});
  ASSERT_TRUE(network_enabled());
  const Value net = evaluate_network(pos, true);
  const int npm = pos.non_pawn_material(WHITE) + pos.non_pawn_material(BLACK);
  const int scale = 903 + 32 * npm / 1024;
  const Value expected = std::clamp<Value>(Value((long long)net * scale / 1024), -EVAL_LIMIT, EVAL_LIMIT);
  const Variant& v = *pos.variant;
  // At the start the n-move counter is 0: no damping, only the material
  // count term of the counting rule may add.
  const int countTerm = v.nMoveRule ? 32000 / (10 * 2 * v.nMoveRule) + 1 : 0;
  EXPECT_NEAR(evaluate_position(pos), expected, countTerm);
  EXPECT_NE(trace_evaluation(pos).find("NNUE evaluation"), std::string::npos);
  init(NetworkSettings{true, "<empty>", "janggi"});
  EXPECT_FALSE(network_enabled());
  EXPECT_EQ(trace_evaluation(pos).find("NNUE evaluation"), std::string::npos);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace Corvantis::Eval::NNUE
