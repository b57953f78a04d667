// The "bench" command's script: the engine commands that set the threads,
// the hash size and the variant, start a new game, and search (or evaluate)
// each benchmark position.
//
// The script is plain text lines, run by the command loop as if typed. Every
// option it sets stays set after the run (Threads, Hash, UCI_Variant, and
// "Use NNUE" true at the end). It places exactly one go line ("go ..." or
// "eval") after each "position fen " line.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace Corvantis {

class Position;

using BenchScript = std::vector<std::string>;

// The 50 lines of the default chess list: option lines ("setoption") and
// FENs, some followed by " moves" and moves.
extern const std::vector<std::string> bench_default_list;

// Builds the script from the words after "bench": variant, hash size, thread
// count, limit, FEN source ("default", "current" or a file name), limit type,
// evaluation type. `current` is the command loop's position (source
// "current"). A FEN file that cannot be opened ("Unable to open file <name>")
// and a limit that would not end a search, such as an unreadable number, an
// unknown limit type or depth 0 ("Invalid bench limit: <type> <limit>"), are
// reported on standard error and give no script, so nothing runs and no
// option changes.
std::optional<BenchScript> build_bench_script(const Position& current, std::istream& args);

}  // namespace Corvantis
