#include "rules/attacks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "rules/piece_catalogue.h"

namespace Corvantis {

// Slot-array sizes follow from the relevance masks (sum over the squares of
// 2^n); the builders check that the masks fill their arrays exactly.
const int family_slot_count[RIDER_FAMILY_NB] = {
    211968, 71680, 18432, 71680, 18432, 1280, 1280, 1024, 114688, 211968, 459264, 71680, 18432, 211968,
};

FamilyIndex family_index[RIDER_FAMILY_NB][SQUARE_NB];

Bitboard leap_quiets[2][COLOR_NB][PIECE_TYPE_NB][SQUARE_NB];
Bitboard reach_quiets[2][COLOR_NB][PIECE_TYPE_NB][SQUARE_NB];
Bitboard leap_captures[COLOR_NB][PIECE_TYPE_NB][SQUARE_NB];
Bitboard reach_captures[COLOR_NB][PIECE_TYPE_NB][SQUARE_NB];
std::uint32_t quiet_families[2][PIECE_TYPE_NB];
std::uint32_t capture_families[PIECE_TYPE_NB];
bool quiets_match_captures[PIECE_TYPE_NB];

Bitboard line_through[SQUARE_NB][SQUARE_NB];
Bitboard squares_between[SQUARE_NB][SQUARE_NB];

namespace {

Bitboard slide_diagonal_slots[211968];
Bitboard slide_rank_slots[71680];
Bitboard slide_file_slots[18432];
Bitboard hop_rank_slots[71680];
Bitboard hop_file_slots[18432];
Bitboard lame_dabbaba_slots[1280];
Bitboard lame_knight_slots[1280];
Bitboard lame_alfil_slots[1024];
Bitboard lame_zebra_slots[114688];
Bitboard hop_diagonal_slots[211968];
Bitboard slide_knight_slots[459264];
Bitboard hop_next_rank_slots[71680];
Bitboard hop_next_file_slots[18432];
Bitboard hop_next_diagonal_slots[211968];

// One step of a walk along d, or NO_SQUARE when it would leave the grid or
// wrap round a side (a true step of any line moves at most two files).
inline Square walk_step(Square from, Direction d) {
  Square to = from + d;
  if (!is_square(to) || step_distance[from][to] > 2) return NO_SQUARE;
  return to;
}

enum class WalkKind { SLIDER, HOPPER };

// Targets of one slider or hopper direction from s under occupancy. The
// range limit stops the walk after that many targets (0: no limit).
Bitboard walk_targets(WalkKind kind, Square s, Direction d, int limit, const Bitboard& occupancy) {
  Bitboard targets;
  bool hurdle = kind == WalkKind::SLIDER;
  int count = 0;
  for (Square sq = walk_step(s, d); sq != NO_SQUARE; sq = walk_step(sq, d)) {
    const bool occupied = occupancy.contains(sq);
    if (!hurdle) {
      if (occupied) hurdle = true;
      continue;
    }
    targets |= sq;
    if ((limit != 0 && ++count == limit) || occupied) break;
  }
  return targets;
}

// Squares walked from s along d on an empty board, at most limit of them (0: all).
Bitboard empty_walk(Square s, Direction d, int limit) {
  Bitboard squares;
  int count = 0;
  for (Square sq = walk_step(s, d); sq != NO_SQUARE; sq = walk_step(sq, d)) {
    squares |= sq;
    if (limit != 0 && ++count == limit) break;
  }
  return squares;
}

inline bool leap_lands(Square s, Direction d) {
  Square t = s + d;
  return is_square(t) && t != s && step_distance[s][t] <= 3;
}

// Lays out one family: masks from mask_of, then every subset of each mask
// stored under its slot with the targets from targets_of.
// Lays out one family: masks from mask_of, then every subset of each mask
// stored under its slot with the targets from targets_of. In builds without
// bit extraction each square's multiplier is checked as its slots fill; one
// that sends two different target sets to one slot is dropped and the square
// refilled through the software extraction.
template <typename MaskOf, typename TargetsOf>
void fill_family(RiderFamily family, Bitboard* slots, FamilyIndex* index, MaskOf mask_of, TargetsOf targets_of,
                 int capacity) {
  std::vector<std::uint8_t> written;
  Bitboard* next = slots;
  for (Square s = 0; s < SQUARE_NB; ++s) {
    FamilyIndex& rec = index[s];
    rec.mask = mask_of(s) - edge_set(s);
    const int n = popcount(rec.mask);
    rec.shift = 128 - n;
    rec.lowCount = std::uint8_t(popcount64(rec.mask.lo));
    rec.slots = next;
    const FamilyMagic m = family < RIDER_FAMILY_NB ? family_magics[family][s] : FamilyMagic{0, 0, 0};
    rec.magic = n > 0 ? m.magic : 0;
    rec.rotateLow = m.rotateLow & 63;
    rec.rotateHigh = m.rotateHigh & 63;
    rec.magicShift = std::uint8_t(n > 0 ? 64 - n : 63);
    if (next - slots + (std::ptrdiff_t(1) << n) > capacity) {
      std::fputs("Error: attack table layout exceeds its slot array.\n", stdout);
      std::exit(1);
    }
    written.assign(std::size_t(1) << n, 0);
    for (bool refill = true; refill;) {
      refill = false;
      Bitboard b;
      do {
        const std::uint64_t slot = slot_of(rec, b);
        const Bitboard targets = targets_of(s, b);
        if (written[slot] && !(rec.slots[slot] == targets)) {
          rec.magic = 0;  // does not hold for this mask: extract instead
          std::fill(written.begin(), written.end(), 0);
          refill = true;
          break;
        }
        rec.slots[slot] = targets;
        written[slot] = 1;
        b = subtract_with_borrow(b, rec.mask) & rec.mask;
      } while (!b.empty());
    }
    next += std::ptrdiff_t(1) << n;
  }
}

template <WalkKind Kind>
void init_walker_table(RiderFamily family, Bitboard* slots, FamilyIndex* index, const DirectionMap& directions, int capacity) {
  auto mask_of = [&](Square s) {
    Bitboard m;
    for (const auto& e : directions)
      m |= empty_walk(s, e.direction, Kind == WalkKind::SLIDER || e.value >= 2 ? e.value : 0);
    return m;
  };
  auto targets_of = [&](Square s, const Bitboard& occ) {
    Bitboard t;
    for (const auto& e : directions) t |= walk_targets(Kind, s, e.direction, e.value, occ);
    return t;
  };
  fill_family(family, slots, index, mask_of, targets_of, capacity);
}

struct SlotArray {
  const Bitboard* slots;
  RiderFamily family;
};

const SlotArray SLOT_ARRAYS[] = {
    {slide_diagonal_slots, SLIDE_DIAGONAL}, {slide_rank_slots, SLIDE_RANK},
    {slide_file_slots, SLIDE_FILE}, {hop_rank_slots, HOP_RANK}, {hop_file_slots, HOP_FILE},
    {lame_dabbaba_slots, LAME_DABBABA}, {lame_knight_slots, LAME_KNIGHT},
    {lame_alfil_slots, LAME_ALFIL}, {lame_zebra_slots, LAME_ZEBRA},
    {hop_diagonal_slots, HOP_DIAGONAL}, {slide_knight_slots, SLIDE_KNIGHT},
    {hop_next_rank_slots, HOP_NEXT_RANK}, {hop_next_file_slots, HOP_NEXT_FILE},
    {hop_next_diagonal_slots, HOP_NEXT_DIAGONAL},
};

// The family whose slot array this is. A caller's own array gets no
// multipliers (they belong to the family layouts): it is indexed by extraction.
RiderFamily family_of(const Bitboard* slots) {
  for (const SlotArray& e : SLOT_ARRAYS)
    if (e.slots == slots) return e.family;
  return RIDER_FAMILY_NB;
}

int capacity_of(const Bitboard* slots) {
  RiderFamily f = family_of(slots);
  // A caller's own array must be large enough for the largest family.
  return family_slot_count[f == RIDER_FAMILY_NB ? SLIDE_KNIGHT : f];
}

bool in_map(const DirectionMap& m, Direction d) { return m.contains(d); }

// Family bits of one [initial][mode] triple of maps.
std::uint32_t families_of(const DirectionMap& steps, const DirectionMap& slides, const DirectionMap& hops) {
  std::uint32_t f = 0;
  for (const auto& e : steps) {
    if (e.value == 0) continue;
    if (in_map(DABBABA_STEPS, e.direction)) f |= 1u << LAME_DABBABA;
    if (in_map(KNIGHT_STEPS, e.direction)) f |= 1u << LAME_KNIGHT;
    if (in_map(ALFIL_STEPS, e.direction)) f |= 1u << LAME_ALFIL;
    if (in_map(ZEBRA_STEPS, e.direction)) f |= 1u << LAME_ZEBRA;
  }
  for (const auto& e : slides) {
    if (in_map(DIAGONAL_LINES, e.direction)) f |= 1u << SLIDE_DIAGONAL;
    if (in_map(RANK_LINES, e.direction)) f |= 1u << SLIDE_RANK;
    if (in_map(FILE_LINES, e.direction)) f |= 1u << SLIDE_FILE;
    if (in_map(KNIGHT_STEPS, e.direction)) f |= 1u << SLIDE_KNIGHT;
  }
  for (const auto& e : hops) {
    const bool next = e.value == 1;
    if (in_map(RANK_LINES, e.direction)) f |= 1u << (next ? HOP_NEXT_RANK : HOP_RANK);
    if (in_map(FILE_LINES, e.direction)) f |= 1u << (next ? HOP_NEXT_FILE : HOP_FILE);
    if (in_map(DIAGONAL_LINES, e.direction)) f |= 1u << (next ? HOP_NEXT_DIAGONAL : HOP_DIAGONAL);
  }
  return f;
}

// Plain-leap and empty-board reach sets of one triple of maps, for a piece
// of the given colour on s.
void leaps_and_reach(Color c, Square s, const DirectionMap& steps, const DirectionMap& slides,
                     const DirectionMap& hops, Bitboard& leap, Bitboard& reach) {
  const int sign = c == WHITE ? 1 : -1;
  leap = Bitboard();
  reach = Bitboard();
  for (const auto& e : steps) {
    const Direction d = sign * e.direction;
    if (!leap_lands(s, d)) continue;
    reach |= s + d;
    if (e.value == 0) leap |= s + d;
  }
  for (const auto& e : slides) reach |= empty_walk(s, sign * e.direction, e.value);
  for (const auto& e : hops) reach |= empty_walk(s, sign * e.direction, e.value >= 2 ? e.value : 0);
}

Bitboard white_capture_targets(PieceType t, Square s, const Bitboard& occupancy) {
  Bitboard b = leap_captures[WHITE][t][s];
  for (std::uint32_t f = capture_families[t]; f; f &= f - 1)
    b |= family_attacks(RiderFamily(__builtin_ctz(f)), s, occupancy);
  return b;
}

void init_line_tables() {
  for (Square a = 0; a < SQUARE_NB; ++a)
    for (Square b = 0; b < SQUARE_NB; ++b) {
      line_through[a][b] = Bitboard();
      squares_between[a][b] = Bitboard();
    }
  for (PieceType t : {BISHOP, ROOK})
    for (Square s1 = 0; s1 < SQUARE_NB; ++s1)
      for (Square s2 = 0; s2 < SQUARE_NB; ++s2) {
        const Bitboard& r1 = reach_captures[WHITE][t][s1];
        if (!r1.contains(s2)) {
          squares_between[s1][s2] |= s2;
          continue;
        }
        const Bitboard& r2 = reach_captures[WHITE][t][s2];
        line_through[s1][s2] = (r1 & white_capture_targets(t, s1, Bitboard()) & r2 &
                                white_capture_targets(t, s2, Bitboard())) | s1 | s2;
        squares_between[s1][s2] = (r1 & white_capture_targets(t, s1, square_bb(s2)) & r2 &
                                   white_capture_targets(t, s2, square_bb(s1))) | s2;
      }
}

}  // namespace

void init_slider_table(Bitboard* slots, FamilyIndex* index, const DirectionMap& directions) {
  init_walker_table<WalkKind::SLIDER>(family_of(slots), slots, index, directions, capacity_of(slots));
}

void init_hopper_table(Bitboard* slots, FamilyIndex* index, const DirectionMap& directions) {
  init_walker_table<WalkKind::HOPPER>(family_of(slots), slots, index, directions, capacity_of(slots));
}

Bitboard lame_leap_blocking_squares(Direction d, Square s) {
  Bitboard blockers;
  if (!leap_lands(s, d)) return blockers;
  const Square t = s + d;
  const Direction rankUnit = d > 0 ? NORTH : SOUTH;
  const Direction fileUnit = square_file(t) < square_file(s) ? WEST : EAST;
  Square c = s;
  while (true) {
    const int fileGap = std::abs(square_file(t) - square_file(c));
    const int rankGap = std::abs(square_rank(t) - square_rank(c));
    if (fileGap > rankGap) c += fileUnit;
    else if (rankGap > fileGap) c += rankUnit;
    else c += fileUnit + rankUnit;
    if (c == t) break;
    blockers |= c;
  }
  return blockers;
}

void init_lame_leaper_table(Bitboard* slots, FamilyIndex* index, const DirectionMap& directions) {
  auto mask_of = [&](Square s) {
    Bitboard m;
    for (const auto& e : directions) m |= lame_leap_blocking_squares(e.direction, s);
    return m;
  };
  auto targets_of = [&](Square s, const Bitboard& occ) {
    Bitboard t;
    for (const auto& e : directions)
      if (leap_lands(s, e.direction) && (lame_leap_blocking_squares(e.direction, s) & occ).empty())
        t |= s + e.direction;
    return t;
  };
  fill_family(family_of(slots), slots, index, mask_of, targets_of, capacity_of(slots));
}

void init_piece_attacks() {
  for (PieceType t = 0; t < PIECE_TYPE_NB; ++t) {
    quiet_families[0][t] = quiet_families[1][t] = capture_families[t] = 0;
    for (int c = 0; c < COLOR_NB; ++c)
      for (Square s = 0; s < SQUARE_NB; ++s) {
        leap_quiets[0][c][t][s] = leap_quiets[1][c][t][s] = Bitboard();
        reach_quiets[0][c][t][s] = reach_quiets[1][c][t][s] = Bitboard();
        leap_captures[c][t][s] = reach_captures[c][t][s] = Bitboard();
      }
  }
  for (PieceType t = 1; t < PIECE_TYPE_NB; ++t) {
    const PieceDefinition* d = PieceCatalogue::get(t);
    if (!d) continue;  // no movement rather than a fault: the catalogue is being cleared
    capture_families[t] =
        families_of(d->steps[0][MODE_CAPTURE], d->slides[0][MODE_CAPTURE], d->hops[0][MODE_CAPTURE]);
    for (int i = 0; i < 2; ++i)
      quiet_families[i][t] = families_of(d->steps[i][MODE_QUIET], d->slides[i][MODE_QUIET], d->hops[i][MODE_QUIET]);
    for (Color c : {WHITE, BLACK})
      for (Square s = 0; s < SQUARE_NB; ++s) {
        for (int i = 0; i < 2; ++i)
          leaps_and_reach(c, s, d->steps[i][MODE_QUIET], d->slides[i][MODE_QUIET], d->hops[i][MODE_QUIET],
                          leap_quiets[i][c][t][s], reach_quiets[i][c][t][s]);
        leaps_and_reach(c, s, d->steps[0][MODE_CAPTURE], d->slides[0][MODE_CAPTURE], d->hops[0][MODE_CAPTURE],
                        leap_captures[c][t][s], reach_captures[c][t][s]);
      }
  }
  for (PieceType t = 0; t < PIECE_TYPE_NB; ++t) {
    bool same = quiet_families[0][t] == capture_families[t] && quiet_families[1][t] == 0;
    for (int c = 0; c < COLOR_NB && same; ++c)
      for (Square s = 0; s < SQUARE_NB && same; ++s)
        same = leap_quiets[0][c][t][s] == leap_captures[c][t][s] && reach_quiets[0][c][t][s] == reach_captures[c][t][s] &&
               leap_quiets[1][c][t][s].empty();
    quiets_match_captures[t] = same;
  }
}

void init_bitboard_tables() {
  // The geometry tables (bit counts, one-square sets, board extents, step
  // distances) are constant-initialised and need no filling here.
  init_slider_table(slide_rank_slots, family_index[SLIDE_RANK], RANK_LINES);
  init_slider_table(slide_file_slots, family_index[SLIDE_FILE], FILE_LINES);
  init_slider_table(slide_diagonal_slots, family_index[SLIDE_DIAGONAL], DIAGONAL_LINES);
  init_hopper_table(hop_rank_slots, family_index[HOP_RANK], RANK_LINES);
  init_hopper_table(hop_file_slots, family_index[HOP_FILE], FILE_LINES);
  init_lame_leaper_table(lame_dabbaba_slots, family_index[LAME_DABBABA], DABBABA_STEPS);
  init_lame_leaper_table(lame_knight_slots, family_index[LAME_KNIGHT], KNIGHT_STEPS);
  init_lame_leaper_table(lame_alfil_slots, family_index[LAME_ALFIL], ALFIL_STEPS);
  init_lame_leaper_table(lame_zebra_slots, family_index[LAME_ZEBRA], ZEBRA_STEPS);
  init_hopper_table(hop_diagonal_slots, family_index[HOP_DIAGONAL], DIAGONAL_LINES);
  init_slider_table(slide_knight_slots, family_index[SLIDE_KNIGHT], KNIGHT_STEPS);
  init_hopper_table(hop_next_rank_slots, family_index[HOP_NEXT_RANK], RANK_LINES_1);
  init_hopper_table(hop_next_file_slots, family_index[HOP_NEXT_FILE], FILE_LINES_1);
  init_hopper_table(hop_next_diagonal_slots, family_index[HOP_NEXT_DIAGONAL], DIAGONAL_LINES_1);
  init_piece_attacks();
  init_line_tables();
}

}  // namespace Corvantis
