/*
 * Checks the attack tables at three levels: the raw family lookups, the per-piece target functions
 * built on them, and the line and between tables. Expected values come partly from hand-written
 * square lists and partly from a slow walk in file and rank coordinates, which is compared with
 * the tables for every occupancy of every relevance mask. The tables are global, so the fixture
 * builds them once for the suite and then rebuilds the catalogue and refills the per-piece tables
 * before each test. That order matters: the refill reads whatever catalogue was built last.
 * Results cover the full 12 x 10 grid, so tests about smaller boards intersect them with the board
 * extent first.
 */
#include "rules/attacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "rules/piece_catalogue.h"
#include "rules/variant.h"

using namespace Corvantis;

namespace {

// Everything after the file letter is read as the rank, so two-digit ranks work: "e10" gives file
// 4 and rank 9, both counted from 0.
Square sq(const std::string& name) {
  return square_at(name[0] - 'a', std::stoi(name.substr(1)) - 1);
}

Bitboard bb(std::initializer_list<const char*> names) {
  Bitboard b;
  for (const char* n : names) b |= sq(n);
  return b;
}

// Occupied squares of a board diagram: ranks from the top, "/" between
// ranks, digits for runs of empty squares, any other character a piece.
Bitboard occupancy_of(const std::string& diagram, Rank topRank) {
  Bitboard b;
  Rank r = topRank;
  File f = 0;
  for (std::size_t i = 0; i < diagram.size(); ++i) {
    char c = diagram[i];
    // A new rank restarts at file a, so a rank whose trailing empty squares were left out still
    // leaves the next one aligned.
    if (c == '/') { --r; f = 0; }
    else if (c >= '0' && c <= '9') {
      // Digits are gathered into one number, since a rank of the grid can hold more than nine
      // empty squares: "12" is read as 1, then 1 * 10 + 2 = 12, not as runs of 1 and 2.
      int run = c - '0';
      while (i + 1 < diagram.size() && diagram[i + 1] >= '0' && diagram[i + 1] <= '9') run = run * 10 + (diagram[++i] - '0');
      f += run;
    } else b |= square_at(f++, r);
  }
  return b;
}

const char* JANGGI_START = "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR";
const char* XIANGQI_START = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR";

class AttackTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The catalogue must exist before the tables, which take each type's moves from it.
    PieceCatalogue::build(nullptr);
    init_bitboard_tables();
  }
  // Other tests may rebuild the catalogue for a variant of their own.
  void SetUp() override {
    // Only the per-piece tables depend on the catalogue, so the large family tables from the suite
    // set-up stay valid and are not built again.
    PieceCatalogue::build(nullptr);
    init_piece_attacks();
  }
};

}  // namespace

// Each family's squares must own consecutive blocks of 2^n slots in square order, with no gap or
// overlap, because a lookup adds its slot number to the block start without a bounds check. On the
// rank family a1 has 10 mask squares and so 1024 slots, while e5 has 9 and so 512.
TEST_F(AttackTables, SlotLayoutFillsEachFamilyExactly) {
  long total = 0;
  for (int f = 0; f < RIDER_FAMILY_NB; ++f) {
    long used = 0;
    for (Square s = 0; s < SQUARE_NB; ++s) {
      const FamilyIndex& rec = family_index[f][s];
      const int n = popcount(rec.mask);
      EXPECT_EQ(rec.shift, 128 - n);
      // The running sum of the earlier squares' block sizes is the offset at which this square's
      // block has to start.
      EXPECT_EQ(rec.slots - family_index[f][0].slots, used) << "family " << f << " square " << s;
      EXPECT_TRUE((rec.mask & edge_set(s)).empty());
      used += long(1) << n;
    }
    EXPECT_EQ(used, family_slot_count[f]) << "family " << f;
    total += used;
  }
  EXPECT_EQ(total, 1483776);
  // The far edge l1 is left out: a slide that gets there includes it whether it is occupied or
  // not, so its occupancy carries no information and would only double the slots. For e5 both a5
  // and l5 drop out for the same reason.
  EXPECT_EQ(family_index[SLIDE_RANK][0].mask, bb({"b1", "c1", "d1", "e1", "f1", "g1", "h1", "i1", "j1", "k1"}));
  EXPECT_EQ(family_index[SLIDE_RANK][sq("e5")].mask, bb({"b5", "c5", "d5", "f5", "g5", "h5", "i5", "j5", "k5"}));
}

