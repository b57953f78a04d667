// match_runner: plays two engine commands against each other over UCI.
//
//   match_runner --engine1 CMD --engine2 CMD [--variant janggi] [--games 200]
//                [--tc 10+0.1 | --movetime MS | --nodes N | --depth N]
//                [--tc1 BASE+INC] [--tc2 BASE+INC]   (time odds)
//                [--option1 Name=Value]... [--option2 Name=Value]...
//                [--concurrency K] [--random-plies 8] [--seed 1]
//                [--max-plies 600] [--margin MS] [--pgn-moves]
//
// Each opening (a few random legal plies from the variant's start position,
// drawn from a fixed seed) is played twice with colours exchanged. Every move
// an engine plays is checked against the legal moves of the runner's own
// position; an illegal move, a crash, a hang or a flag fall loses the game.
// Games end by the variant's own rules (mate, stalemate value, automatic and
// claimable results), or are adjudicated drawn at the ply limit. The score is
// printed from engine 1's side with a 95% error bar and the Elo difference.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_process.h"
#include "eval/psqt.h"
#include "frontend/dialect.h"
#include "position/hash_keys.h"
#include "position/movegen.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/piece_catalogue.h"
#include "rules/variant_catalogue.h"

using namespace Corvantis;
using MatchRunner::EngineProcess;
using Clock = std::chrono::steady_clock;

