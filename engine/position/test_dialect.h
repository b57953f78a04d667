// Test support: the active dialect for one scope.
//
// `active_dialect` is process-wide and every test in a program shares it, so
// a test that leaves another dialect behind changes what the next one reads
// and writes. ScopedDialect sets it and puts the dialect it found back when
// the scope ends, also when a failed assertion leaves the test early.
#pragma once

#include <atomic>

#include "position/notation.h"

namespace Corvantis::Testing {

class ScopedDialect {
 public:
  explicit ScopedDialect(ProtocolDialect dialect) : before_(active_dialect.load(std::memory_order_relaxed)) {
    set(dialect);
  }
  ~ScopedDialect() { active_dialect.store(before_, std::memory_order_relaxed); }
  ScopedDialect(const ScopedDialect&) = delete;
  ScopedDialect& operator=(const ScopedDialect&) = delete;

  // Another dialect within the same scope; the end of the scope still puts
  // back the one found at the start.
  void set(ProtocolDialect dialect) { active_dialect.store(dialect, std::memory_order_relaxed); }

 private:
  ProtocolDialect before_;
};

}  // namespace Corvantis::Testing