// Pins the raw geometry of the families with small positions. A hopper from a1 with pieces on c1
// and f1 skips b1, uses c1 as the hurdle, then reaches d1, e1 and f1 and stops. The "next" hoppers
// take only the square directly behind the hurdle, occupied or not. A piece on b2 stops both lame
// knight leaps from b1 that start up the file, a3 and c3, but not d2, which passes c1.
TEST_F(AttackTables, FamilyTargets) {
  struct Case {
    RiderFamily family;
    const char* from;
    Bitboard occupancy;
    Bitboard targets;
  } cases[] = {
      {HOP_RANK, "a1", bb({"c1", "f1"}), bb({"d1", "e1", "f1"})},
      {HOP_NEXT_RANK, "a1", bb({"c1"}), bb({"d1"})},
      {HOP_NEXT_RANK, "a1", bb({"c1", "d1"}), bb({"d1"})},
      {HOP_RANK, "a1", Bitboard(), Bitboard()},
      {HOP_NEXT_RANK, "a1", Bitboard(), Bitboard()},
      {HOP_RANK, "a1", bb({"l1"}), Bitboard()},  // a hurdle on the edge leaves nothing behind it
      {HOP_FILE, "e1", bb({"e5", "e10"}), bb({"e6", "e7", "e8", "e9", "e10"})},
      {LAME_KNIGHT, "b1", Bitboard(), bb({"a3", "c3", "d2"})},
      {LAME_KNIGHT, "b1", bb({"b2"}), bb({"d2"})},
      {LAME_ZEBRA, "e1", Bitboard(), bb({"b3", "h3", "c4", "g4"})},
      {LAME_ZEBRA, "e1", bb({"e2"}), bb({"b3", "h3"})},
      {LAME_ZEBRA, "e1", bb({"f3"}), bb({"b3", "h3", "c4"})},
      {LAME_ALFIL, "c1", bb({"d2"}), bb({"a3"})},
      {LAME_DABBABA, "a1", bb({"b1"}), bb({"a3"})},
      {SLIDE_KNIGHT, "a1", bb({"c2"}), bb({"c2", "b3", "c5", "d7", "e9"})},
      {SLIDE_DIAGONAL, "l10", bb({"h6"}), bb({"k9", "j8", "i7", "h6"})},
      {SLIDE_FILE, "l1", bb({"l5", "l1"}), bb({"l2", "l3", "l4", "l5"})},
      {HOP_DIAGONAL, "d1", bb({"e2"}), bb({"f3", "g4", "h5", "i6", "j7", "k8", "l9"})},
      {HOP_NEXT_DIAGONAL, "d1", bb({"e2", "g4"}), bb({"f3"})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(family_attacks(c.family, sq(c.from), c.occupancy), c.targets)
        << "family " << c.family << " from " << c.from << "\n" << bitboard_to_text(family_attacks(c.family, sq(c.from), c.occupancy));
    // Squares outside the relevance mask never change the answer.
    const Bitboard noise = edge_set(sq(c.from)) - family_index[c.family][sq(c.from)].mask;
    EXPECT_EQ(family_attacks(c.family, sq(c.from), c.occupancy | noise), c.targets) << "family " << c.family;
  }
  // From the corner the empty rank gives 11 squares and the empty file 9. The sets share no
  // square, so their union has 20.
  EXPECT_EQ(popcount(family_attacks(SLIDE_RANK, 0, Bitboard()) | family_attacks(SLIDE_FILE, 0, Bitboard())), 20);
}

namespace {

// Reference targets written with file and rank coordinates, independent of
// the grid arithmetic of the builders.
struct Step { int df, dr; };

bool on_grid(int f, int r) { return f >= 0 && f < FILE_NB && r >= 0 && r < RANK_NB; }

// Computes a family's targets step by step from the occupancy, testing file and rank separately so
// that a step over the side of the grid ends the walk instead of wrapping to the next rank. It
// handles riders and lame leapers with two local walks and shares no table with the code under
// test.
Bitboard reference_targets(RiderFamily family, Square s, const Bitboard& occ) {
  static const std::vector<Step> ORTHO_RANK = {{1, 0}, {-1, 0}}, ORTHO_FILE = {{0, 1}, {0, -1}},
                                 DIAG = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}},
                                 KNIGHTS = {{1, 2}, {2, 1}, {-1, 2}, {-2, 1}, {1, -2}, {2, -1}, {-1, -2}, {-2, -1}},
                                 DABBABAS = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}},
                                 ALFILS = {{2, 2}, {2, -2}, {-2, 2}, {-2, -2}},
                                 ZEBRAS = {{2, 3}, {3, 2}, {-2, 3}, {-3, 2}, {2, -3}, {3, -2}, {-2, -3}, {-3, -2}};
  const int f0 = square_file(s), r0 = square_rank(s);
  Bitboard t;
  auto ride = [&](const std::vector<Step>& steps, bool hopper, bool nextOnly) {
    for (Step st : steps) {
      // A slider starts as if its hurdle were already behind it, so one loop serves both sliders
      // and hoppers.
      bool hurdle = !hopper;
      for (int f = f0 + st.df, r = r0 + st.dr; on_grid(f, r); f += st.df, r += st.dr) {
        const bool occupied = occ.contains(square_at(f, r));
        // Until a hurdle is found no square is a target, and the hurdle itself is skipped too;
        // targets begin on the square after it.
        if (!hurdle) { hurdle = occupied; continue; }
        t |= square_at(f, r);
        // The occupied square was added just above, so a blocker of either colour counts as a
        // target. A next-only hopper stops here after its first target even when that square is
        // empty.
        if (occupied || nextOnly) break;
      }
    }
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  auto lame = [&](const std::vector<Step>& steps) {
    for (Step st : steps) {
      if (!on_grid(f0 + st.df, r0 + st.dr)) continue;
      // Walk towards the target, diagonally while both gaps are equal,
      // straight along the longer gap otherwise.
      int f = f0, r = r0;
      bool blocked = false;
      while (true) {
        // Both gaps are taken before either coordinate moves, so the two tests below see the same
        // state and equal gaps give a diagonal step. For the leap {2, 3} from e1 the gaps run
        // (2,3), (2,2), (1,1), and the walk visits e2, f3 and then g4.
        const int gf = f0 + st.df - f, gr = r0 + st.dr - r;
        if (std::abs(gf) >= std::abs(gr)) f += sign(gf);
        if (std::abs(gr) >= std::abs(gf)) r += sign(gr);
        // Leaves before the occupancy test, so a piece on the target never blocks the leap; only
        // the squares passed on the way do.
        if (f == f0 + st.df && r == r0 + st.dr) break;
        blocked |= occ.contains(square_at(f, r));
      }
      if (!blocked) t |= square_at(f0 + st.df, r0 + st.dr);
    }
  };
  switch (family) {
    case SLIDE_DIAGONAL: ride(DIAG, false, false); break;
    case SLIDE_RANK: ride(ORTHO_RANK, false, false); break;
    case SLIDE_FILE: ride(ORTHO_FILE, false, false); break;
    case HOP_RANK: ride(ORTHO_RANK, true, false); break;
    case HOP_FILE: ride(ORTHO_FILE, true, false); break;
    case LAME_DABBABA: lame(DABBABAS); break;
    case LAME_KNIGHT: lame(KNIGHTS); break;
    case LAME_ALFIL: lame(ALFILS); break;
    case LAME_ZEBRA: lame(ZEBRAS); break;
    case HOP_DIAGONAL: ride(DIAG, true, false); break;
    // The knight rider uses the sliding walk: only the squares where a knight step lands can stop
    // it, not those it passes over.
    case SLIDE_KNIGHT: ride(KNIGHTS, false, false); break;
    case HOP_NEXT_RANK: ride(ORTHO_RANK, true, true); break;
    case HOP_NEXT_FILE: ride(ORTHO_FILE, true, true); break;
    case HOP_NEXT_DIAGONAL: ride(DIAG, true, true); break;
    default: break;
  }
  return t;
}

}  // namespace

