/*
 * Turns a variant's rules and the moves of its pieces into piece values and a score for each piece
 * on each square and in hand. Custom types are first valued from their move lists, because the
 * later steps read those values back from MaterialValueTable. Each type's midgame and endgame
 * value then passes through a fixed chain of rule adjustments, is stored as the variant's piece
 * value, and gets a square bonus on top. White's scores are written directly and Black's as their
 * negated vertical mirror.
 */
#include "eval/psqt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "position/piece_values.h"
#include "rules/piece_catalogue.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

struct Pair {
  int mg, eg;
};

// [rank 0..7][file a..h]; the first and last ranks carry no pawn.
constexpr Pair PAWN_SQUARE_BONUS[8][8] = {
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{2, -8}, {4, -6}, {11, 9}, {18, 5}, {16, 16}, {21, 6}, {9, -6}, {-3, -18}},
    {{-9, -9}, {-15, -7}, {11, -10}, {15, 5}, {31, 2}, {23, 3}, {6, -8}, {-20, -5}},
    {{-3, 7}, {-20, 1}, {8, -8}, {19, -2}, {39, -14}, {17, -13}, {2, -11}, {-5, -6}},
    {{11, 12}, {-4, 6}, {-11, 2}, {2, -6}, {11, -5}, {0, -4}, {-12, 14}, {5, 9}},
    {{3, 27}, {-11, 18}, {-6, 19}, {22, 29}, {-8, 30}, {-5, 9}, {-14, 8}, {-11, 14}},
    {{-7, -1}, {6, -14}, {-2, 13}, {-11, 22}, {4, 24}, {-14, 17}, {10, 7}, {-9, 7}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
};

// [row][distance to the nearer edge file]
constexpr Pair KING_SQUARE_BONUS[8][4] = {
    {{271, 1}, {327, 45}, {271, 85}, {198, 76}},     {{278, 53}, {303, 100}, {234, 133}, {179, 135}},
    {{195, 88}, {258, 130}, {169, 169}, {120, 175}}, {{164, 103}, {190, 156}, {138, 172}, {98, 172}},
    {{154, 96}, {179, 166}, {105, 199}, {70, 199}},  {{123, 92}, {145, 172}, {81, 184}, {31, 191}},
    {{88, 47}, {120, 121}, {65, 116}, {33, 131}},    {{59, 11}, {89, 59}, {45, 73}, {-1, 78}},
};

// [knight, bishop, rook, queen][row][edge distance]
constexpr Pair PIECE_SQUARE_BONUS[4][8][4] = {
    {{{-175, -96}, {-92, -65}, {-74, -49}, {-73, -21}},
     {{-77, -67}, {-41, -54}, {-27, -18}, {-15, 8}},
     {{-61, -40}, {-17, -27}, {6, -8}, {12, 29}},
     {{-35, -35}, {8, -2}, {40, 13}, {49, 28}},
     {{-34, -45}, {13, -16}, {44, 9}, {51, 39}},
     {{-9, -51}, {22, -44}, {58, -16}, {53, 17}},
     {{-67, -69}, {-27, -50}, {4, -51}, {37, 12}},
     {{-201, -100}, {-83, -88}, {-56, -56}, {-26, -17}}},
    {{{-37, -40}, {-4, -21}, {-6, -26}, {-16, -8}},
     {{-11, -26}, {6, -9}, {13, -12}, {3, 1}},
     {{-5, -11}, {15, -1}, {-4, -1}, {12, 7}},
     {{-4, -14}, {8, -4}, {18, 0}, {27, 12}},
     {{-8, -12}, {20, -1}, {15, -10}, {22, 11}},
     {{-11, -21}, {4, 4}, {1, 3}, {8, 4}},
     {{-12, -22}, {-10, -14}, {4, -1}, {0, 1}},
     {{-34, -32}, {1, -29}, {-10, -26}, {-16, -17}}},
    {{{-31, -9}, {-20, -13}, {-14, -10}, {-5, -9}},
     {{-21, -12}, {-13, -9}, {-8, -1}, {6, -2}},
     {{-25, 6}, {-11, -8}, {-1, -2}, {3, -6}},
     {{-13, -6}, {-5, 1}, {-4, -9}, {-6, 7}},
     {{-27, -5}, {-15, 8}, {-4, 7}, {3, -6}},
     {{-22, 6}, {-2, 1}, {6, -7}, {12, 10}},
     {{-2, 4}, {12, 5}, {16, 20}, {18, -5}},
     {{-17, 18}, {-19, 0}, {-1, 19}, {9, 13}}},
    {{{3, -69}, {-5, -57}, {-5, -47}, {4, -26}},
     {{-3, -54}, {5, -31}, {8, -22}, {12, -4}},
     {{-3, -39}, {6, -18}, {13, -9}, {7, 3}},
     {{4, -23}, {5, -3}, {9, 13}, {8, 24}},
     {{0, -29}, {14, -6}, {12, 9}, {5, 21}},
     {{-4, -38}, {10, -18}, {6, -11}, {8, 1}},
     {{-5, -50}, {6, -27}, {10, -24}, {8, -8}},
     {{-2, -74}, {-2, -52}, {1, -43}, {-2, -34}}},
};

