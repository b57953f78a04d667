// Test support: the engine brought up in the test program as far as the
// search (catalogues, tables, endgames, one search thread), variant
// switches that reset the search state, games of the live variant, and a
// sink that collects the lines a search writes.
#pragma once

#include <strings.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "eval/eval_test_support.h"
#include "position/test_position.h"
#include "system/line_sink.h"
#include "search/thread_pool.h"

namespace Corvantis::Testing {

// The search layer's switch, as a change of "UCI_Variant" makes it: the
// evaluation's tables for v and a new game.
inline void switch_search_tables(const std::string& name, const Variant& v) {
  set_chess_selected(strcasecmp(name.c_str(), "chess") == 0);
  switch_eval_tables(name, v);
  reset_search_state("<empty>");
}

// Once per test program: the evaluation (start_evaluation), one search
// thread with the default table size, and chess. `how` becomes the
// program's variant switch (a front end's tests pass one that goes through
// the option).
inline void start_engine(TableSwitch how = switch_search_tables) {
  static bool started = false;
  if (started) return;
  started = true;
  start_evaluation();
  install_table_switch(how);
  thread_pool.set_thread_count(1, 16);
  use_variant("chess");
}

// A game position of the variant whose tables are live ("startpos": its
// start position), with its state list as the front ends hold it (the
// search takes the list over).
struct Game {
  explicit Game(const std::string& fen, const FenRules& rules = FenRules::active()) {
    start_engine();
    const Variant* v = variant_catalogue.find(live_tables().name);
    if (!v) {
      ADD_FAILURE() << "no variant of the catalogue has its tables live (\"" << live_tables().name << "\")";
      use_variant("chess");
      v = variant_catalogue.find("chess");
    }
    claim_.emplace();
    pos.read_fen(v, fen == "startpos" ? v->startFen : fen, false, &states->back(), thread_pool.main(), rules);
  }

  Position pos;
  PlyStateQueuePtr states = std::make_unique<PlyStateQueue>(1);

 private:
  std::optional<TableClaim> claim_;
};

// A sink that keeps every line, each with its line end, as standard output
// would show them. It must outlive the searches it is given to.
class CapturedLines {
 public:
  LineSink sink() { return LineSink{append, this}; }

  // The text collected so far; the collection starts afresh.
  std::string take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    out.swap(text_);
    return out;
  }

 private:
  static void append(void* self, std::string_view line) {
    CapturedLines& c = *static_cast<CapturedLines*>(self);
    std::lock_guard<std::mutex> lock(c.mutex_);
    c.text_.append(line);
    c.text_ += '\n';
  }

  std::mutex mutex_;
  std::string text_;
};

}  // namespace Corvantis::Testing
