// xorshift64*: the engine's one small random generator.
//
// A fixed seed gives the same sequence in every build and every run (the
// hashing keys, and so every printed key, depend on it); the search's weak
// play and the XBoard ponder switch seed it from the clock. Not for anything
// that must be unpredictable.
#pragma once

#include <cstdint>

namespace Corvantis {

class Xorshift64Star {
 public:
  // A zero seed would stay zero; it is taken as 1.
  explicit constexpr Xorshift64Star(std::uint64_t seed) : s_(seed ? seed : 1) {}
  constexpr std::uint64_t next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1DULL;
  }

 private:
  std::uint64_t s_;
};

}  // namespace Corvantis