// Every occupancy of every relevance mask, whichever way this build computes
// the slot (bit extraction, or the folded multipliers with their fallback).
TEST_F(AttackTables, EveryFamilySlotMatchesAReferenceWalk) {
  for (int f = 0; f < RIDER_FAMILY_NB; ++f)
    for (Square s = 0; s < SQUARE_NB; ++s) {
      // The subsets of this mask are the occupancies that own a slot, so visiting them all reads
      // every slot of the square.
      const Bitboard mask = family_index[f][s].mask;
      int failures = 0;
      Bitboard b;
      do {
        // Pieces outside the mask must not matter either: add the edge squares.
        const Bitboard occ = b | edge_set(s);
        // The count rises only on a mismatch, because the && stops early otherwise. Only the first
        // two mismatches per family and square are reported, which keeps a broken table from
        // flooding the log.
        if (!(family_attacks(RiderFamily(f), s, occ) == reference_targets(RiderFamily(f), s, occ)) && ++failures < 3)
          ADD_FAILURE() << "family " << f << " square " << s << "\n" << bitboard_to_text(occ) << "gives\n"
                        << bitboard_to_text(family_attacks(RiderFamily(f), s, occ));
        // Steps to the next subset of the mask by borrowing through the bits outside it. For mask
        // 101 in binary the sequence is 000, 001, 100, 101 and then 000 again. The empty set is
        // both start and end, hence the do-while; an empty mask is tested exactly once.
        b = subtract_with_borrow(b, mask) & mask;
      } while (!b.empty());
    }
}

