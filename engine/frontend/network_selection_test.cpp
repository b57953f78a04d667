// Choosing the network through the options: "EvalFile", "Use NNUE" and
// "UCI_Variant", the reports of a choice, verification and export.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "eval/nnue/network.h"
#include "eval/nnue/selection.h"
#include "eval/nnue/test_network.h"
#include "frontend/options.h"
#include "frontend/standard_output_sink.h"
#include "frontend/test_engine.h"

namespace Corvantis::Eval::NNUE {
namespace {

namespace fs = std::filesystem;
using Corvantis::Testing::start_engine_with_options;

struct SelectionFixture : ::testing::Test {
  // One folder per test process: the test runner runs these cases in
  // parallel processes, and each one removes its folder when it ends.
  fs::path dir = fs::temp_directory_path() / ("corvantis_nnue_selection_" + std::to_string(::getpid()));
  void SetUp() override {
    start_engine_with_options();
    fs::create_directories(dir);
    std::ofstream(dir / "janggi-a.nnue", std::ios::binary) << Testing::random_network_bytes(10530, 7);
    std::ofstream(dir / "janggi-b.nnue", std::ios::binary) << Testing::random_network_bytes(10530, 8);
    std::ofstream(dir / "janggi-broken.nnue", std::ios::binary) << "not a network";
  }
  void TearDown() override {
    option_table["Use NNUE"].replace_default("true");
    option_table["EvalFile"].replace_default("<empty>");
    Corvantis::Testing::use_variant("chess");
    fs::remove_all(dir);
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  static void set(const char* option, const std::string& value) { option_table[option].replace_default(value); }
};

TEST_F(SelectionFixture, TheMatchingFileIsLoadedAndAFailedLoadKeepsThePreviousNetwork) {
  set("EvalFile", "xiangqi-a.nnue;" + path("janggi-a.nnue"));
  ::testing::internal::CaptureStdout();
  Corvantis::Testing::use_variant("janggi");
  EXPECT_TRUE(network_enabled());
  EXPECT_EQ(loaded_network_name(), path("janggi-a.nnue"));
  const std::string first = Testing::saved_network_bytes();

  // A missing file and a broken one: one warning each; the Janggi network
  // in memory is untouched and stays in use.
  for (const char* bad : {"janggi-missing.nnue", "janggi-broken.nnue"}) {
    set("EvalFile", path(bad));
    EXPECT_TRUE(network_enabled()) << bad;
    EXPECT_EQ(loaded_network_name(), path("janggi-a.nnue")) << bad;
    EXPECT_TRUE(Testing::saved_network_bytes() == first) << bad;
  }
  const std::string warnings = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 2) << warnings;
  EXPECT_NE(warnings.find("info string ERROR: network file " + path("janggi-missing.nnue")), std::string::npos);
  EXPECT_NE(warnings.find("still using " + path("janggi-a.nnue")), std::string::npos);

  // A network chosen for another variant is not used for this one: Xiangqi
  // goes classical when its own file is missing.
  set("EvalFile", path("xiangqi-missing.nnue"));
  ::testing::internal::CaptureStdout();
  Corvantis::Testing::use_variant("xiangqi");
  EXPECT_FALSE(network_enabled());
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("the classical evaluation is used"), std::string::npos);
  Corvantis::Testing::use_variant("janggi");

  // Back to the loaded entry: no reading needed, the network is on again.
  set("EvalFile", path("janggi-a.nnue"));
  EXPECT_TRUE(network_enabled());
  set("EvalFile", path("janggi-b.nnue"));
  EXPECT_TRUE(network_enabled());
  EXPECT_FALSE(Testing::saved_network_bytes() == first);

  // Off keeps the network; another variant without a matching entry is classical.
  set("Use NNUE", "false");
  EXPECT_FALSE(network_enabled());
  EXPECT_EQ(loaded_network_name(), path("janggi-b.nnue"));
  set("Use NNUE", "true");
  EXPECT_TRUE(network_enabled());
  Corvantis::Testing::use_variant("xiangqi");
  EXPECT_FALSE(network_enabled());
}

TEST_F(SelectionFixture, VerificationNamesTheEvaluationInUse) {
  set("EvalFile", path("janggi-a.nnue"));
  Corvantis::Testing::use_variant("janggi");
  ::testing::internal::CaptureStdout();
  verify_network(standard_output_sink());
  set("Use NNUE", "false");
  verify_network(standard_output_sink());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "info string NNUE evaluation using " + path("janggi-a.nnue") +
                " enabled\ninfo string classical evaluation enabled\n");
}

TEST_F(SelectionFixture, ExportWritesTheNetworkOnlyWhereItMay) {
  set("EvalFile", path("janggi-a.nnue"));
  Corvantis::Testing::use_variant("janggi");
  const fs::path out = dir / "out.nnue";
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(save_network(""));  // a file network needs a name to be exported
  EXPECT_TRUE(save_network(out.string()));
  const std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(said,
            "Failed to export a net. A non-embedded net can only be saved if the filename is specified\n"
            "Network saved successfully to " + out.string() + "\n");
  EXPECT_FALSE(fs::exists(fs::current_path() / DEFAULT_NETWORK_NAME) && said.empty());
  std::ifstream a(path("janggi-a.nnue"), std::ios::binary), b(out, std::ios::binary);
  std::stringstream sa, sb;
  sa << a.rdbuf();
  sb << b.rdbuf();
  EXPECT_TRUE(sa.str() == sb.str()) << "exported file differs from the loaded one";

  // Nothing in memory: no file is touched.
  release_network();
  std::ofstream(out, std::ios::trunc) << "keep";
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(save_network(out.string()));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Failed to export a net\n");
  std::ifstream kept(out);
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "keep");
}

}  // namespace
}  // namespace Corvantis::Eval::NNUE
