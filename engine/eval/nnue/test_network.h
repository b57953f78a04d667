// Test support: network files with seeded random parameters, written in the
// engine's format for any feature count.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "eval/nnue/network.h"

namespace Corvantis::Eval::NNUE::Testing {

inline void put_u32(std::string& s, std::uint32_t v) {
  for (int b = 0; b < 4; ++b) s.push_back(char((v >> (8 * b)) & 0xFF));
}
inline void put_i16(std::string& s, int v) {
  for (int b = 0; b < 2; ++b) s.push_back(char((std::uint32_t(v) >> (8 * b)) & 0xFF));
}

// A complete file for n features. Layer weights stay within +-64 (so every
// dot-product path computes the exact sum); input weights are small enough
// that sums of a few dozen rows stay in the lane range.
inline std::string random_network_bytes(int n, std::uint64_t seed, const std::string& description = "test net") {
  std::mt19937_64 rng(seed);
  auto in_range = [&](int lo, int hi) { return lo + int(rng() % std::uint64_t(hi - lo + 1)); };
  std::string s;
  s.reserve(network_file_size(std::size_t(n), description.size()));
  put_u32(s, NETWORK_VERSION);
  put_u32(s, NETWORK_HASH);
  put_u32(s, std::uint32_t(description.size()));
  s += description;
  put_u32(s, INPUT_LAYER_HASH);
  for (int i = 0; i < INPUT_LANES; ++i) put_i16(s, in_range(0, 64));
  for (long i = 0; i < long(n) * INPUT_LANES; ++i) put_i16(s, in_range(-12, 12));
  for (long i = 0; i < long(n) * MATERIAL_BUCKETS; ++i) put_u32(s, std::uint32_t(in_range(-3000, 3000)));
  for (int b = 0; b < BUCKET_COUNT; ++b) {
    put_u32(s, BUCKET_NETWORK_HASH);
    for (int o = 0; o < L1_OUTPUTS; ++o) put_u32(s, std::uint32_t(in_range(-2000, 2000)));
    for (int i = 0; i < L1_OUTPUTS * L1_INPUTS; ++i) s.push_back(char(in_range(-64, 64)));
    for (int o = 0; o < L2_OUTPUTS; ++o) put_u32(s, std::uint32_t(in_range(-2000, 2000)));
    for (int i = 0; i < L2_OUTPUTS * L2_INPUTS; ++i) s.push_back(char(in_range(-64, 64)));  // padding too
    put_u32(s, std::uint32_t(in_range(-2000, 2000)));
    for (int i = 0; i < L3_INPUTS; ++i) s.push_back(char(in_range(-64, 64)));
  }
  return s;
}

// The network in memory, written back in file order.
inline std::string saved_network_bytes() {
  std::ostringstream out(std::ios::binary);
  return write_network_parameters(out) ? out.str() : std::string();
}

}  // namespace Corvantis::Eval::NNUE::Testing