// Selects the bonus formula for types without a square table: riders and leapers gain towards the
// centre, while forward movers gain by file alone.
enum BonusKind { KIND_LINE, KIND_FORWARD, KIND_LEAPER };

// How far a single leap goes, in king steps, undoing the wrap of the 12-file
// grid for steps whose file part looks longer than half the grid.
int leap_reach(Direction step) {
  // A step of 25 gives r = 2, f = 1 and reach 2. A step of 11, one rank up and one file left,
  // gives r = 0, f = 11, which unwraps to one file and one rank, so reach 1.
  int r = step / 12, f = step % 12;
  if (std::abs(f) <= 5) return std::max(std::abs(f), std::abs(r));
  return std::max(12 - std::abs(f), std::abs(r) + 1);
}

bool is_orthogonal_unit(Direction d) { return d == 1 || d == -1 || d == 12 || d == -12; }

// Range 0 counts as a full 100, the same as any range from 7 up; range 1 gives 2 * 200 / 16 = 25
// and range 3 gives 50.
int rider_reach(int range) { return range == 0 ? 100 : (std::min(range + 1, 8) * 200) / 16; }

}  // namespace

// Adds weighted counts of steps, slides and hops, then stretches the sum by an exponential so that
// strong pieces gain more than in proportion. Four unlimited orthogonal slides in both modes give
// 740 + 220 + 120 + 60 = 1140 in the midgame, and 1140 * exp(0.114) truncates to 1277. A type
// without a definition, or without moves, is worth 0.
Value estimate_piece_value(int phase, PieceType pt) {
  const PieceDefinition* def = PieceCatalogue::get(pt);
  if (!def) return 0;
  const DirectionMap& quietSteps = def->steps[0][MODE_QUIET];
  const DirectionMap& captureSteps = def->steps[0][MODE_CAPTURE];
  const DirectionMap& quietSlides = def->slides[0][MODE_QUIET];
  const DirectionMap& captureSlides = def->slides[0][MODE_CAPTURE];
  const DirectionMap& quietHops = def->hops[0][MODE_QUIET];
  const DirectionMap& captureHops = def->hops[0][MODE_CAPTURE];

  long long s = (phase == 0 ? 30 : 40) * quietSteps.size() + 60 * captureSteps.size();
  long long captureReach = 0, quietReach = 0;
  for (const auto& e : captureSlides) captureReach += rider_reach(e.value);
  for (const auto& e : quietSlides) quietReach += rider_reach(e.value);
  s += 185 * captureReach / 100;
  s += (phase == 0 ? 55 : 45) * quietReach / 100;
  if (phase == 0)
    s += 100 * captureHops.size() + 85 * quietHops.size();
  else
    s += 80 * captureHops.size() + 60 * quietHops.size();
  int quietUnits = 0, captureUnits = 0;
  for (const auto& e : quietSlides) quietUnits += is_orthogonal_unit(e.direction);
  for (const auto& e : captureSlides) captureUnits += is_orthogonal_unit(e.direction);
  s += (phase == 0 ? 30 : 50) * quietUnits + 15 * captureUnits;
  return Value(double(s) * std::exp(double(s) / 10000.0));
}