// A rank is 12 squares, so an offset mixes ranks and files: +25 is two ranks up and one file
// right, and +38 is three up and two right. The result holds the squares passed, never the target.
TEST_F(AttackTables, LameLeapBlockingSquares) {
  EXPECT_EQ(lame_leap_blocking_squares(+25, sq("b1")), bb({"b2"}));
  EXPECT_EQ(lame_leap_blocking_squares(+38, sq("e1")), bb({"e2", "f3"}));
  // Two ranks down and three files right, -24 + 3, so the leap goes from e5 to h3: first along the
  // rank to f5, then diagonally through g4.
  EXPECT_EQ(lame_leap_blocking_squares(-21, sq("e5")), bb({"f5", "g4"}));
  EXPECT_EQ(lame_leap_blocking_squares(+26, sq("c1")), bb({"d2"}));
  EXPECT_EQ(lame_leap_blocking_squares(-2, sq("c1")), bb({"b1"}));
  EXPECT_EQ(lame_leap_blocking_squares(+10, sq("b1")), Bitboard());   // wraps to l1
  EXPECT_EQ(lame_leap_blocking_squares(-25, sq("b1")), Bitboard());   // off the grid
  EXPECT_EQ(lame_leap_blocking_squares(0, sq("b1")), Bitboard());
}

// Each number is a sum of 1 << family. The rook's 6 is rank slide 2 plus file slide 4, and the
// cannon's capture value 24 is rank hop 8 plus file hop 16. The banner's 94 joins both of those
// with the lame knight's 64. Types with 0 move by plain leaps alone.
TEST_F(AttackTables, FamilySetsOfNamedTypes) {
  struct Case { PieceType type; std::uint32_t quiet, capture; } cases[] = {
      {BISHOP, 1, 1}, {ROOK, 6, 6}, {LANCE, 4, 4}, {QUEEN, 7, 7}, {CANNON, 6, 24},
      {JANGGI_CANNON, 24, 24}, {HORSE, 64, 64}, {ELEPHANT, 128, 128}, {JANGGI_ELEPHANT, 256, 256},
      {BANNER, 70, 94}, {PAWN, 0, 0}, {KNIGHT, 0, 0}, {SOLDIER, 0, 0}, {KING, 0, 0},
  };
  for (auto c : cases) {
    EXPECT_EQ(quiet_families[0][c.type], c.quiet) << c.type;
    EXPECT_EQ(capture_families[c.type], c.capture) << c.type;
  }
  // The lance's file family runs both ways; its reach keeps the forward ray.
  EXPECT_EQ(capture_targets_on(WHITE, LANCE, sq("e5"), Bitboard()), bb({"e6", "e7", "e8", "e9", "e10"}));
  // Black's forward direction is down the ranks. The family also returns e6 to e10, which the
  // reach table for this colour removes, and e3 stays in as the blocker.
  EXPECT_EQ(capture_targets_on(BLACK, LANCE, sq("e5"), bb({"e3"})), bb({"e4", "e3"}));
}

