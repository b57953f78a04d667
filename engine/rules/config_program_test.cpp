// The configuration commands as the engine program runs them: "check" and
// "load" on the command line and on standard input, option "VariantPath" and
// the environment variable. Skipped when the program has not been built.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "system/test_child_engine.h"

namespace Corvantis {
namespace {

using Testing::ChildEngine;

const std::string PROGRAM = ChildEngine::program_path("corvantis_amd64");

struct ProgramRun {
  int status;
  std::string output;  // standard output and standard error
};

// Runs the program with arguments, environment entries and input lines, and
// collects everything it writes until it exits.
ProgramRun run(const std::vector<std::string>& args, const std::vector<std::string>& input = {},
               const std::vector<std::string>& environment = {}) {
  ChildEngine::Launch launch;
  launch.args = args;
  launch.environment = environment;
  launch.joinErrors = true;
  ChildEngine e = ChildEngine::started(launch);
  for (const std::string& line : input) e.send(line);
  e.close_input();
  const int status = e.wait_exit();
  return {status, e.rest_of_output()};
}

std::string write_file(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + name;
  std::ofstream(path) << text;
  return path;
}

class ConfigProgram : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(PROGRAM)) GTEST_SKIP() << PROGRAM << " not built";
  }
};

TEST_F(ConfigProgram, CheckOnTheCommandLineSetsTheExitStatus) {
  const std::string good = write_file("cfg_good.ini", "[good:chess]\nnMoveRule = 20\n");
  const std::string bad = write_file("cfg_bad.ini", "[bad:chess]\nnMoveRule = x\n[worse:nosuch]\n");

  ProgramRun r = run({"check", good});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("Parsing variant: good\n"), std::string::npos);

  r = run({"check", bad});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("nMoveRule - Invalid value x for type int\n"), std::string::npos);
  EXPECT_NE(r.output.find("Variant template 'nosuch' does not exist.\n"), std::string::npos);

  r = run({"check", "/nonexistent/variants.ini"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Unable to open file /nonexistent/variants.ini\n"), std::string::npos);
}

TEST_F(ConfigProgram, LoadedVariantsCanBePlayed) {
  const std::string file = write_file("cfg_mini.ini",
                                      "[cfgmini:chess]\nmaxRank = 6\nmaxFile = 6\ncastling = false\n"
                                      "startFen = rnbqkr/pppppp/6/6/PPPPPP/RNBQKR w - - 0 1\n");
  // Inline text after "<<": checked (and forgotten), then loaded.
  const std::vector<std::string> script = {"check << END",
                                           "[inline:chess]",
                                           "blastOnCapture = true",
                                           "END",
                                           "load << END",
                                           "[inline2:chess]",
                                           "maxRank = 6",
                                           "END",
                                           "setoption name UCI_Variant value cfgmini",
                                           "position startpos",
                                           "go perft 1",
                                           "setoption name UCI_Variant value inline2",
                                           "quit"};
  ProgramRun r = run({}, script, {"PELLU_CORVANTIS_VARIANT_PATH=" + file});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("Variant 'inline' rejected: Can not use kings with blastOnCapture.\n"), std::string::npos);
  // Six pawns with single and double steps, and two knight moves.
  EXPECT_NE(r.output.find("Nodes searched: 14"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("No such option"), std::string::npos) << r.output;

  // "load" with a file sets the path option, which reads it.
  r = run({"load", file}, {"setoption name UCI_Variant value cfgmini", "position startpos", "go perft 1", "quit"});
  EXPECT_NE(r.output.find("Nodes searched: 14"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace Corvantis
