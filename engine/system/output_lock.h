// The process-wide lock that keeps standard-output lines whole.
//
// Every line written to standard output after start-up (protocol answers,
// search output, results, announcements) is written as: lock, text, line end,
// unlock. Unlocking flushes the stream, so a controller reading a pipe sees
// each line as soon as it is complete.
#pragma once

#include <iosfwd>
#include <string>

namespace Corvantis {

enum OutputLockAction : int { OUTPUT_LOCK = 0, OUTPUT_UNLOCK = 1 };

// OUTPUT_LOCK takes the lock; OUTPUT_UNLOCK flushes `os` and releases it; any
// other action does nothing. Returns `os`, so it can open a << chain.
std::ostream& lock_output(std::ostream& os, int action);

// Writes `text` and a line end to standard output under the lock, flushed.
void write_line(const std::string& text);

// Scoped form: holds the output lock for its lifetime and flushes standard
// output when it lets go.
//   { OutputGuard out; std::cout << "info ..." << '\n'; }
class OutputGuard {
 public:
  OutputGuard();
  ~OutputGuard();
  OutputGuard(const OutputGuard&) = delete;
  OutputGuard& operator=(const OutputGuard&) = delete;
};

}  // namespace Corvantis