TEST_F(AttackTables, PawnsAndInitialMovesByColour) {
  EXPECT_EQ(capture_targets_on(BLACK, PAWN, sq("e5"), Bitboard()), bb({"d4", "f4"}));
  EXPECT_EQ(quiet_targets_on(BLACK, PAWN, sq("e5"), Bitboard()), bb({"e4"}));
  EXPECT_EQ(capture_targets_on(WHITE, PAWN, sq("e5"), Bitboard()), bb({"d6", "f6"}));
  // On the last rank there is no forward square, so the set is empty rather than holding a wrapped
  // or off-grid one.
  EXPECT_EQ(quiet_targets_on(WHITE, PAWN, sq("a10"), Bitboard()), Bitboard());
  // The sideways step to the left is missing: the square numbered one below a5 is l4, on the other
  // side of the grid.
  EXPECT_EQ(capture_targets_on(WHITE, SOLDIER, sq("a5"), Bitboard()), bb({"a6", "b5"}));

  // A custom pawn with a blockable double step as its first move.
  Variant v;
  v.customPiece[0] = "fmWfceFifmnD";
  PieceCatalogue::build(&v);
  const PieceType pawn = CUSTOM_PIECE_FIRST;
  // Until the tables are refilled the new type has no moves.
  EXPECT_EQ(quiet_targets_on(WHITE, pawn, sq("e2"), Bitboard()), Bitboard());
  init_piece_attacks();
  EXPECT_EQ(quiet_targets_on(WHITE, pawn, sq("e2"), Bitboard()), bb({"e3"}));
  // First-move targets are kept apart from the ordinary ones: e4 appears here and e3 does not, so
  // a caller that wants both has to combine the two lookups.
  EXPECT_EQ(initial_quiet_targets_on(WHITE, pawn, sq("e2"), Bitboard()), bb({"e4"}));
  EXPECT_EQ(initial_quiet_targets_on(WHITE, pawn, sq("e2"), bb({"e3"})), Bitboard());
  EXPECT_EQ(initial_quiet_targets_on(BLACK, pawn, sq("e7"), Bitboard()), bb({"e5"}));
  // The family itself leaps two squares in four directions; the first-move reach table keeps only
  // the forward one, e4 for White on e2.
  EXPECT_EQ(quiet_families[1][pawn], 1u << LAME_DABBABA);
  EXPECT_EQ(capture_targets_on(WHITE, pawn, sq("e2"), Bitboard()), bb({"d3", "f3"}));
}

