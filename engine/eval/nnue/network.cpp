/*
 * Reads, holds and writes the one network that evaluation uses. load_network checks hashes and
 * sizes, reads into newly allocated blocks, and puts them into `current` only once the whole file
 * has been accepted, so a failed load leaves the previous network in place. Writing follows the
 * same field order, with integers kept little-endian on both sides. `current` is replaced and its
 * old blocks are freed without a lock, so no thread may be evaluating during a load or a release.
 */
#include "eval/nnue/network.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "eval/nnue/selection.h"
#include "rules/variant.h"
#include "system/memory.h"
#include "system/output_lock.h"

namespace Corvantis::Eval::NNUE {

namespace {

// Owns the blocks it points to. The input layer and the buckets are set and cleared together, so a
// null input alone means that no network is loaded.
NetworkParameters current;

// The blocks live from the first load to process exit (main has stopped
// every search thread before static objects go away).
struct ReleaseAtExit {
  // The object is declared after `current` and so destroyed before it, which means release_network
  // still finds `current` alive.
  ~ReleaseAtExit() { release_network(); }
} releaseAtExit;

// ---------------------------------------------------------------- little-endian integers

template <typename T>
bool read_values(std::istream& in, T* out, std::size_t count) {
  in.read(reinterpret_cast<char*>(out), std::streamsize(count * sizeof(T)));
  if (!in) return false;
  if constexpr (std::endian::native != std::endian::little && sizeof(T) > 1) {
    for (std::size_t i = 0; i < count; ++i) {
      using U = std::make_unsigned_t<T>;
      U u = U(out[i]), r = 0;
      // On a big-endian host the file bytes 01 00 00 00 arrive as 0x01000000. Moving byte b to
      // place sizeof(T) - 1 - b turns that into 1.
      for (std::size_t b = 0; b < sizeof(T); ++b) r |= U((u >> (8 * b)) & 0xFF) << (8 * (sizeof(T) - 1 - b));
      out[i] = T(r);
    }
  }
  return true;
}

template <typename T>
bool write_values(std::ostream& out, const T* values, std::size_t count) {
  if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
    out.write(reinterpret_cast<const char*>(values), std::streamsize(count * sizeof(T)));
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      using U = std::make_unsigned_t<T>;
      const U u = U(values[i]);
      // Lowest byte first: the 16-bit value 0x0102 goes out as 02, then 01.
      for (std::size_t b = 0; b < sizeof(T); ++b) out.put(char((u >> (8 * b)) & 0xFF));
    }
  }
  return bool(out);
}

bool read_u32(std::istream& in, std::uint32_t& v) { return read_values(in, &v, 1); }
bool write_u32(std::ostream& out, std::uint32_t v) { return write_values(out, &v, 1); }

// The bytes left in the stream from here, or -1 when it cannot tell.
std::int64_t bytes_left(std::istream& in) {
  const auto here = in.tellg();
  if (here == std::streampos(-1)) {
    // An error state left on the stream would make the reads that follow fail, so it is wiped
    // before giving up on the length.
    in.clear();
    return -1;
  }
  in.seekg(0, std::ios::end);
  const auto end = in.tellg();
  in.seekg(here);
  if (!in || end == std::streampos(-1)) {
    in.clear();
    in.seekg(here);
    return -1;
  }
  return std::int64_t(end - here);
}

// ---------------------------------------------------------------- blocks

struct Blocks {
  // There is no destructor: whoever fills a Blocks must call release or hand its pointers on.
  NetworkInputLayer* input = nullptr;
  BucketNetwork* buckets[BUCKET_COUNT] = {};

  // After a false return some blocks may have been obtained, so the caller must still call
  // release.
  bool allocate() {
    input = static_cast<NetworkInputLayer*>(alloc_large_pages(sizeof(NetworkInputLayer)));
    for (auto& b : buckets) {
      b = static_cast<BucketNetwork*>(alloc_aligned(64, sizeof(BucketNetwork)));
      if (b) std::memset(static_cast<void*>(b), 0, sizeof(BucketNetwork));
    }
    if (!input) return false;
    for (auto* b : buckets)
      if (!b) return false;
    return true;
  }
  void release() {
    free_large_pages(input);
    input = nullptr;
    for (auto*& b : buckets) {
      free_aligned(b);
      b = nullptr;
    }
  }
};

