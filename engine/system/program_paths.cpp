/*
 * Works out the program's directory from its first argument, the working directory and the link to
 * the running executable. The three results live in file-level strings that capture fills and the
 * accessors return by reference, so they are empty until capture has run.
 */
#include "system/program_paths.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace Corvantis {

namespace {

std::string programPath, workingDirectory, programDirectory;

std::string with_separator(std::string dir) {
  if (dir.empty() || (dir.back() != '/' && dir.back() != '\\')) dir += '/';
  return dir;
}

std::string running_executable_directory() {
  std::vector<char> buf(PATH_MAX + 1);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "";
  // readlink writes no terminating zero, so the string is built from the returned length.
  const std::string path(buf.data(), std::size_t(n));
  const std::size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

}  // namespace

std::string ProgramPaths::directory_of(const std::string& path, const std::string& cwd,
                                       const std::string& executableDirectory) {
  const std::size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos)
    return executableDirectory.empty() ? with_separator(cwd) : with_separator(executableDirectory);
  std::string dir = path.substr(0, cut + 1);
  // With working directory "/home/u", "./bin/corvantis" is first cut to "./bin/", then loses its
  // two leading characters and becomes "/home/u/bin/". Other relative paths stay relative.
  if (!cwd.empty() && (dir.rfind("./", 0) == 0 || dir.rfind(".\\", 0) == 0))
    dir = with_separator(cwd) + dir.substr(2);
  return dir;
}

void ProgramPaths::capture(int argc, const char* const* argv) {
  programPath = argc > 0 && argv && argv[0] ? argv[0] : "";
  std::vector<char> buf(40000);
  workingDirectory = getcwd(buf.data(), buf.size()) ? std::string(buf.data()) : std::string();
  // Must come last, as it uses the two strings set just above.
  programDirectory = directory_of(programPath, workingDirectory, running_executable_directory());
}

const std::string& ProgramPaths::program_path() { return programPath; }
const std::string& ProgramPaths::working_directory() { return workingDirectory; }
const std::string& ProgramPaths::program_directory() { return programDirectory; }

}  // namespace Corvantis
