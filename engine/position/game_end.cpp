// Game ends other than checkmate and stalemate.
//
// automatic_result covers endings that take effect by themselves; the search
// asks it first at every node. claimable_result covers the endings by rule:
// the n-move rule, repetitions judged with perpetual checks, chases and
// repeated moves, the counting rules and the sittuyin pawn ending. Both answer
// from the side to move, wins and losses as mate-at-ply values.
#include "position/position.h"

#include "position/movegen.h"
#include "position/notation.h"
#include "position/scratch_moves.h"
#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

// Moves every square one king step along d; squares that would wrap round the
// grid or leave it are dropped. Other steps give the empty set.
Bitboard shift_by(const Bitboard& b, Direction d) {
  // The shift takes its direction as a template argument, so a direction known only at run time
  // has to be mapped case by case.
  switch (d) {
    case NORTH: return shift<NORTH>(b);
    case SOUTH: return shift<SOUTH>(b);
    case EAST: return shift<EAST>(b);
    case WEST: return shift<WEST>(b);
    case NORTH_EAST: return shift<NORTH_EAST>(b);
    case NORTH_WEST: return shift<NORTH_WEST>(b);
    case SOUTH_EAST: return shift<SOUTH_EAST>(b);
    case SOUTH_WEST: return shift<SOUTH_WEST>(b);
    default: return Bitboard();
  }
}

// The squares of the grid line through s along d (both senses), s included.
Bitboard line_along(Square s, Direction d) {
  Bitboard line = square_bb(s);
  for (int sense : {1, -1}) {
    Square prev = s;
    // Stepping by square number can run over an edge into the next rank. Such a step lands many
    // files away, so the distance between neighbours shows it and ends the line.
    for (Square next = s + sense * d; is_square(next) && step_distance[prev][next] <= 2; next += sense * d) {
      line |= next;
      prev = next;
    }
  }
  return line;
}

// Replaces a moved piece's destination in `set` by its origin, so that a
// piece is followed back through its own moves.
Bitboard carry_back(Bitboard set, Move m) {
  // A dropped piece has no origin on the board, so there is nothing to follow back.
  if (m == NO_MOVE || move_type(m) == MOVE_DROP) return set;
  const Square to = to_square(m);
  if (set.contains(to)) set = (set - square_bb(to)) | from_square(m);
  return set;
}

inline bool is_reverse(Move later, Move earlier) {
  return move_type(earlier) == MOVE_NORMAL && from_square(earlier) == to_square(later) &&
         to_square(earlier) == from_square(later);
}

}  // namespace

