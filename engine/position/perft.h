// Perft: the number of leaf positions of the legal move tree to a depth.
//
// It walks generate_legal_moves, apply_move and retract_move, so it proves
// generation, legality and making moves together against published counts.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "rules/types.h"

namespace Corvantis {

class Position;

// Leaves of the legal move tree below pos at depth (1 at depth 0). The
// position is returned unchanged. With a stop flag the walk gives up soon
// after the flag is set; the count it then returns is partial, and the
// caller, who set or watches the flag, must not report it.
std::uint64_t perft(Position& pos, int depth, const std::atomic<bool>* stop = nullptr);

struct PerftSplitEntry {
  Move move;
  std::uint64_t nodes;  // leaves below the move at depth - 1
};

// One entry per legal root move, in the order of the legal move list; the
// node counts sum to perft(pos, depth). Empty for depth below 1.
std::vector<PerftSplitEntry> perft_split(Position& pos, int depth);

}  // namespace Corvantis
