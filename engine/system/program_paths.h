// Where the program runs from: recorded once by main before the options are
// defined; the program directory is one of the places a network is looked for.
#pragma once

#include <string>

namespace Corvantis {

class ProgramPaths {
 public:
  // Records the program path (the first argument), the working directory and
  // the program directory (ending with a separator). A program started by a
  // bare name (found through PATH) takes the directory of the running
  // executable, or the working directory when that cannot be read; a leading
  // "./" becomes the working directory.
  static void capture(int argc, const char* const* argv);

  static const std::string& program_path();
  static const std::string& working_directory();
  static const std::string& program_directory();

  // The program directory derived from a program path, a working directory
  // and the directory of the running executable (empty when unknown).
  static std::string directory_of(const std::string& programPath, const std::string& workingDirectory,
                                  const std::string& executableDirectory);
};

}  // namespace Corvantis
