// Search threads, the thread pool, iterative deepening and the search driver.
#include "search/thread.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string_view>
#include <thread>

#include "eval/evaluate.h"
#include "eval/nnue/selection.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/position.h"
#include "rules/variant.h"
#include "search/move_orderer.h"
#include "search/partner_link.h"
#include "search/partner_talk.h"
#include "search/search_output.h"
#include "search/search_tuning.h"
#include "search/tablebase/tablebase.h"
#include "search/thread_pool.h"
#include "search/time_manager.h"
#include "search/transposition_table.h"
#include "system/debug_counters.h"
#include "system/memory.h"
#include "system/processor_groups.h"
#include "system/xorshift.h"

namespace Corvantis {

// Runs a chess-variant search on a pool of native threads, from launch to the printed move.
// launch_search prepares one root copy per thread and wakes the main thread. That thread runs the
// driver, MainThread::search, which wakes the helpers, deepens alongside them, stops them, waits
// for them and may let them vote on the move. The threads meet through the pool's atomic flags,
// above all stop, and through each Thread's mutex and condition. A launch waits for the main
// thread to be idle first, because it overwrites state that a running search reads.
ThreadPool thread_pool;
XBoardSearchHooks xboard_search_hooks;

namespace {

void* run_worker(void* arg) {
  static_cast<Thread*>(arg)->worker_loop();
  return nullptr;
}

// The context points at the thread's contempt instead of copying it, so an evaluation sees the
// value iterative_deepening has set for the current line.
EvalContext context_of_thread(Thread* t) { return EvalContext{t->evalCaches.get(), &t->contempt}; }

// Weakened play: level -20..19 weakens, 20 is full strength.
struct Skill {
  int level = 20;
  Move best = NO_MOVE;
  bool enabled() const { return level < 20; }
};

// Picks among the first multiPV candidates by adding a partly random push to each score. The push
// has a fixed part that grows with the gap to the top score and a random part that grows with the
// spread. With gap 40, weakness 100 and spread 50 the sum before the shift is 4000 + 50 * (r %
// 100), so a worse move can overtake the best one. skill.best keeps the pick for the end of the
// search.
Move pick_skill_move(Skill& skill, std::size_t multiPV) {
  static Xorshift64Star rng(0);
  static bool seeded = false;
  if (!seeded) {
    rng = Xorshift64Star{std::uint64_t(now_ms())};
    seeded = true;
  }
  const RootCandidates& rc = thread_pool.main()->rootCandidates;
  const Value top = rc[0].score;
  const int delta = std::min(top - rc[multiPV - 1].score, Tuning::SKILL_MAX_SPREAD);
  const int weakness = Tuning::SKILL_WEAKNESS_BASE - Tuning::SKILL_WEAKNESS_PER_LEVEL * skill.level;
  Value maxScore = -VALUE_INFINITE;
  for (std::size_t i = 0; i < multiPV; ++i) {
    const std::uint32_t r = std::uint32_t(rng.next());
    const std::uint32_t push = (std::uint32_t(top - rc[i].score) * std::uint32_t(weakness) +
                                std::uint32_t(delta) * (r % std::uint32_t(weakness))) >>
                               Tuning::SKILL_PUSH_SHIFT;
    // On equal totals the later candidate wins. Starting at -VALUE_INFINITE lets the first
    // candidate through, so skill.best is set when multiPV is at least 1.
    if (rc[i].score + int(push) >= maxScore) {
      maxScore = rc[i].score + int(push);
      skill.best = rc[i].pv[0];
    }
  }
  return skill.best;
}

// One line to the sink the front end gave this search.
void print_line(std::string_view text) { thread_pool.settings.output.write(text); }

bool is_xboard() { return active_dialect.load(std::memory_order_relaxed) == DIALECT_XBOARD; }

}  // namespace

// ---------------------------------------------------------------- native threads

bool start_native_thread(pthread_t& handle, void* (*fn)(void*), void* arg, bool detached) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setstacksize(&attr, SEARCH_THREAD_STACK);
  if (detached) pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  const bool ok = pthread_create(&handle, &attr, fn, arg) == 0;
  pthread_attr_destroy(&attr);
  return ok;
}

// ---------------------------------------------------------------- Thread

Thread::Thread(std::size_t i, bool bind) : index(i), bindToGroup(bind), evalCaches(std::make_unique<EvalCaches>()) {
  // The state is cleared before the native thread starts, while no other thread can see this
  // object.
  std::memset(static_cast<void*>(&rootState), 0, sizeof(rootState));
  // Started last in the constructor, since the worker at once uses the mutex, condition and index.
  // The virtual search() cannot run yet: the worker first goes idle and stays there until
  // wake_for_search, which is called after the derived object is complete.
  if (!start_native_thread(native, run_worker, this, false)) {
    std::cerr << "Failed to start search thread " << i << "." << std::endl;
    std::exit(1);
  }
  nativeStarted = true;
  // `searching` starts as true, so this blocks until the worker has reached its first idle wait.
  wait_until_idle();
}

