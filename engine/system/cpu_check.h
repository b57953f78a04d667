// The start-up check that the processor has the instructions this build was
// compiled for.
//
// A build for SSE4.1/POPCNT or for AVX2/BMI2 would die on an illegal
// instruction on an older machine, possibly inside a static initialiser.
// The check therefore runs as the first constructor of the process, in code
// compiled for plain x86-64 only, and ends the process with a message on
// standard error and status 1 when something is missing.
#pragma once

namespace Corvantis {

// Instruction sets a build may need.
enum CpuFeature : unsigned {
  CPU_SSSE3 = 1u << 0,
  CPU_SSE41 = 1u << 1,
  CPU_POPCNT = 1u << 2,
  CPU_AVX2 = 1u << 3,
  CPU_BMI2 = 1u << 4,
};

// What this build needs.
unsigned required_cpu_features();

// The features among `required` that a processor lacks, judged from its
// identification words: leaf 1 ecx, leaf 7 ebx, and whether the operating
// system saves the AVX registers.
unsigned missing_cpu_features(unsigned required, unsigned leaf1Ecx, unsigned leaf7Ebx, bool osSavesAvx);

// Writes the names of the features in `features` into `out` (at least 64
// characters of room), each after a blank; returns the length.
int cpu_feature_names(unsigned features, char* out);

// True when this processor runs this build.
bool processor_supports_build();

// Ends the process with status 1 and a message naming the missing
// instruction sets when processor_supports_build() is false. Runs by itself
// before any other constructor; main calls it again, which also keeps the
// check linked into every program.
void ensure_processor_supports_build();

}  // namespace Corvantis