// The order is fixed: the hash, then biases before weights for each layer. write_bucket must keep
// to the same order.
bool read_bucket(std::istream& in, BucketNetwork& b) {
  std::uint32_t hash = 0;
  if (!read_u32(in, hash) || hash != BUCKET_NETWORK_HASH) return false;
  if (!read_values(in, b.layer1Biases, L1_OUTPUTS) || !read_values(in, &b.layer1Weights[0][0], L1_OUTPUTS * L1_INPUTS))
    return false;
  if (!read_values(in, b.layer2Biases, L2_OUTPUTS) || !read_values(in, &b.layer2Weights[0][0], L2_OUTPUTS * L2_INPUTS))
    return false;
  return read_values(in, &b.layer3Bias, 1) && read_values(in, b.layer3Weights, L3_INPUTS);
}

// Every layer input is at most 127 (lanes and hidden values are clamped to
// 0..127), so a sum stays within |bias| + 127 * sum |w|. When that bound
// leaves 32 bits the sum could wrap, in each dot-product path alike: such a
// file is refused rather than evaluated differently from what it says.
bool sums_fit(const std::int32_t* biases, const std::int8_t* weights, int inputs, int outputs) {
  for (int o = 0; o < outputs; ++o) {
    // Widened before abs, because the magnitude of the lowest 32-bit value, 2,147,483,648, does
    // not fit in 32 bits.
    std::int64_t reach = std::abs(std::int64_t(biases[o]));
    // For 32 inputs with weights of 64 and a bias of 1,000 the bound is 1,000 + 127 * 64 * 32 =
    // 261,096. Even 1,024 weights of -128 add only 16,646,144, so in practice it takes a huge bias
    // to be refused.
    for (int i = 0; i < inputs; ++i) reach += 127 * std::abs(int(weights[o * inputs + i]));
    if (reach > INT32_MAX) return false;
  }
  return true;
}

bool layer_sums_fit(const BucketNetwork& b) {
  return sums_fit(b.layer1Biases, &b.layer1Weights[0][0], L1_INPUTS, L1_OUTPUTS) &&
         sums_fit(b.layer2Biases, &b.layer2Weights[0][0], L2_INPUTS, L2_OUTPUTS) &&
         sums_fit(&b.layer3Bias, b.layer3Weights, L3_INPUTS, 1);
}

bool write_bucket(std::ostream& out, const BucketNetwork& b) {
  return write_u32(out, BUCKET_NETWORK_HASH) && write_values(out, b.layer1Biases, L1_OUTPUTS) &&
         write_values(out, &b.layer1Weights[0][0], L1_OUTPUTS * L1_INPUTS) &&
         write_values(out, b.layer2Biases, L2_OUTPUTS) &&
         write_values(out, &b.layer2Weights[0][0], L2_OUTPUTS * L2_INPUTS) && write_values(out, &b.layer3Bias, 1) &&
         write_values(out, b.layer3Weights, L3_INPUTS);
}

}  // namespace

const NetworkParameters& network() { return current; }
bool network_loaded() { return current.input != nullptr; }

// The version is judged here, but the hash is only handed back; load_network compares it.
bool read_network_header(std::istream& in, std::uint32_t& hash, std::string& description) {
  std::uint32_t version = 0, length = 0;
  // Measured before the three 4-byte numbers are read, hence the 12 taken off below: with 100
  // bytes left, the description may have at most 88.
  const std::int64_t left = bytes_left(in);
  if (!read_u32(in, version) || !read_u32(in, hash) || !read_u32(in, length)) return false;
  if (version != NETWORK_VERSION) return false;
  // A corrupt length must not make us allocate or wait for gigabytes.
  if (length > MAX_DESCRIPTION_LENGTH || (left >= 0 && std::int64_t(length) > left - 12)) return false;
  description.assign(length, '\0');
  if (length && !in.read(description.data(), length)) return false;
  return bool(in);
}

bool write_network_header(std::ostream& out, std::uint32_t hash, const std::string& description) {
  return write_u32(out, NETWORK_VERSION) && write_u32(out, hash) &&
         write_u32(out, std::uint32_t(description.size())) &&
         out.write(description.data(), std::streamsize(description.size()));
}