Thread::~Thread() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    exitFlag = true;
    // Setting `searching` as well lets the worker's wait end; it then sees exitFlag and returns
    // without a search. The thread must be idle here: a worker still in a search would set
    // `searching` back to false afterwards and sleep again, and the join would not return.
    searching = true;
  }
  condition.notify_all();
  if (nativeStarted) pthread_join(native, nullptr);
}

// The worker waits on this condition for `searching` and any number of
// other threads wait on it for `!searching`; a single wake-up could reach a
// waiter of the other kind and be lost, so every change wakes them all.
void Thread::worker_loop() {
  if (bindToGroup) bind_thread_to_group(int(index));
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex);
    searching = false;
    // Marks every search started so far as ended, under the same lock that clears `searching`, so
    // a waiter never sees one change without the other.
    finishedSearch = startedSearch;
    condition.notify_all();
    // The hook runs with this thread's mutex held, so it must not call anything that locks it
    // again, such as wait_until_idle or running_search. It also runs once at start-up, before any
    // search.
    if (index == 0 && xboard_search_hooks.on_main_thread_idle) xboard_search_hooks.on_main_thread_idle();
    condition.wait(lock, [this] { return searching; });
    if (exitFlag) return;
    // The lock is released for the whole search; otherwise running_search and the waiting calls
    // would block until it ended.
    lock.unlock();
    search();
  }
}

void Thread::wake_for_search() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    searching = true;
    ++startedSearch;
  }
  condition.notify_all();
}

void Thread::wait_until_idle() {
  std::unique_lock<std::mutex> lock(mutex);
  condition.wait(lock, [this] { return !searching; });
}

// The number goes to wait_for_search_end. If search 3 ends and search 4 starts before the waiter
// looks, finishedSearch is 3 and a wait for 3 still returns, whereas wait_until_idle would sit
// through search 4.
std::uint64_t Thread::running_search() {
  std::lock_guard<std::mutex> lock(mutex);
  return searching ? startedSearch : 0;
}

void Thread::wait_for_search_end(std::uint64_t id) {
  std::unique_lock<std::mutex> lock(mutex);
  condition.wait(lock, [this, id] { return finishedSearch >= id; });
}

void Thread::search() { iterative_deepening(); }

// ---------------------------------------------------------------- limits

void MainThread::countdown_time_check() {
  // The clock and node sums are too costly to read on every call, so the work below runs only when
  // the counter reaches zero and is then refilled from the limits. A counter of 0 makes the next
  // call check at once.
  if (--callsCnt > 0) return;

  const SearchLimits& limits = search_limits;
  callsCnt = limit_check_interval(limits);

  const std::int64_t elapsed = elapsed_time();
  static std::int64_t lastReport = now_ms();
  if (std::llabs(time_manager.startTime + elapsed - lastReport) >= 1000) {
    lastReport = time_manager.startTime + elapsed;
    print_debug_counters();
  }

  // Two-board play: the partner may keep us thinking while our clock allows.
  if (rootPos.variant->twoBoards && elapsed_time() < limits.time[rootPos.side_to_move()] - 1000 &&
      partner_defers_stop(partner_link))
    return;

  // The nodes of the pool are summed only when there is a node limit, as this reads the counter of
  // each thread.
  if (limits_reached(limits, time_manager, elapsed, limits.nodes ? thread_pool.nodes_searched() : 0,
                     ponder.load(std::memory_order_relaxed), stopOnPonderhit))
    thread_pool.stop.store(true);
}

void init_time_manager(SearchLimits& limits, Color us, int ply) {
  TimeOptions options;
  const SearchSettings& settings = thread_pool.settings;
  options.moveOverhead = settings.moveOverhead;
  options.slowMover = settings.slowMover;
  options.nodestime = settings.nodestime;
  options.ponder = settings.ponder;
  // The time manager may be set up before there is a pool or a root position, so both are tested
  // before the variant is read. Without a partner clock source the partner's times keep their
  // defaults.
  const Thread* main = thread_pool.empty() ? nullptr : thread_pool.main();
  const bool twoBoards = main && main->rootPos.variant && main->rootPos.variant->twoBoards;
  PartnerClock partner = twoBoards && partner_clock_source ? partner_clock_source() : PartnerClock{};
  partner.twoBoards = twoBoards;
  time_manager.plan(limits, us, ply, options, partner);
}

// With nodesPerMs set, the unit of time is a searched node, and callers compare the result with
// budgets in that same unit; otherwise it is milliseconds since the start.
std::int64_t elapsed_time() {
  return search_limits.nodesPerMs ? std::int64_t(thread_pool.nodes_searched()) : now_ms() - time_manager.startTime;
}

// ---------------------------------------------------------------- iterative deepening

