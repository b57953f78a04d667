#include "system/cpu_check.h"

#include <unistd.h>

// This file is compiled for baseline x86-64 whatever the build's flags (the
// build gives it flags of its own), so that it runs on any 64-bit x86
// processor. It calls nothing of the standard library that could have been
// compiled with the build's flags.
#if defined(__x86_64__) && defined(__GNUC__)
#define CORVANTIS_CPU_CHECK 1
#endif

namespace Corvantis {

namespace {

struct CpuidRegs {
  unsigned a, b, c, d;
};

CpuidRegs cpuid(unsigned leaf, unsigned subleaf) {
  CpuidRegs r{0, 0, 0, 0};
#ifdef CORVANTIS_CPU_CHECK
  __asm__ volatile("cpuid" : "=a"(r.a), "=b"(r.b), "=c"(r.c), "=d"(r.d) : "a"(leaf), "c"(subleaf));
#else
  (void)leaf;
  (void)subleaf;
#endif
  return r;
}

unsigned long long xgetbv0() {
#ifdef CORVANTIS_CPU_CHECK
  unsigned lo, hi;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (static_cast<unsigned long long>(hi) << 32) | lo;
#else
  return 0;
#endif
}

unsigned missing_here() {
  const unsigned required = required_cpu_features();
  if (required == 0) return 0;
  const CpuidRegs top = cpuid(0, 0);
  const CpuidRegs l1 = top.a >= 1 ? cpuid(1, 0) : CpuidRegs{0, 0, 0, 0};
  const CpuidRegs l7 = top.a >= 7 ? cpuid(7, 0) : CpuidRegs{0, 0, 0, 0};
  // xgetbv exists only when the OS has enabled it (OSXSAVE, leaf 1 ecx bit 27).
  const bool osxsave = (l1.c & (1u << 27)) != 0;
  const bool osSavesAvx = osxsave && (xgetbv0() & 6) == 6;
  return missing_cpu_features(required, l1.c, l7.b, osSavesAvx);
}

#ifdef CORVANTIS_CPU_CHECK
__attribute__((constructor(101)))
#endif
void check_at_load() {
  ensure_processor_supports_build();
}

}  // namespace

unsigned required_cpu_features() {
  unsigned f = 0;
#if defined(USE_SSSE3)
  f |= CPU_SSSE3;
#endif
#if defined(USE_SSE41)
  f |= CPU_SSE41;
#endif
#if defined(USE_POPCNT)
  f |= CPU_POPCNT;
#endif
#if defined(USE_AVX2)
  f |= CPU_AVX2;
#endif
#if defined(USE_PEXT)
  f |= CPU_BMI2;
#endif
  return f;
}

unsigned missing_cpu_features(unsigned required, unsigned leaf1Ecx, unsigned leaf7Ebx, bool osSavesAvx) {
  unsigned present = 0;
  if (leaf1Ecx & (1u << 9)) present |= CPU_SSSE3;
  if (leaf1Ecx & (1u << 19)) present |= CPU_SSE41;
  if (leaf1Ecx & (1u << 23)) present |= CPU_POPCNT;
  // AVX2 also needs the operating system to save the wide registers.
  if ((leaf7Ebx & (1u << 5)) && (leaf1Ecx & (1u << 28)) && osSavesAvx) present |= CPU_AVX2;
  // The BMI2 build also uses BMI1 instructions.
  if ((leaf7Ebx & (1u << 3)) && (leaf7Ebx & (1u << 8))) present |= CPU_BMI2;
  return required & ~present;
}

int cpu_feature_names(unsigned features, char* out) {
  static const char* const NAMES[] = {"SSSE3", "SSE4.1", "POPCNT", "AVX2", "BMI2"};
  int n = 0;
  for (unsigned i = 0; i < 5; ++i) {
    if (!(features & (1u << i))) continue;
    out[n++] = ' ';
    for (const char* s = NAMES[i]; *s;) out[n++] = *s++;
  }
  out[n] = '\0';
  return n;
}

bool processor_supports_build() { return missing_here() == 0; }

void ensure_processor_supports_build() {
  const unsigned missing = missing_here();
  if (missing == 0) return;
  char names[64];
  cpu_feature_names(missing, names);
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
  put(names);
  put(". Use the x86-64 build instead.");
  message[len++] = '\n';
  ssize_t ignored = write(2, message, static_cast<size_t>(len));
  (void)ignored;
  _exit(1);
}

}  // namespace Corvantis

