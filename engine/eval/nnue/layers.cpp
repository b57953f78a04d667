/*
 * Computes one affine layer in three ways and lets affine_layer choose by DotPath. Each routine
 * walks the weights one row of `inputs` bytes per output, gathers the products in 32-bit lanes,
 * and adds the lanes and the bias at the end. The SSSE3 and AVX2 routines are compiled for their
 * own instruction sets whatever the build targets, and affine_layer does not check the processor.
 * Callers asking for a path other than the build's must therefore consult dot_path_available
 * first.
 */
#include "eval/nnue/layers.h"

#include <immintrin.h>

namespace Corvantis::Eval::NNUE {

namespace {

// The exact sum with SSE2, which every x86-64 processor has: inputs widened
// to 16 bits with zeros and weights with their sign, products added in pairs
// into 32-bit lanes. No lane can overflow (1,024 products of at most
// 255 x 128 in magnitude), so the order of the additions does not matter.
// Four outputs at a time share each widened block of inputs.
inline __m128i widened_products(const __m128i& inLow, const __m128i& inHigh, const std::int8_t* w) {
  const __m128i weights = _mm_load_si128(reinterpret_cast<const __m128i*>(w));
  // The comparison gives 0xFF for negative bytes and 0 for the rest. Interleaved as the high byte
  // it extends the sign: -2, stored as 0xFE, becomes 0xFFFE.
  const __m128i sign = _mm_cmpgt_epi8(_mm_setzero_si128(), weights);
  return _mm_add_epi32(_mm_madd_epi16(inLow, _mm_unpacklo_epi8(weights, sign)),
                       _mm_madd_epi16(inHigh, _mm_unpackhi_epi8(weights, sign)));
}

inline std::int32_t lane_sum(__m128i acc) {
  // Lanes a, b, c, d are added to their copy with the halves swapped, giving a+c and b+d in the
  // low half. The second shuffle swaps neighbours, so the lowest lane ends as a+b+c+d.
  acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, 0x4E));
  acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, 0xB1));
  return _mm_cvtsi128_si32(acc);
}

// N consecutive outputs from o on.
template <int N>
void affine_outputs(const std::uint8_t* in, int inputs, const std::int8_t* weights, const std::int32_t* biases, int o,
                    std::int32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  __m128i acc[N];
  for (__m128i& a : acc) a = zero;
  for (int i = 0; i < inputs; i += 16) {
    const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i low = _mm_unpacklo_epi8(x, zero), high = _mm_unpackhi_epi8(x, zero);
    for (int k = 0; k < N; ++k) acc[k] = _mm_add_epi32(acc[k], widened_products(low, high, weights + (o + k) * inputs + i));
  }
  for (int k = 0; k < N; ++k) out[o + k] = biases[o + k] + lane_sum(acc[k]);
}

void affine_baseline(const std::uint8_t* in, int inputs, const std::int8_t* weights, const std::int32_t* biases,
                     int outputs, std::int32_t* out) {
  int o = 0;
  // Seven outputs run as one group of four and then three single ones.
  for (; o + 4 <= outputs; o += 4) affine_outputs<4>(in, inputs, weights, biases, o, out);
  for (; o < outputs; ++o) affine_outputs<1>(in, inputs, weights, biases, o, out);
}

