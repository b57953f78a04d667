// The optional debug log: a copy of everything read from standard input and
// written to standard output, in one text file.
//
// While the log is open, std::cin and std::cout read and write through two
// tie buffers that pass every character on and copy it into the file, each
// input line prefixed ">> " and each output line "<< ". The ties take no lock
// of their own: output lines are already serialised by the output lock, and
// only the command thread reads input.
#pragma once

#include <string>

namespace Corvantis {

class DebugLog {
 public:
  // A non-empty name while no log is open opens (truncates) that file and
  // ties the standard streams to it; a file that cannot be opened is reported
  // on standard error ("Unable to open debug log file <name>") and logging
  // stays off. An empty name (or "<empty>") closes an open log and gives the
  // streams their own buffers back. A name while a log is open changes
  // nothing. Returns false only when a file could not be opened.
  static bool start(const std::string& name);

  static bool is_open();
};

}  // namespace Corvantis
