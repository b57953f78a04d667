// The network parameters in memory, and the network file format.
//
// Design note. One process-wide network: an input layer (biases, one weight
// row of 512 lanes and 8 material weights per feature) in one large-page
// block with room for MAX_FEATURE_ROWS rows, and 8 bucket networks of three
// layers, each its own 64-byte aligned record. Only the command thread
// writes it (load_network, between searches); search threads read it
// without locks. A load reads into fresh blocks and swaps them in only when
// the whole file was read and checked, so a failed load leaves the previous
// network in place and usable.
//
// File (little-endian, no padding): version, network hash, description
// length and bytes, input-layer hash, biases int16[512], weights
// int16[n][512], material weights int32[n][8], then per bucket: hash,
// layer 1 biases int32[16] and weights int8[16][1024] (row per output),
// layer 2 biases int32[32] and weights int8[32][32] (inputs 16..31 are
// padding, kept as read), layer 3 bias int32 and weights int8[32]. Nothing
// follows the last bucket. n is the feature count of the variant's layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace Corvantis {
struct Variant;
}

namespace Corvantis::Eval::NNUE {

constexpr std::uint32_t NETWORK_VERSION = 0x7AF32F20;
constexpr std::uint32_t NETWORK_HASH = 0x3C103E72;
constexpr std::uint32_t INPUT_LAYER_HASH = 0x5F2348B8;
constexpr std::uint32_t BUCKET_NETWORK_HASH = 0x633376CA;

constexpr int INPUT_LANES = 512;
constexpr int MATERIAL_BUCKETS = 8;
constexpr int BUCKET_COUNT = 8;
constexpr int MAX_FEATURE_ROWS = 273600;
constexpr int L1_INPUTS = 2 * INPUT_LANES;  // side to move, then opponent
constexpr int L1_OUTPUTS = 16;
constexpr int L2_INPUTS = 32;               // 16 used, 16 padding
constexpr int L2_OUTPUTS = 32;
constexpr int L3_INPUTS = 32;

// Longest description we accept; real ones are a line of text.
constexpr std::uint32_t MAX_DESCRIPTION_LENGTH = 1u << 20;

constexpr std::size_t BUCKET_NETWORK_FILE_BYTES =
    4 + 4 * L1_OUTPUTS + L1_OUTPUTS * L1_INPUTS + 4 * L2_OUTPUTS + L2_OUTPUTS * L2_INPUTS + 4 + L3_INPUTS;
static_assert(BUCKET_NETWORK_FILE_BYTES == 17640);

// The byte length of a network file for n features with a description of L bytes.
constexpr std::size_t network_file_size(std::size_t n, std::size_t L) {
  return 4 * 4 + L + 2 * INPUT_LANES + n * (2 * INPUT_LANES + 4 * MATERIAL_BUCKETS) +
         BUCKET_COUNT * BUCKET_NETWORK_FILE_BYTES;
}
static_assert(network_file_size(10530, 80) == 11261920);

struct NetworkInputLayer {
  alignas(64) std::int16_t biases[INPUT_LANES];
  std::int16_t weights[MAX_FEATURE_ROWS][INPUT_LANES];
  std::int32_t materialWeights[MAX_FEATURE_ROWS][MATERIAL_BUCKETS];
};
static_assert(sizeof(NetworkInputLayer) == 288922624);

// Weights are kept in the file's row-major order in every build.
struct alignas(64) BucketNetwork {
  std::int32_t layer1Biases[L1_OUTPUTS];
  alignas(64) std::int8_t layer1Weights[L1_OUTPUTS][L1_INPUTS];
  std::int32_t layer2Biases[L2_OUTPUTS];
  alignas(64) std::int8_t layer2Weights[L2_OUTPUTS][L2_INPUTS];
  std::int32_t layer3Bias;
  alignas(64) std::int8_t layer3Weights[L3_INPUTS];
};

// The network in use; all pointers null while none is loaded.
struct NetworkParameters {
  NetworkInputLayer* input = nullptr;
  BucketNetwork* buckets[BUCKET_COUNT] = {};
  int featureCount = 0;              // rows read from the file
  const Variant* variant = nullptr;  // whose feature layout the rows follow
  std::string name;                  // the name given to the load
  std::string description;
};

// Read-only view of the network in use.
const NetworkParameters& network();
// Whether a network is in memory.
bool network_loaded();

// Reads a whole network for the feature layout of `variant` from `in`; on
// success it replaces the network in use and records `name`, otherwise the
// previous network stays untouched. Fails (prints nothing) on a wrong
// version or hash, a description too long for the stream, a feature count
// above MAX_FEATURE_ROWS, a stream that ends early or one that goes on after
// the last bucket network.
bool load_network(const std::string& name, std::istream& in, const Variant& variant);

// Header parts, exposed for tests and tools: reads version, hash and
// description (false on a wrong version, a failed stream or a description
// longer than MAX_DESCRIPTION_LENGTH or than what the stream still holds).
bool read_network_header(std::istream& in, std::uint32_t& hash, std::string& description);
bool write_network_header(std::ostream& out, std::uint32_t hash, const std::string& description);
// Writes the network in use in file order; false when none is loaded or the
// stream fails.
bool write_network_parameters(std::ostream& out);

// "export_net": writes the network in use to `fileName`, or without a name
// to the default network's name when that is what was loaded. Prints one
// result line under the output lock.
bool save_network(const std::string& fileName);

// Releases the network (tests; the process otherwise keeps it to the end).
void release_network();

}  // namespace Corvantis::Eval::NNUE