namespace {

struct EngineSpec {
  std::string command;
  std::vector<std::string> options;  // "Name=Value"
  int baseMs = -1, incMs = -1;       // own time control (time odds); -1: the match's
};

struct Settings {
  EngineSpec engines[2];
  std::string variant = "janggi";
  int games = 2;
  int baseMs = 10000, incMs = 100;  // time control, when neither movetime, nodes nor depth is set
  int movetimeMs = 0;
  long long nodes = 0;
  int depth = 0;
  int concurrency = 1;
  int randomPlies = 8;
  unsigned seed = 1;
  int maxPlies = 600;
  int marginMs = 0;
  bool printMoves = false;
};

enum class Outcome { WHITE_WINS, BLACK_WINS, DRAW };

struct GameResult {
  Outcome outcome;
  std::string reason;
  std::string moves;
};

const Variant* matchVariant = nullptr;
std::string matchVariantName;

bool start_engine(EngineProcess& e, const EngineSpec& spec, std::string& why) {
  using namespace std::chrono_literals;
  if (!e.start(spec.command)) return why = "cannot start", false;
  e.send("uci");
  if (!e.wait_for("uciok", 10s)) return why = "no uciok", false;
  e.send("setoption name UCI_Variant value " + matchVariantName);
  for (const std::string& o : spec.options) {
    std::size_t eq = o.find('=');
    if (eq == std::string::npos) continue;
    e.send("setoption name " + o.substr(0, eq) + " value " + o.substr(eq + 1));
  }
  e.send("ucinewgame");
  e.send("isready");
  if (!e.wait_for("readyok", 10s)) return why = "no readyok", false;
  return true;
}

// The game's end by the variant's rules, from the side to move's view.
bool game_over(const Position& pos, int ply, Value& result, std::string& reason) {
  // The automatic rules come first: the legal list is empty once they have
  // decided the game (bikjang, a double pass, ...), which is no stalemate.
  if (pos.automatic_result(result, ply)) return reason = "rule", true;
  HeapMoveList legal(pos);
  if (legal.empty()) {
    result = pos.checkers() ? pos.checkmate_result(ply) : pos.stalemate_result(ply);
    reason = pos.checkers() ? "mate" : "no legal move";
    return true;
  }
  if (pos.claimable_result(result, ply)) return reason = "claim", true;
  return false;
}

GameResult play_game(const Settings& s, const std::string& openingFen, const std::vector<Move>& openingMoves,
                     int whiteEngine) {
  using namespace std::chrono_literals;
  EngineProcess engines[2];
  std::string why;
  for (int i = 0; i < 2; ++i)
    if (!start_engine(engines[i], s.engines[i], why)) {
      Outcome o = (i == whiteEngine) ? Outcome::BLACK_WINS : Outcome::WHITE_WINS;
      return {o, "engine " + std::to_string(i + 1) + ": " + why, ""};
    }

  std::deque<PlyState> states(1);
  Position pos;
  pos.read_fen(matchVariant, openingFen, matchVariant->chess960, &states.back(), nullptr);
  std::string moveText;
  for (Move m : openingMoves) {
    moveText += (moveText.empty() ? "" : " ") + format_move(pos, m);
    states.emplace_back();
    pos.apply_move(m, states.back(), pos.checks_opponent(m));
  }

  // Clocks and increments by colour, from the time control of the engine
  // that plays that colour.
  const EngineSpec& w = s.engines[whiteEngine];
  const EngineSpec& b = s.engines[1 - whiteEngine];
  long long clock[2] = {w.baseMs >= 0 ? w.baseMs : s.baseMs, b.baseMs >= 0 ? b.baseMs : s.baseMs};
  const long long inc[2] = {w.incMs >= 0 ? w.incMs : s.incMs, b.incMs >= 0 ? b.incMs : s.incMs};
  bool timed = s.movetimeMs == 0 && s.nodes == 0 && s.depth == 0;
  for (int ply = int(openingMoves.size());; ++ply) {
    Value result;
    std::string reason;
    Color us = pos.side_to_move();
    if (game_over(pos, 0, result, reason)) {
      Outcome o = result > 0 ? (us == WHITE ? Outcome::WHITE_WINS : Outcome::BLACK_WINS)
                  : result < 0 ? (us == WHITE ? Outcome::BLACK_WINS : Outcome::WHITE_WINS)
                               : Outcome::DRAW;
      return {o, reason, moveText};
    }
    if (ply >= s.maxPlies) return {Outcome::DRAW, "ply limit", moveText};

    int idx = us == WHITE ? whiteEngine : 1 - whiteEngine;
    EngineProcess& e = engines[idx];
    Outcome loss = us == WHITE ? Outcome::BLACK_WINS : Outcome::WHITE_WINS;
    std::string go;
    if (s.movetimeMs) go = "go movetime " + std::to_string(s.movetimeMs);
    else if (s.nodes) go = "go nodes " + std::to_string(s.nodes);
    else if (s.depth) go = "go depth " + std::to_string(s.depth);
    else
      go = "go wtime " + std::to_string(clock[WHITE]) + " btime " + std::to_string(clock[BLACK]) + " winc " +
           std::to_string(inc[WHITE]) + " binc " + std::to_string(inc[BLACK]);
    e.send("position fen " + openingFen + (moveText.empty() ? "" : " moves " + moveText));
    auto start = Clock::now();
    e.send(go);
    // A generous deadline: flag falls are judged by the clock below, this
    // only catches an engine that never answers.
    auto deadline = start + (timed ? std::chrono::milliseconds(clock[us] + 5000) : 60s + std::chrono::milliseconds(4 * s.movetimeMs));
    std::optional<std::string> line;
    std::string best;
    while ((line = e.read_line(deadline))) {
      if (line->rfind("bestmove", 0) == 0) {
        std::istringstream in(*line);
        std::string word;
        in >> word >> best;
        break;
      }
    }
    long long used = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::string who = "engine " + std::to_string(idx + 1);
    if (!line) return {loss, who + (e.alive() ? " hung" : " died"), moveText};
    if (timed) {
      clock[us] -= used;
      if (clock[us] < -s.marginMs)
        return {loss, who + " lost on time (" + std::to_string(used) + " ms used, clock " + std::to_string(clock[us]) +
                          " ms, ply " + std::to_string(ply) + ")",
                moveText};
      clock[us] += inc[us];
    }
    std::string text = best;
    Move m = parse_move_text(pos, text);
    if (m == NO_MOVE) return {loss, who + " played illegal move " + best, moveText};
    moveText += (moveText.empty() ? "" : " ") + format_move(pos, m);
    states.emplace_back();
    pos.apply_move(m, states.back(), pos.checks_opponent(m));
  }
}

// A few random legal plies from the start position; none may end the game.
std::vector<Move> random_opening(std::mt19937& rng, int plies) {
  for (;;) {
    std::deque<PlyState> states(1);
    Position pos;
    pos.read_fen(matchVariant, matchVariant->startFen, matchVariant->chess960, &states.back(), nullptr);
    std::vector<Move> moves;
    bool ok = true;
    for (int i = 0; i < plies && ok; ++i) {
      HeapMoveList legal(pos);
      std::vector<Move> choices;
      for (const ScoredMove& sm : legal)
        if (!is_pass_move(sm.move)) choices.push_back(sm.move);
      if (choices.empty()) {
        ok = false;
        break;
      }
      Move m = choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng)];
      moves.push_back(m);
      states.emplace_back();
      pos.apply_move(m, states.back(), pos.checks_opponent(m));
      Value r;
      std::string why;
      if (game_over(pos, 0, r, why)) ok = false;
    }
    if (ok) return moves;
  }
}

bool parse_tc(const std::string& text, int& baseMs, int& incMs) {
  try {
    std::size_t plus = text.find('+');
    double base = std::stod(text.substr(0, plus));
    double inc = plus == std::string::npos ? 0.0 : std::stod(text.substr(plus + 1));
    if (base <= 0 || inc < 0) return false;
    baseMs = int(base * 1000);
    incMs = int(inc * 1000);
    return true;
  } catch (...) {
    return false;
  }
}

int usage() {
  std::cerr << "usage: match_runner --engine1 CMD --engine2 CMD [--variant V] [--games N]\n"
               "       [--tc BASE+INC | --movetime MS | --nodes N | --depth N] [--tc1 B+I] [--tc2 B+I]\n"
               "       [--option1 Name=Value]... [--option2 Name=Value]... [--concurrency K]\n"
               "       [--random-plies N] [--seed S] [--max-plies N] [--margin MS] [--pgn-moves]\n";
  return 2;
}

