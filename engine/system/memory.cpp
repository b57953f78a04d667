#include "system/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <mutex>

namespace Corvantis {

namespace {

constexpr std::size_t HUGE_PAGE_SIZE = std::size_t(2) << 20;

// munmap needs the length: the mappings handed out are remembered here. Only
// the few large tables use this, so a locked map costs nothing that matters.
std::mutex& mapping_mutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::map<void*, std::size_t>& mappings() {
  static auto* m = new std::map<void*, std::size_t>;
  return *m;
}

void* map_huge_aligned(std::size_t length) {
#ifdef MAP_HUGETLB
  void* explicitHuge = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_HUGETLB, -1, 0);
  if (explicitHuge != MAP_FAILED) return explicitHuge;
#endif
  // Over-allocate by one huge page and trim both ends so that the block
  // starts on a 2 MiB boundary, which transparent huge pages need.
  const std::size_t span = length + HUGE_PAGE_SIZE;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + HUGE_PAGE_SIZE - 1) & ~(std::uintptr_t(HUGE_PAGE_SIZE) - 1);
  const std::size_t head = aligned - start;
  const std::size_t tail = span - head - length;
  if (head) munmap(raw, head);
  if (tail) munmap(reinterpret_cast<void*>(aligned + length), tail);
  void* p = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(p, length, MADV_HUGEPAGE);  // advice only: failure keeps normal pages
#endif
  return p;
}

}  // namespace

void* alloc_aligned(std::size_t alignment, std::size_t size) {
  if (alignment == 0 || (alignment & (alignment - 1)) != 0) {
    errno = EINVAL;
    return nullptr;
  }
  if (size == 0) return nullptr;
  if (alignment < 16) alignment = 16;
  if (size > SIZE_MAX - alignment - sizeof(void*)) return nullptr;
  // The block's start is stored in the pointer-sized slot just before the
  // returned address, so the result lies at least one pointer after it.
  void* block = std::malloc(size + alignment + sizeof(void*));
  if (!block) return nullptr;
  const auto base = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
  const std::uintptr_t aligned = (base + alignment - 1) & ~(std::uintptr_t(alignment) - 1);
  reinterpret_cast<void**>(aligned)[-1] = block;
  return reinterpret_cast<void*>(aligned);
}

void free_aligned(void* p) {
  if (!p) return;
  std::free(static_cast<void**>(p)[-1]);
}

void* alloc_large_pages(std::size_t size) {
  if (size == 0 || size > SIZE_MAX - 2 * HUGE_PAGE_SIZE) return nullptr;
  const std::size_t length = (size + HUGE_PAGE_SIZE - 1) & ~(HUGE_PAGE_SIZE - 1);
  void* p = map_huge_aligned(length);
  if (!p) return nullptr;
  std::lock_guard<std::mutex> guard(mapping_mutex());
  mappings()[p] = length;
  return p;
}

void free_large_pages(void* p) {
  if (!p) return;
  std::size_t length = 0;
  {
    std::lock_guard<std::mutex> guard(mapping_mutex());
    auto it = mappings().find(p);
    if (it != mappings().end()) {
      length = it->second;
      mappings().erase(it);
    }
  }
  const int code = length == 0 ? EINVAL : (munmap(p, length) == 0 ? 0 : errno);
  if (code != 0) {
    std::fprintf(stderr, "Failed to free large page memory. Error code: 0x%x\n", unsigned(code));
    std::exit(1);
  }
}

void zero_fill_pages(void* p, std::size_t size) {
  if (!p || size == 0) return;
  auto* const begin = static_cast<unsigned char*>(p);
  const long pageSize = sysconf(_SC_PAGESIZE);
  const std::uintptr_t page = pageSize > 0 ? std::uintptr_t(pageSize) : 4096;
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(page - 1);
  // Private anonymous pages (the heap, our mappings) read as zeros once the
  // system has dropped them.
  if (last > first && madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) {
    std::memset(begin, 0, first - reinterpret_cast<std::uintptr_t>(begin));
    std::memset(reinterpret_cast<void*>(last), 0, reinterpret_cast<std::uintptr_t>(begin) + size - last);
    return;
  }
  std::memset(begin, 0, size);
}

std::size_t available_memory_bytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::size_t kilobytes = 0;
  while (meminfo >> key >> kilobytes) {
    if (key == "MemAvailable:") return kilobytes * 1024;
    meminfo.ignore(256, '\n');
  }
  return 0;
}

}  // namespace Corvantis
