// Test support: the evaluation brought up for tests (the endgame catalogues,
// and the piece-square tables switched with each variant), and positions
// evaluated with fresh caches.
#pragma once

#include <source_location>
#include <string>

#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "eval/psqt.h"
#include "position/test_position.h"

namespace Corvantis::Testing {

// The evaluation layer's switch: the piece catalogue, the attack tables and
// the piece-square tables for v.
inline void switch_eval_tables(const std::string&, const Variant& v) {
  PieceCatalogue::build(&v);
  init_piece_attacks();
  init_piece_square_tables(v);
}

// Once per test program: the engine tables and the endgame catalogues; from
// then on variant switches build the evaluation's tables too.
inline void start_evaluation() {
  static bool started = false;
  if (started) return;
  started = true;
  init_engine_tables();
  register_endgames();
  install_table_switch(switch_eval_tables);
}

// A position (see VariantPosition) of a named variant or of a variant the
// test holds, which may be a modified copy of a built-in one.
class EvalPosition : public VariantPosition {
 public:
  EvalPosition(const std::string& name, const std::string& fen,
               std::source_location where = std::source_location::current())
      : VariantPosition((start_evaluation(), name), fen, where) {}
  EvalPosition(const Variant* v, const std::string& fen, std::source_location where = std::source_location::current())
      : VariantPosition((start_evaluation(), v), fen, where) {}

  // Evaluation with caches of its own, so no earlier test leaves entries.
  Value evaluate(std::source_location where = std::source_location::current()) const {
    EvalCaches caches;
    EvalContext ctx{&caches, nullptr};
    return evaluate_position(pos(where), ctx);
  }
  Value classical(std::source_location where = std::source_location::current()) const {
    EvalCaches caches;
    EvalContext ctx{&caches, nullptr};
    return classical_value(pos(where), ctx);
  }
  // From White's side.
  Value white_evaluate(std::source_location where = std::source_location::current()) const {
    return pos(where).activeColor == WHITE ? evaluate(where) : -evaluate(where);
  }
};

}  // namespace Corvantis::Testing