// Compares target counts with an empty occupancy on three board sizes, given by their highest file
// and rank, so {7, 7} is 8 x 8. The amazon on f5 of the full grid has 20 rook, 18 bishop and 8
// knight targets, 46 in all. Cannon captures count 0, as there is no hurdle.
TEST_F(AttackTables, EmptyBoardCountsWithinTheBoard) {
  enum Mode { CAPTURES, QUIETS };
  struct Case { File maxFile; Rank maxRank; const char* from; PieceType type; Mode mode; int count; } cases[] = {
      // 8 x 8
      {7, 7, "a1", KNIGHT, CAPTURES, 2}, {7, 7, "d4", KNIGHT, CAPTURES, 8},
      {7, 7, "a1", ROOK, CAPTURES, 14}, {7, 7, "d4", ROOK, QUIETS, 14},
      {7, 7, "a1", CANNON, QUIETS, 14}, {7, 7, "d4", CANNON, CAPTURES, 0},
      {7, 7, "a1", HORSE, CAPTURES, 2}, {7, 7, "d4", HORSE, QUIETS, 8},
      {7, 7, "a1", JANGGI_ELEPHANT, CAPTURES, 2}, {7, 7, "d4", JANGGI_ELEPHANT, QUIETS, 8},
      {7, 7, "h8", JANGGI_ELEPHANT, CAPTURES, 2}, {7, 7, "d4", QUEEN, CAPTURES, 27},
      // 9 x 10
      {8, 9, "a1", KNIGHT, CAPTURES, 2}, {8, 9, "e5", KNIGHT, CAPTURES, 8},
      {8, 9, "a1", ROOK, CAPTURES, 17}, {8, 9, "e5", ROOK, CAPTURES, 17},
      {8, 9, "i10", JANGGI_CANNON, CAPTURES, 0}, {8, 9, "e5", CANNON, QUIETS, 17},
      {8, 9, "i1", HORSE, CAPTURES, 2}, {8, 9, "e5", HORSE, CAPTURES, 8},
      {8, 9, "i10", JANGGI_ELEPHANT, CAPTURES, 2}, {8, 9, "e5", JANGGI_ELEPHANT, CAPTURES, 8},
      {8, 9, "i1", JANGGI_ELEPHANT, QUIETS, 2}, {8, 9, "c1", ELEPHANT, CAPTURES, 2},
      // 12 x 10
      {11, 9, "a1", ROOK, CAPTURES, 20}, {11, 9, "f5", ROOK, CAPTURES, 20},
      {11, 9, "l10", KNIGHT, CAPTURES, 2}, {11, 9, "f5", KNIGHT, CAPTURES, 8},
      {11, 9, "l1", CANNON, QUIETS, 20}, {11, 9, "l10", HORSE, CAPTURES, 2},
      {11, 9, "f5", HORSE, CAPTURES, 8}, {11, 9, "l10", JANGGI_ELEPHANT, QUIETS, 2},
      {11, 9, "f5", JANGGI_ELEPHANT, CAPTURES, 8}, {11, 9, "f5", AMAZON, CAPTURES, 46},
  };
  for (const auto& c : cases) {
    const Bitboard t = c.mode == CAPTURES ? capture_targets_on(WHITE, c.type, sq(c.from), Bitboard())
                                          : quiet_targets_on(WHITE, c.type, sq(c.from), Bitboard());
    // The lookup knows only the full grid: a rook on a1 has 20 targets there, and cutting to 8 x 8
    // leaves 7 + 7 = 14.
    EXPECT_EQ(popcount(t & board_extent_of(c.maxFile, c.maxRank)), c.count)
        << "type " << c.type << " on " << c.from << " board " << c.maxFile + 1 << "x" << c.maxRank + 1
        << (c.mode == CAPTURES ? " captures" : " quiets");
  }
}

TEST_F(AttackTables, CrowdedJanggiAndXiangqiBoards) {
  const Bitboard janggi = occupancy_of(JANGGI_START, 9);
  const Bitboard xiangqi = occupancy_of(XIANGQI_START, 9);
  // Guards the diagram reader, since the expected sets below mean nothing if pieces were misplaced
  // or lost.
  ASSERT_EQ(popcount(janggi), 32);
  struct Case { const Bitboard* occupancy; Color c; PieceType type; const char* from; bool capture; Bitboard targets; } cases[] = {
      {&janggi, WHITE, HORSE, "b1", true, bb({"a3", "c3"})},        // d2 blocked by the elephant on c1
      {&janggi, WHITE, JANGGI_ELEPHANT, "c1", true, bb({"e4"})},     // a4 blocked on b3, f3 on d1
      {&janggi, WHITE, JANGGI_CANNON, "b3", true, bb({"b9", "b10", "i3"})},
      {&janggi, WHITE, JANGGI_CANNON, "b3", false, bb({"b9", "b10", "i3"})},
      {&janggi, WHITE, ROOK, "a1", true, bb({"a2", "a3", "a4", "b1"})},
      {&janggi, BLACK, HORSE, "h10", true, bb({"i8", "g8"})},        // f9 blocked by the elephant on g10
      {&janggi, BLACK, JANGGI_ELEPHANT, "g10", true, bb({"e7"})},
      {&janggi, WHITE, KNIGHT, "b1", true, bb({"a3", "c3", "d2"})},  // a plain leaper is never blocked
      {&xiangqi, WHITE, CANNON, "b3", true, bb({"b9", "b10", "i3"})},
      {&xiangqi, WHITE, CANNON, "b3", false,
       bb({"b4", "b5", "b6", "b7", "b8", "b2", "b1", "a3", "c3", "d3", "e3", "f3", "g3", "h3"})},
      {&xiangqi, WHITE, ELEPHANT, "c1", true, bb({"a3", "e3"})},
      {&xiangqi, BLACK, ELEPHANT, "c10", true, bb({"a8", "e8"})},
      {&xiangqi, WHITE, HORSE, "h1", true, bb({"g3", "i3"})},        // f2 blocked by the elephant on g1
  };
  for (const auto& c : cases) {
    const Bitboard t = c.capture ? capture_targets_on(c.c, c.type, sq(c.from), *c.occupancy)
                                 : quiet_targets_on(c.c, c.type, sq(c.from), *c.occupancy);
    // The cut matters for lines running past file i: the cannon on b3 jumps h3 and reaches i3, j3,
    // k3 and l3 on the grid, of which only i3 is on the board. Targets include squares held by the
    // mover's own side, such as a4 and b1 for the rook on a1, because the tables see occupancy and
    // not colour or type.
    EXPECT_EQ(t & board_extent_of(8, 9), c.targets) << "type " << c.type << " on " << c.from << "\n" << bitboard_to_text(t);
  }
}

