// The configuration commands as the engine program runs them: "check" and
// "load" on the command line and on standard input, option "VariantPath" and
// the environment variable. Skipped when the program has not been built.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace Corvantis {
namespace {

const std::string PROGRAM = std::string(CORVANTIS_BIN_DIR) + "/corvantis_amd64";

struct ProgramRun {
  int status;
  std::string output;  // standard output and standard error
};

// Runs a shell command line and collects everything it writes.
ProgramRun run(const std::string& command) {
  ProgramRun r{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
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

  ProgramRun r = run(PROGRAM + " check " + good);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("Parsing variant: good\n"), std::string::npos);

  r = run(PROGRAM + " check " + bad);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("nMoveRule - Invalid value x for type int\n"), std::string::npos);
  EXPECT_NE(r.output.find("Variant template 'nosuch' does not exist.\n"), std::string::npos);

  r = run(PROGRAM + " check /nonexistent/variants.ini");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Unable to open file /nonexistent/variants.ini\n"), std::string::npos);
}

TEST_F(ConfigProgram, LoadedVariantsCanBePlayed) {
  const std::string file = write_file("cfg_mini.ini",
                                      "[cfgmini:chess]\nmaxRank = 6\nmaxFile = 6\ncastling = false\n"
                                      "startFen = rnbqkr/pppppp/6/6/PPPPPP/RNBQKR w - - 0 1\n");
  // Inline text after "<<": checked (and forgotten), then loaded.
  const std::string script =
      "check << END\\n[inline:chess]\\nblastOnCapture = true\\nEND\\n"
      "load << END\\n[inline2:chess]\\nmaxRank = 6\\nEND\\n"
      "setoption name UCI_Variant value cfgmini\\nposition startpos\\ngo perft 1\\n"
      "setoption name UCI_Variant value inline2\\nquit\\n";
  ProgramRun r = run("printf '" + script + "' | PELLU_CORVANTIS_VARIANT_PATH=" + file + " " + PROGRAM);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("Variant 'inline' rejected: Can not use kings with blastOnCapture.\n"), std::string::npos);
  // Six pawns with single and double steps, and two knight moves.
  EXPECT_NE(r.output.find("Nodes searched: 14"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("No such option"), std::string::npos) << r.output;

  // "load" with a file sets the path option, which reads it.
  r = run("printf 'setoption name UCI_Variant value cfgmini\\nposition startpos\\ngo perft 1\\nquit\\n' | " + PROGRAM +
          " load " + file);
  EXPECT_NE(r.output.find("Nodes searched: 14"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace Corvantis
