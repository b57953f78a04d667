// Test support: brings the engine up as the program does (options
// included), and holds a game.
#pragma once

#include <memory>
#include <string>

#include "eval/endgame.h"
#include "frontend/options.h"
#include "position/hash_keys.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/piece_catalogue.h"
#include "rules/variant_catalogue.h"
#include "search/thread_pool.h"

namespace Corvantis::Testing {

// Once per test program: catalogues, options, tables, one search thread.
inline void start_engine() {
  static bool started = false;
  if (started) return;
  started = true;
  PieceCatalogue::build(nullptr);
  variant_catalogue.register_builtin_variants();
  define_options(option_table);
  init_bitboard_tables();
  init_position_keys();
  register_endgames();
  option_table["UCI_Variant"].replace_default("chess");
  thread_pool.set_thread_count(1, std::size_t(option_table["Hash"].as_number()));
  reset_search_state(tablebase_path_option());
}

// Switches the variant tables and starts a new game.
inline void use_variant(const std::string& name) {
  option_table["UCI_Variant"].replace_default(name);
  reset_search_state(tablebase_path_option());
}

// A game position with its state list, as the front ends hold it.
struct Game {
  Position pos;
  PlyStateQueuePtr states = std::make_unique<PlyStateQueue>(1);

  explicit Game(const std::string& fen) {
    const Variant* v = variant_catalogue.find(option_table["UCI_Variant"].as_text());
    pos.read_fen(v, fen, false, &states->back(), thread_pool.main(), fen_rules());
  }
};

}  // namespace Corvantis::Testing
