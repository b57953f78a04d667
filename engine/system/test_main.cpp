// The main of every engine test program. Each run works in a fresh
// temporary folder of its own: TMPDIR and TEST_TMPDIR name it to the tests
// (testing::TempDir(), std::filesystem::temp_directory_path()) and to the
// engine programs they start, so runs of two users, or two runs of one, never
// meet in a fixed file name; its "home" folder is their HOME (and holds the
// XDG configuration, cache, data and state folders). The folder goes when
// every test passed; when one failed it stays for a look, named on standard
// error.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>

#include <sys/stat.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);

  namespace fs = std::filesystem;
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string folder = (base / "corvantis-tests-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    std::cerr << "Cannot make the tests' temporary folder " << folder << ": " << std::strerror(errno) << std::endl;
    return 1;
  }
  ::setenv("TMPDIR", folder.c_str(), 1);
  ::setenv("TEST_TMPDIR", folder.c_str(), 1);
  const std::string home = folder + "/home";
  if (::mkdir(home.c_str(), 0700) != 0) {
    std::cerr << "Cannot make the tests' home folder " << home << ": " << std::strerror(errno) << std::endl;
    return 1;
  }
  ::setenv("HOME", home.c_str(), 1);
  for (const auto& [name, below] : {std::pair{"XDG_CONFIG_HOME", "/.config"}, std::pair{"XDG_CACHE_HOME", "/.cache"},
                                    std::pair{"XDG_DATA_HOME", "/.local/share"},
                                    std::pair{"XDG_STATE_HOME", "/.local/state"}})
    ::setenv(name, (home + below).c_str(), 1);

  const int status = RUN_ALL_TESTS();
  if (status == 0)
    fs::remove_all(folder, error);
  else
    std::cerr << "The tests' temporary files are kept in " << folder << std::endl;
  return status;
}
