// Test support: the engine's tables brought up for tests, and positions of
// named variants read under their own variant's tables.
//
// Design note. Some process-wide tables are switched per variant: the piece
// catalogue, the attack tables filled from it and the placement table, and
// whatever the layers above add (evaluation tables, search state, option
// "UCI_Variant"). They hold one variant's values at a time, and a position
// read or searched while another variant's tables are live gives wrong
// numbers without any fault. So tests switch them only through
// switch_variant_tables, which keeps the record below of whose tables are
// live and counts the switches to another variant (`generation`). A test
// position keeps the count it was read under and hands out its position only
// while the count is the same: asked later, it fails the test naming both
// variants (and still answers, so that the test goes on without a crash).
// A game whose position the search takes by reference cannot see its uses;
// it holds a TableClaim instead, and a switch to another variant while a
// claim is held fails the test. The record is written by the test's own
// thread only.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <source_location>
#include <string>

#include "position/hash_keys.h"
#include "position/piece_square_table.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/piece_catalogue.h"
#include "rules/variant.h"
#include "rules/variant_catalogue.h"

namespace Corvantis::Testing {

// Once per test program: the piece catalogue without a variant, the built-in
// variants, the bitboard and hashing tables.
inline void init_engine_tables() {
  static bool done = false;
  if (done) return;
  done = true;
  PieceCatalogue::build(nullptr);
  if (variant_catalogue.size() == 0) variant_catalogue.register_builtin_variants();
  init_bitboard_tables();
  init_position_keys();
}

// The failures below name the test's line that asked (`where`), not this file.

// The variant of that name in the global catalogue; null, and a test
// failure naming it, when there is none.
inline const Variant* find_variant(const std::string& name,
                                   std::source_location where = std::source_location::current()) {
  init_engine_tables();
  const Variant* v = variant_catalogue.find(name);
  if (!v) ADD_FAILURE_AT(where.file_name(), where.line()) << "no variant named \"" << name << "\"";
  return v;
}

// How a test program switches the per-variant tables to v (name is what the
// catalogue calls it). Each layer's start-up installs its own.
using TableSwitch = void (*)(const std::string& name, const Variant& v);

// The position layer's switch: the piece catalogue and attack tables for v,
// and the placement table filled with distinct values (the evaluation builds
// the real ones) so that a placement score that misses or doubles a piece
// shows.
inline void switch_piece_tables(const std::string&, const Variant& v) {
  PieceCatalogue::build(&v);
  init_piece_attacks();
  for (int p = 0; p < PIECE_NB; ++p)
    for (int s = 0; s < PSQ_COLUMNS; ++s)
      PieceSquareTable[p][s] = p == 0 ? 0 : make_score((p * 37 + s * 11) % 401 - 200, (p * 53 + s * 7) % 397 - 198);
}

// Whose tables are live. `variant` is compared, never read (a configured
// variant may have left the catalogue since); `claims` counts the claims
// held on the tables of the current generation.
struct LiveTables {
  const Variant* variant = nullptr;
  std::string name;
  unsigned generation = 0;
  int claims = 0;
  TableSwitch how = switch_piece_tables;
};

inline LiveTables& live_tables() {
  static LiveTables tables;
  return tables;
}

// Makes `how` the switch of this test program (a layer's start-up calls it).
inline void install_table_switch(TableSwitch how) { live_tables().how = how; }

// Switches the tables to v with the program's switch. False, and a test
// failure, when a claim on another variant's tables is held (the switch is
// still made, so that what comes next is read soundly).
inline bool switch_variant_tables(const std::string& name, const Variant& v,
                                  std::source_location where = std::source_location::current()) {
  init_engine_tables();
  LiveTables& live = live_tables();
  bool refused = false;
  if (live.variant != &v) {
    if (live.claims > 0) {
      ADD_FAILURE_AT(where.file_name(), where.line())
          << live.claims << " game(s) of " << live.name << " still alive when the tables are switched to " << name
          << ": they would go on under " << name << "'s tables. End their scope first.";
      refused = true;
    }
    ++live.generation;
    live.claims = 0;
  }
  live.how(name, v);
  live.variant = &v;
  live.name = name;
  return !refused;
}

// Switches the tables to the variant of that name; false (and a test
// failure) for an unknown name or a refused switch.
inline bool use_variant(const std::string& name, std::source_location where = std::source_location::current()) {
  const Variant* v = find_variant(name, where);
  return v && switch_variant_tables(name, *v, where);
}

// A game's hold on the live tables, from its construction to its end.
class TableClaim {
 public:
  TableClaim() : generation_(live_tables().generation) { ++live_tables().claims; }
  ~TableClaim() {
    if (live_tables().generation == generation_) --live_tables().claims;
  }
  TableClaim(const TableClaim&) = delete;
  TableClaim& operator=(const TableClaim&) = delete;

 private:
  unsigned generation_;
};

// A position of a variant with its state list, read after the tables were
// switched to that variant. fen "startpos" takes the variant's start
// position. An unknown name leaves `variant` null (and nothing read): tests
// that walk names which may be missing check it.
class VariantPosition {
 public:
  VariantPosition(const std::string& name, const std::string& fen,
                  std::source_location where = std::source_location::current())
      : VariantPosition((init_engine_tables(), variant_catalogue.find(name)), name, fen, where) {}
  // A variant the test holds, such as a modified copy of a built-in one; it
  // must outlive the position.
  VariantPosition(const Variant* v, const std::string& fen,
                  std::source_location where = std::source_location::current())
      : VariantPosition(v, "a variant of the test", fen, where) {}
  VariantPosition(const VariantPosition&) = delete;
  VariantPosition& operator=(const VariantPosition&) = delete;

  // The position, while the tables are still those it was read under; a
  // test failure at `where` when another variant's tables have come since.
  Position& pos(std::source_location where = std::source_location::current()) {
    expect_live_tables(where);
    return pos_;
  }
  const Position& pos(std::source_location where = std::source_location::current()) const {
    expect_live_tables(where);
    return pos_;
  }

  // Reads another position of the same variant; the state list starts again.
  Position& set(const std::string& fen, const FenRules& rules = FenRules::active(), bool sfen = false,
                std::source_location where = std::source_location::current()) {
    expect_live_tables(where);
    states.clear();
    return pos_.read_fen(variant, fen == "startpos" ? variant->startFen : fen, variant->chess960,
                         &states.emplace_back(), nullptr, rules, sfen);
  }

  const Variant* variant;
  std::deque<PlyState> states;

 private:
  VariantPosition(const Variant* v, const std::string& name, const std::string& fen, std::source_location where)
      : variant(v), name_(name) {
    if (!v) return;
    switch_variant_tables(name, *v, where);
    generation_ = live_tables().generation;
    set(fen, FenRules::active(), false, where);
  }

  void expect_live_tables(std::source_location where) const {
    if (variant && generation_ != live_tables().generation)
      ADD_FAILURE_AT(where.file_name(), where.line())
          << "a position of " << name_ << " is used while " << live_tables().name
          << "'s tables are live: read it again after the switch, or end its scope before";
  }

  std::string name_;
  unsigned generation_ = 0;
  Position pos_;
};

}  // namespace Corvantis::Testing
