// Test support: the engine brought up in the test program as the program
// brings it up, with the options table; variant switches go through option
// "UCI_Variant" as the front ends make them. Games: search/test_search.h.
#pragma once

#include <string>

#include "frontend/options.h"
#include "search/test_search.h"

namespace Corvantis::Testing {

// The front end's switch: option "UCI_Variant" (which rebuilds the tables and
// chooses the network) and a new game. The option knows variants by name, so
// v must be the catalogue's own.
inline void switch_by_option(const std::string& name, const Variant& v) {
  if (variant_catalogue.find(name) != &v)
    ADD_FAILURE() << "option UCI_Variant switches only to variants of the catalogue, not to " << name;
  option_table["UCI_Variant"].replace_default(name);
  reset_search_state(tablebase_path_option());
}

// Once per test program: the options table, then the engine (start_engine)
// with the option as its variant switch.
inline void start_engine_with_options() {
  static bool started = false;
  if (started) return;
  started = true;
  init_engine_tables();
  define_options(option_table);
  start_engine(switch_by_option);
  install_table_switch(switch_by_option);  // also when a game started the engine before
}

}  // namespace Corvantis::Testing