void Thread::iterative_deepening() {
  // The cast relies on set_thread_count, which creates the thread with index 0 as a MainThread.
  // Helpers get null and skip output, limits and time decisions.
  MainThread* const mainThread = index == 0 ? static_cast<MainThread*>(this) : nullptr;
  SearchFrame stack[SEARCH_FRAMES];
  Move rootPv[MAX_SEARCH_PLY + 1];
  std::memset(static_cast<void*>(stack), 0, sizeof(stack));
  // The node search may look back at earlier plies from the root, so ss starts after
  // SENTINEL_FRAMES extra frames. Their contHistory points to a sentinel block in place of the
  // null left by the memset.
  SearchFrame* const ss = stack + SENTINEL_FRAMES;
  for (int i = 0; i < SENTINEL_FRAMES; ++i) stack[i].contHistory = histories.sentinel_block();
  for (int i = 0; i < SEARCH_FRAMES - SENTINEL_FRAMES; ++i) ss[i].ply = i;
  ss->pv = rootPv;
  rootPv[0] = NO_MOVE;

  if (mainThread) {
    // VALUE_INFINITE means no earlier search has left a score; zero then stands in, so the first
    // comparisons of iterValue do not see a huge drop.
    const Value v = mainThread->previousScore == VALUE_INFINITE ? VALUE_ZERO : mainThread->previousScore;
    std::fill(std::begin(mainThread->iterValue), std::end(mainThread->iterValue), v);
  }

  histories.shift_low_ply();

  const SearchSettings& settings = thread_pool.settings;
  std::size_t multiPV = std::size_t(settings.multiPV);
  Xorshift64Star seed{std::uint64_t(now_ms())};
  double x;
  if (settings.limitStrength) {
    const double e = settings.elo - Tuning::ELO_BASE;
    // Ratings above ELO_BASE take a power curve. The others need their own formula, because
    // std::pow of a negative number with a fractional exponent gives NaN.
    x = e > 0 ? std::pow(e / Tuning::ELO_PER_LEVEL, Tuning::ELO_EXPONENT)
              : std::pow(e / Tuning::ELO_LOW_SCALE, Tuning::ELO_LOW_POWER) + e / Tuning::ELO_PER_LEVEL;
    x = std::clamp(x, -Tuning::SKILL_LEVEL_LIMIT, Tuning::SKILL_LEVEL_LIMIT);
  } else {
    x = settings.skillLevel;
  }
  Skill skill;
  skill.level = int(x);
  const std::uint32_t r = std::uint32_t(seed.next());
  // Rounds a fractional level up at random, in proportion to its fraction: 7.25 becomes 8 in about
  // a quarter of searches and 7 in the rest. A whole level has fraction 0 and stays as it is.
  if ((x - skill.level) * Tuning::SKILL_ROUNDING_STEPS > double(r % Tuning::SKILL_ROUNDING_STEPS)) ++skill.level;

  // Weakened play needs several scored moves to choose from, so the line count is raised here and
  // then cut to the number of candidates.
  if (skill.enabled()) multiPV = std::max<std::size_t>(multiPV, Tuning::SKILL_MIN_MULTI_PV);
  multiPV = std::min(multiPV, rootCandidates.size());

  tbHitAverage = Tuning::TABLE_HIT_AVERAGE_START;
  contempt = 0;

  Value bestValue = -VALUE_INFINITE, alpha = -VALUE_INFINITE, beta = VALUE_INFINITE, delta = 0;
  Move lastBestMove = NO_MOVE;
  int lastBestMoveDepth = 0;
  int searchAgainCounter = 0;
  int iterIdx = 0;
  double totBestMoveChanges = 0, timeReduction = 1.0;
  const Color us = rootPos.side_to_move();
  const Variant& var = *rootPos.variant;

  // launch_search leaves rootDepth at 0, so the first iteration is depth 1. Only the main thread
  // obeys the depth limit; helpers go on until the driver sets stop.
  while (++rootDepth < MAX_SEARCH_PLY && !thread_pool.stop.load() &&
         !(mainThread && search_limits.depth && rootDepth > search_limits.depth)) {
    // Older changes of best move fade by half at each iteration: 8 counts as 4 in the next one and
    // 2 in the one after.
    if (mainThread) totBestMoveChanges /= 2;

    for (RootCandidate& c : rootCandidates) c.previousScore = c.score;
    std::size_t pvFirst = 0;
    pvLast = 0;
    if (!thread_pool.increaseDepth.load()) ++searchAgainCounter;

    for (pvIndex = 0; pvIndex < multiPV && !thread_pool.stop.load(); ++pvIndex) {
      // Candidates with equal tbRank form a group from pvFirst up to pvLast. Searching and sorting
      // stay inside the group, so a high search score cannot lift a move above one with a better
      // tablebase rank.
      if (pvIndex == pvLast) {
        pvFirst = pvLast;
        for (pvLast++; pvLast < rootCandidates.size(); pvLast++)
          if (rootCandidates[pvLast].tbRank != rootCandidates[pvFirst].tbRank) break;
      }
      selDepth = 0;

      if (rootDepth >= Tuning::ASPIRATION_MIN_DEPTH) {
        const Value prev = rootCandidates[pvIndex].previousScore;
        // The half-width of the window doubles for variants where captures go to the hand, as the
        // bool adds 1 to the factor.
        delta = Tuning::ASPIRATION_DELTA * (1 + int(var.capturesToHand));
        alpha = std::max(prev - delta, -VALUE_INFINITE);
        beta = std::min(prev + delta, VALUE_INFINITE);
        // Contempt grows with the previous score but stays below CONTEMPT_SCALE in size. With
        // scale 100 and damping 150, a score of 50 gives 50 * 100 / 200 = 25. The sign is turned
        // for Black because prev is from the side to move.
        const int c = prev * Tuning::CONTEMPT_SCALE / (std::abs(prev) + Tuning::CONTEMPT_DAMPING);
        contempt = us == WHITE ? make_score(c, c / 2) : make_score(-c, -(c / 2));
      }

      int failedHighCnt = 0;
      for (;;) {
        // Each fail high in a row, and each iteration begun while increaseDepth was off, takes one
        // ply off. At rootDepth 12 with one fail high and a counter of 2 the search goes to depth
        // 9, and never below 1.
        const int adjustedDepth = std::max(1, rootDepth - failedHighCnt - searchAgainCounter);
        bestValue = root_search(rootPos, ss, alpha, beta, adjustedDepth);
        // Lines before pvIndex are settled and stay out of the sort. It must be stable so that
        // moves with equal scores keep their earlier order. It also runs before the stop test, so
        // a stopped search still leaves its best move in front.
        std::stable_sort(rootCandidates.begin() + std::ptrdiff_t(pvIndex),
                         rootCandidates.begin() + std::ptrdiff_t(pvLast));
        if (thread_pool.stop.load()) break;

        if (mainThread && multiPV == 1 && (bestValue <= alpha || bestValue >= beta) &&
            elapsed_time() > Tuning::OUTPUT_DELAY_MS)
          print_line(format_pv_line(rootPos, rootDepth, alpha, beta));

        // On a fail low the upper bound drops to the middle and the lower one opens up: window 20
        // to 60, delta 20 and result 10 give -10 to 40. The depth goes back to full, and a pending
        // stop on ponderhit is withdrawn, since the position may be worse than thought.
        if (bestValue <= alpha) {
          beta = (alpha + beta) / 2;
          alpha = std::max(bestValue - delta, -VALUE_INFINITE);
          failedHighCnt = 0;
          if (mainThread) mainThread->stopOnPonderhit = false;
        } else if (bestValue >= beta) {
          beta = std::min(bestValue + delta, VALUE_INFINITE);
          ++failedHighCnt;
        } else {
          break;
        }
        delta += delta / Tuning::ASPIRATION_GROWTH_DIVISOR + Tuning::ASPIRATION_GROWTH_STEP;
      }

      // The line just searched can beat an earlier one of its group, so the finished lines are
      // ordered again before they are printed.
      std::stable_sort(rootCandidates.begin() + std::ptrdiff_t(pvFirst),
                       rootCandidates.begin() + std::ptrdiff_t(pvIndex + 1));

      if (mainThread &&
          (thread_pool.stop.load() || pvIndex + 1 == multiPV || elapsed_time() > Tuning::OUTPUT_DELAY_MS))
        print_line(format_pv_line(rootPos, rootDepth, alpha, beta));
    }

    // An iteration cut by stop does not count as completed; vote_best_thread weighs scores by this
    // depth.
    if (!thread_pool.stop.load()) completedDepth = rootDepth;
    if (rootCandidates[0].pv[0] != lastBestMove) {
      lastBestMove = rootCandidates[0].pv[0];
      lastBestMoveDepth = rootDepth;
    }

    // A mate in N moves takes 2N - 1 plies. With a limit of 3, a mate in 5 plies stops the search
    // (6 >= 5), while one in 7 plies does not.
    if (search_limits.mate && bestValue > MATE_IN_MAX_PLY && 2 * search_limits.mate >= MATE_VALUE - bestValue)
      thread_pool.stop.store(true);

    if (!mainThread) continue;

    if (skill.enabled() && rootDepth == 1 + std::max(skill.level, 0)) pick_skill_move(skill, multiPV);

    if (search_limits.uses_time_management() && !thread_pool.stop.load() && !mainThread->stopOnPonderhit) {
      // The factor grows as the score falls below that of the previous search and that of four
      // iterations ago. The clamp also bounds the huge difference that arises when previousScore
      // is still VALUE_INFINITE.
      const double falling =
          std::clamp((Tuning::FALLING_BASE + Tuning::FALLING_SCORE_FACTOR * (mainThread->previousScore - bestValue) +
                      Tuning::FALLING_SCORE_FACTOR * (mainThread->iterValue[iterIdx] - bestValue)) /
                         Tuning::FALLING_DIVISOR,
                     Tuning::FALLING_MIN, Tuning::FALLING_MAX);
      timeReduction = lastBestMoveDepth + Tuning::STABLE_BEST_MOVE_ITERATIONS < completedDepth
                          ? Tuning::TIME_REDUCTION_STABLE
                          : Tuning::TIME_REDUCTION_UNSTABLE;
      const double reduction = (Tuning::TIME_REDUCTION_CARRY + mainThread->previousTimeReduction) /
                               (Tuning::TIME_REDUCTION_SCALE * timeReduction);
      // The exchange reads and clears each counter in one step, so a change made by a running
      // helper is counted once and not lost. The sum is later divided by the pool size, so more
      // threads do not by themselves ask for more time.
      for (Thread* t : thread_pool.threads) totBestMoveChanges += double(t->bestMoveChanges.exchange(0));
      const double instability =
          Tuning::INSTABILITY_BASE +
          std::max(Tuning::INSTABILITY_MIN_FACTOR,
                   Tuning::INSTABILITY_DEPTH_BASE - Tuning::INSTABILITY_DEPTH_SCALE / rootDepth) *
              totBestMoveChanges / double(thread_pool.size());
      double totalTime = double(time_manager.optimumTime) * falling * reduction * instability;
      if (rootCandidates.size() == 1) totalTime = std::min(Tuning::SINGLE_MOVE_TIME_MS, totalTime);

      const bool twoBoards = rootPos.variant->twoBoards;
      if (twoBoards && completedDepth > Tuning::PARTNER_TALK_MIN_DEPTH && is_xboard())
        talk_at_time_decision(partner_link, settings.output, bestValue, search_limits.time[us],
                              search_limits.time[~us], elapsed_time());

      const double elapsed = double(elapsed_time());
      const bool pondering = mainThread->ponder.load();
      if (elapsed > totalTime) {
        // While pondering, the clock is not yet ours, so running out of time only leaves a note
        // for the ponderhit. Otherwise the search stops, unless the partner asks to hold the move.
        if (pondering)
          mainThread->stopOnPonderhit = true;
        else if (!(twoBoards && partner_holds_move(partner_link)))
          thread_pool.stop.store(true);
      } else {
        const bool wasSet = thread_pool.increaseDepth.load();
        // Turns false only if it was true, we are not pondering and the given share of the time is
        // used. As a false value fails the wasSet test, it becomes true again at the next
        // decision.
        thread_pool.increaseDepth.store(
            !(wasSet && !pondering && elapsed > Tuning::INCREASE_DEPTH_TIME_SHARE * totalTime));
      }
    }

    mainThread->iterValue[iterIdx] = bestValue;
    // iterValue is a ring of four, so the slot about to be overwritten holds the value from four
    // iterations back.
    iterIdx = (iterIdx + 1) & 3;
  }

  if (!mainThread) return;
  mainThread->previousTimeReduction = timeReduction;

  if (skill.enabled()) {
    const Move chosen = skill.best ? skill.best : pick_skill_move(skill, multiPV);
    auto it = std::find(rootCandidates.begin(), rootCandidates.end(), chosen);
    // The weakened choice moves to the front because the driver plays rootCandidates[0]. If the
    // search ended before the depth of the pick, the choice is made here.
    if (it != rootCandidates.end()) std::swap(rootCandidates[0], *it);
  }
}

