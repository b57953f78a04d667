// The commands the UCI, USI, UCCI and UCI-cyclone dialects share.
//
// Each handler takes the rest of the command line as a word stream. None of
// them waits for a search to end by itself: "go" stops a running one, hands
// the new search to the thread pool and returns; the pool then owns the
// state list.
#pragma once

#include <istream>
#include <vector>

#include "rules/types.h"
#include "search/thread.h"

namespace Corvantis {

class Position;
struct SearchLimits;

// "position startpos|fen ...|sfen ... [moves ...]": a new state list and
// position; an unknown first word changes nothing; the move list stops at
// the first text that is not a legal move. Each of these refusals is
// answered with one line.
void handle_position(Position& pos, std::istream& words, PlyStateQueuePtr& states);

// Reads the "go" words into `limits` (banmoves copied from `bans`, start
// time stamped); `ponder` says whether "ponder" was given. A keyword whose
// number is missing or malformed ends the reading there. Returns whether
// the search has a finite limit (clock, move time, depth, nodes, mate or
// perft) and is no ponder search.
bool parse_go(const Position& pos, std::istream& words, const std::vector<Move>& bans, SearchLimits& limits,
              bool& ponder);

// "go": stops a running search, then parses and launches the new one.
// Returns what parse_go returns.
bool handle_go(Position& pos, std::istream& words, PlyStateQueuePtr& states, const std::vector<Move>& bans);

// "setoption": assigns one option or writes "No such option: <name>"; a
// refused value is answered with one line. An accepted "UCI_Variant" puts
// the game to the new variant's start position, so that no search ever runs
// on a board of another variant.
void handle_setoption(std::istream& words, Position& pos, PlyStateQueuePtr& states);

enum VariantLoadMode : int { LOAD_PLAIN = 0, LOAD_CHECK = 1 };

// "load"/"check": a file name, or "<<" and an end marker followed by lines
// read from `input` (standard input in the engine). False when a check
// reported a problem (or could not open its file); true otherwise.
bool handle_variant_load(std::istream& words, VariantLoadMode mode, std::istream& input);

// "eval": the evaluation report of a copy of the position.
void handle_eval(const Position& pos);

// Sets `pos` and a fresh state list to the start position of the variant
// named by "UCI_Variant" (as "position startpos").
void set_start_position(Position& pos, PlyStateQueuePtr& states);

}  // namespace Corvantis
