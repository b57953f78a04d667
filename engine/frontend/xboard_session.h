// The XBoard/CECP front end: one session per process that keeps the game,
// the time control, the side the engine plays, analysis and pondering.
//
// Design note. The session works on the command loop's game (position, its
// state list and the moves played since the last set-up). The game changes
// on three threads: commands on the command thread, the engine's own move on
// the main search thread at the end of a game search, and the ponder move on
// a short-lived pondering thread. All three hold `mutex_` while they read or
// change the game, the limits, the flags or the move list. The command
// thread never waits for the search while it holds the lock (the search's
// last act may be to play its move, which needs the lock); stop_search lets
// go of it while it waits and takes it again once the main search thread is
// idle, and only then may a command change the game or start a search.
//
// The pondering thread is started by the idle main search thread when a
// ponder move is pending; it takes the lock, checks that the ponder move is
// still wanted and starts the ponder search under the lock. It never starts
// while a command waits in stop_search (the search being stopped may leave
// a ponder move as it ends), and every command that stops the search
// withdraws a pending ponder move before it lets go of the lock, so a
// pondering thread that comes late does nothing. stop_search waits for the
// end of the search it stopped, not for an idle main thread, which another
// launch could make busy again before the waiter looks. The thread pool is resized
// or torn down only under the lock or after shutdown(), which waits until no
// pondering thread is left, so none outlives the pool it uses.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "frontend/command_loop.h"
#include "rules/types.h"
#include "search/search_limits.h"

namespace Corvantis {

// Every analysis search runs under these limits: infinite, nothing else.
extern const SearchLimits analysis_limits;

// The engine side values.
constexpr int ENGINE_PLAYS_WHITE = 0;
constexpr int ENGINE_PLAYS_BLACK = 1;
constexpr int ENGINE_FORCE_MODE = 2;

class XBoardSession {
 public:
  explicit XBoardSession(CommandGame& game);
  ~XBoardSession();
  XBoardSession(const XBoardSession&) = delete;
  XBoardSession& operator=(const XBoardSession&) = delete;

  // Executes one command: `word` is the line's first word, `rest` everything
  // after it. Replies go to standard output, one locked line each.
  void handle_command(const std::string& word, const std::string& rest);

  // Main search thread, at the end of a game search that printed `best`:
  // plays it when the session waits for the engine's move and keeps
  // `ponder` (NO_MOVE: none) as the move to ponder on.
  void on_engine_move(Move best, Move ponder);
  // Main search thread, becoming idle, under its own mutex: starts the
  // pondering thread when a ponder move is pending. Takes no session lock.
  void on_main_thread_idle();
  // Body of the pondering thread: starts the ponder search when the ponder
  // move is still wanted.
  void start_pondering();

  // The game's time control and the engine side (for tests and diagnostics).
  struct TimeControl {
    SearchLimits limits;
    int engineSide = ENGINE_FORCE_MODE;
  };
  TimeControl time_control() const;

  // Ends every search and pondering for good; returns once no pondering
  // thread is left. Call before the thread pool is shrunk at shutdown.
  void shutdown();

 private:
  using Lock = std::unique_lock<std::mutex>;

  struct StopOutcome {
    bool pondering = false;  // a ponder search ran; its move was taken back
    bool playing = false;    // the session was waiting for the engine's move
  };

  // Ends the running search (abort: without printing a move), waits until
  // the main search thread is idle, withdraws a pending ponder move (unless
  // keepPendingPonder) and takes a ponder move back. Called and returns with
  // the lock held; lets go of it while it waits.
  StopOutcome stop_search(Lock& lock, bool abort, bool keepPendingPonder = false);
  // Starts a search of the game on the pool (lock held, no search running).
  void start_search(const SearchLimits& limits, bool ponder);
  // Waits (letting go of the lock) while a game search that has printed its
  // move has yet to play it on the game.
  void await_engine_move(Lock& lock);
  void start_game_search();
  void start_analysis_search();
  // Starts pondering on the pending ponder move (lock held, pool idle).
  void start_pondering_locked();

  // Game changes (lock held, no search running).
  void play_move(Move m);
  void take_back_move();
  void set_position(const std::string& fen);
  // Moves the game's state list back from the pool when the pool has it.
  void reclaim_states();

  bool main_thread_searching() const;
  bool pondering() const;
  Color side_to_move() const;

  // Command handlers (lock held).
  void announce_features();
  void apply_setboard(Lock& lock, const std::string& fen);
  void apply_move_text(Lock& lock, const std::string& text, bool usermove);
  void apply_level(const std::string& rest);
  void apply_clock(const std::string& rest, bool engineClock);
  void apply_option(Lock& lock, const std::string& rest);
  void apply_holding(Lock& lock, const std::string& rest);
  void apply_lift(Lock& lock, const std::string& square);
  void apply_ptell(Lock& lock, const std::string& rest);
  Move parse_before_ponder_move(const std::string& text) const;

  CommandGame& game_;
  mutable std::mutex mutex_;
  std::condition_variable threadsDone_;
  std::condition_variable engineMoved_;

  bool playing_ = false;
  std::atomic<Move> ponderMove_{NO_MOVE};
  std::deque<Move> moves_;
  SearchLimits limits_;
  int engineSide_ = ENGINE_FORCE_MODE;
  std::int64_t clockStart_ = 0;  // when the engine's clock began to run for its current move
  std::string highlightText_;  // "highlight" text of the ponder move's piece, before the move
  std::string ponderText_;     // the ponder move's text, before the move
  std::string prePonderFen_;   // the game position before the ponder move
  bool stopping_ = false;      // a command waits in stop_search, without the lock
  std::atomic<int> ponderThreads_{0};
  std::atomic<bool> shuttingDown_{false};
};

// The process-wide session, created on first use (in XBoard mode).
XBoardSession& xboard_session();
// Stops the session's searches and pondering threads (before the pool is
// shrunk); nothing when no session exists.
void shutdown_xboard_session();
// Deletes the session at shutdown.
void delete_xboard_session();

}  // namespace Corvantis
