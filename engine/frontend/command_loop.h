// The command loop: reads the command line or standard input one command at
// a time, selects the dialect, answers the protocol words and hands every
// other command to its front end. It runs on the process's main thread and
// never searches.
#pragma once

#include <string>
#include <vector>

#include "position/position.h"
#include "rules/types.h"
#include "search/thread.h"

namespace Corvantis {

// The loop's game: the position, its state list (empty while a search owns
// it) and the pending ban list. The XBoard front end works on the same game.
struct CommandGame {
  Position position;
  PlyStateQueuePtr states;
  std::vector<Move> banMoves;
};

// The process-wide game of the command loop.
CommandGame& command_game();

// Runs the command line (when there are arguments) and then standard input
// until "quit" or end of input. Returns the program's exit status: 1 after a
// "check" given as arguments that reported a problem, else 0.
int command_loop(int argc, const char* const* argv);

// Runs one command line. Returns false when the loop is to end ("quit").
bool execute_command(const std::string& line);

// The benchmark: runs the script of build_bench_script for the rest of the
// "bench" line and prints the statistics on standard error.
void run_bench(const std::string& arguments);

}  // namespace Corvantis
