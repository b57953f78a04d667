// The network file: loading, saving, refusing broken files, choosing the
// network for the variant and exporting it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "eval/nnue/network.h"
#include "eval/nnue/selection.h"
#include "eval/nnue/test_network.h"
#include "position/test_position.h"
#include "rules/variant.h"
#include "rules/variant_catalogue.h"
#include "system/test_child_engine.h"

namespace Corvantis::Eval::NNUE {
namespace {

namespace fs = std::filesystem;
using Corvantis::Testing::ChildEngine;

const Variant& janggi() { return *Corvantis::Testing::find_variant("janggi"); }

bool load_bytes(const std::string& bytes, const std::string& name = "net.nnue") {
  std::istringstream in(bytes);
  return load_network(name, in, janggi());
}

// A stream that cannot seek, as a pipe would be: the loader cannot learn
// the length up front and must still stop at the end.
class ForwardOnly : public std::streambuf {
 public:
  explicit ForwardOnly(const std::string& s) : data_(s) {
    char* p = data_.data();
    setg(p, p, p + data_.size());
  }

 private:
  std::string data_;
};

bool load_forward_only(const std::string& bytes) {
  ForwardOnly buf(bytes);
  std::istream in(&buf);
  return load_network("pipe.nnue", in, janggi());
}

std::string with_u32(std::string bytes, std::size_t at, std::uint32_t v) {
  for (int b = 0; b < 4; ++b) bytes[at + b] = char((v >> (8 * b)) & 0xFF);
  return bytes;
}

TEST(NetworkFile, LoadedNetworkSavesBackByteForByte) {
  for (const std::string& description : {std::string("a description of eighty bytes or so"), std::string()}) {
    const std::string bytes = Testing::random_network_bytes(10530, 1, description);
    ASSERT_EQ(bytes.size(), network_file_size(10530, description.size()));
    ASSERT_TRUE(load_bytes(bytes));
    EXPECT_EQ(network().description, description);
    EXPECT_TRUE(Testing::saved_network_bytes() == bytes) << "saved copy differs";
  }
}

TEST(NetworkFile, BrokenFilesAreRefusedAndThePreviousNetworkStays) {
  const std::string good = Testing::random_network_bytes(10530, 2);
  ASSERT_TRUE(load_bytes(good, "good.nnue"));
  const std::size_t afterDescription = 12 + std::string("test net").size();
  const std::size_t firstBucket = afterDescription + 4 + 2 * 512 + 10530u * (1024 + 32);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"one byte more", good + '\0'},
      {"last byte missing", good.substr(0, good.size() - 1)},
      {"version 0x7AF32F21", with_u32(good, 0, 0x7AF32F21)},
      {"wrong network hash", with_u32(good, 4, 0x3C103E73)},
      {"description length past the end", with_u32(good, 8, 0xFFFFFFF0u)},
      {"description length one too long", with_u32(good, 8, 9)},
      {"wrong input-layer hash", with_u32(good, afterDescription, 0)},
      {"wrong bucket hash", with_u32(good, firstBucket, 0x633376CB)},
      {"made for another feature count", Testing::random_network_bytes(10529, 2)},
      {"empty", std::string()},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(load_bytes(c.bytes, "bad.nnue")) << c.what;
    EXPECT_FALSE(load_forward_only(c.bytes)) << c.what << " (unseekable stream)";
    EXPECT_EQ(network().name, "good.nnue") << c.what;
  }
  EXPECT_TRUE(Testing::saved_network_bytes() == good) << "a refused load changed the network";
}