// Writes result only when it returns true. The tests run in order and the first one that applies
// decides, so moving a block changes which ending wins when two occur at once.
bool Position::automatic_result(Value& result, int ply) const {
  const Variant& v = *variant;
  const PlyState& st = *currentState;
  const Color us = activeColor;
  const Color them = ~us;
  // Subtracting the ply makes nearer wins larger and nearer losses smaller, so the search prefers
  // the quicker win and the longer defence.
  const Value win = MATE_VALUE - ply;
  const Value loss = ply - MATE_VALUE;
  const Bitboard board = board_extent_of(v.maxFile, v.maxRank);

  // 1. Extinction of a piece type.
  if (v.extinctionValue != VALUE_NONE && (!v.extinctionPseudoRoyal || v.blastOnCapture)) {
    // The opponent, who has just moved, is tested first. If one capture wipes out the type on both
    // sides, the result is therefore counted against the mover when the extinction value is a
    // loss.
    for (Color side : {them, us}) {
      // Walks the set bit by bit: the lowest set bit gives the type, and types & (types - 1)
      // clears it.
      for (PieceSet types = v.extinctionPieceTypes; types; types &= types - 1) {
        const PieceType t = PieceType(__builtin_ctzll(types));
        // Pieces in hand keep a type alive; for ALL_PIECES the whole hand is added, as no single
        // hand slot stands for it.
        const long long own = count(side, t) + (t == ALL_PIECES ? hand_total(side) : in_hand(side, t));
        const long long other = count(~side, t) + (t == ALL_PIECES ? hand_total(~side) : in_hand(~side, t));
        // When extinction must be claimed, the side to move needs the other side to hold one piece
        // more than usual for its own extinction to count.
        const long long needed = (long long)v.extinctionOpponentPieceCount + (side == us && v.extinctionClaim ? 1 : 0);
        if (own <= v.extinctionPieceCount && other >= needed) {
          result = side == us ? adjust_rule_value(v.extinctionValue, ply) : -adjust_rule_value(v.extinctionValue, ply);
          return true;
        }
      }
    }
  }

  // 2. Flag pieces in their region.
  if (v.flagRegionWhite || v.flagRegionBlack) {
    const int n = v.flagPieceCount;
    auto flags = [&](Color c) {
      return v.flag_piece(c) == NO_PIECE_TYPE ? Bitboard() : pieces(c, v.flag_piece(c)) & v.flag_region(c);
    };
    const Bitboard fUs = flags(us), fThem = flags(them);
    auto reached = [&](const Bitboard& f) { return popcount(f) >= n; };
    // Blocked means the region has no empty square left, whoever occupies it.
    auto blocked = [&](Color c) { return v.flagPieceBlockedWin && !((v.flag_region(c) & board) - pieces()); };
    auto attacked = [&](const Bitboard& f, Color by) {
      for (Square s : f)
        if (attackers_of_square(s, pieces(), by)) return true;
      return false;
    };
    // Being attacked matters only with exactly n pieces in the region: with more, losing one still
    // leaves enough.
    auto exposed = [&](const Bitboard& f, Color c) { return popcount(f) == n && attacked(f, ~c); };

    // Test T: the opponent has reached (safely) or is blocked.
    auto test_t = [&]() {
      return fThem && ((reached(fThem) && !(v.flagPieceSafe && popcount(fThem) == n && exposed(fThem, them))) ||
                       blocked(them));
    };
    // Test U: we have reached; the opponent's standing decides.
    auto test_u = [&]() -> Value {
      // If both sides are in, the game is drawn, unless the opponent's exact number is attacked by
      // us, in which case it does not stand and we win.
      if (fThem && reached(fThem)) {
        if (v.flagPieceSafe && popcount(fThem) == n) return attacked(fThem, us) ? win : VALUE_DRAW;
        return VALUE_DRAW;
      }
      if (fThem && blocked(them)) return VALUE_DRAW;
      return win;
    };

    // Without a reply move the opponent loses us the game as soon as it reaches the region. Our
    // own arrival needs a look here only with flagPieceSafe, where it counts once it has survived
    // the opponent's answer.
    if (!v.flagMove) {
      if (v.flagPieceSafe && fUs && ((reached(fUs) && !exposed(fUs, us)) || blocked(us))) {
        result = test_u();
        return true;
      }
      if (test_t()) {
        result = loss;
        return true;
      }
    } else if (reached(fUs) || blocked(us)) {
      // Here the opponent has already had its reply. White has to compare, as Black may have used
      // that reply to bring its own king in and draw.
      result = us == WHITE && v.flag_piece(BLACK) == KING ? test_u() : win;
      return true;
    } else if ((v.flagPieceSafe || v.flag_piece(us) == KING) && test_t()) {
      bool goesOn = false;
      const Bitboard blackKings = pieces(BLACK, KING);
      // A cheap filter before generating moves: the king must reach the region by its own step.
      // Positions in check are excluded, which the non-evasion generator below also requires.
      if (us == BLACK && v.flag_piece(BLACK) == KING && !st.checkingPieces && blackKings &&
          (capture_targets(BLACK, KING, lsb(blackKings)) & v.flag_region(BLACK))) {
        // The last reply: black may still bring its king home.
        ScratchMoves list;
        list.set_end(generate_non_evasions(*this, list.data(), list.limit()));
        for (const ScoredMove& sm : list) {
          const Square from = from_square(sm.move);
          // The generated moves are not yet tested for legality, so the cheap conditions on
          // origin, piece and target come first and is_legal last.
          if (from != NO_SQUARE && piece_type(occupant[from]) == KING && v.flag_region(BLACK).contains(to_square(sm.move)) &&
              is_legal(sm.move)) {
            goesOn = true;
            break;
          }
        }
      }
      // With a reply available, no result is given here and the remaining tests still run.
      if (!goesOn) {
        result = loss;
        return true;
      }
    }
  }

  // 3. Castling wins.
  if (v.castlingWins != NO_CASTLING) {
    // Must come before the look at the rights: castling uses up the rights too, so the castling
    // side would otherwise be taken for one that had lost them.
    const Move last = st.lastMove;
    if (st.pliesSinceNull > 0 && last != NO_MOVE && move_type(last) == MOVE_CASTLING) {
      const bool kingSide = to_square(last) > from_square(last);
      const int bit = them == WHITE ? (kingSide ? 1 : 2) : (kingSide ? 4 : 8);
      if (v.castlingWins & bit) {
        result = loss;
        return true;
      }
    }
    // 3 covers both white bits and 12 both black ones. The opponent's loss of its last useful
    // right is tested first, so we win if neither side has one left.
    const int theirRights = v.castlingWins & (them == WHITE ? 3 : 12);
    const int ourRights = v.castlingWins & (us == WHITE ? 3 : 12);
    if (theirRights && !(st.castlingBits & theirRights)) {
      result = win;
      return true;
    }
    if (ourRights && !(st.castlingBits & ourRights)) {
      result = loss;
      return true;
    }
  }

  // 4. Check counting.
  if (v.checkCounting && st.checksLeft[them] == 0) {
    // Only the opponent can have given the last check, as it made the last move.
    result = loss;
    return true;
  }

  // 5. Connection goals of the opponent.
  if (v.connectTypesInPlay) {
    Bitboard connect;
    for (PieceSet types = v.connectTypesInPlay; types; types &= types - 1)
      connect |= pieces(them, PieceType(__builtin_ctzll(types)));
    bool connected = false;
    if (connect) {
      if (v.connectN >= 1) {
        if (v.connectN == 1) connected = true;
        for (Direction d : v.connectSteps) {
          if (connected) break;
          Bitboard run = connect;
          // Each pass keeps the squares whose neighbour against d is also still in the set, so
          // after i passes a survivor ends a run of i + 1. For four in a row, three passes must
          // leave something.
          for (int i = 1; i < v.connectN && run; ++i) run &= shift_by(run, d);
          connected = bool(run);
        }
      }
      const Bitboard region1 = v.connect_region1(them), region2 = v.connect_region2(them);
      if (!connected && (connect & region1) && (connect & region2)) {
        // Fills outward from the pieces in the first region through adjacent pieces. It ends on
        // touching the second region or when a pass adds nothing, which must happen as the set
        // only grows.
        Bitboard reach = connect & region1;
        while (!connected) {
          if (reach & region2) {
            connected = true;
            break;
          }
          Bitboard grown = reach;
          for (Direction d : v.connectSteps) grown |= shift_by(reach, d) & connect;
          if (grown == reach) break;
          reach = grown;
        }
      }
      if (!connected && v.connectNxN >= 1) {
        if (v.connectNxN == 1) {
          connected = true;
        } else {
          // First keeps squares that start a run of N pieces to the east, then those with N such
          // rows stacked to the north. What is left is the south-west corner of a full block.
          Bitboard rows = connect;
          for (int i = 1; i < v.connectNxN; ++i) rows = connect & shift<WEST>(rows);
          Bitboard block = rows;
          for (int i = 1; i < v.connectNxN; ++i) block = rows & shift<SOUTH>(block);
          connected = bool(block);
        }
      }
      if (!connected && v.collinearN >= 1) {
        for (Direction d : v.connectSteps) {
          for (Square s : connect)
            if (popcount(line_along(s, d) & connect) >= v.collinearN) {
              connected = true;
              break;
            }
          if (connected) break;
        }
      }
    }
    if (connected) {
      // The value is given for the side that connects, which is the opponent, so it is negated for
      // the side to move.
      result = -adjust_rule_value(v.connectValue, ply);
      return true;
    }
  }

  // 6. Facing kings twice, two passes in a row, a full board: count material.
  // A state reached by a null move is no move of the game.
  const PlyState* prior = st.priorState;
  // A state with no plies since a null move but with a predecessor was reached by a null move; the
  // root also has zero plies but no predecessor, and counts.
  const bool priorIsMove = prior && !(prior->pliesSinceNull == 0 && prior->priorState);
  // The order matters: priorIsMove is false without a prior state, so prior is not dereferenced
  // when it is null.
  if ((st.pliesSinceNull > 0 && priorIsMove &&
       ((st.facingKings && prior->facingKings) || (st.isPass && prior->isPass && !v.wallOrMove))) ||
      (v.adjudicateFullBoard && !(board - pieces()))) {
    result = material_counting_result(ply);
    return true;
  }

  // 7. Tsume: the defender has no king to lose.
  if (tsumeOption && !pieces(them, KING) && pieces(us, KING) && !st.checkingPieces) {
    result = win;
    return true;
  }

  // 8. Two-board play: the opponent dropped pieces it does not have.
  if (v.twoBoards && !st.checkingPieces) {
    long long debt = 0;
    for (PieceSet types = v.usedPieceTypes; types; types &= types - 1) {
      const int n = in_hand(them, PieceType(__builtin_ctzll(types)));
      // A negative hand count is a piece dropped without being owned, and subtracting it adds to
      // the debt.
      if (n < 0) debt -= n;
    }
    if (debt > 0) {
      result = win;
      return true;
    }
  }
  return false;
}

