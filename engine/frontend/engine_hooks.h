// The calls the front end makes into parts of the engine that are still
// being written (the network, the tablebase prober, the variant configuration
// reader), gathered in one place. Each forwards to its real function once
// that exists; until then it does the documented "nothing" of a missing part
// (no network: classical evaluation; no tablebases; no configuration files).
#pragma once

#include <iosfwd>
#include <string>

#include "eval/nnue/selection.h"

namespace Corvantis {

class Position;

namespace EngineHooks {

// The default of option "EvalFile": the name of the network inside this
// build, or "<empty>" for builds without one.
std::string default_network_name();

// Chooses and loads the network for the current "UCI_Variant", "Use NNUE"
// and "EvalFile"; says what it found (it prints nothing).
Eval::NNUE::NetworkChoice init_network();
// Called at every search start and by "eval"; outside XBoard prints the
// "info string" line naming the evaluation in use.
void verify_network();
// Evaluation report of a position.
std::string trace_evaluation(const Position& pos);
// "export_net": saves the loaded network (empty name: the default file).
void save_network(const std::string& fileName);

// Resets the tablebase prober to a path (no tablebase is ever registered).
void reset_tablebases(const std::string& path);

// Variant configuration: load a file into the catalogue, check a file, read
// or check definitions from a stream.
void load_variant_file(const std::string& fileName);
bool check_variant_file(const std::string& fileName);
void parse_variant_stream(std::istream& in);
bool check_variant_stream(std::istream& in);

// The king-pawn bitbase step of start-up: nothing to build.
void init_king_pawn_bitbase();

}  // namespace EngineHooks
}  // namespace Corvantis