// ---------------------------------------------------------------- the driver

void MainThread::search() {
  SearchLimits& limits = search_limits;
  const Color us = rootPos.side_to_move();

  cutPerftDepth = 0;
  // Perft needs no clock and no helpers. Depth 1 counts each root move as 1 and depth 2 uses the
  // size of the reply list: from the chess start position, 20 moves with 20 replies each give 400.
  if (limits.perft) {
    std::uint64_t total = 0;
    const HeapMoveList moves(rootPos);
    for (const ScoredMove& sm : moves) {
      std::uint64_t count = 1;
      if (limits.perft == 2) {
        PlyState st{};
        rootPos.apply_move(sm.move, st, rootPos.checks_opponent(sm.move), &nodes);
        count = HeapMoveList(rootPos).size();
        rootPos.retract_move(sm.move);
      } else if (limits.perft > 2) {
        PlyState st{};
        rootPos.apply_move(sm.move, st, rootPos.checks_opponent(sm.move), &nodes);
        count = count_perft_leaves(rootPos, limits.perft - 1);
        rootPos.retract_move(sm.move);
        // The walk gives up once stop is set ("stop", "quit", the end of
        // input, an XBoard command): a count it may have cut short is not
        // printed, nor is the total. Depths 1 and 2 need no walk and always
        // finish.
        if (thread_pool.stop.load()) {
          cutPerftDepth = limits.perft;
          return;
        }
      }
      total += count;
      print_line(format_move(rootPos, sm.move) + ": " + std::to_string(count));
    }
    // Replaces the count that apply_move built up in `nodes`, so the pool's node total equals the
    // perft total.
    nodes.store(total);
    print_line("\nNodes searched: " + std::to_string(total) + "\n");
    return;
  }

  init_time_manager(limits, us, rootPos.game_ply());
  transposition_table.new_search();
  Eval::NNUE::verify_network(thread_pool.settings.output);

  const bool xboard = is_xboard();
  Value rootResult;
  if (rootCandidates.empty() || (xboard && rootPos.claimable_result(rootResult, 0))) {
    // A NO_MOVE candidate goes in front so that later reads of rootCandidates[0] are valid. Under
    // XBoard it also prevents a move from being sent after a claimed result.
    rootCandidates.insert(rootCandidates.begin(), RootCandidate(NO_MOVE));
    Value v;
    if (!rootPos.automatic_result(v, 0) && !rootPos.claimable_result(v, 0))
      v = rootPos.checkers() ? rootPos.checkmate_result(0) : rootPos.stalemate_result(0);
    if (xboard) {
      if (!ponder.load()) {
        // The result is from the side to move and is turned to White's view. If White is mated, v
        // is negative, so the line printed is "0-1 {Black wins}".
        const Value white = us == WHITE ? v : -v;
        print_line(v == VALUE_DRAW ? "1/2-1/2 {Draw}" : white == MATE_VALUE ? "1-0 {White wins}" : "0-1 {Black wins}");
      }
    } else {
      print_line("info depth 0 score " + format_score(v));
    }
  } else {
    thread_pool.wake_helpers();
    iterative_deepening();
  }

  // The partner keeps us from moving while our clock allows it.
  if (rootPos.variant->twoBoards && xboard && !thread_pool.abortPrint.load())
    while (!thread_pool.stop.load() && partner_holds_move(partner_link) && elapsed_time() < limits.time[us] - 1000) {
    }

  // A ponder or infinite search reports only once told to stop.
  while (!thread_pool.stop.load() && (ponder.load() || limits.infinite)) std::this_thread::yield();

  // Helpers have no depth limit and end only on this flag. They must be idle before their
  // candidates and node counts are read below.
  thread_pool.stop.store(true);
  thread_pool.wait_for_helpers();

  // In node time the budget carries over between moves: an increment of 50000 with 30000 nodes
  // searched adds 20000.
  if (limits.nodesPerMs) time_manager.availableNodes += limits.inc[us] - std::int64_t(thread_pool.nodes_searched());

  Thread* best = this;
  const SearchSettings& settings = thread_pool.settings;
  // The vote is left out for weakened play because only the main thread has its chosen move
  // swapped to the front; a helper's strongest move would undo that.
  if (settings.multiPV == 1 && !limits.depth && settings.skillLevel > 19 && !settings.limitStrength &&
      rootCandidates[0].pv[0] != NO_MOVE)
    best = thread_pool.vote_best_thread();
  bestThread = best;
  previousScore = best->rootCandidates[0].score;

  if (best != this)
    print_line(format_pv_line(best->rootPos, best->completedDepth, -VALUE_INFINITE, VALUE_INFINITE));

  RootCandidate& first = best->rootCandidates[0];
  if (xboard) {
    // A move that will not be printed needs no wait for the partner's piece.
    const bool printing = !limits.infinite && !ponder.load() && !thread_pool.abortPrint.load();
    const Move m = printing ? settle_partner_drop(best->rootPos, best->rootCandidates, partner_link, settings.output,
                                                  limits.time[us], thread_pool.abortPrint)
                            : first.pv[0];
    // The exchange claims the right to print: if abortPrint was already set, nothing is sent. The
    // tests before it come first, so a ponder or infinite search leaves the flag untouched.
    if (limits.infinite || ponder.load() || rootCandidates[0].pv[0] == NO_MOVE || thread_pool.abortPrint.exchange(true))
      return;
    const std::string text = format_move(rootPos, m);
    const auto comma = text.find(',');
    // A walling move is sent as two commands, split at the comma: "e2e4,e4e5" gives "move e2e4,"
    // and then "move e4e5".
    if (rootPos.variant->wallingRule != WALLING_NONE && comma != std::string::npos) {
      print_line("move " + text.substr(0, comma) + ",");
      print_line("move " + text.substr(comma + 1));
    } else {
      print_line("move " + text);
    }
    if (xboard_search_hooks.play_engine_move) {
      // Read now, not at the launch: "hard" and "easy" may come while the
      // engine thinks.
      const bool wantPonder = xboard_search_hooks.ponder_wanted && xboard_search_hooks.ponder_wanted();
      // pv[1] answers pv[0], so it is of use only if the move played is still pv[0]. The table is
      // asked only when the line holds no reply.
      const Move ponderMove =
          wantPonder && m == first.pv[0] && (first.pv.size() > 1 || ponder_move_from_table(first, best->rootPos))
              ? first.pv[1]
              : NO_MOVE;
      xboard_search_hooks.play_engine_move(m, ponderMove);
    }
    return;
  }

  std::string line = "bestmove " + format_move(rootPos, first.pv[0]);
  if (first.pv.size() > 1 || ponder_move_from_table(first, best->rootPos)) {
    // The reply is written as it is played: after the best move (castling
    // text depends on the position).
    Position& p = best->rootPos;
    PlyState st{};
    // The move is played on the root position of the chosen thread, which is idle by now, and
    // taken back after the reply has been written.
    apply_search_move(p.ownerThread, p, first.pv[0], st, p.checks_opponent(first.pv[0]));
    line += " ponder " + format_move(p, first.pv[1]);
    p.retract_move(first.pv[0]);
  }
  print_line(line);
}

