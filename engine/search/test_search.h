// Test support: brings the engine up to the search (catalogues, tables, one
// search thread, no options), switches variants, holds a game, and collects
// the lines a search writes.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <strings.h>

#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "eval/psqt.h"
#include "position/hash_keys.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/piece_catalogue.h"
#include "rules/variant_catalogue.h"
#include "system/line_sink.h"
#include "search/thread_pool.h"

namespace Corvantis::Testing {

// The variant the tables are built for.
inline std::string& current_variant() {
  static std::string name = "chess";
  return name;
}

// Switches the variant tables (as a change of "UCI_Variant" does) and starts
// a new game.
inline void use_variant(const std::string& name) {
  const Variant* v = variant_catalogue.find(name);
  if (!v) return;
  current_variant() = name;
  set_chess_selected(strcasecmp(name.c_str(), "chess") == 0);
  PieceCatalogue::build(v);
  init_piece_attacks();
  init_piece_square_tables(*v);
  reset_search_state("<empty>");
}

// Once per test program: catalogues, tables, chess, one search thread with
// the default table size.
inline void start_engine() {
  static bool started = false;
  if (started) return;
  started = true;
  PieceCatalogue::build(nullptr);
  variant_catalogue.register_builtin_variants();
  init_bitboard_tables();
  init_position_keys();
  register_endgames();
  thread_pool.set_thread_count(1, 16);
  use_variant("chess");
}

// A game position of the current variant with its state list, as the front
// ends hold it.
struct Game {
  Position pos;
  PlyStateQueuePtr states = std::make_unique<PlyStateQueue>(1);

  explicit Game(const std::string& fen) {
    pos.read_fen(variant_catalogue.find(current_variant()), fen, false, &states->back(), thread_pool.main());
  }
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
