// The pool of search threads and the entry points the front ends call.
//
// Design note. One global pool; threads[0] is the MainThread, which drives a
// search, watches the limits and alone prints the result. The thread list is
// changed only while the main thread is idle. `stop`, `increaseDepth` and
// `abortPrint` are atomic flags: the command thread clears them at launch and
// sets stop on "stop"; the main search thread raises stop when its limits run
// out and claims abortPrint (exchange) just before printing an XBoard move, so
// at most one move is printed per search. Flags use sequentially consistent
// exchanges and relaxed loads: a search that sees stop one node late is fine.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "search/search_limits.h"
#include "search/search_settings.h"
#include "search/thread.h"

namespace Corvantis {

class ThreadPool {
 public:
  // Replaces the threads by n new ones (0 at shutdown), after waiting for the
  // running search; resizes the table to hashMb megabytes and rebuilds the
  // reduction table. Refuses (false, with a message on standard error, the
  // pool unchanged) a count whose added threads' tables exceed the memory
  // the system has available.
  bool set_thread_count(std::size_t n, std::size_t hashMb);
  // The most memory one thread's tables can take.
  static std::size_t thread_footprint();

  // Starts a search of `pos` under `limits` and returns once the main thread
  // is woken. `states` (may be empty) is taken over by the pool; an empty one
  // keeps the states of the previous search. `settings` are the options the
  // search reads; `ponder` marks a ponder search.
  void launch_search(const Position& pos, PlyStateQueuePtr& states, const SearchLimits& limits,
                     const SearchSettings& settings, bool ponder = false);

  // "stop": ends the running search (it still prints its best move).
  void stop_search() { stop.store(true); }
  // "ponderhit": the ponder search becomes a normal search.
  void ponderhit() { main()->ponder.store(false); }
  // Waits until the main search thread is idle (the search has printed).
  void wait_for_search_finished() { if (!threads.empty()) main()->wait_until_idle(); }
  // Ends the running search, if any, and waits until the main thread is
  // idle: what a command does before it changes what a search reads, since
  // an infinite or ponder search never ends by itself. Returns the depth of
  // a perft whose count this stop cut short, 0 otherwise.
  int stop_search_and_wait();

  void wake_helpers();
  void wait_for_helpers();
  Thread* vote_best_thread() const;
  void reset_threads();

  std::uint64_t nodes_searched() const;
  std::uint64_t tb_hits() const;
  std::size_t size() const { return threads.size(); }
  MainThread* main() const { return static_cast<MainThread*>(threads.front()); }
  Thread* operator[](std::size_t i) const { return threads[i]; }
  bool empty() const { return threads.empty(); }

  // Gives the states of the last search back to the caller (XBoard session).
  PlyStateQueuePtr take_states() { return std::move(setupStates); }

  std::vector<Thread*> threads;
  std::atomic<bool> stop{false};
  std::atomic<bool> increaseDepth{true};
  std::atomic<bool> abortPrint{false};
  PlyStateQueuePtr setupStates;
  // The settings of the running (or last) search, written by launch_search
  // while the main thread is idle.
  SearchSettings settings;
};

extern ThreadPool thread_pool;

// What the XBoard session hooks into the search; both null until it does.
struct XBoardSearchHooks {
  // The engine's move at the end of a search, and the ponder move (NO_MOVE
  // when none or when "Ponder" is off); the session plays it when it waits
  // for one.
  void (*play_engine_move)(Move best, Move ponder) = nullptr;
  // Runs on the idle main search thread while it holds its mutex, before it
  // waits: the place to start a detached pondering thread.
  void (*on_main_thread_idle)() = nullptr;
  // Whether the engine ponders now (option "Ponder", which "hard" and "easy"
  // change); without it the search names no ponder move.
  bool (*ponder_wanted)() = nullptr;
};
extern XBoardSearchHooks xboard_search_hooks;

// New game / "Clear Hash": waits for the search (callers that may find one
// running stop it first), clears the node budget, the
// transposition table, every thread's histories and the tablebase prober
// (reset to `tablebasePath`, option "SyzygyPath").
void reset_search_state(const std::string& tablebasePath);

// Option change handlers: "Threads" and "Hash" (false when the count or size
// could not be had and the old pool or table was kept), "Clear Hash".
// The pool is made anew with a table of hashMb megabytes (option "Hash").
bool on_threads_changed(int threads, std::size_t hashMb);
bool on_hash_changed(std::size_t mb);
void on_clear_hash_pressed(const std::string& tablebasePath);

}  // namespace Corvantis
