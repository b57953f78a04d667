// Search threads.
//
// Design note. A Thread owns one native thread (8 MiB stack, for the deep
// recursion of the node search) that sleeps on the Thread's condition
// variable between searches. The `searching` and `exit` flags change only
// under `mutex` and every change is signalled, so waits always loop on the
// flag. The thread's big tables (histories, evaluation caches) are owned by
// the object: nothing is allocated during a search except move buffers and
// principal-variation lines. Apart from the transposition table and the
// pool's atomic flags, nothing is shared between threads: each searches its
// own root position, rebuilt from FEN at every launch.
//
// Counters (nodes, tablebase hits, best-move changes) are atomics written
// only by their own thread; the main thread sums or resets them with relaxed
// loads and exchanges while the others still run.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "eval/evaluate.h"
#include "eval/material.h"
#include "position/hash_keys.h"
#include "position/position.h"
#include "rules/types.h"
#include "rules/variant.h"
#include "search/history.h"
#include "search/search.h"
#include "system/prefetch.h"

namespace Corvantis {

class EvalCaches;

// The per-ply states of one game; the last element is the current position.
using PlyStateQueue = std::deque<PlyState>;
using PlyStateQueuePtr = std::unique_ptr<PlyStateQueue>;

// Native threads get this stack size.
constexpr std::size_t SEARCH_THREAD_STACK = 8 * 1024 * 1024;

// Starts `fn` on a detached or joinable native thread with an 8 MiB stack.
// Returns false when the system refuses the thread.
bool start_native_thread(pthread_t& handle, void* (*fn)(void*), void* arg, bool detached);

class Thread {
 public:
  // bindToGroup: the native thread binds itself to a processor group.
  Thread(std::size_t index, bool bindToGroup);
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // The search operation: iterative deepening (the main thread's is the driver).
  virtual void search();

  void worker_loop();
  // Under the mutex: searching := true, a new search number, and signal.
  void wake_for_search();
  // Blocks until the thread has returned to its idle wait. A caller that
  // means to wait for the end of one particular search uses the two calls
  // below: the thread may be idle only for a moment before someone starts
  // the next search, and that moment can pass before the waiter looks.
  void wait_until_idle();
  // The number of the running search, or 0 when the thread is idle.
  std::uint64_t running_search();
  // Blocks until search number `id` has ended (at once when it has).
  void wait_for_search_end(std::uint64_t id);
  // Zeroes the histories (sentinel blocks to -1).
  void reset_histories() { histories.reset(); }

  // Iterative deepening of this thread.
  void iterative_deepening();

  std::mutex mutex;
  std::condition_variable condition;
  std::size_t index;
  bool bindToGroup;
  bool exitFlag = false;
  bool searching = true;
  // Searches are numbered from 1 as they are started; `finishedSearch` is
  // the number of the last one that ended. Both change under `mutex`.
  std::uint64_t startedSearch = 0;
  std::uint64_t finishedSearch = 0;
  pthread_t native{};
  bool nativeStarted = false;

  // Material and pawn caches of this thread, zero-filled at construction.
  std::unique_ptr<EvalCaches> evalCaches;

  std::size_t pvIndex = 0;
  std::size_t pvLast = 0;
  std::uint64_t tbHitAverage = 0;
  int selDepth = 0;
  int nmpMinPly = 0;
  Color nmpColor = WHITE;
  std::atomic<std::uint64_t> nodes{0};
  std::atomic<std::uint64_t> tbHits{0};
  std::atomic<std::uint64_t> bestMoveChanges{0};

  Position rootPos;
  PlyState rootState;
  RootCandidates rootCandidates;
  int rootDepth = 0;
  int completedDepth = 0;

  HistoryTables histories;
  Score contempt = 0;
};

class MainThread : public Thread {
 public:
  using Thread::Thread;
  // The search driver: perft, finished games, search, vote, "bestmove".
  void search() override;

  double previousTimeReduction = 1.0;
  Value previousScore = VALUE_INFINITE;  // none yet
  Value iterValue[4] = {0, 0, 0, 0};
  int callsCnt = 0;
  bool stopOnPonderhit = false;
  std::atomic<bool> ponder{false};
  Thread* bestThread = nullptr;
  // The depth of the last search's perft when the stop flag cut its count
  // short, 0 otherwise; written by this thread before it goes idle.
  int cutPerftDepth = 0;

  // Counts a node and checks the limits every so often.
  void countdown_time_check();
};

// Plays a move in a position of search thread `th` (null: no thread): counts
// the node on the thread and, after a capture, fetches early the material
// entry that the evaluation of the new position reads first.
inline void apply_search_move(Thread* th, Position& pos, Move m, PlyState& st, bool givesCheck) {
  pos.apply_move(m, st, givesCheck, th ? &th->nodes : nullptr);
  const int family = pos.variant->endgameFamily;
  if (th && st.takenPiece && unsigned(family) < unsigned(ENDGAME_FAMILY_NB))
    prefetch_line(&th->evalCaches->material().slot(pos.family_material_key(family)));
}

}  // namespace Corvantis
