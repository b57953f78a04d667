#include "frontend/command_loop.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <iostream>
#include <sstream>

#include "eval/nnue/network.h"
#include "frontend/bench.h"
#include "frontend/options.h"
#include "frontend/refusal.h"
#include "frontend/search_stop.h"
#include "frontend/uci_commands.h"
#include "frontend/xboard_session.h"
#include "position/notation.h"
#include "search/thread_pool.h"
#include "system/debug_counters.h"
#include "system/identity.h"
#include "system/output_lock.h"

namespace Corvantis {

// Commands (first word, exact and case-sensitive, tested in this order):
//   quit stop ponderhit                      every dialect
//   uci usi ucci ucicyclone xboard           every dialect: select the dialect
//   anything else in XBoard                  the XBoard front end
//   setoption banmoves go position           UCI family
//   ucinewgame usinewgame uccinewgame isready flip bench d eval compiler
//   export_net load check
//   fen startpos                             the line is read as "position ..."
//   empty, or a word beginning with "#"      ignored
//   anything else                            "Unknown command: <line>"

namespace {

// Set by "go": the last search has no limit that would end it by itself.
bool lastSearchUnbounded = false;
// Set by "check": the last check reported a problem.
bool lastCheckFailed = false;

// In DIALECT_XBOARD every other line goes to the XBoard session: the first
// word and everything after it.
void xboard_command(const std::string& line) {
  const std::size_t begin = line.find_first_not_of(" \t");
  if (begin == std::string::npos) return;
  const std::size_t end = line.find_first_of(" \t", begin);
  const std::string word = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  xboard_session().handle_command(word, end == std::string::npos ? std::string() : line.substr(end));
}

void reply_to_dialect_word(const std::string& word) {
  std::string text = "id name " + engine_identity(true, false) + "\n" + list_options(option_table) + "\n" + word +
                     "ok";
  write_line(text);
}

void select_dialect(const std::string& word) {
  ProtocolDialect d = DIALECT_UCI;
  std::string variant = "chess";
  if (word == "uci") {
    if (active_dialect.load() == DIALECT_UCI_CYCLONE) {
      d = DIALECT_UCI_CYCLONE;
      variant = "xiangqi";
    }
  } else if (word == "usi") {
    d = DIALECT_USI;
    variant = "shogi";
  } else if (word == "ucci") {
    d = DIALECT_UCCI;
    variant = "xiangqi";
  } else if (word == "ucicyclone") {
    d = DIALECT_UCI_CYCLONE;
    variant = "xiangqi";
  } else if (word == "xboard") {
    d = DIALECT_XBOARD;
  }
  active_dialect.store(d);
  option_table["UCI_Variant"].replace_default(variant);
  CommandGame& game = command_game();
  set_start_position(game.position, game.states);
  if (d != DIALECT_XBOARD && word != "ucicyclone") reply_to_dialect_word(word);
}

bool is_dialect_word(const std::string& w) {
  return w == "uci" || w == "usi" || w == "ucci" || w == "ucicyclone" || w == "xboard";
}

}  // namespace

CommandGame& command_game() {
  static CommandGame* game = new CommandGame();
  return *game;
}

void run_bench(const std::string& arguments) {
  CommandGame& game = command_game();
  std::istringstream args(arguments);
  const std::optional<BenchScript> built = build_bench_script(game.position, args);
  if (!built) return;  // the FEN source could not be read; reported already
  const BenchScript& script = *built;
  stop_search_for("\"bench\"");

  int total = 0;
  for (const std::string& line : script)
    if (line.find("go ") != std::string::npos || line.find("eval") != std::string::npos) ++total;

  std::int64_t start = now_ms();
  int counter = 1;
  std::uint64_t nodes = 0;
  for (const std::string& line : script) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "go" || word == "eval") {
      std::cerr << "\nPosition: " << counter++ << "/" << total << " (" << game.position.write_fen() << ")"
                << std::endl;
      if (word == "go") {
        handle_go(game.position, words, game.states, {});
        thread_pool.wait_for_search_finished();
        nodes += thread_pool.nodes_searched();
      } else {
        handle_eval(game.position);
      }
    } else if (word == "setoption") {
      handle_setoption(words, game.position, game.states);
    } else if (word == "position") {
      handle_position(game.position, words, game.states);
    } else if (word == "ucinewgame") {
      reset_search_state(tablebase_path_option());
      start = now_ms();  // clearing is not timed
    }
  }

  const std::int64_t elapsed = now_ms() - start + 1;
  print_debug_counters();
  std::cerr << "\n===========================" << "\nTotal time (ms) : " << elapsed
            << "\nNodes searched  : " << nodes << "\nNodes/second    : " << 1000 * nodes / std::uint64_t(elapsed)
            << std::endl;
}