TEST_F(AttackTables, PalaceDiagonals) {
  // The palace rules add diagonal moves inside the palace; the families give
  // the raw lines and the position code cuts them to the palace diagonals.
  const Bitboard palaceDiagonals = bb({"d1", "e2", "f3", "f1", "d3", "d8", "e9", "f10", "f8", "d10"});
  const Bitboard occupancy = bb({"e2", "e9", "f10"});
  // The hop over e2 continues along the diagonal to g4 and beyond; the intersection keeps f3.
  EXPECT_EQ(family_attacks(HOP_DIAGONAL, sq("d1"), occupancy) & palaceDiagonals, bb({"f3"}));
  EXPECT_EQ(family_attacks(HOP_DIAGONAL, sq("d8"), occupancy) & palaceDiagonals, bb({"f10"}));
  EXPECT_EQ(capture_targets_on(WHITE, FERS, sq("e2"), occupancy) & palaceDiagonals, bb({"d1", "f1", "d3", "f3"}));
  EXPECT_EQ(capture_targets_on(WHITE, BISHOP, sq("d1"), occupancy) & palaceDiagonals, bb({"e2"}));
  // A pawn on a palace corner also attacks a square outside it, here g9, and the intersection
  // drops it.
  EXPECT_EQ(capture_targets_on(BLACK, PAWN, sq("f10"), occupancy) & palaceDiagonals, bb({"e9"}));
  EXPECT_EQ(capture_targets_on(WHITE, PAWN, sq("d8"), occupancy) & palaceDiagonals, bb({"e9"}));
}

TEST_F(AttackTables, LineAndBetweenTables) {
  EXPECT_EQ(squares_between[sq("a1")][sq("d4")], bb({"b2", "c3", "d4"}));
  // The table is not symmetric: the second square is included and the first is not, so swapping
  // them exchanges d4 for a1.
  EXPECT_EQ(squares_between[sq("d4")][sq("a1")], bb({"c3", "b2", "a1"}));
  EXPECT_EQ(squares_between[sq("a1")][sq("b3")], bb({"b3"}));
  EXPECT_EQ(squares_between[sq("a1")][sq("a1")], bb({"a1"}));
  EXPECT_EQ(squares_between[sq("a1")][sq("l1")], rank_bb(0) - bb({"a1"}));
  // l1 and a2 have the consecutive numbers 11 and 12 but share no rank, file or diagonal, so the
  // result is the second square alone.
  EXPECT_EQ(squares_between[sq("l1")][sq("a2")], bb({"a2"}));  // no line across the wrap
  EXPECT_EQ(line_through[sq("a1")][sq("c3")],
            bb({"a1", "b2", "c3", "d4", "e5", "f6", "g7", "h8", "i9", "j10"}));
  EXPECT_EQ(line_through[sq("a1")][sq("b3")], Bitboard());
  // Equal squares define no line and give the empty set, whereas squares_between returns the
  // square itself for the same pair.
  EXPECT_EQ(line_through[sq("e5")][sq("e5")], Bitboard());
  // The line runs to the edges of the grid, not just between the two squares, so e10 belongs to
  // it.
  EXPECT_EQ(line_through[sq("e1")][sq("e9")], file_bb(4));
  EXPECT_EQ(line_through[sq("c5")][sq("j5")], rank_bb(4));
  EXPECT_EQ(line_through[sq("l1")][sq("a2")], Bitboard());
}
