// Aligned and large-page memory.
//
// Large blocks (the transposition table, the network's input layer) ask for
// huge pages: an explicit huge-page mapping when the system has a pool of
// them, otherwise a 2 MiB-aligned anonymous mapping advised for transparent
// huge pages, otherwise plain pages. Every block comes back zero-filled.
#pragma once

#include <cstddef>

namespace Corvantis {

// A block of `size` bytes at a multiple of `alignment` (raised to at least
// 16). Null with errno EINVAL when the alignment is not a power of two, and
// null for size 0 or when memory runs out. Free with free_aligned.
void* alloc_aligned(std::size_t alignment, std::size_t size);
void free_aligned(void* p);  // null does nothing

// A zero-filled, 2 MiB-aligned block of at least `size` bytes, or null.
// Free with free_large_pages: a block that cannot be released ends the
// process with status 1 after a message on standard error.
void* alloc_large_pages(std::size_t size);
void free_large_pages(void* p);  // null does nothing

// Zero-fills a block of heap or mapped memory (never static storage). Whole
// pages inside it are handed back to the system, which gives them back
// zero-filled when they are next touched, so a large table that is cleared
// holds only the pages used since. The ends are written with zeros.
void zero_fill_pages(void* p, std::size_t size);

// The memory the system can still give without swapping (MemAvailable),
// in bytes; 0 when it does not say.
std::size_t available_memory_bytes();

}  // namespace Corvantis
