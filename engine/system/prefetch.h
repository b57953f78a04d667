// Cache prefetch hint.
#pragma once

namespace Corvantis {

// Asks the processor to bring the cache line of `address` into all levels;
// a hint only, never a fault for any address.
inline void prefetch_line(const void* address) { __builtin_prefetch(address, 0, 3); }

}  // namespace Corvantis
