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

// True when the processor (and, for AVX2, the operating system) supports
// every instruction set of this build.
bool processor_supports_build();

// Ends the process with status 1 and a message naming the missing
// instruction sets when processor_supports_build() is false. Runs by itself
// before any other constructor; main calls it again, which also keeps the
// check linked into every program.
void ensure_processor_supports_build();

}  // namespace Corvantis
