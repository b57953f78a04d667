/*
 * Turns the accumulated sums of a position into a value for the side to move, and prints how that
 * value comes about. The number of pieces picks one of the bucket networks, both perspectives are
 * brought up to date, and the clamped lanes run through three affine layers. combine_output then
 * joins that positional sum with the halved material difference. trace_network reuses the same
 * steps on boards with one piece left out and on every bucket.
 */
#include "eval/nnue/evaluate_network.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "eval/nnue/accumulator.h"
#include "eval/nnue/layers.h"
#include "eval/nnue/network.h"
#include "eval/nnue/selection.h"
#include "position/position.h"
#include "rules/variant.h"

namespace Corvantis::Eval::NNUE {

namespace {

// Scratch space for one pass through the layers. It lives on the caller's stack, so evaluations
// share no buffers.
struct alignas(64) LayerBuffers {
  std::uint8_t input[L1_INPUTS];
  std::uint8_t hidden1[L2_INPUTS];
  std::uint8_t hidden2[L3_INPUTS];
  std::int32_t sums1[L1_OUTPUTS];
  std::int32_t sums2[L2_OUTPUTS];
};

// Divides by 64 and limits to 0..127: 6400 gives 100, anything from 8128 up gives 127, and
// negative sums give 0.
inline std::uint8_t clamp_hidden(std::int32_t s) { return std::uint8_t(std::clamp(s >> 6, 0, 127)); }

// The layer 3 sum of one bucket network for the two perspectives' lanes.
std::int32_t positional_sum(const BucketNetwork& net, const std::int16_t* us, const std::int16_t* them) {
  const DotPath path = build_dot_path();
  LayerBuffers buf;
  // The side to move always fills the first half of the input, so swapping us and them gives a
  // different result.
  for (int i = 0; i < INPUT_LANES; ++i) {
    buf.input[i] = clamp_lane(us[i]);
    buf.input[INPUT_LANES + i] = clamp_lane(them[i]);
  }
  affine_layer(path, buf.input, L1_INPUTS, &net.layer1Weights[0][0], net.layer1Biases, L1_OUTPUTS, buf.sums1);
  for (int o = 0; o < L1_OUTPUTS; ++o) buf.hidden1[o] = clamp_hidden(buf.sums1[o]);
  // The padding inputs are zero, so the padding weights take no part.
  for (int o = L1_OUTPUTS; o < L2_INPUTS; ++o) buf.hidden1[o] = 0;
  affine_layer(path, buf.hidden1, L2_INPUTS, &net.layer2Weights[0][0], net.layer2Biases, L2_OUTPUTS, buf.sums2);
  for (int o = 0; o < L2_OUTPUTS; ++o) buf.hidden2[o] = clamp_hidden(buf.sums2[o]);
  std::int32_t p = 0;
  // The last layer has a single output, so its bias and result are passed as arrays of one
  // element.
  affine_layer(path, buf.hidden2, L3_INPUTS, net.layer3Weights, &net.layer3Bias, 1, &p);
  return p;
}

int board_piece_count(const Position& pos) {
  return pos.pieceTally[make_piece(WHITE, NO_PIECE_TYPE)] + pos.pieceTally[make_piece(BLACK, NO_PIECE_TYPE)];
}

// The network is only used for the variant it was selected for, so the
// position's own variant gives the same count (and never dangles).
int start_piece_count(const Position& pos) { return pos.variant->startPieceCount; }

// Subtracts as unsigned because the sums wrap; a signed subtraction could overflow.
std::int32_t material_difference(const FeatureAccumulator& acc, Color us, int bucket) {
  return std::int32_t(std::uint32_t(acc.materialSums[us][bucket]) - std::uint32_t(acc.materialSums[~us][bucket]));
}

// The unweighted value of sums `acc` at `bucket` from the side to move.
Value value_of(const FeatureAccumulator& acc, Color us, int bucket, bool balanced) {
  const std::int32_t m = material_difference(acc, us, bucket) / 2;
  const std::int32_t p = positional_sum(*network().buckets[bucket], acc.lanes[us], acc.lanes[~us]);
  return combine_output(m, p, balanced);
}

// The last two decimal digits of a non-negative number: 1234 gives "34" and 5 gives "05".
std::string two_digits(long long c) { return {char('0' + c / 10 % 10), char('0' + c % 10)}; }

// A pawn is 208 units, so 312 gives 150. The sign is dropped here and written separately by
// sign_of.
long long pawn_hundredths(Value v) { return std::llabs((long long)v * 100 / 208); }

char sign_of(Value v) { return v < 0 ? '-' : v > 0 ? '+' : ' '; }

}  // namespace

// With 32 starting pieces, 4 pieces give 24 / 32 = 0, 5 give 32 / 32 = 1 and 32 give 248 / 32 = 7.
// The clamp covers positions with more pieces than the start, and a start count of 0 avoids the
// division.
int piece_count_bucket(int pieces, int startPieces) {
  if (startPieces <= 0) return 0;
  return std::clamp((pieces * 8 - 8) / startPieces, 0, BUCKET_COUNT - 1);
}

std::uint8_t clamp_lane(std::int16_t lane) { return std::uint8_t(std::clamp<int>(lane, 0, 127)); }

// Both weight pairs add up to 256, so equal parts give the same value either way. Material 1600
// with positional 0 gives 100 plain but 94 balanced; the reverse gives 100 and 105. The products
// are formed in 64 bits, since 32 could overflow.
Value combine_output(std::int32_t material, std::int32_t positional, bool balanced) {
  const long long m = material, p = positional;
  return Value(balanced ? (m * 121 + p * 135) / 2048 : (m * 128 + p * 128) / 2048);
}

Value evaluate_network(const Position& pos, bool weighting) {
  const NetworkParameters& net = network();
  if (!net.input) return VALUE_ZERO;
  const int bucket = piece_count_bucket(board_piece_count(pos), start_piece_count(pos));
  // Both perspectives are needed whoever is to move, because value_of reads the lanes and sums of
  // us and them.
  update_feature_accumulator(*net.input, pos, WHITE);
  update_feature_accumulator(*net.input, pos, BLACK);
  const PlyState& st = *pos.currentState;
  // The shifted weights apply only when the two sides' non-pawn values differ by at most 44.
  const bool balanced = weighting && std::abs(st.nonPawnValue[WHITE] - st.nonPawnValue[BLACK]) <= 44;
  return value_of(st.featureSums, pos.activeColor, bucket, balanced);
}

// Keeps the decimal point in one column for values below 1,000 pawns: 150 gives "+  1.50", 1234
// gives "+ 12.34" and 12345 gives "+123.45". Larger values grow by a character or more, as in
// "+1234.56".
std::string format_network_value(Value v) {
  const long long c = pawn_hundredths(v);
  std::string s(1, sign_of(v));
  if (c >= 100000) {
    s.append(std::to_string(c / 1000));
  } else if (c >= 10000) {
    s.push_back(char('0' + c / 10000));
    s.push_back(char('0' + c / 1000 % 10));
  } else if (c >= 1000) {
    s.push_back(' ');
    s.push_back(char('0' + c / 1000));
  } else {
    s.append("  ");
  }
  s.push_back(char('0' + c / 100 % 10));
  s.push_back('.');
  s.append(two_digits(c));
  return s;
}

// Gives up decimals to stay at five characters: 150 gives "+1.50", 1234 gives "+12.3" and 12345
// gives "+123 ". Dropped digits are cut, not rounded.
std::string format_piece_value(Value v) {
  const long long c = pawn_hundredths(v);
  std::string s(1, sign_of(v));
  if (c < 1000) {
    s.push_back(char('0' + c / 100));
    s.push_back('.');
    s.append(two_digits(c));
  } else if (c < 10000) {
    s.append(two_digits(c / 100));
    s.push_back('.');
    s.push_back(char('0' + c % 100 / 10));
  } else {
    s.append(std::to_string(c / 100));
    s.push_back(' ');
  }
  return s;
}

std::string trace_network(const Position& pos) {
  const NetworkParameters& net = network();
  if (!net.input) return "";
  const Variant& v = *pos.variant;
  const Color us = pos.activeColor;
  // The network answers for the side to move; this turns the answer to White's view, so a piece
  // that helps Black shows a negative value.
  auto white_side = [&](Value x) { return us == WHITE ? x : Value(-x); };
  std::ostringstream os;

  // Piece values: the network's value with and without each piece.
  const Value full = white_side(evaluate_network(pos, false));
  const int pieces = board_piece_count(pos);
  const int startPieces = start_piece_count(pos);
  const int lines = 3 * (v.maxRank + 1) + 1;
  // A cell is 8 columns wide and 3 lines high and shares its borders with its neighbours, so 97
  // columns hold up to 12 files.
  std::vector<std::string> grid(lines, std::string(97, ' '));
  auto put = [&](int line, int column, const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < text.size() && i < width; ++i) grid[line][column + i] = text[i];
  };
  for (File f = 0; f <= v.maxFile; ++f)
    for (Rank r = 0; r <= v.maxRank; ++r) {
      const int t = 3 * (v.maxRank - r), left = 8 * f;
      for (int line : {t, t + 3}) {
        grid[line][left] = grid[line][left + 8] = '+';
        for (int c = 1; c < 8; ++c) grid[line][left + c] = '-';
      }
      for (int line : {t + 1, t + 2}) grid[line][left] = grid[line][left + 8] = '|';
    }
  // Can be reused for each piece, because a refresh starts again from the biases.
  FeatureAccumulator reduced;
  for (File f = 0; f <= v.maxFile; ++f)
    for (Rank r = 0; r <= v.maxRank; ++r) {
      const Square s = square_at(f, r);
      const Piece pc = pos.occupant[s];
      if (pc == NO_PIECE) continue;
      const int t = 3 * (v.maxRank - r), left = 8 * f;
      const char letter = std::size_t(pc) < v.pieceLetters.size() ? v.pieceLetters[pc] : '?';
      grid[t + 1][left + 4] = letter;
      if (v.networkKingType != NO_PIECE_TYPE && piece_type(pc) == v.networkKingType) continue;
      refresh_feature_accumulator(*net.input, pos, WHITE, reduced, s);
      refresh_feature_accumulator(*net.input, pos, BLACK, reduced, s);
      // One piece fewer can select another bucket: with 32 starting pieces, going from 5 to 4
      // moves from bucket 1 to 0. The printed value then includes the change of network.
      const Value without = white_side(value_of(reduced, us, piece_count_bucket(pieces - 1, startPieces), false));
      put(t + 2, left + 2, format_piece_value(Value(full - without)), 5);
    }
  os << " NNUE derived piece values:\n";
  for (const std::string& line : grid) os << line << '\n';
  os << '\n';

