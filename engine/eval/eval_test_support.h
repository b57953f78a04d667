// Test helper: positions of built-in variants with the evaluation tables
// (piece catalogue, attack tables, piece-square tables, endgames) switched to
// the position's variant, and fresh evaluation caches per use.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "eval/psqt.h"
#include "position/test_position.h"

namespace Corvantis {

inline void prepare_eval_tables(const Variant* v) {
  init_engine_tables_for_tests();
  static bool endgames = false;
  if (!endgames) {
    register_endgames();
    endgames = true;
  }
  if (!v) return;
  PieceCatalogue::build(v);
  init_piece_attacks();
  init_piece_square_tables(*v);
}

// A position read from FEN ("startpos" for the variant's start) under a
// variant, which may be a modified copy of a built-in one.
struct EvalPosition {
  EvalPosition(const Variant* v, const std::string& fen) : variant(v) {
    prepare_eval_tables(v);
    if (v) pos.read_fen(v, fen == "startpos" ? v->startFen : fen, v->chess960, &states.emplace_back(), nullptr);
  }
  EvalPosition(const std::string& name, const std::string& fen)
      : EvalPosition((init_engine_tables_for_tests(), variant_catalogue.find(name)), fen) {}
  EvalPosition(const EvalPosition&) = delete;
  EvalPosition& operator=(const EvalPosition&) = delete;

  // Evaluation with caches of its own, so no earlier test leaves entries.
  Value evaluate() {
    EvalCaches caches;
    EvalContext ctx{&caches, nullptr};
    return evaluate_position(pos, ctx);
  }
  Value classical() {
    EvalCaches caches;
    EvalContext ctx{&caches, nullptr};
    return classical_value(pos, ctx);
  }
  // From White's side.
  Value white_evaluate() { return pos.activeColor == WHITE ? evaluate() : -evaluate(); }

  const Variant* variant;
  Position pos;
  std::deque<PlyState> states;
};

}  // namespace Corvantis