// ---------------------------------------------------------------- the pool

std::size_t ThreadPool::thread_footprint() {
  // The caches are added because a thread holds them through a pointer, outside its own size.
  // Helpers are counted at the size of the larger MainThread, so the estimate errs on the high
  // side.
  return sizeof(MainThread) + sizeof(PawnCache) + sizeof(MaterialCache);
}

bool ThreadPool::set_thread_count(std::size_t n, std::size_t hashMb) {
  // Each thread may come to use all of its tables, though it takes their
  // pages only as it uses them. New threads whose tables the system could not
  // hold are refused, before the old pool goes: the engine would otherwise be
  // killed when they grow, and starve everything beside it first.
  if (n > threads.size()) {
    const std::size_t available = available_memory_bytes();
    const std::size_t needed = (n - threads.size()) * thread_footprint();
    // Only the growth is compared: going from 4 to 8 threads needs room for 4. A reading of 0 does
    // not refuse the change.
    if (available != 0 && needed > available) {
      std::cerr << "Not enough memory for " << n << " search threads (" << (needed >> 20) << "MB more needed, "
                << (available >> 20) << "MB available); keeping " << threads.size() << "." << std::endl;
      return false;
    }
  }
  if (!threads.empty()) {
    // Waiting for the main thread is enough, because its driver waits for the helpers before it
    // goes idle.
    main()->wait_until_idle();
    while (!threads.empty()) {
      delete threads.back();
      threads.pop_back();
    }
  }
  if (n > 0) {
    set_thread_context_provider(context_of_thread);
    // Threads bind themselves to a processor group only in a large pool.
    const bool bind = n > 8;
    threads.push_back(new MainThread(0, bind));
    while (threads.size() < n) threads.push_back(new Thread(threads.size(), bind));
    // New threads need their histories set before any search, and the main thread's carried-over
    // values put at their starting point.
    reset_threads();
    transposition_table.set_size_mb(hashMb);
    init_reductions();
  }
  return true;
}

