/*
 * Carries out the position, go, setoption, variant loading and eval commands, each read from a
 * stream of words. handle_position starts a new state queue and replays the moves on it; handle_go
 * ends the running search, lets parse_go fill the limits and passes position and states to the
 * thread pool. The option table is the shared state: variant and Chess960 mode are looked up there
 * for each position read. Changing UCI_Variant therefore runs handle_position again, so that the
 * board follows the option.
 */
#include "frontend/uci_commands.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "eval/nnue/selection.h"
#include "eval/trace.h"
#include "frontend/dialect.h"
#include "frontend/options.h"
#include "frontend/refusal.h"
#include "frontend/search_stop.h"
#include "frontend/standard_output_sink.h"
#include "position/notation.h"
#include "position/position.h"
#include "rules/variant.h"
#include "rules/variant_catalogue.h"
#include "search/search_limits.h"
#include "search/thread_pool.h"
#include "system/output_lock.h"

namespace Corvantis {

namespace {

// The next word as an integer of type T; false when the word is missing, is
// not a number or does not fit.
template <typename T>
bool read_integer(std::istream& words, T& out) {
  std::string word;
  if (!(words >> word)) return false;
  const char* first = word.data();
  const char* last = first + word.size();
  // from_chars accepts a minus sign but no plus, so the plus of "+5" is stepped over here.
  if (first != last && *first == '+') ++first;
  T value{};
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // Trailing characters, as in "12x", fail the read, and out then keeps its earlier value.
  if (ec != std::errc() || ptr != last) return false;
  out = value;
  return true;
}

// A clock word's number in milliseconds (after the clock unit), held within
// the clock limit.
bool read_clock(std::istream& words, std::int64_t& out, std::int64_t unit = 1) {
  std::int64_t n = 0;
  if (!read_integer(words, n)) return false;
  // Clamped before the multiplication to keep the product from growing out of range, and again
  // after it, because the unit can lift the value past the limit.
  n = std::clamp(n, -CLOCK_LIMIT_MS, CLOCK_LIMIT_MS);
  out = std::clamp(n * unit, -CLOCK_LIMIT_MS, CLOCK_LIMIT_MS);
  return true;
}

// Null when the option names a variant the catalogue does not have; without the option, chess is
// used.
const Variant* current_variant() {
  const EngineOption* o = option_table.find("UCI_Variant");
  return variant_catalogue.find(o ? o->as_text() : std::string("chess"));
}

bool chess960_option() {
  const EngineOption* o = option_table.find("UCI_Chess960");
  return o && o->as_number() != 0;
}

// Null while the pool has no threads, so a position can be set up before they exist.
Thread* main_thread() { return thread_pool.empty() ? nullptr : thread_pool.main(); }

}  // namespace

void handle_position(Position& pos, std::istream& words, PlyStateQueuePtr& states) {
  std::string token, fen;
  words >> token;
  const Variant* v = current_variant();
  if (!v) return;
  const bool sfen = token == "sfen";
  if (token == "startpos") {
    fen = v->startFen;
    if (words >> token && token != "moves")  // the word after "startpos" is dropped, whatever it is
      report_refusal("bad position", "position: \"" + token + "\" after startpos was ignored; moves follow the word \"moves\"");
  } else if (token == "fen" || sfen) {
    while (words >> token && token != "moves") fen += token + " ";
  } else {
    report_refusal("bad position", "position: \"" + token +
                                       "\" refused; the position is \"startpos\", \"fen <FEN>\" or \"sfen <SFEN>\", "
                                       "then \"moves\" and the moves; nothing changed");
    return;
  }

  // Replacing the queue frees the old states, which pos may still refer to, so pos must not be
  // used until read_fen has attached it to the new one.
  states = std::make_unique<PlyStateQueue>(1);
  pos.read_fen(v, fen, chess960_option(), &states->back(), main_thread(), fen_rules(), sfen);

  // Counts the moves made: if the third move is bad, it is reported as move 3 and the position
  // stands after move 2.
  int played = 0;
  std::string last;
  while (words >> token) {
    const std::string text = token;  // as given: the reader normalises its copy
    const Move m = parse_move_text(pos, token);
    if (m == NO_MOVE) {
      // The rest of the list cannot be read from a position that is not
      // reached: name the move and where the game stands.
      report_refusal("illegal move", "position: move " + std::to_string(played + 1) + " \"" + text +
                                         "\" is not a legal move; it and the moves after it were ignored, so " +
                                         (played ? "the position stands after move " + std::to_string(played) +
                                                       " (" + last + ")"
                                                 : std::string("no move was played")));
      break;
    }
    last = token;
    // apply_move fills the state appended here, so the append comes first; after two moves the
    // queue holds three states. checks_opponent is asked about the position before the move.
    states->emplace_back();
    pos.apply_move(m, states->back(), pos.checks_opponent(m));
    ++played;
  }
}

// Uses the start position of the variant the option names now, so the option must be assigned
// before this is called.
void set_start_position(Position& pos, PlyStateQueuePtr& states) {
  std::istringstream words("startpos");
  handle_position(pos, words, states);
}

// Returns true when the limits make the search end by itself. Unknown words are skipped; a number
// that cannot be read ends the parsing, and the limits read before it stay.
bool parse_go(const Position& pos, std::istream& words, const std::vector<Move>& bans, SearchLimits& limits,
              bool& ponder) {
  limits = SearchLimits();
  limits.banMoves = bans;
  limits.startTime = now_ms();
  ponder = false;

  const bool usi = active_dialect.load(std::memory_order_relaxed) == DIALECT_USI;
  // In USI black moves first: its clock words name the other colours.
  const Color first = usi ? BLACK : WHITE;
  // Under USI, "btime 60000" thus fills time[WHITE], the side that moves first inside the engine.
  const Color second = ~first;
  const Color us = pos.side_to_move();
  const EngineOption* millis = option_table.find("usemillisec");
  // Applies to time, opptime, increment and oppincrement only: with usemillisec off, "time 60"
  // means 60000 ms. The wtime family is in milliseconds regardless.
  const std::int64_t unit = (!millis || millis->as_number() != 0) ? 1 : 1000;

  std::string token;
  bool ok = true;
  while (ok && words >> token) {
    int i = 0;
    // Takes all the remaining words as moves, so searchmoves has to be the last part of the
    // command.
    if (token == "searchmoves") {
      while (words >> token) limits.searchMoves.push_back(parse_move_text(pos, token));
    } else if (token == "wtime") {
      ok = read_clock(words, limits.time[first]);
    } else if (token == "btime") {
      ok = read_clock(words, limits.time[second]);
    } else if (token == "winc") {
      ok = read_clock(words, limits.inc[first]);
    } else if (token == "binc") {
      ok = read_clock(words, limits.inc[second]);
    } else if (token == "movestogo") {
      ok = read_integer(words, limits.movesToGo);
    } else if (token == "depth") {
      ok = read_integer(words, limits.depth);
    } else if (token == "nodes") {
      ok = read_integer(words, limits.nodes);
    } else if (token == "movetime") {
      ok = read_clock(words, limits.moveTime);
    } else if (token == "mate") {
      ok = read_integer(words, limits.mate);
    } else if (token == "perft") {
      ok = read_integer(words, limits.perft);
    } else if (token == "infinite") {
      limits.infinite = 1;
    } else if (token == "ponder") {
      ponder = true;
    } else if (token == "time") {
      ok = read_clock(words, limits.time[us], unit);
    } else if (token == "opptime") {
      ok = read_clock(words, limits.time[~us], unit);
    } else if (token == "increment") {
      ok = read_clock(words, limits.inc[us], unit);
    } else if (token == "oppincrement") {
      ok = read_clock(words, limits.inc[~us], unit);
    } else if (token == "byoyomi") {
      // The byoyomi becomes both sides' increment and is added to their time: clocks of 0 with
      // "byoyomi 5000" give 5000 for each. It must follow the clock words, as a later wtime or
      // btime would overwrite the sum.
      if ((ok = read_integer(words, i))) {
        limits.inc[WHITE] = limits.inc[BLACK] = i;
        limits.time[WHITE] += i;
        limits.time[BLACK] += i;
      }
    }
  }

  // Increments and movestogo alone do not bound a search. Infinite or ponder overrides any limit,
  // so "depth 5 ponder" returns false.
  const bool finite = limits.time[WHITE] || limits.time[BLACK] || limits.moveTime || limits.depth || limits.nodes ||
                      limits.mate || limits.perft;
  return finite && !limits.infinite && !ponder;
}

bool handle_go(Position& pos, std::istream& words, PlyStateQueuePtr& states, const std::vector<Move>& bans) {
  // Before the limits are read: their clock starts when this search can.
  stop_search_for("\"go\"");
  SearchLimits limits;
  bool ponder = false;
  const bool finite = parse_go(pos, words, bans, limits, ponder);
  thread_pool.launch_search(pos, states, limits, search_settings(), ponder);
  return finite;
}

void handle_setoption(std::istream& words, Position& pos, PlyStateQueuePtr& states) {
  std::string token, name, value;
  words >> token;
  // UCCI puts the option's name directly after the command. Elsewhere the first word is the
  // keyword "name" and is dropped, and the name runs up to "value", its words joined by single
  // spaces.
  if (active_dialect.load(std::memory_order_relaxed) == DIALECT_UCCI) {
    name = token;
  } else {
    while (words >> token && token != "value") name += (name.empty() ? "" : " ") + token;
  }
  while (words >> token) value += (value.empty() ? "" : " ") + token;

  std::string own = option_table.own_name(name);
  if (own.empty()) {
    // The lookup works on a copy, so the messages below still show the name as it was typed.
    std::string canonical = name;
    if (canonical_option_name(option_table, canonical)) own = canonical;
  }
  EngineOption* o = own.empty() ? nullptr : option_table.find(own);
  if (!o) {
    write_line("No such option: " + name);
    return;
  }
  // Asked before assigning, so a refused value leaves the option unchanged.
  if (const auto reason = o->refusal(value)) {
    report_refusal("bad option value", refused_value_text(name, value, *reason));
    return;
  }
  o->assign(value);
  // The variant change announces its start position: set it up.
  if (own == "UCI_Variant") set_start_position(pos, states);
}

// Takes either a file path or "<<MARKER" followed by definitions on input. Only LOAD_CHECK can
// return false; a plain load returns true whatever it found.
bool handle_variant_load(std::istream& words, VariantLoadMode mode, std::istream& input) {
  std::string argument;
  words >> std::ws;
  // Reads the rest of the line and not one word, so a path may contain spaces.
  std::getline(words, argument);

  if (argument.rfind("<<", 0) != 0) {
    const std::size_t last = argument.find_last_not_of(" \t");
    if (last == std::string::npos) return true;
    argument.erase(last + 1);
    if (mode == LOAD_CHECK) return variant_catalogue.check_file(argument);
    if (EngineOption* o = option_table.find("VariantPath")) o->assign(argument);
    return true;
  }

  std::istringstream rest(argument.substr(2));
  std::string marker;
  rest >> marker;
  std::string text, line;
  // Reads until a line equals the marker exactly or the input ends; with a bare "<<" the marker is
  // empty and the first blank line ends the text.
  while (std::getline(input, line)) {
    // Removed before the comparison, or a marker sent with a CR LF line end would never match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == marker) break;
    text += line + "\n";
  }
  std::istringstream definitions(text);
  if (mode == LOAD_CHECK) return variant_catalogue.parse_stream_checked(definitions);
  variant_catalogue.parse_stream(definitions);
  // The option holds its own list of names, so it is refreshed after the catalogue has grown.
  if (EngineOption* o = option_table.find("UCI_Variant")) o->set_value_list(variant_catalogue.list_names());
  return true;
}

void handle_eval(const Position& pos) {
  // The report works on a copy, so the game's own states stay untouched.
  const std::string fen = pos.write_fen();
  auto copy = std::make_unique<Position>();
  // One state is enough, as no move is played on the copy.
  PlyStateQueue states(1);
  // No owning thread: the report must not touch the caches or the contempt
  // of a running search.
  copy->read_fen(pos.variant, fen, chess960_option(), &states.back(), nullptr, fen_rules());
  Eval::NNUE::verify_network(standard_output_sink());
  const std::string report = trace_evaluation(*copy);
  // Taken only now: verify_network writes through a sink that takes the output lock itself, and
  // the evaluation should not hold up other threads' lines.
  OutputGuard out;
  std::cout << '\n' << report << '\n';
}

}  // namespace Corvantis
