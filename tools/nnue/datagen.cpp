// Self-play data for the network trainer.
//
// Plays games of one variant with the engine's classical evaluation (no
// network is loaded) and writes, for every quiet position after the random
// opening, the search score, the game result and the position's network
// features as the engine itself computes them, so the trainer never has to
// re-derive the feature layout.
//
//   corvantis_datagen --out FILE [--variant janggi] [--games N] [--nodes N]
//                     [--seed N] [--random-plies N] [--max-plies N]
//
// One process plays its games one after another on one search thread; run
// one process per core with distinct seeds (tools/nnue/make_network.sh).
//
// Record (little-endian, 140 bytes): int16 score from the side to move
// (engine units, 208 = pawn), int8 result from the side to move (1 win,
// 0 draw, -1 loss), uint8 side to move, uint8 piece count, uint8 feature
// count of the side to move, uint8 feature count of the opponent, uint8
// zero, uint16 network scale S (evaluate_position multiplies by S / 1024),
// uint16 zero, then 32 uint16 feature indices of the side to move and 32 of
// the opponent (unused slots 0xFFFF).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "eval/endgame.h"
#include "eval/nnue/features.h"
#include "eval/psqt.h"
#include "frontend/options.h"
#include "position/hash_keys.h"
#include "position/movegen.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/piece_catalogue.h"
#include "rules/variant.h"
#include "rules/variant_catalogue.h"
#include "search/search_limits.h"
#include "search/thread_pool.h"
#include "system/program_paths.h"

using namespace Corvantis;