void ThreadPool::launch_search(const Position& pos, PlyStateQueuePtr& states, const SearchLimits& limits,
                               const SearchSettings& searchSettings, bool ponderSearch) {
  MainThread* const mainThread = main();
  mainThread->wait_until_idle();

  settings = searchSettings;
  abortPrint.store(false);
  stop.store(false);
  mainThread->stopOnPonderhit = false;
  increaseDepth.store(true);
  mainThread->ponder.store(ponderSearch);

  search_limits = limits;

  RootCandidates candidates;
  {
    const HeapMoveList legal(pos);
    for (const ScoredMove& sm : legal) {
      const Move m = sm.move;
      // An empty list of wanted or banned moves places no restriction. A move in both lists is
      // left out.
      const auto& only = limits.searchMoves;
      const auto& banned = limits.banMoves;
      if ((only.empty() || std::find(only.begin(), only.end(), m) != only.end()) &&
          (banned.empty() || std::find(banned.begin(), banned.end(), m) == banned.end()))
        candidates.emplace_back(m);
    }
  }

  // Two-board play with time to spare over the partner's opponent: drops of
  // pieces not yet in hand become candidates too (the partner may supply them).
  if (pos.variant->twoBoards && partner_clock_source) {
    const PartnerClock partner = partner_clock_source();
    const Color us = pos.side_to_move();
    // Times are compared in milliseconds: 30000 against 28500 leaves 1500 and passes. Drops of
    // pieces already in hand are skipped below, as the legal list above has them.
    if (partner.partnerOpponentTime && limits.time[us] - partner.partnerOpponentTime > 1000 &&
        !pos.variant->unlimitedHand) {
      MoveBufferPool& pool = move_buffer_pool();
      ScoredMove* buf = pool.take_buffer();
      ScoredMove* end = pos.checkers() ? generate_evasions(pos, buf, buf + MAX_LIST_MOVES)
                                       : generate_quiets(pos, buf, buf + MAX_LIST_MOVES);
      for (ScoredMove* m = buf; m < end; ++m)
        if (move_type(m->move) == MOVE_DROP && pos.in_hand(us, hand_piece_type(m->move)) <= 0 &&
            pos.is_legal(m->move))
          candidates.emplace_back(m->move);
      pool.give_back();
    }
  }

  // The pool takes the game's states; a launch without states keeps the
  // states of the previous search.
  if (states && !states->empty()) setupStates = std::move(states);
  // The caller's pointer is null after this in either case. lastState is taken only now, as it
  // must point into the queue the pool keeps for the length of the search.
  states.reset();
  const PlyState* lastState = setupStates && !setupStates->empty() ? &setupStates->back() : nullptr;

  const std::string fen = pos.write_fen();
  if (!candidates.empty()) {
    // The ranking plays moves, so it works on the main thread's root copy.
    Position& probe = mainThread->rootPos;
    probe.read_fen(pos.variant, fen, pos.chess960, &mainThread->rootState, mainThread,
                   FenRules::active(settings.tsumeMode));
    // A FEN does not carry the moves played before it, so the state built from it is replaced by
    // the last state of the game.
    if (lastState) mainThread->rootState = *lastState;
    rank_root_candidates_by_tablebase(probe, candidates, settings);
  }

  for (Thread* t : threads) {
    t->nodes.store(0);
    t->tbHits.store(0);
    t->bestMoveChanges.store(0);
    t->nmpMinPly = 0;
    t->rootDepth = 0;
    t->completedDepth = 0;
    // Each thread gets its own candidates and root position, since it sorts the one and plays
    // moves on the other. This has to be finished before the wake-up below; helpers are woken
    // later by the driver.
    t->rootCandidates = candidates;
    t->rootPos.read_fen(pos.variant, fen, pos.chess960, &t->rootState, t, FenRules::active(settings.tsumeMode));
    if (lastState) t->rootState = *lastState;
  }

  mainThread->wake_for_search();
}