bool load_network(const std::string& name, std::istream& in, const Variant& variant) {
  const int n = variant.networkFeatureCount;
  // The count decides how many rows are read straight into the fixed-size input block, so it has
  // to be bounded before any reading.
  if (n <= 0 || n > MAX_FEATURE_ROWS) return false;

  // Taken before the header, because it is compared with the size of the whole network. Counting
  // from the current place lets a network start in the middle of a stream.
  const std::int64_t left = bytes_left(in);
  std::uint32_t hash = 0;
  std::string description;
  if (!read_network_header(in, hash, description) || hash != NETWORK_HASH) return false;
  // When the stream knows its length, a file of the wrong size is refused
  // before the 276 MiB block is taken.
  if (left >= 0 && std::uint64_t(left) != network_file_size(std::size_t(n), description.size())) return false;

  std::uint32_t inputHash = 0;
  if (!read_u32(in, inputHash) || inputHash != INPUT_LAYER_HASH) return false;

  Blocks fresh;
  if (!fresh.allocate()) {
    fresh.release();
    return false;
  }
  // Only the first n rows are filled. The chain stops at the first failed read, and the bucket
  // loop then does not start.
  bool ok = read_values(in, fresh.input->biases, INPUT_LANES) &&
            read_values(in, &fresh.input->weights[0][0], std::size_t(n) * INPUT_LANES) &&
            read_values(in, &fresh.input->materialWeights[0][0], std::size_t(n) * MATERIAL_BUCKETS);
  for (int b = 0; ok && b < BUCKET_COUNT; ++b) ok = read_bucket(in, *fresh.buckets[b]) && layer_sums_fit(*fresh.buckets[b]);
  // Nothing may follow the last bucket network.
  ok = ok && in.peek() == std::istream::traits_type::eof();
  // `current` has not been touched yet, so dropping the new blocks is all the undoing needed.
  if (!ok) {
    fresh.release();
    return false;
  }

  // Holds the previous blocks until `current` points to the new ones, so that it never refers to
  // freed memory.
  Blocks old;
  old.input = current.input;
  for (int b = 0; b < BUCKET_COUNT; ++b) old.buckets[b] = current.buckets[b];
  current.input = fresh.input;
  for (int b = 0; b < BUCKET_COUNT; ++b) current.buckets[b] = fresh.buckets[b];
  current.featureCount = n;
  // Only the address is kept, so the variant must outlive the loaded network.
  current.variant = &variant;
  current.name = name;
  current.description = std::move(description);
  old.release();
  return true;
}

// Writes just the rows in use, and nothing after the last bucket, since load_network refuses
// trailing bytes.
bool write_network_parameters(std::ostream& out) {
  if (!network_loaded()) return false;
  const int n = current.featureCount;
  if (!write_network_header(out, NETWORK_HASH, current.description)) return false;
  if (!write_u32(out, INPUT_LAYER_HASH) || !write_values(out, current.input->biases, INPUT_LANES) ||
      !write_values(out, &current.input->weights[0][0], std::size_t(n) * INPUT_LANES) ||
      !write_values(out, &current.input->materialWeights[0][0], std::size_t(n) * MATERIAL_BUCKETS))
    return false;
  for (const BucketNetwork* b : current.buckets)
    if (!write_bucket(out, *b)) return false;
  return bool(out);
}

// An empty name stands for the default file name and is accepted only while the loaded network is
// the default one. The outcome is both printed and returned.
bool save_network(const std::string& fileName) {
  std::string target = fileName;
  std::string message;
  bool ok = false;
  if (target.empty() && loaded_network_name() != DEFAULT_NETWORK_NAME) {
    message = "Failed to export a net. A non-embedded net can only be saved if the filename is specified";
  } else {
    if (target.empty()) target = DEFAULT_NETWORK_NAME;
    // With no network loaded the file is not even opened, so an existing one is not truncated.
    if (network_loaded()) {
      std::ofstream out(target, std::ios::binary | std::ios::trunc);
      ok = out && write_network_parameters(out);
      // Closing flushes the buffered bytes, and a full disk may show only then, so success is
      // decided after it.
      out.close();
      ok = ok && !out.fail();
    }
    message = ok ? "Network saved successfully to " + target : "Failed to export a net";
  }
  write_line(message);
  return ok;
}

void release_network() {
  Blocks old;
  old.input = current.input;
  for (int b = 0; b < BUCKET_COUNT; ++b) old.buckets[b] = current.buckets[b];
  old.release();
  // Resetting the whole record drops the freed pointers, after which network_loaded returns false.
  current = NetworkParameters();
}

}  // namespace Corvantis::Eval::NNUE
