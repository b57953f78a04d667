// Two pairs of debugging counters (hits and means), printed on standard error.
// Nothing in the engine counts into them in normal builds, so the printer
// writes nothing unless a developer adds a count.
#pragma once

#include <cstdint>

namespace Corvantis {

void count_debug_hit(bool hit);                    // total += 1, hits += hit
void count_debug_hit_if(bool condition, bool hit);  // the same when condition
void add_debug_mean(std::int64_t value);            // count += 1, sum += value
void print_debug_counters();                        // only counters that counted

}  // namespace Corvantis