int ThreadPool::stop_search_and_wait() {
  if (threads.empty()) return 0;
  MainThread* const mainThread = main();
  // Read before stop is set; afterwards the search could already have ended and would look as if
  // it had never run.
  const bool running = mainThread->running_search() != 0;
  // A search that was told to stop before ("stop") is not cut by this stop.
  const bool stoppedHere = !stop.exchange(true) && running;
  // cutPerftDepth may be read only after this wait, because the main thread writes it before going
  // idle. A perft of depth 5 cut here returns 5.
  mainThread->wait_until_idle();
  // The depth belongs to the search that was running: one that ended by
  // itself before the stop left 0.
  return stoppedHere ? mainThread->cutPerftDepth : 0;
}

void ThreadPool::wake_helpers() {
  for (std::size_t i = 1; i < threads.size(); ++i) threads[i]->wake_for_search();
}

void ThreadPool::wait_for_helpers() {
  for (std::size_t i = 1; i < threads.size(); ++i) threads[i]->wait_until_idle();
}

Thread* ThreadPool::vote_best_thread() const {
  Value low = VALUE_NONE;
  for (const Thread* t : threads) low = std::min(low, t->rootCandidates[0].score);

  // Votes per first move, kept in a small list: the pool has few threads.
  std::vector<std::pair<Move, std::int64_t>> votes;
  // The reference holds only until a new move is added, which may move the list. The comparison
  // below is sound because both of its moves already have an entry.
  auto vote_of = [&votes](Move m) -> std::int64_t& {
    for (auto& v : votes)
      if (v.first == m) return v.second;
    votes.emplace_back(m, 0);
    return votes.back().second;
  };

  Thread* best = threads.front();
  for (Thread* t : threads) {
    const RootCandidate& c = t->rootCandidates[0];
    // Adding 14 gives even the lowest score some weight. At depth 12, scores of 30 and 10 bring 34
    // * 12 = 408 and 14 * 12 = 168 votes; a second thread with 10 on that same move raises it to
    // 336.
    vote_of(c.pv[0]) += std::int64_t(c.score - low + 14) * t->completedDepth;
    const Value bestScore = best->rootCandidates[0].score;
    // Once the best score lies beyond EVAL_LIMIT on either side, votes no longer matter and only a
    // higher score replaces it, such as a shorter mate or a way out of a loss.
    if (std::abs(bestScore) > EVAL_LIMIT) {
      if (c.score > bestScore) best = t;
    } else if (c.score > EVAL_LIMIT ||
               (c.score >= -EVAL_LIMIT && vote_of(c.pv[0]) > vote_of(best->rootCandidates[0].pv[0]))) {
      best = t;
    }
  }
  return best;
}