// A layer sum is a bias plus up to 127 times each weight; a file in which it
// could leave 32 bits is refused, so that no build ever wraps one.
TEST(NetworkFile, BiasesWhoseLayerSumsCouldWrapAreRefused) {
  const std::string good = Testing::random_network_bytes(10530, 5);
  ASSERT_TRUE(load_bytes(good, "good.nnue"));
  const std::size_t afterDescription = 12 + std::string("test net").size();
  const std::size_t firstBucket = afterDescription + 4 + 2 * 512 + 10530u * (1024 + 32);
  const std::size_t bucketSize = 4 + 4 * 16 + 16 * 1024 + 4 * 32 + 32 * 32 + 4 + 32;
  const std::size_t layer2Biases = 4 + 4 * 16 + 16 * 1024, layer3Bias = layer2Biases + 4 * 32 + 32 * 32;
  auto bucket = [&](int b) { return firstBucket + std::size_t(b) * bucketSize; };
  // The largest layer-3 bias of bucket 7 whose sum cannot wrap.
  std::int64_t weights = 0;
  for (std::size_t i = 0; i < 32; ++i) weights += std::abs(int(std::int8_t(good[bucket(7) + layer3Bias + 4 + i])));
  const std::int64_t largest = INT32_MAX - 127 * weights;

  struct Case {
    const char* what;
    std::size_t at;
    std::int64_t bias;
    bool loads;
  } cases[] = {
      {"layer 1, largest bias", bucket(0) + 4, INT32_MAX, false},
      {"layer 2, smallest bias", bucket(3) + layer2Biases + 5 * 4, INT32_MIN, false},
      {"layer 3, near the top", bucket(7) + layer3Bias, std::int64_t(INT32_MAX) - 1000, false},
      {"layer 3, one past the bound", bucket(7) + layer3Bias, largest + 1, false},
      {"layer 3, on the bound", bucket(7) + layer3Bias, largest, true},
      {"layer 3, negated bound", bucket(7) + layer3Bias, -largest, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(load_bytes(with_u32(good, c.at, std::uint32_t(c.bias)), "biased.nnue"), c.loads) << c.what;
    EXPECT_EQ(network().name, c.loads ? "biased.nnue" : "good.nnue") << c.what;
    ASSERT_TRUE(load_bytes(good, "good.nnue"));
  }
}

TEST(NetworkFile, RandomTruncationsAndHeaderDamageNeverLoadOrCrash) {
  const std::string good = Testing::random_network_bytes(10530, 3);
  std::mt19937_64 rng(17);
  for (int i = 0; i < 40; ++i) {
    const std::size_t cut = rng() % good.size();
    EXPECT_FALSE(load_bytes(good.substr(0, cut))) << "cut at " << cut;
    if (i % 4 == 0) {
      EXPECT_FALSE(load_forward_only(good.substr(0, cut))) << "cut at " << cut;
    }
  }
  // Any change to the first 24 bytes breaks a constant or the length.
  for (std::size_t at = 0; at < 24; ++at) {
    if (at >= 12 && at < 20) continue;  // description text: any bytes are fine
    std::string bad = good;
    bad[at] = char(bad[at] ^ (1 + rng() % 255));
    EXPECT_FALSE(load_bytes(bad)) << "byte " << at;
  }
}

TEST(NetworkFile, LayoutsLargerThanTheInputBlockAreRefused) {
  Variant big = janggi();
  big.networkFeatureCount = MAX_FEATURE_ROWS + 1;
  std::istringstream in(Testing::random_network_bytes(10, 4));
  EXPECT_FALSE(load_network("big.nnue", in, big));
}

TEST(NetworkSelection, EntriesMatchByBaseNamePrefixWithExactCase) {
  struct Case {
    const char* entry;
    const char* variant;
    const char* alias;
    bool matches;
  } cases[] = {
      {"janggi-9991472750de.nnue", "janggi", "", true},
      {"nets/janggi-big.nnue", "janggi", "", true},
      {"C:\\nets\\janggi-big.nnue", "janggi", "", true},
      {"janggicasual-x.nnue", "janggi", "", true},
      {"janggi-9991472750de.nnue", "janggimodern", "janggi", true},
      {"Janggi-x.nnue", "janggi", "", false},
      {"janggi/xiangqi-a.nnue", "janggi", "", false},
      {"xiangqi-a.nnue", "janggi", "", false},
      {"<empty>", "janggi", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(entry_matches(c.entry, c.variant, c.alias), c.matches) << c.entry;
}

// Runs a program of the build on input lines (in `directory` when given);
// everything it writes on standard output and error, and its exit status.
std::string run_program(const std::string& name, const std::vector<std::string>& input, int& status,
                        const std::string& directory = "") {
  ChildEngine::Launch launch;
  launch.program = name;
  launch.directory = directory;
  launch.joinErrors = true;
  ChildEngine e = ChildEngine::started(launch);
  for (const std::string& line : input) e.send(line);
  e.close_input();
  status = e.wait_exit();
  return e.rest_of_output();
}

// Every build searches the same tree with the committed network: the dot
// products of all instruction sets give the same values. The node count is
// this network's own and changes whenever the network file is regenerated
// (tools/nnue/make_network.sh prints the new one).
TEST(EmbeddedNetwork, EveryBuildGivesTheNetworksBench) {
  constexpr std::uint64_t EXPECTED_NODES = 33595;
  const fs::path file = fs::path(CORVANTIS_SOURCE_DIR) / "data/networks" / DEFAULT_NETWORK_NAME;
  int ran = 0;
  for (const char* name : {"corvantis", "corvantis_bmi2", "corvantis_sse41", "corvantis_amd64"}) {
    if (!fs::exists(ChildEngine::program_path(name))) continue;
    int status;
    const std::string output = run_program(
        name, {"setoption name EvalFile value " + file.string(), "bench janggi 16 1 11 default depth NNUE", "quit"},
        status);
    EXPECT_EQ(status, 0) << name;
    EXPECT_NE(output.find("info string NNUE evaluation using " + file.string() + " enabled\n"), std::string::npos)
        << name << "\n" << output;
    EXPECT_NE(output.find("Nodes searched  : " + std::to_string(EXPECTED_NODES) + "\n"), std::string::npos)
        << name << "\n" << output;
    ++ran;
  }
  if (ran == 0) GTEST_SKIP() << "build the programs to run this";
}

// The main program carries the default network: a Janggi variant selects it
// without any file, and exporting it writes the committed file back.
TEST(EmbeddedNetwork, TheMainProgramUsesAndExportsItsOwnNetwork) {
  if (!fs::exists(ChildEngine::program_path("corvantis"))) GTEST_SKIP() << "build the corvantis target to run this";
  const fs::path dir = fs::temp_directory_path() / ("corvantis_embedded_export_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  int status;
  const std::string output = run_program(
      "corvantis", {"uci", "setoption name UCI_Variant value janggimodern", "eval", "export_net", "quit"}, status,
      dir.string());
  EXPECT_EQ(status, 0);
  EXPECT_NE(output.find("info string NNUE evaluation using janggi-9991472750de.nnue enabled\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("NNUE evaluation        "), std::string::npos);
  EXPECT_NE(output.find("Network saved successfully to janggi-9991472750de.nnue\n"), std::string::npos) << output;
  std::ifstream a(dir / DEFAULT_NETWORK_NAME, std::ios::binary);
  std::ifstream b(fs::path(CORVANTIS_SOURCE_DIR) / "data/networks" / DEFAULT_NETWORK_NAME, std::ios::binary);
  std::stringstream sa, sb;
  sa << a.rdbuf();
  sb << b.rdbuf();
  EXPECT_TRUE(sa.str() == sb.str()) << "exported network differs from the committed file";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace Corvantis::Eval::NNUE
