// The dense layers of the bucket networks: unsigned 8-bit inputs times
// signed 8-bit weights, summed into 32 bits.
//
// Three implementations of one affine layer exist in every build: SSE2 with
// both factors widened to 16 bits (the exact sum), SSSE3 and AVX2 (pairwise
// byte products added with 16-bit saturation before widening). They agree whenever no partial sum of four
// products leaves the 16-bit range, which the trainer guarantees by keeping
// weights within +-64. The build's instruction set picks the one evaluation
// uses; the others stay callable (behind a processor check) for tests.
#pragma once

#include <cstdint>

namespace Corvantis::Eval::NNUE {

enum class DotPath { BASELINE, SSSE3, AVX2 };

// The implementation this build evaluates with.
DotPath build_dot_path();
// Whether the processor can run the implementation.
bool dot_path_available(DotPath path);

// out[o] = biases[o] + sum over i < inputs of in[i] * weights[o * inputs + i].
// inputs is a multiple of 32; in and weights are 32-byte aligned.
void affine_layer(DotPath path, const std::uint8_t* in, int inputs, const std::int8_t* weights,
                  const std::int32_t* biases, int outputs, std::int32_t* out);

}  // namespace Corvantis::Eval::NNUE