  // What every bucket network says of the position.
  const int used = piece_count_bucket(pieces, startPieces);
  // Both calls return at once, since evaluate_network above has already filled the current state.
  update_feature_accumulator(*net.input, pos, WHITE);
  update_feature_accumulator(*net.input, pos, BLACK);
  const FeatureAccumulator& acc = pos.currentState->featureSums;
  const char* separator = "+------------+------------+------------+------------+\n";
  os << " NNUE network contributions " << (us == WHITE ? "(White to move)" : "(Black to move)") << '\n'
     << separator << "|   Bucket   |  Material  | Positional |   Total    |\n"
     << "|            |   (PSQT)   |  (Layers)  |            |\n"
     << separator;
  for (int b = 0; b < BUCKET_COUNT; ++b) {
    // Each part is truncated on its own, so the total can differ slightly from the evaluation: a
    // halved material difference of 15 and a positional sum of 15 show 0 + 0, while combined they
    // give 30 / 16 = 1. Unlike the piece values, this table keeps the view of the side to move.
    const Value material = Value(material_difference(acc, us, b) / 32);
    const Value positional = Value(positional_sum(*net.buckets[b], acc.lanes[us], acc.lanes[~us]) / 16);
    os << "|  " << b << "        ";
    for (Value x : {material, positional, Value(material + positional)})
      os << " |  " << format_network_value(x) << "  ";
    os << " |";
    if (b == used) os << " <-- this bucket is used";
    os << '\n';
  }
  os << separator;
  return os.str();
}

}  // namespace Corvantis::Eval::NNUE