__attribute__((target("ssse3"))) void affine_ssse3(const std::uint8_t* in, int inputs, const std::int8_t* weights,
                                                   const std::int32_t* biases, int outputs, std::int32_t* out) {
  const __m128i ones = _mm_set1_epi16(1);
  for (int o = 0; o < outputs; ++o) {
    const std::int8_t* w = weights + o * inputs;
    __m128i acc = _mm_setzero_si128();
    for (int i = 0; i < inputs; i += 32) {
      const __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(in + i));
      const __m128i x1 = _mm_load_si128(reinterpret_cast<const __m128i*>(in + i + 16));
      const __m128i w0 = _mm_load_si128(reinterpret_cast<const __m128i*>(w + i));
      const __m128i w1 = _mm_load_si128(reinterpret_cast<const __m128i*>(w + i + 16));
      // maddubs takes its first operand as unsigned and its second as signed, so inputs and
      // weights cannot trade places. Each 16-bit lane gathers four products: with inputs up to 127
      // and weights up to 64 that is at most 4 * 127 * 64 = 32,512, below the limit of 32,767.
      // Four weights of 65 could reach 33,020 and would be clipped.
      const __m128i pairs = _mm_adds_epi16(_mm_maddubs_epi16(x0, w0), _mm_maddubs_epi16(x1, w1));
      // Multiplying by one adds neighbouring 16-bit lanes into 32 bits, where nothing saturates.
      acc = _mm_add_epi32(acc, _mm_madd_epi16(pairs, ones));
    }
    acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, 0x4E));
    acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, 0xB1));
    out[o] = biases[o] + _mm_cvtsi128_si32(acc);
  }
}

__attribute__((target("avx2"))) void affine_avx2(const std::uint8_t* in, int inputs, const std::int8_t* weights,
                                                 const std::int32_t* biases, int outputs, std::int32_t* out) {
  const __m256i ones = _mm256_set1_epi16(1);
  for (int o = 0; o < outputs; ++o) {
    const std::int8_t* w = weights + o * inputs;
    __m256i acc = _mm256_setzero_si256();
    int i = 0;
    // A layer of 1,024 inputs takes 16 rounds here, and one of 32 inputs takes none. Bytes are
    // paired 32 apart, not 16 as in the SSSE3 routine, so the two may clip differently once four
    // products leave the 16-bit range.
    for (; i + 64 <= inputs; i += 64) {
      const __m256i x0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(in + i));
      const __m256i x1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(in + i + 32));
      const __m256i w0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w + i));
      const __m256i w1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(w + i + 32));
      const __m256i pairs = _mm256_adds_epi16(_mm256_maddubs_epi16(x0, w0), _mm256_maddubs_epi16(x1, w1));
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(pairs, ones));
    }
    if (i < inputs) {  // one block of 32: its two halves pair up
      const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(in + i));
      const __m256i wv = _mm256_load_si256(reinterpret_cast<const __m256i*>(w + i));
      const __m256i p = _mm256_maddubs_epi16(x, wv);
      const __m128i pairs = _mm_adds_epi16(_mm256_castsi256_si128(p), _mm256_extracti128_si256(p, 1));
      // The zero extension matters: a plain cast would leave the upper four lanes undefined, and
      // they are added into the sum below.
      acc = _mm256_add_epi32(acc, _mm256_zextsi128_si256(_mm_madd_epi16(pairs, _mm_set1_epi16(1))));
    }
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
    out[o] = biases[o] + _mm_cvtsi128_si32(s);
  }
}

}  // namespace

// Fixed at compile time. AVX2 is tested first, so it wins when both macros are defined.
DotPath build_dot_path() {
#if defined(USE_AVX2)
  return DotPath::AVX2;
#elif defined(USE_SSSE3)
  return DotPath::SSSE3;
#else
  return DotPath::BASELINE;
#endif
}

bool dot_path_available(DotPath path) {
  switch (path) {
    case DotPath::AVX2: return __builtin_cpu_supports("avx2");
    case DotPath::SSSE3: return __builtin_cpu_supports("ssse3");
    default: return true;
  }
}

void affine_layer(DotPath path, const std::uint8_t* in, int inputs, const std::int8_t* weights,
                  const std::int32_t* biases, int outputs, std::int32_t* out) {
  switch (path) {
    case DotPath::AVX2: affine_avx2(in, inputs, weights, biases, outputs, out); return;
    case DotPath::SSSE3: affine_ssse3(in, inputs, weights, biases, outputs, out); return;
    default: affine_baseline(in, inputs, weights, biases, outputs, out); return;
  }
}

}  // namespace Corvantis::Eval::NNUE