void init_piece_square_tables(const Variant& v) {
  const PieceSet used = v.usedPieceTypes;

  // Custom piece values first: the strongest type and the adjustments below
  // read them.
  PieceType strongest = NO_PIECE_TYPE;
  Value strongestValue = 0;
  for (PieceType t = 1; t < PIECE_TYPE_NB; ++t) {
    if (!has_piece(used, t)) continue;
    if (t >= CUSTOM_PIECE_FIRST && t <= CUSTOM_KING)
      set_piece_value(t, estimate_piece_value(0, t), estimate_piece_value(1, t));
    Value mg = MaterialValueTable[MIDGAME][t];
    // The strict comparison keeps the lowest type number when two types tie.
    if (strongest == NO_PIECE_TYPE || mg > strongestValue) {
      strongest = t;
      strongestValue = mg;
    }
  }

  int bestPromotionEg = 0;
  for (PieceType t = 1; t < PIECE_TYPE_NB; ++t)
    if (has_piece(v.promotionPieceTypesWhite, t))
      bestPromotionEg = std::max(bestPromotionEg, int(MaterialValueTable[ENDGAME][t]));
  // The weaker the best promotion piece, the more endgame value the principal pawn loses below:
  // nothing at 2682, and 26 when White has no promotion types.
  const int promotionLoss = (2682 - bestPromotionEg) / 100;

  // Pawn base rank: the rank of the last white pawn letter of the start board.
  int pawnRank = 1;
  {
    // The fallback blank can never match, since the scan below stops at the first blank.
    const char pawnLetter = v.pieceLetters.size() > 1 ? v.pieceLetters[PAWN] : ' ';
    const char shogiPawnLetter = v.pieceLetters.size() > SHOGI_PAWN ? v.pieceLetters[SHOGI_PAWN] : ' ';
    int rank = v.maxRank;
    // The board field lists the top rank first, so each slash moves one rank down and a later
    // match overwrites an earlier one. In the chess start position White's pawns come after six
    // slashes: 7 - 6 = 1.
    for (char ch : v.startFen) {
      if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') break;
      if (ch == '/') --rank;
      else if (ch == pawnLetter || ch == shogiPawnLetter) pawnRank = rank;
    }
  }

  const int maxFile = v.maxFile, maxRank = v.maxRank;
  const bool toHand = v.capturesToHand;
  const bool extinctionAll = v.extinctionValue == -MATE_VALUE && v.extinctionPieceCount == 0 &&
                             has_piece(v.extinctionPieceTypes, NO_PIECE_TYPE);

  for (PieceType i = 1; i < PIECE_TYPE_NB; ++i) {
    const int m0 = MaterialValueTable[MIDGAME][i], e0 = MaterialValueTable[ENDGAME][i];
    long long mg = m0, eg = e0;
    if (i == v.principalPawnType[WHITE]) {
      eg -= promotionLoss;
      if (v.blastOnCapture) {
        mg = mg + 3 * mg / 2;
        eg = 2 * eg;
      }
    }

    const PieceDefinition* def = PieceCatalogue::get(i);
    // Stands in for a type without a definition: with empty move lists it has no riders and takes
    // the leaper branch, so its table rows are still written.
    static const PieceDefinition NO_MOVES{};
    if (!def) def = &NO_MOVES;
    const int riders = def->slides[0][MODE_QUIET].size() + def->slides[0][MODE_CAPTURE].size() +
                       def->hops[0][MODE_QUIET].size() + def->hops[0][MODE_CAPTURE].size();
    const int leaps = def->steps[0][MODE_QUIET].size() + def->steps[0][MODE_CAPTURE].size();
    BonusKind kind;
    Pair handBonus;
    int stepFactor = 1;
    if (riders > 0) {
      // Riders gain with board size, while leaps weigh 5 on both sides and dilute the effect. An 8
      // x 8 board gives b = 7 + 5 = 12 and leaves the value unchanged; 9 x 10 gives 17 / 2 + 5 =
      // 13, so a pure rider is scaled by 13 / 12.
      const long long b = (maxFile + maxRank - 2 * int(toHand)) / 2 + 5;
      const long long in = riders * b + 5 * leaps, d = 12LL * riders + 5 * leaps;
      mg = mg * in / d;
      eg = eg * in / d;
      kind = KIND_LINE;
      handBonus = {35, 10};
    } else {
      handBonus = {70, 20};
      bool forwardOnly = !def->steps[0][MODE_QUIET].empty();
      bool longReach = false;
      for (const auto& e : def->steps[0][MODE_QUIET]) {
        // Steps that go down a rank, such as -11, -12 and -13, end the forward-only status; a
        // sideways step of -1 does not.
        if (e.direction < -6) forwardOnly = false;
        if (leap_reach(e.direction) > 1) longReach = true;
      }
      stepFactor = longReach ? 1 : 2;
      kind = forwardOnly ? KIND_FORWARD : KIND_LEAPER;
    }

    if (toHand || v.twoBoards) {
      // Compresses large values more than small ones: 700 becomes 636, while 7000 becomes 3500.
      mg = mg * 7000 / (mg + 7000);
      eg = eg * 7000 / (eg + 7000);
    }
    if (!v.checking) {
      // The cap comes before the scaling, so no type exceeds 900 midgame or 1080 endgame at this
      // point.
      mg = std::min(mg, 1800LL) / 2;
      eg = std::min(eg, 1800LL) * 3 / 5;
    } else if (v.checkCounting) {
      // Leaves a midgame value of 2000 and an endgame value of 1000 as they are; larger ones grow
      // and smaller ones shrink.
      mg = mg * (mg + 20000) / 22000;
      eg = eg * (eg + 20000) / 21000;
    } else if (v.makpongRule) {
      bool longCaptureLeap = false;
      for (const auto& e : def->steps[0][MODE_CAPTURE])
        if (leap_reach(e.direction) > 1 && e.value == 0) longCaptureLeap = true;
      if (longCaptureLeap && mg + 3500 != 0) {
        // The divisor is fixed before mg changes, so both values are scaled by the same old
        // midgame value.
        const long long div = mg + 3500;
        eg = eg * 4700 / div;
        mg = mg * 4200 / div;
      }
    }
    if (v.blastOnCapture) mg = mg * 7000 / (mg + 7000);

    if (extinctionAll) eg += std::max(0, 854 - e0) / 20;
    if (i == strongest && !toHand) {
      // The shortfall is measured on the unscaled table values: a strongest type with m0 = 1338
      // gains 1200 / 20 = 60.
      mg += std::max(0, 2538 - m0) / 20;
      eg += std::max(0, 2682 - e0) / 20;
    }
    if (v.extinctionValue == MATE_VALUE) {
      // Where the rule makes material a burden, the sign flips and an eighth remains. An endgame
      // value of 800 becomes -100 with capturing slides and -50 without.
      const int d = def->slides[0][MODE_CAPTURE].empty() ? 2 : 1;
      mg = -(mg / 8);
      eg = -((eg / 8) / d);
    }
    // A value set by the variant replaces all the scaling above. Zero means not set, so it cannot
    // be used to make a type worthless.
    if (v.pieceValues[0][i]) mg = v.pieceValues[0][i];
    if (v.pieceValues[1][i]) eg = v.pieceValues[1][i];

    // Stored before the halving for captures to hand, so that halving reaches the square and hand
    // scores but not these piece values.
    VariantPieceValueTable[MIDGAME][make_piece(WHITE, i)] = VariantPieceValueTable[MIDGAME][make_piece(BLACK, i)] =
        Value(mg);
    VariantPieceValueTable[ENDGAME][make_piece(WHITE, i)] = VariantPieceValueTable[ENDGAME][make_piece(BLACK, i)] =
        Value(eg);
    if (toHand) {
      mg /= 2;
      eg /= 2;
    }

    const Piece white = make_piece(WHITE, i), black = make_piece(BLACK, i);
    // Runs over the whole grid, including squares off the variant's board, which is why the
    // distances and table rows below are clamped.
    for (Square s = 0; s < SQUARE_NB; ++s) {
      const int rank = square_rank(s), file = square_file(s);
      const int edge = std::max(0, std::min(file, maxFile - file));
      const int edge3 = std::min(edge, 3);
      const int row = s <= 95 ? rank : 7;
      // Counts the king's row from the pawn base rank: with pawnRank 1 it equals the rank, while
      // with pawnRank 3 ranks 0 to 2 share row 0.
      const int kingRow = std::clamp(rank - pawnRank + 1, 0, 7);
      const int c = std::max(0, std::min(rank, maxRank - rank));
      Pair b{0, 0};
      if (i == PAWN)
        b = PAWN_SQUARE_BONUS[row][std::min(file, 7)];
      else if (i == KING) {
        const int f = 1 + int(toHand);
        b = {f * KING_SQUARE_BONUS[kingRow][edge3].mg, f * KING_SQUARE_BONUS[kingRow][edge3].eg};
      } else if (i >= KNIGHT && i <= QUEEN) {
        const int f = 1 + int(v.blastOnCapture);
        // Relies on knight, bishop, rook and queen having consecutive type numbers in the table's
        // order.
        const Pair& e = PIECE_SQUARE_BONUS[i - KNIGHT][row][edge3];
        b = {f * e.mg, f * e.eg};
      } else if (i == HORSE)
        b = PIECE_SQUARE_BONUS[0][row][edge3];
      else if (i == COMMONER && v.extinctionValue == -MATE_VALUE && has_piece(v.extinctionPieceTypes, COMMONER))
        b = KING_SQUARE_BONUS[kingRow][edge3];
      else if (kind == KIND_LINE) {
        // On an 8 x 8 board a corner gives t = -8, so -40, and a central square gives t = 1, so
        // +5.
        const int t = 2 * edge + c - maxFile - 1;
        b = {5 * t, 5 * t};
      } else if (kind == KIND_FORWARD) {
        const int t = 2 * edge - maxFile;
        b = {5 * t, 5 * t};
      } else {
        const int t = edge + c - maxFile / 2;
        b = {10 * stepFactor * t, 10 * stepFactor * t};
      }

      long long vm = mg + b.mg, ve = eg + b.eg;
      if (i == SOLDIER && v.soldierPromotionRank > rank) {
        // A soldier short of its promotion rank loses a share per missing rank, smaller away from
        // the edge: two ranks short costs half the value on an edge file and a quarter at edge
        // distance 4.
        const long long w = v.soldierPromotionRank - rank;
        vm -= (w * mg) / (edge + 4);
        ve -= (w * eg) / (edge + 4);
      }
      if (v.enclosingDrop == ENCLOSING_REVERSI && edge == 0 && (rank == 0 || rank == maxRank)) {
        vm += 1000;
        ve += 1000;
      }
      // On 8 ranks the pivot is rank 3, so rank 6 adds 120 midgame and rank 0 takes 120 away.
      if (v.blastOnCapture) vm += 40 * (rank - maxRank / 2);
      if (rank == 0 && edge <= 1 &&
          ((i == KING && v.checkCounting) || (i == COMMONER && v.blastOnCapture)))
        vm += 100;

      PieceSquareTable[white][s] = make_score(int(vm), int(ve));
      // Ranks beyond the board map to themselves, because mirroring them would give a negative
      // rank.
      const Square mirrored = rank <= maxRank ? square_at(file, maxRank - rank) : s;
      PieceSquareTable[black][mirrored] = make_score(int(-vm), int(-ve));
    }
    // The hand score starts from the same mg and eg as the squares, already halved with captures
    // to hand, and takes no square bonus.
    PieceSquareTable[white][HAND_SLOT] = make_score(int(mg + handBonus.mg), int(eg + handBonus.eg));
    PieceSquareTable[black][HAND_SLOT] = make_score(int(-(mg + handBonus.mg)), int(-(eg + handBonus.eg)));
  }
}

}  // namespace Corvantis
