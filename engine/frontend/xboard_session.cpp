#include "frontend/xboard_session.h"

#include <pthread.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "eval/trace.h"
#include "frontend/highlight.h"
#include "frontend/options.h"
#include "frontend/partner.h"
#include "frontend/refusal.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/position.h"
#include "rules/variant.h"
#include "rules/variant_catalogue.h"
#include "search/thread_pool.h"
#include "system/identity.h"
#include "system/output_lock.h"
#include "system/xorshift.h"

namespace Corvantis {

// Commands (first word, exact and case-sensitive):
//   protover                 the feature lines
//   accepted rejected hover put computer random name rating ics post nopost
//   bk draw pause resume white black nps egtpath .      ignored
//   ping [word]              "pong <word>" at once
//   new variant force result go playother ? level st sd time otim setboard
//   cores memory hard easy option analyze exit undo remove perft d eval
//   lift hint partner ptell holding usermove
//   anything else            read as a move; "Error (unknown command): <word>"
//                            when it is none

const SearchLimits analysis_limits = [] {
  SearchLimits l;
  l.infinite = 1;
  return l;
}();

namespace {

std::atomic<XBoardSession*> session_instance{nullptr};

const EngineOption* option(const char* name) { return option_table.find(name); }

bool option_on(const char* name) {
  const EngineOption* o = option(name);
  return o && o->as_number() != 0;
}

const Variant* current_variant() {
  const EngineOption* o = option("UCI_Variant");
  return variant_catalogue.find(o ? o->as_text() : std::string("chess"));
}

Thread* main_thread() { return thread_pool.empty() ? nullptr : thread_pool.main(); }

// A whole word as a decimal integer (an optional sign first).
template <typename T>
bool parse_integer(const std::string& word, T& out) {
  const char* first = word.data();
  const char* last = first + word.size();
  if (first != last && *first == '+') ++first;
  T value{};
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (first == last || ec != std::errc() || ptr != last) return false;
  out = value;
  return true;
}

std::string first_word(const std::string& rest) {
  std::istringstream words(rest);
  std::string w;
  words >> w;
  return w;
}

std::string trim_leading_blanks(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : s.substr(first);
}

// The ponder-switch generator, seeded from the clock at first use.
std::uint32_t next_switch_random() {
  static Xorshift64Star rng(0);
  static bool seeded = false;
  if (!seeded) {
    rng = Xorshift64Star{std::uint64_t(now_ms())};
    seeded = true;
  }
  return std::uint32_t(rng.next());
}

// Whether a search at this position would end at once with a result line.
bool game_is_over(const Position& pos) {
  Value v;
  return HeapMoveList(pos).empty() || pos.automatic_result(v, 0) || pos.claimable_result(v, 0);
}

void* pondering_thread(void* arg) {
  static_cast<XBoardSession*>(arg)->start_pondering();
  return nullptr;
}

void hook_engine_move(Move best, Move ponder) {
  if (XBoardSession* s = session_instance.load()) s->on_engine_move(best, ponder);
}

void hook_main_thread_idle() {
  if (XBoardSession* s = session_instance.load()) s->on_main_thread_idle();
}

// Options whose change handlers rebuild what a running search reads, or wait
// for the search to end (which a ponder or analysis search never does).
bool option_needs_idle_search(const std::string& name, const EngineOption& o) {
  return o.handler() != nullptr && name != "Debug Log File";
}

}  // namespace

// ---------------------------------------------------------------- life cycle

XBoardSession::XBoardSession(CommandGame& game) : game_(game) {}

XBoardSession::~XBoardSession() { shutdown(); }

void XBoardSession::shutdown() {
  Lock lock(mutex_);
  shuttingDown_.store(true);
  if (!thread_pool.empty()) stop_search(lock, true);
  ponderMove_.store(NO_MOVE);
  // A pondering thread that was started before the withdrawal finds nothing
  // to do; it only has to get the lock once.
  while (ponderThreads_.load() > 0) threadsDone_.wait_for(lock, std::chrono::milliseconds(10));
}

XBoardSession::TimeControl XBoardSession::time_control() const {
  std::lock_guard<std::mutex> guard(mutex_);
  TimeControl tc;
  tc.limits = limits_;
  tc.engineSide = engineSide_;
  return tc;
}

// ---------------------------------------------------------------- state helpers

bool XBoardSession::main_thread_searching() const {
  if (thread_pool.empty()) return false;
  MainThread* m = thread_pool.main();
  std::lock_guard<std::mutex> guard(m->mutex);
  return m->searching;
}

bool XBoardSession::pondering() const { return !thread_pool.empty() && thread_pool.main()->ponder.load(); }

Color XBoardSession::side_to_move() const { return game_.position.side_to_move(); }

void XBoardSession::reclaim_states() {
  // The pool holds the game's list only while the game's own holder is
  // empty; a list it kept from an older game is none of ours.
  if (!game_.states && thread_pool.setupStates) game_.states = thread_pool.take_states();
  if (!game_.states) {
    // Nothing to take back (should not happen): rebuild a one-state list
    // from the position's text so that the game stays usable.
    const std::string fen = game_.position.write_fen();
    game_.states = std::make_unique<PlyStateQueue>(1);
    game_.position.read_fen(game_.position.variant, fen, game_.position.chess960, &game_.states->back(),
                            main_thread(), fen_rules());
    moves_.clear();
  }
}

XBoardSession::StopOutcome XBoardSession::stop_search(Lock& lock, bool abort, bool keepPendingPonder) {
  // While this command waits without the lock, the search it stops may
  // play its move and leave a ponder move behind; the pondering thread must
  // not start on it before the command is done with the game.
  stopping_ = true;
  for (;;) {
    MainThread* main = thread_pool.empty() ? nullptr : thread_pool.main();
    const std::uint64_t running = main ? main->running_search() : 0;
    if (!running) break;
    if (abort) thread_pool.abortPrint.store(true);
    thread_pool.stop.store(true);
    // The search may play its move on the game as its last act: that needs
    // the lock, so it is not held while waiting. The wait is for the end of
    // this search, not for an idle main thread: a search started after it
    // would keep the thread busy, and the stop above does not reach it.
    lock.unlock();
    main->wait_for_search_end(running);
    lock.lock();
  }
  stopping_ = false;
  StopOutcome out;
  out.playing = playing_;
  playing_ = false;
  if (!keepPendingPonder) ponderMove_.store(NO_MOVE);
  if (!thread_pool.empty() && thread_pool.main()->ponder.exchange(false)) {
    out.pondering = true;
    if (!moves_.empty()) take_back_move();
  }
  return out;
}

void XBoardSession::await_engine_move(Lock& lock) {
  // The main search thread claims the abort flag just before it prints its
  // move and plays the move right after: a command that comes after the
  // "move" line must see the game with that move on it.
  while (playing_ && thread_pool.abortPrint.load() && main_thread_searching())
    engineMoved_.wait_for(lock, std::chrono::milliseconds(1));
}

void XBoardSession::start_search(const SearchLimits& limits, bool ponder) {
  if (thread_pool.empty() || shuttingDown_.load()) return;
  reclaim_states();
  SearchLimits copy = limits;
  copy.startTime = now_ms();
  thread_pool.launch_search(game_.position, game_.states, copy, search_settings(), ponder);
}

void XBoardSession::start_game_search() {
  start_search(limits_, false);
  playing_ = true;
  clockStart_ = now_ms();
}

void XBoardSession::start_analysis_search() { start_search(analysis_limits, false); }

// ---------------------------------------------------------------- game changes

void XBoardSession::play_move(Move m) {
  reclaim_states();
  if (m == NO_MOVE) return;
  // A partner's request was read in the position before this change.
  partner_link.requestedMove.store(NO_MOVE);
  moves_.push_back(m);
  PlyState& st = game_.states->emplace_back();
  Position& pos = game_.position;
  pos.apply_move(m, st, pos.checks_opponent(m));
}

void XBoardSession::take_back_move() {
  reclaim_states();
  if (game_.states->size() < 2) moves_.clear();  // the game was set up anew behind our back
  if (moves_.empty()) return;
  partner_link.requestedMove.store(NO_MOVE);
  game_.position.retract_move(moves_.back());
  game_.states->pop_back();
  moves_.pop_back();
}

void XBoardSession::set_position(const std::string& fen) {
  // A list the pool still holds is left there: with the game's own holder
  // filled below it is never taken back, and the next search frees it.
  const Variant* v = current_variant();
  if (!v) return;
  partner_link.requestedMove.store(NO_MOVE);
  auto states = std::make_unique<PlyStateQueue>(1);
  game_.position.read_fen(v, fen.empty() ? v->startFen : fen, option_on("UCI_Chess960"), &states->back(),
                          main_thread(), fen_rules());
  game_.states = std::move(states);
  moves_.clear();
}

// ---------------------------------------------------------------- search thread hooks

void XBoardSession::on_engine_move(Move best, Move ponder) {
  Lock lock(mutex_);
  if (!playing_ || shuttingDown_.load()) return;
  // The loop's protocol words set up the game again without stopping the
  // search; a move for another position must not be applied.
  if (!HeapMoveList(game_.position).contains(best)) {
    playing_ = false;
    return;
  }
  // Keep the engine's clock as it now stands until the controller sends the
  // next "time": a ponder search starts from these limits, and the running
  // search after a ponder hit keeps them.
  const Color us = side_to_move();
  if (limits_.time[us] != 0)
    limits_.time[us] = std::max<std::int64_t>(1, limits_.time[us] - (now_ms() - clockStart_) + limits_.inc[us]);
  play_move(best);
  playing_ = false;
  if (ponder != NO_MOVE && option_on("Ponder")) ponderMove_.store(ponder);
  engineMoved_.notify_all();
}

void XBoardSession::on_main_thread_idle() {
  if (ponderMove_.load() == NO_MOVE || shuttingDown_.load()) return;
  ponderThreads_.fetch_add(1);
  pthread_t handle;
  if (!start_native_thread(handle, pondering_thread, this, true)) ponderThreads_.fetch_sub(1);
}

void XBoardSession::start_pondering() {
  {
    Lock lock(mutex_);
    while (ponderMove_.load() != NO_MOVE && !shuttingDown_.load()) {
      if (!stopping_ && !main_thread_searching()) {
        start_pondering_locked();
        break;
      }
      // Only the moment between the engine's move and the main thread's
      // idle wait, or a command that is stopping the search and will
      // withdraw the ponder move or leave it to us: let them get there.
      lock.unlock();
      std::this_thread::yield();
      lock.lock();
    }
    // Signalled under the lock: once the lock is free the session may be
    // deleted, and this thread must touch nothing of it any more.
    ponderThreads_.fetch_sub(1);
    threadsDone_.notify_all();
  }
}

void XBoardSession::start_pondering_locked() {
  const Move m = ponderMove_.exchange(NO_MOVE);
  if (m == NO_MOVE || shuttingDown_.load()) return;
  Position& pos = game_.position;
  // The guess comes from the principal variation or the table: play it only
  // when it is a legal move here.
  if (!HeapMoveList(pos).contains(m)) return;
  ponderText_ = format_move(pos, m);
  write_line("Hint: " + ponderText_);
  highlightText_ = xboard_highlight_text(pos, format_square(pos, from_square(m)));
  prePonderFen_ = pos.write_fen();
  play_move(m);
  start_search(limits_, true);
}

// ---------------------------------------------------------------- commands

void XBoardSession::handle_command(const std::string& word, const std::string& rest) {
  if (word.empty() || word[0] == '#') return;
  if (word == "ping") {
    // Answered at once, whatever the search is doing.
    write_line("pong " + first_word(rest));
    return;
  }
  if (word == "accepted" || word == "rejected" || word == "hover" || word == "put" || word == "computer" ||
      word == "random" || word == "name" || word == "rating" || word == "ics" || word == "post" ||
      word == "nopost" || word == "bk" || word == "draw" || word == "pause" || word == "resume" ||
      word == "white" || word == "black" || word == "nps" || word == "egtpath" || word == ".")
    return;

  Lock lock(mutex_);
  await_engine_move(lock);
  if (word == "protover") {
    announce_features();
  } else if (word == "lift") {
    apply_lift(lock, first_word(rest));
  } else if (word == "new") {
    stop_search(lock, true);
    reset_search_state(tablebase_path_option());
    set_position("");
    engineSide_ = ~side_to_move();
    partner_link.reset();
  } else if (word == "variant") {
    stop_search(lock, true);
    const std::string name = first_word(rest);
    if (!name.empty())
      if (EngineOption* o = option_table.find("UCI_Variant")) {
        if (const auto reason = o->refusal(name))
          report_refusal("unknown variant", "variant " + name + ": " + *reason);
        else
          o->assign(name);
      }
    set_position("");
  } else if (word == "force" || word == "result") {
    stop_search(lock, true);
    engineSide_ = ENGINE_FORCE_MODE;
  } else if (word == "?") {
    if (!pondering()) stop_search(lock, false, true);
  } else if (word == "go") {
    stop_search(lock, true);
    engineSide_ = side_to_move();
    start_game_search();
  } else if (word == "playother") {
    stop_search(lock, true);
    engineSide_ = ~side_to_move();
  } else if (word == "level") {
    apply_level(rest);
  } else if (word == "st") {
    int seconds = 0;
    if (parse_integer(first_word(rest), seconds) && seconds >= 0) {
      limits_.time[WHITE] = limits_.time[BLACK] = 0;
      limits_.moveTime = std::int64_t(seconds) * 1000;
    }
  } else if (word == "sd") {
    int depth = 0;
    if (parse_integer(first_word(rest), depth) && depth >= 0) limits_.depth = depth;
  } else if (word == "time" || word == "otim") {
    apply_clock(rest, word == "time");
  } else if (word == "setboard") {
    stop_search(lock, true);
    apply_setboard(lock, trim_leading_blanks(rest));
    if (option_on("UCI_AnalyseMode"))
      start_analysis_search();
    else if (engineSide_ == side_to_move())
      start_game_search();
  } else if (word == "cores" || word == "memory") {
    stop_search(lock, true);
    const std::string value = first_word(rest);
    if (!value.empty())
      if (EngineOption* o = option_table.find(word == "cores" ? "Threads" : "Hash")) {
        if (const auto reason = o->refusal(value))
          report_refusal("bad value", word + " " + value + ": " + *reason);
        else
          o->assign(value);
      }
    // A new pool has a new main thread, which owns the game position.
    game_.position.ownerThread = main_thread();
  } else if (word == "hard" || word == "easy") {
    option_table["Ponder"].replace_default(word == "hard" ? "true" : "false");
  } else if (word == "option") {
    apply_option(lock, rest);
  } else if (word == "analyze") {
    stop_search(lock, true);
    option_table["UCI_AnalyseMode"].assign("true");
    start_analysis_search();
  } else if (word == "exit") {
    stop_search(lock, true);
    option_table["UCI_AnalyseMode"].assign("false");
  } else if (word == "undo" || word == "remove") {
    stop_search(lock, true);
    if (moves_.empty()) return;
    take_back_move();
    if (word == "remove" && !moves_.empty()) take_back_move();
    if (option_on("UCI_AnalyseMode")) start_analysis_search();
  } else if (word == "partner") {
    handle_partner(partner_link, rest);
  } else if (word == "ptell") {
    apply_ptell(lock, rest);
  } else if (word == "holding") {
    apply_holding(lock, rest);
  } else if (word == "perft") {
    int depth = 0;
    // Depth 0 would be an ordinary search without any limit.
    if (!parse_integer(first_word(rest), depth) || depth < 1) return;
    stop_search(lock, true);
    SearchLimits limits;
    limits.perft = depth;
    start_search(limits, false);
  } else if (word == "d") {
    OutputGuard out;
    game_.position.print_board(std::cout) << '\n';
  } else if (word == "eval") {
    // A private copy without an owning thread: the report must not touch the
    // caches or the contempt of a running search.
    const Position& pos = game_.position;
    auto copy = std::make_unique<Position>();
    auto state = std::make_unique<PlyStateQueue>(1);
    copy->read_fen(pos.variant, pos.write_fen(), pos.chess960, &state->back(), nullptr, fen_rules());
    write_line(trace_evaluation(*copy));
  } else if (word == "hint") {
    if (pondering() && !ponderText_.empty()) write_line("Hint: " + ponderText_);
  } else if (word == "usermove") {
    apply_move_text(lock, first_word(rest), true);
  } else {
    apply_move_text(lock, word, false);
  }
}

void XBoardSession::announce_features() {
  std::string variants = "chess";
  for (const std::string& name : variant_catalogue.list_names())
    if (name != "chess") variants += "," + name;
  write_line(std::string("feature setboard=1 usermove=1 time=1 memory=1 smp=1 colors=0 draw=0 ") +
             "highlight=1 name=0 sigint=0 ping=1 myname=\"" + engine_identity(false, true) + "\" variants=\"" +
             variants + "\"" + list_options(option_table));
  write_line("feature done=1");
}

void XBoardSession::apply_level(const std::string& rest) {
  std::istringstream words(rest);
  std::string movesWord, baseWord, incWord;
  if (!(words >> movesWord >> baseWord >> incWord)) return;
  int moves = 0;
  std::int64_t minutes = 0, seconds = 0;
  if (!parse_integer(movesWord, moves) || moves < 0) return;
  const std::size_t colon = baseWord.find(':');
  if (colon == std::string::npos) {
    if (!parse_integer(baseWord, minutes)) return;
  } else if (!parse_integer(baseWord.substr(0, colon), minutes) ||
             !parse_integer(baseWord.substr(colon + 1), seconds)) {
    return;
  }
  char* end = nullptr;
  const double inc = std::strtod(incWord.c_str(), &end);
  if (end == incWord.c_str() || *end != '\0' || !std::isfinite(inc) || inc < 0 || inc > 1e9) return;
  if (minutes < 0 || seconds < 0 || minutes > 1000000 || seconds > 1000000) return;

  limits_.movesToGo = moves;
  limits_.time[WHITE] = limits_.time[BLACK] = (minutes * 60 + seconds) * 1000;
  limits_.inc[WHITE] = limits_.inc[BLACK] = std::int64_t(inc * 1000);
}

void XBoardSession::apply_clock(const std::string& rest, bool engineClock) {
  std::int64_t cs = 0;
  if (!parse_integer(first_word(rest), cs) || cs > INT64_MAX / 10 || cs < INT64_MIN / 10) return;
  Color s = engineSide_ == ENGINE_FORCE_MODE ? side_to_move() : Color(engineSide_);
  if (!engineClock) s = ~s;
  // A zero clock means "no clock": a clock that has run down to zero or
  // below keeps a token millisecond so that the time control stays on.
  if (limits_.time[s] != 0) limits_.time[s] = cs > 0 ? cs * 10 : 1;
}

void XBoardSession::apply_setboard(Lock&, const std::string& fen) {
  const Position& pos = game_.position;
  const Variant* v = current_variant();
  if (!v) return;
  const Color c = ~pos.side_to_move();
  if (!(v->can_pass(c) || v->pass_on_stalemate(c))) {
    set_position(fen);
    return;
  }
  auto scratch = std::make_unique<Position>();
  auto scratchStates = std::make_unique<PlyStateQueue>(1);
  scratch->read_fen(v, fen.empty() ? v->startFen : fen, option_on("UCI_Chess960"), &scratchStates->back(), nullptr, fen_rules());
  // The same position again keeps the game as it is.
  if (scratch->table_key() == pos.table_key()) return;
  // The current position after a pass of the side to move is that pass.
  std::string passText = "@@@@";
  const Move pass = parse_move_text(pos, passText);
  if (pass != NO_MOVE && is_pass_move(pass)) {
    play_move(pass);
    if (scratch->table_key() == game_.position.table_key()) return;
  }
  set_position(fen);
}

Move XBoardSession::parse_before_ponder_move(const std::string& text) const {
  // The position before the ponder move, with the real history behind it
  // (repetition rules need it), as the thread pool builds its root copies.
  const PlyStateQueue* states = game_.states ? game_.states.get() : thread_pool.setupStates.get();
  if (!states || states->size() < 2 || prePonderFen_.empty()) return NO_MOVE;
  auto scratch = std::make_unique<Position>();
  auto state = std::make_unique<PlyState>();
  scratch->read_fen(game_.position.variant, prePonderFen_, game_.position.chess960, state.get(), nullptr, fen_rules());
  *state = (*states)[states->size() - 2];
  std::string copy = text;
  return parse_move_text(*scratch, copy);
}

void XBoardSession::apply_move_text(Lock& lock, const std::string& text, bool usermove) {
  const bool ponderSearch = pondering() && !moves_.empty();
  if (ponderSearch && text == ponderText_ && main_thread_searching() && !game_is_over(game_.position)) {
    // Ponder hit: the running search becomes the game search. (At a
    // finished position the ponder search has printed nothing, so the move
    // is played normally below and the search reports the result.)
    playing_ = true;
    clockStart_ = now_ms();
    thread_pool.main()->ponder.store(false);
    return;
  }

  auto refuse = [&] {
    write_line(usermove ? "Illegal move: " + text : "Error (unknown command): " + text);
  };

  // Read the text before touching the search: a word that is no move must
  // not make a thinking engine move or throw a ponder search away.
  std::string probe = text;
  const Move seen = ponderSearch ? parse_before_ponder_move(text) : parse_move_text(game_.position, probe);
  if (seen == NO_MOVE) {
    refuse();
    return;
  }

  stop_search(lock, false);
  std::string copy = text;
  const Move m = parse_move_text(game_.position, copy);
  if (m != NO_MOVE)
    play_move(m);
  else
    refuse();  // the engine's own move came first

  if (option_on("UCI_AnalyseMode"))
    start_analysis_search();
  else if (engineSide_ == side_to_move())
    start_game_search();
}

void XBoardSession::apply_option(Lock& lock, const std::string& rest) {
  const std::string text = rest.empty() ? rest : rest.substr(1);
  const std::size_t eq = text.find('=');
  std::string name = text.substr(0, eq);
  std::string value = eq == std::string::npos ? std::string() : text.substr(eq + 1);
  EngineOption* o = option_table.find(name);
  if (!o) return;
  name = option_table.own_name(name);
  if (o->type_text() == "check") value = value == "1" ? "true" : "false";
  if (const auto reason = o->refusal(value)) {
    report_refusal("bad option value", refused_value_text(name, value, *reason));
    return;
  }
  if (!option_needs_idle_search(name, *o)) {
    o->assign(value);
    return;
  }
  const StopOutcome stopped = stop_search(lock, true);
  const bool accepted = o->assign(value);
  game_.position.ownerThread = main_thread();
  // The game must stand in the variant the tables were just built for.
  if (accepted && name == "UCI_Variant") set_position("");
  if (option_on("UCI_AnalyseMode"))
    start_analysis_search();
  else if (stopped.playing && engineSide_ == side_to_move())
    start_game_search();
}

void XBoardSession::apply_holding(Lock& lock, const std::string& rest) {
  const StopOutcome stopped = stop_search(lock, true);
  const std::size_t open1 = rest.find('[');
  const std::size_t close1 = open1 == std::string::npos ? open1 : rest.find(']', open1 + 1);
  const std::size_t open2 = close1 == std::string::npos ? close1 : rest.find('[', close1 + 1);
  const std::size_t close2 = open2 == std::string::npos ? open2 : rest.find(']', open2 + 1);
  if (close2 != std::string::npos) {
    const std::string white = rest.substr(open1 + 1, close1 - open1 - 1);
    std::string black = rest.substr(open2 + 1, close2 - open2 - 1);
    std::istringstream tail(rest.substr(close2 + 1));
    char colour = 0, piece = 0;
    std::string fen;
    if (!(tail >> colour >> piece)) {
      for (char& ch : black) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      fen = game_.position.write_fen(false, false, 0, white + black);
    } else {
      fen = game_.position.write_fen();
      const bool blackPiece = colour == 'B' || colour == 'b';
      const char letter = char(blackPiece ? std::tolower(static_cast<unsigned char>(piece))
                                          : std::toupper(static_cast<unsigned char>(piece)));
      // Without a pocket in the text the piece has nowhere to go.
      const std::size_t pocketEnd = fen.find(']');
      if (pocketEnd != std::string::npos) fen.insert(pocketEnd, 1, letter);
    }
    set_position(fen);
  }
  if (stopped.playing) start_game_search();
}

void XBoardSession::apply_lift(Lock& lock, const std::string& square) {
  if (square.empty()) return;
  Position& pos = game_.position;
  if (!pondering() || moves_.empty()) {
    write_line("highlight " + xboard_highlight_text(pos, square));
    return;
  }
  const Move ponderMove = moves_.back();
  if (square == format_square(pos, from_square(ponderMove))) {
    write_line("highlight " + highlightText_);
    return;
  }
  // The user picked up another piece: ponder on a move of that piece.
  stop_search(lock, true);
  write_line("highlight " + xboard_highlight_text(pos, square));
  std::vector<Move> candidates;
  for (const ScoredMove& sm : HeapMoveList(pos))
    if (move_type(sm.move) != MOVE_DROP && format_square(pos, from_square(sm.move)) == square)
      candidates.push_back(sm.move);
  const Move next =
      candidates.empty() ? ponderMove : candidates[next_switch_random() % std::uint32_t(candidates.size())];
  ponderMove_.store(next);
  start_pondering_locked();
}

void XBoardSession::apply_ptell(Lock& lock, const std::string& rest) {
  handle_ptell(partner_link, rest, game_.position);
  const Move requested = partner_link.requestedMove.load();
  if (!playing_ || requested == NO_MOVE) return;
  stop_search(lock, true);
  partner_link.requestedMove.store(NO_MOVE);
  // Read in this very position under the lock, so it is still legal here.
  write_line("move " + format_move(game_.position, requested));
  play_move(requested);
  playing_ = false;
}

// ---------------------------------------------------------------- the process-wide session

XBoardSession& xboard_session() {
  XBoardSession* s = session_instance.load();
  if (s) return *s;
  s = new XBoardSession(command_game());
  session_instance.store(s);
  install_partner_clock_source();
  xboard_search_hooks.play_engine_move = hook_engine_move;
  xboard_search_hooks.on_main_thread_idle = hook_main_thread_idle;
  xboard_search_hooks.ponder_wanted = [] { return option_on("Ponder"); };
  return *s;
}

void shutdown_xboard_session() {
  if (XBoardSession* s = session_instance.load()) s->shutdown();
}

void delete_xboard_session() {
  XBoardSession* s = session_instance.exchange(nullptr);
  xboard_search_hooks.play_engine_move = nullptr;
  xboard_search_hooks.on_main_thread_idle = nullptr;
  xboard_search_hooks.ponder_wanted = nullptr;
  delete s;
}

}  // namespace Corvantis
