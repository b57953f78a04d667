// The engine program: brings every component up in a fixed order, runs the
// command loop, and takes the components down again.

#include <csignal>
#include <iostream>

#include "eval/endgame.h"
#include "eval/nnue/selection.h"
#include "eval/psqt.h"
#include "frontend/command_loop.h"
#include "frontend/options.h"
#include "frontend/tuning.h"
#include "frontend/uci_commands.h"
#include "frontend/xboard_session.h"
#include "position/hash_keys.h"
#include "rules/attacks.h"
#include "rules/piece_catalogue.h"
#include "rules/variant_catalogue.h"
#include "search/thread_pool.h"
#include "system/cpu_check.h"
#include "system/identity.h"
#include "system/program_paths.h"

using namespace Corvantis;

int main(int argc, char* argv[]) {
  // Already checked before any constructor ran; repeated here so the check
  // is linked into every build.
  ensure_processor_supports_build();
  // A controller that goes away must not kill the engine in the middle of a
  // write: failed writes are dropped and end of input ends the loop.
  std::signal(SIGPIPE, SIG_IGN);

  // No other thread exists yet, so this first line needs no output lock.
  std::cout << engine_identity() << std::endl;

  PieceCatalogue::build(nullptr);
  variant_catalogue.register_builtin_variants();
  ProgramPaths::capture(argc, argv);
  define_options(option_table);
  init_tuning_entries();
  if (const Variant* v = variant_catalogue.find(option_table["UCI_Variant"].as_text())) init_piece_square_tables(*v);
  init_bitboard_tables();
  init_position_keys();
  register_endgames();
  thread_pool.set_thread_count(std::size_t(option_table["Threads"].as_number()),
                               std::size_t(option_table["Hash"].as_number()));
  reset_search_state(tablebase_path_option());
  Eval::NNUE::init(network_settings());

  CommandGame& game = command_game();
  set_start_position(game.position, game.states);

  const int status = command_loop(argc, argv);

  // No pondering thread may outlive the pool it starts searches on.
  shutdown_xboard_session();
  thread_pool.set_thread_count(0, 0);
  variant_catalogue.clear();
  PieceCatalogue::clear();
  delete_xboard_session();
  return status;
}
