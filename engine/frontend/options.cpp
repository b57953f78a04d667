/*
 * Holds the engine's settings as named texts and carries each accepted change into the thread
 * pool, hash table, tablebases, network or variant. An assignment is checked by refusal, stored,
 * and then handed to the option's change handler, so a handler that looks into option_table
 * already finds the new text. search_settings, network_settings and fen_rules turn the texts into
 * typed values for the rest of the engine. One mutex covers the default and current texts; types,
 * bounds, value lists and handlers are written without it. define_options must have filled
 * option_table before a handler runs, because handlers look up other options there by name.
 */
#include "frontend/options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>

#include "eval/evaluate.h"
#include "eval/nnue/selection.h"
#include "eval/psqt.h"
#include "frontend/dialect.h"
#include "frontend/refusal.h"
#include "frontend/search_stop.h"
#include "frontend/standard_output_sink.h"
#include "position/notation.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/piece_catalogue.h"
#include "rules/variant.h"
#include "rules/variant_catalogue.h"
#include "search/tablebase/tablebase.h"
#include "search/thread_pool.h"
#include "system/debug_log.h"
#include "system/output_lock.h"
#include "system/program_paths.h"

namespace Corvantis {

// The handlers and settings readers below go to this object directly. Calling define_options on
// another table gives that table the same handlers, but they still read and correct the values
// held here.
OptionTable option_table;

const std::set<std::string> xboard_standard_variants = {
    "normal",   "nocastle",   "fischerandom", "knightmate", "3check",     "makruk",    "shatranj",
    "asean",    "seirawan",   "crazyhouse",   "bughouse",   "suicide",    "giveaway",  "losers",
    "atomic",   "capablanca", "gothic",       "janus",      "caparandom", "grand",     "shogi",
    "xiangqi",  "duck",       "berolina",     "spartan"};

namespace {

// Every definition takes the next number; listings print in this order.
std::uint64_t insertionCounter = 0;

// Guards the value texts: the command thread replaces them while search
// threads read them.
std::mutex& value_mutex() {
  // Created on first use and never destroyed, so options can still be read while static objects
  // are being constructed or torn down. The mutex is not recursive: code that holds it must not
  // call as_text, default_text or set_current.
  static std::mutex* m = new std::mutex;
  return *m;
}

std::string lower(std::string s) {
  // std::tolower is undefined for negative arguments other than EOF, so a char above 127 has to
  // pass through unsigned char first.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The leading single-precision number of a text; false when the text does
// not begin with a finite number.
bool read_float(const std::string& text, float& out) {
  // Only the start of the text has to be a number: "4.7" gives 4.7, and text after the number is
  // ignored. With "abc" strtof consumes nothing, end equals begin, and the text is rejected.
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  const float f = std::strtof(begin, &end);
  // NaN has to be stopped here, because both range comparisons in refusal are false for it and
  // would let it through. Infinity does pass this line; for a spin value the range comparison then
  // refuses it.
  if (end == begin || std::isnan(f)) return false;
  out = f;
  return true;
}

// Writes 16 as "16.000000". That text is what as_text returns until a value is assigned;
// list_options converts it back to an integer for display.
std::string format_spin_default(double number) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", number);
  return buf;
}

// The default of "EvalFile": the network inside this build, or "<empty>" for
// builds without one.
std::string default_eval_file() {
  return Eval::NNUE::embedded_network_size() != 0 ? Eval::NNUE::DEFAULT_NETWORK_NAME : "<empty>";
}

// ---------------------------------------------------------------- change handlers

void on_debug_log_file_changed(const EngineOption& o) { DebugLog::start(o.as_text()); }

// A search reads what these handlers rebuild, and the pool and the table
// change only while no search runs: each ends the running search first.

void on_threads_changed_option(const EngineOption& o) {
  // The new pool is requested with the current "Hash" size as well as the thread count, which the
  // int conversion cuts down, so "4.7" asks for 4 threads. On failure the text is corrected with
  // restore_value and not assign, because assign would run this handler again.
  stop_search_for("the change of Threads");
  // A count the machine cannot hold leaves the old pool, and the option
  // names the threads there are.
  if (!on_threads_changed(int(o.as_number()), std::size_t(option_table["Hash"].as_number())))
    option_table["Threads"].restore_value(std::to_string(thread_pool.size()));
}

void on_hash_changed_option(const EngineOption& o) {
  stop_search_for("the change of Hash");
  on_hash_changed(std::size_t(o.as_number()));
}

// A button carries no value, so the option itself is ignored. The current tablebase path is looked
// up and passed along with the request.
void on_clear_hash_option(const EngineOption&) {
  stop_search_for("Clear Hash");
  on_clear_hash_pressed(tablebase_path_option());
}

void on_syzygy_path_changed(const EngineOption& o) { reset_tablebases(o.as_text()); }

// Tells the user when a network choice leaves a request unmet: a selected
// file that did not load (after any change), or, right after "EvalFile" was
// given a value of its own, a value none of whose entries names the current
// variant. Valid choices, and the default or "<empty>" value, print nothing.
void report_network_choice(const Eval::NNUE::NetworkChoice& c, const EngineOption* evalFileSet) {
  using namespace Eval::NNUE;
  // Ends the messages for a file that is missing or is not a network. loaded_network_name is asked
  // only when the earlier network stays in use.
  const std::string fallback =
      c.keptPrevious ? "still using " + loaded_network_name() : std::string("the classical evaluation is used");
  switch (c.outcome) {
    case NETWORK_NO_MATCH: {
      // A null evalFileSet means that "Use NNUE" or the variant changed, not "EvalFile". A list of
      // files without an entry for the new variant is then no news to the user, so nothing is
      // printed.
      if (!evalFileSet) return;
      const std::string value = evalFileSet->as_text();
      if (value == evalFileSet->default_text() || value == "<empty>") return;
      // Without an alias this is just the quoted variant name, such as "janggi"; with one, both
      // names are joined by "or".
      const std::string names = "\"" + c.variantName + "\"" + (c.alias.empty() ? "" : " or \"" + c.alias + "\"");
      report_refusal("network file not used", "EvalFile \"" + value + "\" names no network for variant " +
                                                  c.variantName + " (the file name must begin with " + names +
                                                  "); the classical evaluation is used");
      return;
    }
    case NETWORK_FILE_MISSING: {
      // An entry that starts with a slash or backslash names one fixed place, so the message
      // leaves out the directories that would otherwise be listed as searched.
      const bool absolute = !c.entry.empty() && (c.entry[0] == '/' || c.entry[0] == '\\');
      report_failure("network not loaded",
                     "network file " + c.entry + " was not loaded successfully: no such file" +
                         (absolute ? std::string() : " in the working directory or in " +
                                                         ProgramPaths::program_directory()) +
                         "; " + fallback);
      return;
    }
    case NETWORK_NOT_A_NETWORK:
      report_failure("network not loaded", "network file " + c.entry +
                                               " was not loaded successfully: not a network file for variant " +
                                               c.variantName + "; " + fallback);
      return;
    case NETWORK_LAYOUT_TOO_LARGE:
      report_failure("network not loaded", "the network layout of variant " + c.variantName +
                                               " is too large; the classical evaluation is used");
      return;
    default:
      return;
  }
}

void on_network_option_changed(const EngineOption& o) {
  // The two network options share this handler and are told apart by address. The argument must
  // therefore be the entry inside option_table; a copy of "EvalFile" would be taken for "Use
  // NNUE".
  const bool evalFile = option_table.find("EvalFile") == &o;
  stop_search_for(evalFile ? "the change of EvalFile" : "the change of Use NNUE");
  report_network_choice(Eval::NNUE::init(network_settings()), evalFile ? &o : nullptr);
}

// The pocket size for the variant announcement. It is 0 without piece drops, else the variant's
// own pocketSize if that is set, else the number of piece types in use: six used types with
// pocketSize 0 give 6.
int pocket_count(const Variant& v) {
  if (!v.pieceDrops) return 0;
  if (v.pocketSize) return v.pocketSize;
  int n = 0;
  for (PieceType t = 1; t < PIECE_TYPE_NB; ++t) n += has_piece(v.usedPieceTypes, t);
  return n;
}

// Builds one "piece" line for each piece type in use, made of the letter, the catalogue's move
// notation and a suffix. The suffix grows in a fixed order: initial moves, moves along diagonal
// lines, castling, then drops. A type that promotes gets a second line whose letter has a "+"
// before it.
std::string xboard_piece_lines(const Variant& v) {
  std::string out;
  for (PieceType t = 1; t < PIECE_TYPE_NB; ++t) {
    if (!has_piece(v.usedPieceTypes, t)) continue;
    std::string suffix;
    if (t == PAWN && v.doubleStep) suffix += "ifmnD";
    if (t == KING && v.cambodianMoves) suffix += "ismN";
    if (t == FERS && v.cambodianMoves) suffix += "ifD";
    // The king is described by the piece it moves as, so the notation and the diagonal moves below
    // follow kingType. The letter, castling and drop rules still go by t.
    const PieceType k = t == KING ? v.kingType : t;
    if (!v.diagonalLines.empty()) {
      if (k == WAZIR) suffix += "F";
      else if (k == SOLDIER) suffix += "fF";
      else if (k == ROOK) suffix += "B";
      else if (k == JANGGI_CANNON) suffix += "pB";
    }
    if (t == KING && v.castling) {
      suffix += 'O';
      // The number is half the distance between the two castling files: files 6 and 2 give (6 - 2)
      // / 2 = 2, so the suffix is "O2".
      suffix += std::to_string((v.castlingKingsideFile - v.castlingQueensideFile) / 2);
    }
    if (v.pieceDrops) {
      if (t == PAWN) {
        // A ban on first-rank drops takes precedence, and the doubled-pawn letters are added only
        // without it. The count is held at 0 or more because a negative number converted to
        // std::size_t would ask for an enormous string.
        if (!v.firstRankPawnDrops) suffix += "j";
        else if (v.dropNoDoubled == PAWN) suffix += std::string(std::size_t(std::max(0, v.dropNoDoubledCount)), 'f');
        suffix += '@';
        // The number after "@" limits the ranks for drops. If pawns may not be dropped in the
        // promotion zone, it is the index of the zone's first rank, which equals the count of
        // ranks before it: a zone from rank index 7 gives "@7". Otherwise it is the full board
        // height. The emptiness test keeps lsb from being called on an empty set.
        if (!v.promotionZonePawnDrops && !v.promotionRegionWhite.empty())
          suffix += std::to_string(square_rank(lsb(v.promotionRegionWhite)));
        else
          suffix += std::to_string(v.maxRank + 1);
      } else {
        // For other pieces the limit on doubled drops is tried before the bishop's opposite-colour
        // rule, so at most one of the two is written. The rank number is the full height: maxRank
        // 7 gives "@8".
        if (v.dropNoDoubled == t) suffix += std::string(std::size_t(std::max(0, v.dropNoDoubledCount)), 'f');
        else if (t == BISHOP && v.dropOppositeColoredBishop) suffix += "s";
        suffix += '@';
        suffix += std::to_string(v.maxRank + 1);
      }
    }
    // A variant with fewer letters than piece types gets a blank here, which avoids an index past
    // the end of pieceLetters.
    const char letter = v.pieceLetters.size() > std::size_t(t) ? v.pieceLetters[t] : ' ';
    const PieceDefinition* def = PieceCatalogue::get(k);
    out += "piece ";
    out += letter;
    out += "& ";
    if (def) out += def->notation;
    out += suffix;
    out += '\n';
    // Zero means that the piece does not promote. The promoted line carries the notation alone, as
    // castling and drop suffixes belong to the unpromoted piece.
    const PieceType promoted = v.promotedPieceType[t];
    if (promoted) {
      const PieceDefinition* pdef = PieceCatalogue::get(promoted);
      out += "piece +";
      out += letter;
      out += "& ";
      if (pdef) out += pdef->notation;
      out += '\n';
    }
  }
  return out;
}

// What an option takes, for the reply to a refused value.
std::string allowed_text(const EngineOption& o) {
  // Spin bounds of 1 and 512 become "1 to 512". An empty result for strings and buttons tells
  // refusal to leave out the "allowed" part of its message.
  const std::string type = o.type_text();
  if (type == "spin") return std::to_string(o.min()) + " to " + std::to_string(o.max());
  if (type == "check") return "true or false";
  if (type == "combo") {
    std::string list;
    for (const std::string& v : o.allowed_values()) list += (list.empty() ? "" : ", ") + v;
    return list;
  }
  return "";  // any text
}

// Variant names are case-sensitive and there are many of them: point at the
// name that differs only in letter case, or at the lists of the protocols.
std::string unknown_variant_reason(const std::string& value) {
  // Both names are lowered before comparing, so "Janggi" leads to the suggestion "janggi". The
  // first match in catalogue order is the one named.
  for (const std::string& name : variant_catalogue.list_names())
    if (lower(name) == lower(value)) return "no such variant (names are case-sensitive): did you mean " + name + "?";
  return "no such variant; the known variants are listed by \"uci\" (UCI_Variant) and \"protover 2\" (variants=)";
}

}  // namespace

// ---------------------------------------------------------------- EngineOption

EngineOption EngineOption::make_string(const std::string& text, OptionChangeHandler handler) {
  // Like the other factories, this returns an option that belongs to no table and has insertion
  // number 0. assign_definition gives it a place in the listing order.
  EngineOption o;
  o.type_ = "string";
  o.default_ = o.current_ = text;
  o.handler_ = handler;
  return o;
}

EngineOption EngineOption::make_check(bool flag, OptionChangeHandler handler) {
  EngineOption o;
  o.type_ = "check";
  o.default_ = o.current_ = flag ? "true" : "false";
  o.handler_ = handler;
  return o;
}

EngineOption EngineOption::make_check_false() { return make_check(false, nullptr); }

EngineOption EngineOption::make_spin(double number, int min, int max, OptionChangeHandler handler) {
  EngineOption o;
  o.type_ = "spin";
  o.default_ = o.current_ = format_spin_default(number);
  o.min_ = min;
  o.max_ = max;
  o.handler_ = handler;
  return o;
}

// The text is not compared with the values, so the caller has to pass a default that is one of
// them.
EngineOption EngineOption::make_combo(const std::string& text, const std::vector<std::string>& values,
                                      OptionChangeHandler handler) {
  EngineOption o;
  o.type_ = "combo";
  o.default_ = o.current_ = text;
  o.values_ = values;
  o.handler_ = handler;
  return o;
}

// Default and current text stay empty. assign never stores a value for a button, so as_text keeps
// returning an empty text.
EngineOption EngineOption::make_button(OptionChangeHandler handler) {
  EngineOption o;
  o.type_ = "button";
  o.handler_ = handler;
  return o;
}

void EngineOption::assign_definition(const EngineOption& other) {
  {
    // Both texts change under one lock, and they are read from the other option's fields directly
    // because its as_text would wait for this same mutex. The block ends the lock before the
    // remaining fields, which only the command thread writes.
    std::lock_guard<std::mutex> guard(value_mutex());
    default_ = other.default_;
    current_ = other.current_;
  }
  type_ = other.type_;
  min_ = other.min_;
  max_ = other.max_;
  values_ = other.values_;
  handler_ = other.handler_;
  // The number comes from the counter and not from the other option, so redefining an existing
  // option moves it to the end of the listing.
  insertion_ = insertionCounter++;
}

double EngineOption::as_number() const {
  // Works on a copy, so the lock is already released while the text is parsed. For a spin the
  // float step is visible in large values: "33554433" reads as 33554432.
  const std::string text = as_text();
  if (type_ != "spin") return text == "true" ? 1.0 : 0.0;
  float f = 0;
  return read_float(text, f) ? double(f) : 0.0;
}

std::string EngineOption::as_text() const {
  std::lock_guard<std::mutex> guard(value_mutex());
  return current_;
}

std::string EngineOption::default_text() const {
  std::lock_guard<std::mutex> guard(value_mutex());
  return default_;
}

// More lenient than assign: "JANGGI" matches a current value of "janggi", yet refusal would turn
// it down as a new value.
bool EngineOption::matches(const std::string& text) const { return lower(as_text()) == lower(text); }

void EngineOption::restore_value(const std::string& value) { set_current(value); }

void EngineOption::set_current(const std::string& value) {
  std::lock_guard<std::mutex> guard(value_mutex());
  current_ = value;
}

std::optional<std::string> EngineOption::refusal(const std::string& value) const {
  // The debug log is closed by an empty name, so this string option takes
  // the empty value.
  const bool emptyAllowed = type_ == "button" || handler_ == on_debug_log_file_changed;
  // Testing for the empty value first leaves the type checks below with real text. Buttons match
  // none of those checks and so accept anything.
  if (value.empty() && !emptyAllowed) {
    const std::string allowed = allowed_text(*this);
    return "a value is needed" + (allowed.empty() ? std::string() : "; allowed: " + allowed);
  }
  if (type_ == "check" && value != "true" && value != "false") return "must be true or false (lower case)";
  if (type_ == "combo") {
    bool known = false;
    for (const std::string& v : values_) known = known || v == value;
    // "var" is the keyword that introduces each choice in the UCI listing, so it is refused even
    // if the list contained it. The variant option is recognised by its handler and gets a hint
    // about spelling, since its full list of choices is long.
    if (value == "var" || !known)
      return handler_ == on_uci_variant_changed ? unknown_variant_reason(value)
                                                : "not one of the choices; allowed: " + allowed_text(*this);
  }
  if (type_ == "spin") {
    float f = 0;
    if (!read_float(value, f)) return "not a number; allowed: " + allowed_text(*this);
    // Value and bounds are compared in single precision. For a maximum of 33554432 the value
    // 33554433 rounds to the bound and is accepted, while "1e40" becomes infinity and is refused
    // here.
    if (f < float(min_) || f > float(max_)) return "out of range; allowed: " + allowed_text(*this);
  }
  return std::nullopt;
}

bool EngineOption::assign(const std::string& value) {
  // Nothing has been touched at this point, so a refused value leaves both the text and the engine
  // state as they were.
  if (refusal(value)) return false;
  // The value is stored before the handler runs because handlers such as on_network_option_changed
  // read it back from option_table. The handler runs even if the value equals the old one, and
  // true is returned even if the handler then restores another value.
  if (type_ != "button") set_current(value);
  if (handler_) handler_(*this);
  return true;
}

void EngineOption::replace_default(const std::string& value) {
  {
    std::lock_guard<std::mutex> guard(value_mutex());
    default_ = value;
    current_ = value;
  }
  // The lock has been released by now. Handlers read options through as_text, which takes the same
  // mutex and would deadlock if it were still held.
  if (handler_ == on_uci_variant_changed)
    apply_variant_option(*this);
  else if (handler_)
    handler_(*this);
}

// Default and current value stay as they are, even if the new list does not contain them.
void EngineOption::set_value_list(const std::vector<std::string>& values) { values_ = values; }

// ---------------------------------------------------------------- table

bool option_name_less(const std::string& a, const std::string& b) {
  // Names that differ only in letter case are less in neither direction, which is what makes
  // std::map treat "hash" and "HASH" as one key. For "Hash" and "hashsize" the first four letters
  // agree, and the length decides: 4 < 8.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

// Unlike operator[], a lookup here never adds an entry. The pointer stays usable while the table
// lives, since map entries do not move and the class offers no way to erase one.
const EngineOption* OptionTable::find(const std::string& name) const {
  auto it = options_.find(name);
  return it == options_.end() ? nullptr : &it->second;
}

EngineOption* OptionTable::find(const std::string& name) {
  auto it = options_.find(name);
  return it == options_.end() ? nullptr : &it->second;
}

// Returns the key as it was first inserted: "HASH" gives "Hash" if the option was defined under
// that spelling.
std::string OptionTable::own_name(const std::string& name) const {
  auto it = options_.find(name);
  return it == options_.end() ? std::string() : it->first;
}

SearchSettings search_settings() {
  // An option missing from the table leaves the SearchSettings default in place, so this also
  // works with a table that has not been filled.
  auto number = [](const char* name, double fallback) {
    const EngineOption* o = option_table.find(name);
    return o ? o->as_number() : fallback;
  };
  SearchSettings s;
  s.multiPV = number("MultiPV", s.multiPV);
  s.skillLevel = number("Skill Level", s.skillLevel);
  s.limitStrength = number("UCI_LimitStrength", s.limitStrength) != 0;
  s.elo = number("UCI_Elo", s.elo);
  s.showWdl = number("UCI_ShowWDL", s.showWdl) != 0;
  s.ponder = number("Ponder", s.ponder) != 0;
  s.moveOverhead = std::int64_t(number("Move Overhead", double(s.moveOverhead)));
  s.slowMover = std::int64_t(number("Slow Mover", double(s.slowMover)));
  s.nodestime = std::int64_t(number("nodestime", double(s.nodestime)));
  const EngineOption* variant = option_table.find("UCI_Variant");
  // A table without the variant option counts as chess.
  s.chessSelected = variant == nullptr || variant->matches("chess");
  s.tsumeMode = number("TsumeMode", s.tsumeMode) != 0;
  s.syzygy50MoveRule = number("Syzygy50MoveRule", s.syzygy50MoveRule) != 0;
  s.syzygyProbeDepth = int(number("SyzygyProbeDepth", s.syzygyProbeDepth));
  s.syzygyProbeLimit = int(number("SyzygyProbeLimit", s.syzygyProbeLimit));
  s.output = standard_output_sink();
  return s;
}

Eval::NNUE::NetworkSettings network_settings() {
  Eval::NNUE::NetworkSettings settings;
  // operator[] would add a button entry for an unknown name, so all three options must already be
  // defined when this is called.
  settings.useNnue = option_table["Use NNUE"].as_number() != 0;
  settings.evalFile = option_table["EvalFile"].as_text();
  settings.variantName = option_table["UCI_Variant"].as_text();
  return settings;
}

std::string tablebase_path_option() {
  // A missing option reads like one still at its default, which is "<empty>" as well.
  const EngineOption* o = option_table.find("SyzygyPath");
  return o ? o->as_text() : "<empty>";
}

FenRules fen_rules() {
  const EngineOption* tsume = option_table.find("TsumeMode");
  return FenRules::active(tsume && tsume->as_number() != 0);
}

void define_options(OptionTable& o) {
  // The order of these statements is the order of the listing, and each one gives an option its
  // default again. refusal recognises this option by its handler, so with a different handler it
  // would no longer accept the empty name.
  o["Debug Log File"].assign_definition(EngineOption::make_string("", on_debug_log_file_changed));
  o["Threads"].assign_definition(EngineOption::make_spin(1, 1, 512, on_threads_changed_option));
  o["Hash"].assign_definition(EngineOption::make_spin(16, 1, 33554432, on_hash_changed_option));
  o["Clear Hash"].assign_definition(EngineOption::make_button(on_clear_hash_option));
  o["Ponder"].assign_definition(EngineOption::make_check_false());
  o["MultiPV"].assign_definition(EngineOption::make_spin(1, 1, 500));
  o["Skill Level"].assign_definition(EngineOption::make_spin(20, -20, 20));
  o["Move Overhead"].assign_definition(EngineOption::make_spin(10, 0, 5000));
  o["Slow Mover"].assign_definition(EngineOption::make_spin(100, 10, 1000));
  o["nodestime"].assign_definition(EngineOption::make_spin(0, 0, 10000));
  o["UCI_Chess960"].assign_definition(EngineOption::make_check_false());
  // The choices are the names the catalogue holds at this moment. Variants loaded later become
  // selectable through on_variant_path_changed.
  o["UCI_Variant"].assign_definition(
      EngineOption::make_combo("chess", variant_catalogue.list_names(), on_uci_variant_changed));
  o["UCI_AnalyseMode"].assign_definition(EngineOption::make_check_false());
  o["UCI_LimitStrength"].assign_definition(EngineOption::make_check_false());
  o["UCI_Elo"].assign_definition(EngineOption::make_spin(1350, 500, 2850));
  o["UCI_ShowWDL"].assign_definition(EngineOption::make_check_false());
  // A string option refuses an empty value, so the visible word "<empty>" is the default and can
  // be assigned to return to it.
  o["SyzygyPath"].assign_definition(EngineOption::make_string("<empty>", on_syzygy_path_changed));
  o["SyzygyProbeDepth"].assign_definition(EngineOption::make_spin(1, 1, 100));
  o["Syzygy50MoveRule"].assign_definition(EngineOption::make_check(true));
  o["SyzygyProbeLimit"].assign_definition(EngineOption::make_spin(7, 0, 7));
  o["Use NNUE"].assign_definition(EngineOption::make_check(true, on_network_option_changed));
  o["EvalFile"].assign_definition(
      EngineOption::make_string(default_eval_file(), on_network_option_changed));
  o["TsumeMode"].assign_definition(EngineOption::make_check_false());
  o["VariantPath"].assign_definition(EngineOption::make_string("<empty>", on_variant_path_changed));
  o["usemillisec"].assign_definition(EngineOption::make_check(true));
}

std::string list_options(const OptionTable& table) {
  // The table iterates in name order, so the entries are gathered with their insertion numbers and
  // sorted by those. The option pointers refer into the table, which must not change during the
  // call.
  std::vector<std::pair<std::uint64_t, std::pair<std::string, const EngineOption*>>> ordered;
  for (const auto& [name, opt] : table) ordered.push_back({opt.insertion_number(), {name, &opt}});
  std::sort(ordered.begin(), ordered.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  // Read once, so the whole listing has the form of a single dialect.
  const ProtocolDialect d = active_dialect.load(std::memory_order_relaxed);
  std::ostringstream os;
  for (const auto& entry : ordered) {
    const std::string& name = entry.second.first;
    const EngineOption& o = *entry.second.second;
    const std::string type = o.type_text();
    const std::string def = o.default_text();
    if (d == DIALECT_XBOARD) {
      // XBoard sets these three through commands of its own: variant, cores and memory.
      if (name == "UCI_Variant" || name == "Threads" || name == "Hash") continue;
      os << "\nfeature option=\"" << name << " -" << type;
      if (type == "string" || type == "combo") os << " " << def;
      if (type == "check") os << " " << (def == "true" ? "1" : "0");
      // The default has already been written as the first choice, so the loop skips it and puts "
      // /// " before each of the others.
      if (type == "combo")
        for (const std::string& v : o.allowed_values())
          if (v != def) os << " /// " << v;
      if (type == "spin") {
        // Spin defaults are stored with six decimals, but the protocols get whole numbers:
        // "16.000000" is printed as 16.
        float f = 0;
        read_float(def, f);
        os << " " << int(f) << " " << o.min() << " " << o.max();
      }
      os << "\"";
      continue;
    }
    // UCCI has no "name" keyword before the option's name. protocol_option_name supplies the
    // spelling for the active dialect in both forms.
    if (d == DIALECT_UCCI)
      os << "\noption " << protocol_option_name(name) << " type " << type;
    else
      os << "\noption name " << protocol_option_name(name) << " type " << type;
    // Buttons have no default to print, and spins print theirs below as an integer together with
    // the bounds.
    if (type == "string" || type == "check" || type == "combo") os << " default " << def;
    if (type == "combo")
      for (const std::string& v : o.allowed_values()) os << " var " << v;
    if (type == "spin") {
      float f = 0;
      read_float(def, f);
      os << " default " << int(f) << " min " << o.min() << " max " << o.max();
    }
  }
  return os.str();
}

// ---------------------------------------------------------------- variant changes

void apply_variant_option(const EngineOption& option) {
  // The search has to end before anything below, as it reads the tables that are rebuilt here.
  stop_search_for("the change of UCI_Variant");
  set_chess_selected(option.matches("chess"));
  // network_settings takes the variant from option_table and not from the argument, so the two
  // agree only if the argument is that table's own entry. The null pointer keeps a missing match
  // for the new variant silent.
  report_network_choice(Eval::NNUE::init(network_settings()), nullptr);
  const Variant* v = variant_catalogue.find(option.as_text());
  // replace_default stores names without checking them, so the lookup can fail. The piece
  // catalogue and the tables then stay as they were, although the network choice has already been
  // made.
  if (!v) return;
  PieceCatalogue::build(v);
  init_piece_attacks();
  init_piece_square_tables(*v);
}

std::string variant_announcement(const std::string& name) {
  // This test comes before the dialect is looked at, so a change to one of these names is
  // announced in no dialect.
  if (xboard_standard_variants.count(name)) return "";
  const Variant* v = variant_catalogue.find(name);
  if (!v) return "";
  const int pockets = pocket_count(*v);
  // maxFile and maxRank are the highest indices, so a board with maxFile 8 and maxRank 9 is
  // announced as 9 files and 10 ranks.
  const std::string files = std::to_string(v->maxFile + 1);
  const std::string ranks = std::to_string(v->maxRank + 1);
  if (active_dialect.load(std::memory_order_relaxed) != DIALECT_XBOARD)
    return "info string variant " + name + " files " + files + " ranks " + ranks + " pocket " +
           std::to_string(pockets) + " template " + v->variantTemplate + " startpos " + v->startFen + "\n";

  const Variant* janggi = variant_catalogue.find("janggi");
  // All three properties must equal those of "janggi" for the fixed setup text to fit. This branch
  // returns that text alone, without piece lines.
  if (janggi && janggi->variantTemplate == v->variantTemplate && janggi->startFen == v->startFen &&
      janggi->pieceToCharTable == v->pieceToCharTable)
    // The Janggi family uses H and E for horse and elephant in the GUI.
    return "setup (PH.R.AE..K.C.ph.r.ae..k.c.) 9x10+0_janggi "
           "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w - - 0 1\n";

  // The board part for maxFile 8, maxRank 9 and no pocket is "9x10+0_", followed by the template
  // name.
  return "setup (" + v->pieceToCharTable + ") " + files + "x" + ranks + "+" + std::to_string(pockets) + "_" +
         v->variantTemplate + " " + v->startFen + "\n" + xboard_piece_lines(*v);
}

void on_uci_variant_changed(const EngineOption& option) {
  // The change has to come before the announcement, whose piece lines read the catalogue that is
  // rebuilt here.
  apply_variant_option(option);
  // The text is split so that write_line gets one line at a time without its line feed. An empty
  // announcement yields no lines and prints nothing.
  std::istringstream lines(variant_announcement(option.as_text()));
  for (std::string line; std::getline(lines, line);) write_line(line);
}

// For "Hash" and the value 0 the result reads: Hash value "0" refused: out of range; allowed: 1 to
// 33554432.
std::string refused_value_text(const std::string& name, const std::string& value, const std::string& reason) {
  return name + " value \"" + value + "\" refused: " + reason;
}

void on_variant_path_changed(const EngineOption& option) {
  // The files are loaded from left to right: "a.ini;b.ini" loads a.ini and then b.ini.
  std::stringstream paths(option.as_text());
  for (std::string file; std::getline(paths, file, ';');) variant_catalogue.load_file(file);
  // Without this refresh, assign would refuse the newly loaded names, because refusal checks the
  // list stored in the option. find is used so that a missing option is not created as a button.
  if (EngineOption* variants = option_table.find("UCI_Variant")) variants->set_value_list(variant_catalogue.list_names());
}

}  // namespace Corvantis