double elo_of(double score) {
  score = std::clamp(score, 1e-6, 1 - 1e-6);
  return -400.0 * std::log10(1.0 / score - 1.0);
}

}  // namespace

int main(int argc, char* argv[]) {
  Settings s;
  try {
    for (int i = 1; i < argc; ++i) {
      std::string a = argv[i];
      auto next = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(a);
        return argv[++i];
      };
      if (a == "--engine1") s.engines[0].command = next();
      else if (a == "--engine2") s.engines[1].command = next();
      else if (a == "--option1") s.engines[0].options.push_back(next());
      else if (a == "--option2") s.engines[1].options.push_back(next());
      else if (a == "--variant") s.variant = next();
      else if (a == "--games") s.games = std::stoi(next());
      else if (a == "--tc") {
        if (!parse_tc(next(), s.baseMs, s.incMs)) throw std::invalid_argument(a);
      } else if (a == "--tc1" || a == "--tc2") {
        EngineSpec& e = s.engines[a == "--tc1" ? 0 : 1];
        if (!parse_tc(next(), e.baseMs, e.incMs)) throw std::invalid_argument(a);
      } else if (a == "--movetime") s.movetimeMs = std::stoi(next());
      else if (a == "--nodes") s.nodes = std::stoll(next());
      else if (a == "--depth") s.depth = std::stoi(next());
      else if (a == "--concurrency") s.concurrency = std::max(1, std::stoi(next()));
      else if (a == "--random-plies") s.randomPlies = std::max(0, std::stoi(next()));
      else if (a == "--seed") s.seed = unsigned(std::stoul(next()));
      else if (a == "--max-plies") s.maxPlies = std::max(1, std::stoi(next()));
      else if (a == "--margin") s.marginMs = std::max(0, std::stoi(next()));
      else if (a == "--pgn-moves") s.printMoves = true;
      else return usage();
    }
  } catch (...) {
    return usage();
  }
  if (s.engines[0].command.empty() || s.engines[1].command.empty() || s.games < 1) return usage();

  PieceCatalogue::build(nullptr);
  variant_catalogue.register_builtin_variants();
  init_bitboard_tables();
  init_position_keys();
  matchVariant = variant_catalogue.find(s.variant);
  matchVariantName = s.variant;
  if (!matchVariant) {
    std::cerr << "match_runner: unknown variant " << s.variant << "\n";
    return 2;
  }
  PieceCatalogue::build(matchVariant);
  init_piece_attacks();
  init_piece_square_tables(*matchVariant);

  std::mt19937 rng(s.seed);
  int pairs = (s.games + 1) / 2;
  std::vector<std::vector<Move>> openings;
  for (int i = 0; i < pairs; ++i) openings.push_back(random_opening(rng, s.randomPlies));

  std::mutex lock;
  int wins = 0, draws = 0, losses = 0, done = 0;  // engine 1's view
  std::vector<int> perGame;                       // 2 win, 1 draw, 0 loss
  std::atomic<int> nextGame{0};
  auto worker = [&] {
    for (int g; (g = nextGame.fetch_add(1)) < s.games;) {
      int whiteEngine = g % 2;  // engine 1 plays white in even games
      GameResult r = play_game(s, matchVariant->startFen, openings[std::size_t(g / 2)], whiteEngine);
      int points = r.outcome == Outcome::DRAW ? 1
                   : ((r.outcome == Outcome::WHITE_WINS) == (whiteEngine == 0)) ? 2
                                                                                 : 0;
      std::lock_guard<std::mutex> guard(lock);
      (points == 2 ? wins : points == 1 ? draws : losses)++;
      perGame.push_back(points);
      ++done;
      const char* res = r.outcome == Outcome::WHITE_WINS ? "1-0" : r.outcome == Outcome::BLACK_WINS ? "0-1" : "1/2-1/2";
      std::cout << "Game " << g + 1 << " (engine " << whiteEngine + 1 << " white): " << res << " {" << r.reason
                << "}  score " << wins << "-" << losses << "-" << draws << "\n";
      if (s.printMoves) std::cout << "  " << r.moves << "\n";
      std::cout.flush();
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < s.concurrency; ++i) threads.emplace_back(worker);
  for (auto& t : threads) t.join();

  double n = double(done);
  double mean = (wins + 0.5 * draws) / n;
  double var = 0;
  for (int p : perGame) var += (p / 2.0 - mean) * (p / 2.0 - mean);
  var /= n;
  double margin = 1.96 * std::sqrt(var / n);
  double elo = elo_of(mean);
  double eloLow = elo_of(mean - margin), eloHigh = elo_of(mean + margin);
  std::printf("Score of engine 1 vs engine 2: %d - %d - %d  [%.3f] %d games\n", wins, losses, draws, mean, done);
  std::printf("Elo difference: %.1f +/- %.1f (95%%: %.1f .. %.1f)\n", elo, (eloHigh - eloLow) / 2, eloLow, eloHigh);
  std::printf("Significant: %s\n", (mean - margin > 0.5 || mean + margin < 0.5) ? "yes" : "no");
  return 0;
}