namespace {

constexpr int SLOTS = 32;

#pragma pack(push, 1)
struct Record {
  std::int16_t score;
  std::int8_t result;
  std::uint8_t stm;
  std::uint8_t pieces;
  std::uint8_t countUs;
  std::uint8_t countThem;
  std::uint8_t zero;
  std::uint16_t scale;
  std::uint16_t zero2;
  std::uint16_t us[SLOTS];
  std::uint16_t them[SLOTS];
};
#pragma pack(pop)
static_assert(sizeof(Record) == 140);

struct Settings {
  std::string out;
  std::string variant = "janggi";
  int games = 100;
  std::uint64_t nodes = 6000;
  std::uint64_t seed = 1;
  int randomPlies = 10;
  int maxPlies = 240;
};

struct Pending {
  Record rec;
  Color stm;
};

bool fill_features(const Position& pos, Color p, std::uint16_t* slots, std::uint8_t& count) {
  Eval::NNUE::FeatureList list;
  Eval::NNUE::append_active_features(pos, p, list);
  if (list.overflow || list.size > SLOTS) return false;
  for (int i = 0; i < SLOTS; ++i) slots[i] = i < list.size ? std::uint16_t(list.values[i]) : 0xFFFF;
  count = std::uint8_t(list.size);
  return true;
}

int network_scale(const Position& pos) {
  const int pawns = pos.count(WHITE, PAWN) + pos.count(BLACK, PAWN);
  const int npm = pos.non_pawn_material(WHITE) + pos.non_pawn_material(BLACK);
  return 903 + 32 * pawns + (32 * npm) / 1024;
}

// The options' search settings with the default sink: the search's lines
// are dropped, the data goes to the file only.
SearchSettings quiet_settings() {
  SearchSettings settings = search_settings();
  settings.output = LineSink{};
  return settings;
}

// Plays one game; appends its positions with the result filled in.
void play_game(const Variant& v, const Settings& s, std::mt19937_64& rng, std::vector<Record>& out) {
  auto states = std::make_unique<PlyStateQueue>(1);
  PlyStateQueue* queue = states.get();
  Position pos;
  pos.read_fen(&v, v.startFen, false, &queue->back(), nullptr);
  std::vector<Pending> pending;
  int result = 0;  // from White: 1, 0, -1
  int bigScorePlies = 0;
  bool handedOver = false;

  for (int ply = 0;; ++ply) {
    ScoredMove moves[MAX_LIST_MOVES];
    ScoredMove* end = generate_legal_moves(pos, moves);
    Value rule = 0;
    if (pos.automatic_result(rule, 0) || end == moves) {
      if (end == moves && !pos.automatic_result(rule, 0)) rule = pos.checkers() ? v.checkmateValue : v.stalemateValue;
      const int r = rule > 0 ? 1 : rule < 0 ? -1 : 0;
      result = pos.side_to_move() == WHITE ? r : -r;
      break;
    }
    if (ply >= s.maxPlies) {
      result = 0;
      break;
    }
    Move chosen;
    if (ply < s.randomPlies) {
      chosen = moves[rng() % std::uint64_t(end - moves)].move;
    } else {
      SearchLimits limits;
      limits.nodes = s.nodes;
      limits.startTime = now_ms();
      PlyStateQueuePtr give;
      if (!handedOver) give = std::move(states);  // the pool keeps the game's states from now on
      handedOver = true;
      thread_pool.launch_search(pos, give, limits, quiet_settings());
      thread_pool.wait_for_search_finished();
      const RootCandidates& rc = thread_pool.main()->rootCandidates;
      if (rc.empty() || rc[0].pv.empty()) break;
      chosen = rc[0].pv[0];
      const Value score = rc[0].score;
      if (std::abs(score) >= 3000) {
        if (++bigScorePlies >= 6) {  // decided: adjudicate for the side the score favours
          const int r = score > 0 ? 1 : -1;
          result = pos.side_to_move() == WHITE ? r : -r;
          break;
        }
      } else {
        bigScorePlies = 0;
      }
      // Quiet positions only: the static score should not hang on a capture.
      if (!pos.checkers() && !pos.is_capture(chosen) && std::abs(score) < 3000) {
        Pending p{};
        p.stm = pos.side_to_move();
        p.rec.score = std::int16_t(score);
        p.rec.stm = std::uint8_t(p.stm);
        p.rec.pieces = std::uint8_t(pos.pieceTally[make_piece(WHITE, 0)] + pos.pieceTally[make_piece(BLACK, 0)]);
        p.rec.scale = std::uint16_t(network_scale(pos));
        if (fill_features(pos, p.stm, p.rec.us, p.rec.countUs) &&
            fill_features(pos, ~p.stm, p.rec.them, p.rec.countThem))
          pending.push_back(p);
      }
    }
    queue->emplace_back();
    pos.apply_move(chosen, queue->back(), pos.checks_opponent(chosen));
  }
  for (Pending& p : pending) {
    p.rec.result = std::int8_t(p.stm == WHITE ? result : -result);
    out.push_back(p.rec);
  }
  // Leave no pointer into the game's states behind in the pool.
  if (handedOver) {
    (void)thread_pool.take_states();
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--out") s.out = value;
    else if (key == "--variant") s.variant = value;
    else if (key == "--games") s.games = std::stoi(value);
    else if (key == "--nodes") s.nodes = std::stoull(value);
    else if (key == "--seed") s.seed = std::stoull(value);
    else if (key == "--random-plies") s.randomPlies = std::stoi(value);
    else if (key == "--max-plies") s.maxPlies = std::stoi(value);
    else {
      std::cerr << "unknown argument " << key << "\n";
      return 2;
    }
  }
  if (s.out.empty()) {
    std::cerr << "usage: corvantis_datagen --out FILE [--variant V] [--games N] [--nodes N] [--seed N]\n";
    return 2;
  }

  PieceCatalogue::build(nullptr);
  variant_catalogue.register_builtin_variants();
  ProgramPaths::capture(argc, argv);
  define_options(option_table);
  init_bitboard_tables();
  init_position_keys();
  register_endgames();
  option_table["Use NNUE"].replace_default("false");
  option_table["UCI_Variant"].replace_default(s.variant);
  const Variant* v = variant_catalogue.find(s.variant);
  if (!v) {
    std::cerr << "unknown variant " << s.variant << "\n";
    return 2;
  }
  thread_pool.set_thread_count(1, std::size_t(option_table["Hash"].as_number()));
  reset_search_state(tablebase_path_option());

  std::ofstream out(s.out, std::ios::binary | std::ios::app);
  if (!out) {
    std::cerr << "cannot open " << s.out << "\n";
    return 1;
  }
  std::mt19937_64 rng(s.seed);
  std::size_t total = 0;
  for (int g = 0; g < s.games; ++g) {
    std::vector<Record> records;
    play_game(*v, s, rng, records);
    out.write(reinterpret_cast<const char*>(records.data()), std::streamsize(records.size() * sizeof(Record)));
    out.flush();
    total += records.size();
    if ((g + 1) % 10 == 0) std::cerr << "seed " << s.seed << ": " << g + 1 << " games, " << total << " positions\n";
  }
  thread_pool.set_thread_count(0, 0);
  return 0;
}
