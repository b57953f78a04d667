// The static evaluation entry and the evaluation context of a thread.
//
// Design note. Classical evaluation needs a material cache, a pawn cache and
// the search's iteration bias. A search thread owns them in an EvalCaches
// object and hands them over through the thread-context provider, which the
// search registers at start-up (set_thread_context_provider); a position
// without an owning thread, or a process without a provider, evaluates with
// caches private to the calling OS thread. Either way no cache is ever shared
// between threads. EvalCaches clears itself when it sees a position of
// another variant, so entries filled under one variant's rules are never
// returned under another's.
//
// Positions go to the network when one is loaded for their variant
// (Eval::NNUE::network_enabled); until the first network choice every
// position is evaluated classically.
#pragma once

#include <memory>

#include "eval/material.h"
#include "eval/pawns.h"
#include "rules/types.h"

namespace Corvantis {

class Position;
class Thread;
struct Variant;

// The caches one thread owns; heap blocks, zeroed when created.
class EvalCaches {
 public:
  EvalCaches();
  ~EvalCaches();
  EvalCaches(const EvalCaches&) = delete;
  EvalCaches& operator=(const EvalCaches&) = delete;

  MaterialCache& material() { return *material_; }
  PawnCache& pawns() { return *pawns_; }
  // Zeroes both caches.
  void clear();
  // Clears both caches when v is not the variant they were filled under, and
  // re-reads whether the chess-only shortcuts apply. Cheap when v is unchanged.
  void prepare(const Variant* v) {
    if (v != variant_) switch_variant(v);
  }
  // Whether "UCI_Variant" named chess when the variant was last seen.
  bool chess_selected() const { return chessSelected_; }

 private:
  void switch_variant(const Variant* v);

  std::unique_ptr<MaterialCache> material_;
  std::unique_ptr<PawnCache> pawns_;
  const Variant* variant_ = nullptr;
  bool chessSelected_ = true;
};

// Whether option "UCI_Variant" names chess (letter case ignored): the
// classical driver's two lazy exits apply only then. The front end sets it
// with every variant change (command thread, no search running); caches read
// it when they first see a variant. Chess until set.
void set_chess_selected(bool selected);

// What one classical evaluation reads and writes of its thread.
struct EvalContext {
  EvalCaches* caches;
  Score* iterationBias;  // may be null: no bias
};

// The search's mapping from a position's owning thread to its context.
using ThreadContextProvider = EvalContext (*)(Thread* thread);
void set_thread_context_provider(ThreadContextProvider provider);

// The context evaluations of pos use: its owning thread's, else the calling
// OS thread's own.
EvalContext context_of(const Position& pos);

// Whether the network evaluates pos (with checkCount: also the lopsided
// check-count test that sends such positions to the classical terms).
bool network_applies(const Position& pos, bool checkCountTest);

// The classical value of pos from the side to move.
Value classical_value(const Position& pos, EvalContext& ctx);
Value classical_value(const Position& pos);

// The static evaluation of pos from the side to move, within +-EVAL_LIMIT:
// network or classical terms, n-move damping, the counting-rule term, the
// two-board push and the clamp.
Value evaluate_position(const Position& pos, EvalContext& ctx);
Value evaluate_position(const Position& pos);

}  // namespace Corvantis
