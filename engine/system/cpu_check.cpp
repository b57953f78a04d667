#include "system/cpu_check.h"

#include <unistd.h>

// Everything below is compiled for baseline x86-64, whatever the build's
// flags, so that it runs on any 64-bit x86 processor.
#if defined(__x86_64__) && defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("no-avx,no-avx2,no-bmi,no-bmi2,no-popcnt,no-sse4.1,no-sse4.2,no-ssse3,no-sse3,no-fma,no-f16c,no-lzcnt")
#define CORVANTIS_CPU_CHECK 1
#endif

namespace Corvantis {

namespace {

#ifdef CORVANTIS_CPU_CHECK
struct CpuidRegs {
  unsigned a, b, c, d;
};

CpuidRegs cpuid(unsigned leaf, unsigned subleaf) {
  CpuidRegs r;
  __asm__ volatile("cpuid" : "=a"(r.a), "=b"(r.b), "=c"(r.c), "=d"(r.d) : "a"(leaf), "c"(subleaf));
  return r;
}

#if defined(USE_AVX2)
unsigned long long xgetbv0() {
  unsigned lo, hi;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (static_cast<unsigned long long>(hi) << 32) | lo;
}
#endif
#endif

// Appends the names of the instruction sets this build needs and the
// machine lacks to `out` (room for at least 64 characters); returns the
// length written.
int missing_features(char* out) {
  int n = 0;
#ifdef CORVANTIS_CPU_CHECK
  auto add = [&](const char* name) {
    out[n++] = ' ';
    while (*name) out[n++] = *name++;
  };
  const CpuidRegs top = cpuid(0, 0);
  const CpuidRegs l1 = top.a >= 1 ? cpuid(1, 0) : CpuidRegs{0, 0, 0, 0};
  const CpuidRegs l7 = top.a >= 7 ? cpuid(7, 0) : CpuidRegs{0, 0, 0, 0};
  (void)l7;
  (void)add;
#if defined(USE_SSSE3)
  if (!(l1.c & (1u << 9))) add("SSSE3");
#endif
#if defined(USE_SSE41)
  if (!(l1.c & (1u << 19))) add("SSE4.1");
#endif
#if defined(USE_POPCNT)
  if (!(l1.c & (1u << 23))) add("POPCNT");
#endif
#if defined(USE_AVX2)
  // AVX2 also needs the operating system to save the wide registers.
  const bool osSavesAvx = (l1.c & (1u << 27)) && (l1.c & (1u << 28)) && (xgetbv0() & 6) == 6;
  if (!(l7.b & (1u << 5)) || !osSavesAvx) add("AVX2");
#endif
#if defined(USE_PEXT)
  if (!(l7.b & (1u << 3)) || !(l7.b & (1u << 8))) add("BMI2");
#endif
  (void)l1;
#endif
  out[n] = '\0';
  return n;
}

#ifdef CORVANTIS_CPU_CHECK
__attribute__((constructor(101)))
#endif
void check_at_load() {
  ensure_processor_supports_build();
}

}  // namespace

bool processor_supports_build() {
  char missing[128];
  return missing_features(missing) == 0;
}

void ensure_processor_supports_build() {
  char missing[128];
  const int n = missing_features(missing);
  if (n == 0) return;
  char message[256];
  int len = 0;
  auto put = [&](const char* s) {
    while (*s && len < int(sizeof(message)) - 2) message[len++] = *s++;
  };
#ifdef CORVANTIS_ARCH_NAME
  put("This build of the engine (" CORVANTIS_ARCH_NAME ") cannot run on this processor; missing:");
#else
  put("This build of the engine cannot run on this processor; missing:");
#endif
  put(missing);
  put(". Use the x86-64 build instead.");
  message[len++] = '\n';
  ssize_t ignored = write(2, message, static_cast<size_t>(len));
  (void)ignored;
  _exit(1);
}

}  // namespace Corvantis

#ifdef CORVANTIS_CPU_CHECK
#pragma GCC pop_options
#endif
