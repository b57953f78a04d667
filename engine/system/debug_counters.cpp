/*
 * Adds samples to process-wide atomic totals, so several threads can count at once without losing
 * any, and prints the hit rate and mean worked out from them.
 */
#include "system/debug_counters.h"

#include <atomic>
#include <iostream>

namespace Corvantis {

namespace {

std::atomic<std::int64_t> hitTotal{0}, hitCount{0}, meanCount{0}, meanSum{0};

}  // namespace

void count_debug_hit(bool hit) {
  hitTotal.fetch_add(1, std::memory_order_relaxed);
  if (hit) hitCount.fetch_add(1, std::memory_order_relaxed);
}

void count_debug_hit_if(bool condition, bool hit) {
  if (condition) count_debug_hit(hit);
}

void add_debug_mean(std::int64_t value) {
  meanCount.fetch_add(1, std::memory_order_relaxed);
  meanSum.fetch_add(value, std::memory_order_relaxed);
}

void print_debug_counters() {
  const std::int64_t total = hitTotal.load(), hits = hitCount.load();
  const std::int64_t count = meanCount.load(), sum = meanSum.load();
  // Integer division drops the fraction, so 2 hits of 3 print 66. The test for a zero total also
  // prevents a division by zero.
  if (total) std::cerr << "Total " << total << " Hits " << hits << " hit rate (%) " << 100 * hits / total << std::endl;
  if (count) std::cerr << "Total " << count << " Mean " << double(sum) / double(count) << std::endl;
}

}  // namespace Corvantis