// Like automatic_result, this sets result only when it returns true, and the first rule that
// applies decides.
bool Position::claimable_result(Value& result, int ply, bool /*claim*/) const {
  const Variant& v = *variant;
  const PlyState& st = *currentState;
  const Color us = activeColor;

  // Generates all legal moves, so callers ask only when the side to move is in check; a mate then
  // takes precedence over the draw by count.
  auto mated_or_stalemated = [&]() { return HeapMoveList(*this).empty(); };

  // 1. The n-move rule.
  const long long moveRuleLimit = 2LL * v.nMoveRule;
  if (v.nMoveRule > 0 && st.moveRuleCounter >= moveRuleLimit && !(st.checkingPieces && mated_or_stalemated())) {
    long long counter = st.moveRuleCounter;
    if (v.chasingRule == CHASING_AXF && st.pliesSinceNull >= 20) {
      // Long check sequences do not consume the move count.
      const int span = std::min(st.pliesSinceNull, st.moveRuleCounter);
      int usChecked = 0, themChecked = 0;
      const PlyState* s = &st;
      // Even steps back are positions with us to move, so a check there was given against us; odd
      // steps are checks against the opponent.
      for (int i = 0; i < span && s; ++i, s = s->priorState)
        if (s->checkingPieces) ++(i % 2 == 0 ? usChecked : themChecked);
      const int m = std::max(usChecked, themChecked);
      // The first ten checks of the busier side count normally and each further one takes off two
      // plies, so 14 checks reduce the counter by 8.
      counter -= 2 * std::max(m - 10, 0);
      const ProtocolDialect dialect = active_dialect.load(std::memory_order_relaxed);
      // Under these two dialects the rule takes effect twenty plies later.
      if (dialect == DIALECT_UCCI || dialect == DIALECT_UCI_CYCLONE) counter -= 20;
    }
    if (counter >= moveRuleLimit) {
      result = material_counting_result(ply);
      return true;
    }
  }

  // 2. Repetitions.
  if (v.nFoldRule != 0) {
    // A position cannot recur across a null move, nor across a move that resets the counter. Where
    // captures go to hand, the counter is not used as a bound.
    int window = st.pliesSinceNull;
    if (!v.capturesToHand) window = std::min(window, st.moveRuleCounter);
    // The nearest possible repetition is four plies back, two moves by each side.
    if (window > 3) {
      const PlyState* r = st.priorState;
      const PlyState* s = r ? r->priorState : nullptr;
      const PlyState* p2 = s ? s->priorState : nullptr;
      if (p2) {
        // The current state and the one two plies back have us to move, so checks there are the
        // opponent's; one and three plies back they are ours. The loop continues both series, and
        // one gap ends a perpetual check.
        bool theyCheck = v.perpetualCheckIllegal && st.checkingPieces && s->checkingPieces;
        bool weCheck = v.perpetualCheckIllegal && r->checkingPieces && p2->checkingPieces;
        Bitboard ourChased, theirChased;
        if (v.chasingRule != CHASING_NONE) {
          // A chased piece may have moved in between, so its square is taken back through its own
          // move before the sets are intersected. What remains are pieces chased at every turn so
          // far.
          ourChased = carry_back(st.chasedSquares, r->lastMove) & s->chasedSquares;
          theirChased = carry_back(r->chasedSquares, s->lastMove) & p2->chasedSquares;
        }
        int repeatedMoves = 0;
        Move laterMove = st.lastMove;
        // Looks at the opponent's last move and starts a count of its moves back and forth. Pieces
        // whose region cannot overlap our king's, and sequences with checks by us, are left out.
        if (v.moveRepetitionIllegal && st.lastMove != NO_MOVE && move_type(st.lastMove) == MOVE_NORMAL &&
            !r->checkingPieces && !p2->checkingPieces) {
          const PieceType moved = piece_type(occupant[to_square(st.lastMove)]);
          const Bitboard open = board_extent_of(v.maxFile, v.maxRank) - st.wallSet;
          const Bitboard pieceRegion = v.mobilityRegion[~us][moved] ? v.mobilityRegion[~us][moved] : open;
          const Bitboard kingRegion = v.mobilityRegion[us][KING] ? v.mobilityRegion[us][KING] : open;
          if (pieceRegion & kingRegion) {
            if (is_reverse(st.lastMove, s->lastMove)) {
              repeatedMoves = 2;
              laterMove = s->lastMove;
            } else if (is_pass_move(s->lastMove)) {
              repeatedMoves = 1;
            }
          }
        }

        const Value repetitionValue =
            adjust_rule_value(v.nFoldValueAbsolute && us == BLACK ? -v.nFoldValue : v.nFoldValue, ply);
        int matches = 0;
        const PlyState* prev = p2;
        const PlyState* cur = p2->priorState;
        // cur is i plies back and prev one ply later, so prev->lastMove is the move that left cur.
        for (int i = 4; i <= window && cur; ++i, prev = cur, cur = cur->priorState) {
          if (i % 2 == 0) {
            theyCheck = theyCheck && cur->checkingPieces;
            if (v.chasingRule != CHASING_NONE) ourChased = carry_back(ourChased, prev->lastMove) & cur->chasedSquares;
            if (repeatedMoves > 0) {
              const Move earlier = cur->lastMove;
              if (prev->checkingPieces) {
                repeatedMoves = 0;  // we checked in between
              } else if (is_reverse(laterMove, earlier)) {
                ++repeatedMoves;
                // The count starts at 2 for the two latest moves, becomes 3 at four plies back and
                // 4 at six, where the opponent loses for repeating.
                if (repeatedMoves > 3 && !cur->takenPiece && to_square(earlier) == from_square(laterMove)) {
                  result = MATE_VALUE - ply;
                  return true;
                }
                laterMove = earlier;
              } else {
                repeatedMoves = 0;
              }
            }
          } else {
            weCheck = weCheck && cur->checkingPieces;
            if (v.chasingRule != CHASING_NONE)
              theirChased = carry_back(theirChased, prev->lastMove) & cur->chasedSquares;
          }

          // Odd distances have the other side to move and cannot match.
          if (i % 2 != 0 || cur->positionHash != st.positionHash) continue;
          // With no check, chase or move repetition to judge, one recurrence inside the search
          // tree (i < ply) is enough, since the side could repeat again.
          if (!ourChased && !theirChased && !theyCheck && !weCheck && repeatedMoves == 0 && i < ply) {
            result = repetitionValue ? repetitionValue : material_counting_result(ply);
            return true;
          }
          // The current position is one occurrence itself: with a threefold rule the first match
          // goes on and the second is judged.
          if (++matches < v.nFoldRule - 1) continue;
          Value value;
          // Perpetual check is judged before chasing, and the side that alone offends loses.
          // Offences by both sides cancel to a draw.
          if (theyCheck && weCheck) value = VALUE_DRAW;
          else if (theyCheck) value = MATE_VALUE - ply;
          else if (weCheck) value = ply - MATE_VALUE;
          else if (!ourChased && !theirChased) value = repetitionValue;
          else if (!theirChased) value = MATE_VALUE - ply;
          else if (!ourChased) value = ply - MATE_VALUE;
          else value = VALUE_DRAW;
          // A value of zero is handed to material counting, which may still name a winner.
          result = value ? value : material_counting_result(ply);
          return true;
        }
      }
    }
  }

  // 3. Counting rules.
  if (v.countingRule != COUNTING_NONE && st.countLimit != 0) {
    // The same cap of 126 is applied when the limit is written to FEN, so text and rule agree.
    const int limit = v.countingRule == COUNTING_CAMBODIAN ? std::min(st.countLimit, 126) : st.countLimit;
    // The limit itself may still be reached; the draw comes one ply later, and not if that ply
    // gave mate.
    if (st.countPly > limit && !(st.checkingPieces && mated_or_stalemated())) {
      result = VALUE_DRAW;
      return true;
    }
  }

  // 4. Sittuyin: a lone pawn that can only promote.
  if (v.sittuyinPromotion && count(us, ALL_PIECES) == 2 && count(us, PAWN) >= 1 && !st.checkingPieces) {
    const HeapMoveList legal(*this);
    // Stays true for an empty list as well, so having no legal move at all also gives the draw
    // here.
    bool onlyPromotions = true;
    for (const ScoredMove& sm : legal)
      if (move_type(sm.move) != MOVE_PROMOTION) {
        onlyPromotions = false;
        break;
      }
    if (onlyPromotions) {
      result = VALUE_DRAW;
      return true;
    }
  }
  return false;
}

}  // namespace Corvantis