void ThreadPool::reset_threads() {
  for (Thread* t : threads) t->reset_histories();
  if (threads.empty()) return;
  main()->callsCnt = 0;
  // VALUE_INFINITE marks that there is no previous score; iterative_deepening then starts from
  // zero.
  main()->previousScore = VALUE_INFINITE;
  main()->previousTimeReduction = 1.0;
}

std::uint64_t ThreadPool::nodes_searched() const {
  std::uint64_t n = 0;
  // Each counter is read whole, but not all at the same moment, so during a search the sum is a
  // close figure and not an exact one.
  for (const Thread* t : threads) n += t->nodes.load(std::memory_order_relaxed);
  return n;
}

std::uint64_t ThreadPool::tb_hits() const {
  std::uint64_t n = 0;
  for (const Thread* t : threads) n += t->tbHits.load(std::memory_order_relaxed);
  return n;
}

void reset_search_state(const std::string& tablebasePath) {
  // The search must be over first, since the steps below clear tables and histories that it reads
  // and writes.
  thread_pool.wait_for_search_finished();
  time_manager.availableNodes = 0;
  transposition_table.clear();
  thread_pool.reset_threads();
  reset_tablebases(tablebasePath);
}

bool on_threads_changed(int threads, std::size_t hashMb) {
  // A negative count becomes 0, which leaves the pool empty; converted directly to std::size_t it
  // would be enormous.
  return thread_pool.set_thread_count(std::size_t(std::max(threads, 0)), hashMb);
}

bool on_hash_changed(std::size_t mb) {
  // The table must not change size while threads still probe it.
  thread_pool.wait_for_search_finished();
  return transposition_table.set_size_mb(mb);
}

void on_clear_hash_pressed(const std::string& tablebasePath) { reset_search_state(tablebasePath); }

}  // namespace Corvantis
