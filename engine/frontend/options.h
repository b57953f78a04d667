// The engine's options: 25 named settings in one case-insensitive table.
//
// Design note. `option_table` is the one process-wide table, filled once by
// define_options at start-up and never shrunk. Only the command thread writes
// it (assignments, change handlers, redefinitions); search threads read
// values by name while they search. Values are texts; reads and stores of a
// value take a short process-wide lock so that a reader never copies a text
// that the command thread is replacing. Listings follow insertion numbers
// (the definition order), lookups ignore letter case.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Corvantis {

struct FenRules;
struct SearchSettings;
namespace Eval::NNUE {
struct NetworkSettings;
}

class EngineOption;

// Runs after an accepted assignment, on the command thread.
using OptionChangeHandler = void (*)(const EngineOption&);

class EngineOption {
 public:
  EngineOption() = default;

  static EngineOption make_string(const std::string& text, OptionChangeHandler handler = nullptr);
  static EngineOption make_check(bool flag, OptionChangeHandler handler = nullptr);
  static EngineOption make_check_false();
  // Default written with "%f"; bounds are integers.
  static EngineOption make_spin(double number, int min, int max, OptionChangeHandler handler = nullptr);
  static EngineOption make_combo(const std::string& text, const std::vector<std::string>& values,
                                 OptionChangeHandler handler = nullptr);
  static EngineOption make_button(OptionChangeHandler handler = nullptr);

  // Copies everything but the insertion number from `other`, then takes the
  // next insertion number.
  void assign_definition(const EngineOption& other);

  // ---- reading (any thread)
  // Spin: the leading number of the text in single precision, widened (0 when
  // the text holds no number). Other types: 1 for "true", else 0.
  double as_number() const;
  std::string as_text() const;
  bool matches(const std::string& text) const;  // ignoring letter case
  std::string type_text() const { return type_; }
  std::string default_text() const;
  int min() const { return min_; }
  int max() const { return max_; }
  const std::vector<std::string>& allowed_values() const { return values_; }
  std::uint64_t insertion_number() const { return insertion_; }
  OptionChangeHandler handler() const { return handler_; }

  // Why assign() would refuse the value, naming what the option takes
  // ("not a number; allowed: 1 to 512"), or nothing when it takes it.
  std::optional<std::string> refusal(const std::string& value) const;

  // ---- writing (command thread only)
  // The validating assignment of every protocol command: a refused value
  // changes nothing (the front ends report refusal() first). Returns whether
  // the value was accepted.
  bool assign(const std::string& value);
  // Sets default and current value without checks and runs the handler
  // ("UCI_Variant" changes the variant silently instead of announcing it).
  void replace_default(const std::string& value);
  // Replaces the allowed values of a combo option.
  void set_value_list(const std::vector<std::string>& values);
  // Sets the current value without checks or handler: for a change handler
  // that could not carry out the value it was given.
  void restore_value(const std::string& value);

 private:
  void set_current(const std::string& value);

  std::string default_;
  std::string current_;
  std::string type_;
  int min_ = 0;
  int max_ = 0;
  std::vector<std::string> values_;
  std::uint64_t insertion_ = 0;
  OptionChangeHandler handler_ = nullptr;
};

// Lower-case comparison; a proper prefix sorts first.
bool option_name_less(const std::string& a, const std::string& b);

struct OptionNameLess {
  bool operator()(const std::string& a, const std::string& b) const { return option_name_less(a, b); }
};

class OptionTable {
 public:
  using Map = std::map<std::string, EngineOption, OptionNameLess>;

  // The option of that name; a name the table does not hold gets a new
  // button entry (command thread only: define options this way).
  EngineOption& operator[](const std::string& name) { return options_[name]; }
  // The option of that name, or null.
  const EngineOption* find(const std::string& name) const;
  EngineOption* find(const std::string& name);
  bool contains(const std::string& name) const { return find(name) != nullptr; }
  // The table's own spelling of a name it holds (any letter case), or "".
  std::string own_name(const std::string& name) const;

  std::size_t size() const { return options_.size(); }
  Map::const_iterator begin() const { return options_.begin(); }  // name order
  Map::const_iterator end() const { return options_.end(); }

 private:
  Map options_;
};

// The process-wide table.
extern OptionTable option_table;

// Variant names that an XBoard GUI knows by itself: a change to one of them
// is not announced.
extern const std::set<std::string> xboard_standard_variants;

// Defines the 25 options in their fixed order; runs no handler.
void define_options(OptionTable& table);

// The rules a position is read under now: the active dialect and option
// "TsumeMode" of the options table.
FenRules fen_rules();

// The options a search reads, from the options table, for a launch; its lines
// go to standard output (frontend/standard_output_sink.h).
SearchSettings search_settings();

// The options the network choice reads ("Use NNUE", "EvalFile",
// "UCI_Variant"), from the options table.
Eval::NNUE::NetworkSettings network_settings();

// Option "SyzygyPath", the path the tablebase prober is reset to.
std::string tablebase_path_option();

// The listing of the active dialect: each option begins with a line feed,
// the text ends without one.
std::string list_options(const OptionTable& table);

// The silent variant change: network choice, piece catalogue, attack tables
// and piece-square tables follow the option's variant.
void apply_variant_option(const EngineOption& option);
// The announced variant change ("info string variant ..." or the XBoard
// "setup" and "piece" lines).
void on_uci_variant_changed(const EngineOption& option);
// The announcement text of a variant change (lines ending with a line feed;
// empty when nothing is announced).
std::string variant_announcement(const std::string& name);
// The text of a refused option value: the name, the value as given and why.
std::string refused_value_text(const std::string& name, const std::string& value, const std::string& reason);
// Loads every ";"-separated configuration file and refreshes the list of
// "UCI_Variant" values.
void on_variant_path_changed(const EngineOption& option);

}  // namespace Corvantis
