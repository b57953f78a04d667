/*
 * Tests the system layer: identity texts, processor feature checks, memory blocks, node lists,
 * program paths and the debug log. Most cases feed fixed inputs to functions that take everything
 * as arguments, so the results don't depend on the machine. The path capture and debug log tests
 * touch process-wide state; the latter swaps the buffers of the standard streams for a scope and
 * closes the log before they are restored.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "system/cpu_check.h"
#include "system/debug_log.h"
#include "system/identity.h"
#include "system/memory.h"
#include "system/processor_groups.h"
#include "system/program_paths.h"

namespace Corvantis {
namespace {

TEST(Identity, BuildDateAndForms) {
  EXPECT_EQ(date_as_ddmmyy("Oct 26 2026"), "261026");
  // __DATE__ pads a one-digit day with a space, which must come out as a zero: "Oct  6 2026" gives
  // "061026".
  EXPECT_EQ(date_as_ddmmyy("Oct  6 2026"), "061026");
  EXPECT_EQ(date_as_ddmmyy("Jan  1 2030"), "010130");
  EXPECT_EQ(date_as_ddmmyy("Dec 31 1999"), "311299");

  const std::string date = date_as_ddmmyy(__DATE__);
  EXPECT_EQ(engine_identity(), "Pellu-Corvantis " + date + " WG by the Corvantis developers");
  // The first flag swaps " by " for a line feed and "id author ", the form a UCI answer needs; the
  // second, tested next, leaves the authors out.
  EXPECT_EQ(engine_identity(true, false), "Pellu-Corvantis " + date + " WG\nid author the Corvantis developers");
  EXPECT_EQ(engine_identity(false, true), "Pellu-Corvantis " + date + " WG");
}

TEST(Identity, CompilerText) {
  const std::string text = compiler_identity();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("\nCompiled by ", 0), 0u);
  // The tests are built for baseline x86-64.
  EXPECT_NE(text.find("\nCompilation settings include:  64bit SSE2\n"), std::string::npos);
  EXPECT_NE(text.find("\n__VERSION__ macro expands to: "), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

TEST(Processor, BaselineBuildRunsEverywhere) {
  EXPECT_EQ(required_cpu_features(), 0u);
  EXPECT_TRUE(processor_supports_build());
}

TEST(Processor, MissingFeaturesFromIdentificationWords) {
  // These are the raw CPUID bit positions: the first row is in ECX of leaf 1, the second in EBX of
  // leaf 7. The CPU_ constants below are the engine's own flags and must not be mixed with them.
  constexpr unsigned SSSE3 = 1u << 9, SSE41 = 1u << 19, POPCNT = 1u << 23, AVX = 1u << 28;
  constexpr unsigned BMI1 = 1u << 3, AVX2 = 1u << 5, BMI2 = 1u << 8;
  constexpr unsigned SSE_BUILD = CPU_SSSE3 | CPU_SSE41 | CPU_POPCNT;
  constexpr unsigned BMI2_BUILD = SSE_BUILD | CPU_AVX2 | CPU_BMI2;
  const unsigned allEcx = SSSE3 | SSE41 | POPCNT | AVX, allEbx = BMI1 | AVX2 | BMI2;
  struct Case {
    unsigned required, ecx, ebx;
    bool osAvx;
    unsigned missing;
  };
  // A feature can be missing although its own bit is set: AVX2 also needs the AVX bit and a system
  // that saves the wide registers, and BMI2 also needs BMI1. The rows that drop just one of these
  // show each dependency alone.
  const Case cases[] = {
      {0, 0, 0, false, 0},
      {SSE_BUILD, allEcx, 0, false, 0},
      {SSE_BUILD, SSSE3 | SSE41, 0, false, CPU_POPCNT},
      {BMI2_BUILD, allEcx, allEbx, true, 0},
      {BMI2_BUILD, allEcx, allEbx, false, CPU_AVX2},  // the system does not save the AVX registers
      {BMI2_BUILD, allEcx, AVX2 | BMI2, true, CPU_BMI2},
      {BMI2_BUILD, SSSE3 | SSE41 | POPCNT, allEbx, true, CPU_AVX2},
      {BMI2_BUILD, 0, 0, false, BMI2_BUILD},
  };
  for (const Case& c : cases)
    EXPECT_EQ(missing_cpu_features(c.required, c.ecx, c.ebx, c.osAvx), c.missing) << c.required << " " << c.ecx;

  char names[64];
  // Each name is preceded by a space, and the result is the text length without the terminator: 1
  // + 4 + 1 + 4 = 10.
  EXPECT_EQ(cpu_feature_names(CPU_AVX2 | CPU_BMI2, names), 10);
  EXPECT_STREQ(names, " AVX2 BMI2");
  EXPECT_EQ(cpu_feature_names(0, names), 0);
}

TEST(Memory, AlignedBlocks) {
  // Cleared first, so that the EINVAL checked below can only come from this call.
  errno = 0;
  EXPECT_EQ(alloc_aligned(24, 100), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(alloc_aligned(64, 0), nullptr);

  for (std::size_t alignment : {std::size_t(1), std::size_t(8), std::size_t(16), std::size_t(64), std::size_t(4096)}) {
    void* p = alloc_aligned(alignment, 1000);
    ASSERT_NE(p, nullptr);
    // Alignments 1 and 8 are raised to 16 by the allocator, hence the maximum in the expected
    // divisor.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % std::max<std::size_t>(alignment, 16), 0u) << alignment;
    static_cast<char*>(p)[999] = 1;
    free_aligned(p);
  }
  free_aligned(nullptr);
}

TEST(Memory, LargePagesAreZeroedAndAligned) {
  // Not a multiple of the huge page size: the request is rounded up to 6 MiB, and its last byte
  // lies in the third 2 MiB page.
  const std::size_t size = 5 * 1024 * 1024 + 17;
  auto* p = static_cast<unsigned char*>(alloc_large_pages(size));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (2 * 1024 * 1024), 0u);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[size - 1], 0);
  p[size - 1] = 7;
  free_large_pages(p);
  free_large_pages(nullptr);
  EXPECT_EQ(alloc_large_pages(0), nullptr);
  // Must be refused before the rounding, which would otherwise wrap around to a small length.
  EXPECT_EQ(alloc_large_pages(SIZE_MAX), nullptr);
}

TEST(Memory, FreeingAnUnknownBlockIsFatal) {
  int local = 0;
  // The address of a local is not among the recorded mappings, so its length stays 0 and the call
  // ends with EINVAL. The exit happens in a child process, which lets the other tests go on.
  EXPECT_EXIT(free_large_pages(&local), ::testing::ExitedWithCode(1), "Failed to free large page memory. Error code: 0x");
}

TEST(ProcessorGroups, NodeLists) {
  EXPECT_EQ(build_node_list(1, 4, 8), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(build_node_list(2, 4, 4), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(build_node_list(2, 4, 8), (std::vector<int>{0, 0, 1, 1, 0, 1, 0, 1}));
  EXPECT_TRUE(build_node_list(0, 4, 8).empty());
  // These two ask the real machine: -1 comes back both on a single node and for an index outside
  // the list.
  EXPECT_EQ(choose_processor_group(100000), -1);
  EXPECT_EQ(choose_processor_group(-1), -1);
}

TEST(ProgramPaths, Directories) {
  EXPECT_EQ(ProgramPaths::directory_of("/opt/cv/corvantis", "/home/u", ""), "/opt/cv/");
  EXPECT_EQ(ProgramPaths::directory_of("./corvantis", "/home/u", ""), "/home/u/");
  EXPECT_EQ(ProgramPaths::directory_of("./bin/corvantis", "/home/u/", ""), "/home/u/bin/");
  // A backslash also ends the directory part, and a relative path without a leading "./" is not
  // joined to the working directory.
  EXPECT_EQ(ProgramPaths::directory_of("bin\\corvantis", "/home/u", ""), "bin\\");
  // A bare name was found through PATH: the running executable's directory
  // wins, else the working directory.
  EXPECT_EQ(ProgramPaths::directory_of("corvantis", "/home/u", "/usr/games/"), "/usr/games/");
  EXPECT_EQ(ProgramPaths::directory_of("corvantis", "/home/u", ""), "/home/u/");

  const char* argv[] = {"corvantis_tests"};
  // Replaces the paths recorded for the whole process. The bare name sends the lookup to the
  // running test program's own directory.
  ProgramPaths::capture(1, argv);
  EXPECT_EQ(ProgramPaths::program_path(), "corvantis_tests");
  EXPECT_FALSE(ProgramPaths::working_directory().empty());
  EXPECT_EQ(ProgramPaths::program_directory().back(), '/');
}

// Gives std::cin and std::cout other buffers for a scope, and their own back
// however the scope ends (a failed assertion returns early).
class RedirectedStandardStreams {
 public:
  // rdbuf installs the new buffer and returns the old one, so each initializer both redirects and
  // saves. The buffers passed in must outlive this object.
  RedirectedStandardStreams(std::streambuf* in, std::streambuf* out)
      : savedIn_(std::cin.rdbuf(in)), savedOut_(std::cout.rdbuf(out)) {}
  ~RedirectedStandardStreams() {
    std::cin.rdbuf(savedIn_);
    std::cout.rdbuf(savedOut_);
  }
  RedirectedStandardStreams(const RedirectedStandardStreams&) = delete;
  RedirectedStandardStreams& operator=(const RedirectedStandardStreams&) = delete;

 private:
  std::streambuf* savedIn_;
  std::streambuf* savedOut_;
};

TEST(DebugLog, CopiesBothDirectionsAndCloses) {
  const std::string path = ::testing::TempDir() + "corvantis_debug_log_test.txt";
  const std::string second = ::testing::TempDir() + "corvantis_debug_log_second.txt";
  // Removes any leftover of an earlier run, so that the last check proves this run did not create
  // the file.
  std::remove(second.c_str());

  std::istringstream input("isready\nquit\n");
  std::ostringstream output;
  {
    RedirectedStandardStreams redirected(input.rdbuf(), output.rdbuf());
    ASSERT_TRUE(DebugLog::start(path));
    EXPECT_TRUE(DebugLog::is_open());
    EXPECT_TRUE(DebugLog::start(second));  // a second name while open changes nothing
    std::string line;
    std::getline(std::cin, line);
    std::cout << "readyok" << std::endl;
    std::getline(std::cin, line);
    EXPECT_EQ(line, "quit");
    // An empty name closes the log. The line written afterwards must reach the output but not the
    // file.
    EXPECT_TRUE(DebugLog::start(""));
    EXPECT_FALSE(DebugLog::is_open());
    std::cout << "after" << std::endl;
  }
  EXPECT_EQ(output.str(), "readyok\nafter\n");

  std::ifstream log(path);
  std::stringstream content;
  content << log.rdbuf();
  // Input lines are marked ">> " and output lines "<< ", in the order in which they passed through
  // the streams.
  EXPECT_EQ(content.str(), ">> isready\n<< readyok\n>> quit\n");
  EXPECT_FALSE(std::ifstream(second).good());
}

TEST(DebugLog, UnopenableFileIsReportedNotFatal) {
  ::testing::internal::CaptureStderr();
  // The parent folder does not exist, so opening fails; the call must report that by its result
  // and one message, and leave the log closed.
  EXPECT_FALSE(DebugLog::start("/nonexistent-dir/for/log.txt"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to open debug log file /nonexistent-dir/for/log.txt\n");
  EXPECT_FALSE(DebugLog::is_open());
}

}  // namespace
}  // namespace Corvantis