bool execute_command(const std::string& line) {
  CommandGame& game = command_game();
  std::istringstream words(line);
  std::string word;
  words >> std::skipws >> word;

  if (word == "quit" || word == "stop") {
    thread_pool.stop_search();
    return word != "quit";
  }
  if (word == "ponderhit") {
    if (!thread_pool.empty()) thread_pool.ponderhit();
    return true;
  }
  if (is_dialect_word(word)) {
    select_dialect(word);
    return true;
  }
  if (active_dialect.load() == DIALECT_XBOARD) {
    xboard_command(line);
    return true;
  }

  if (word == "setoption") {
    handle_setoption(words, game.position, game.states);
  } else if (word == "banmoves") {
    for (std::string text; words >> text;) game.banMoves.push_back(parse_move_text(game.position, text));
  } else if (word == "go") {
    lastSearchUnbounded = !handle_go(game.position, words, game.states, game.banMoves);
  } else if (word == "position") {
    handle_position(game.position, words, game.states);
    game.banMoves.clear();
  } else if (word == "ucinewgame" || word == "usinewgame" || word == "uccinewgame") {
    stop_search_for("\"" + word + "\"");
    reset_search_state(tablebase_path_option());
  } else if (word == "isready") {
    write_line("readyok");
  } else if (word == "flip") {
    game.position.flip_sides(fen_rules());
  } else if (word == "bench") {
    std::string rest;
    std::getline(words, rest);
    run_bench(rest);
  } else if (word == "d") {
    OutputGuard out;
    game.position.print_board(std::cout) << '\n';
  } else if (word == "eval") {
    handle_eval(game.position);
  } else if (word == "compiler") {
    write_line(compiler_identity());
  } else if (word == "export_net") {
    std::string file;
    words >> file;
    Eval::NNUE::save_network(file);
  } else if (word == "load" || word == "check") {
    lastCheckFailed = !handle_variant_load(words, word == "load" ? LOAD_PLAIN : LOAD_CHECK, std::cin);
  } else if (word == "fen" || word == "startpos") {
    const EngineOption* variant = option_table.find("UCI_Variant");
    if (active_dialect.load() == DIALECT_UCI && variant && variant->matches("chess")) {
      // A bare FEN line in UCI with orthodox chess comes from a xiangqi GUI.
      active_dialect.store(DIALECT_UCI_CYCLONE);
      option_table["UCI_Variant"].replace_default("xiangqi");
    }
    std::istringstream position(line);
    handle_position(game.position, position, game.states);
  } else if (word.empty() || word[0] == '#') {
    // comment or empty line
  } else {
    write_line("Unknown command: " + line);
  }
  return true;
}

int command_loop(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) line += std::string(argv[i]) + " ";

  const char* variantPath = std::getenv("PELLU_CORVANTIS_VARIANT_PATH");
  const std::string first = argc > 1 ? argv[1] : "";
  if (first != "noautoload" && first != "load" && variantPath)
    if (EngineOption* o = option_table.find("VariantPath")) o->assign(variantPath);

  bool running = true;
  if (argc > 1 && first != "noautoload") {
    set_command_from_arguments(true);
    running = execute_command(line);
    set_command_from_arguments(false);
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (!is_dialect_word(word) && word != "load") {
      // The program ends after a command given as arguments; a search that
      // would never end by itself is stopped so that shutdown can finish.
      if (word == "go" && lastSearchUnbounded) thread_pool.stop_search();
      // A check run from the command line tells a script by its exit status.
      return word == "check" && lastCheckFailed ? 1 : 0;
    }
  }

  while (running) {
    if (!std::getline(std::cin, line)) line = "quit";
    // Input from a controller on another system may end lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    running = execute_command(line);
  }
  return 0;
}

}  // namespace Corvantis
