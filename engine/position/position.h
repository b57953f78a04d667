// The position record of one game state and the per-ply state chained behind it.
//
// Design note. A Position is owned by its user (the command loop's game, the
// XBoard session's game, each search thread's root copy) and is always set
// with read_fen, which zeroes it first; it has no usable constructor state of
// its own. PlyState records belong to the same owner (one per ply, in a deque
// so that earlier states never move); the position only links them through
// priorState and never frees them. A position and its states are used by one
// thread; the only thing other threads read is the node counter of
// ownerThread, which apply_move increments atomically.
//
// Every other part of the engine reads the fields directly, so they are public
// and keep the order below. The members that change them are read_fen,
// apply_move, apply_null_move, retract_move and retract_null_move.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "position/notation.h"
#include "rules/bitboard.h"
#include "rules/types.h"

namespace Corvantis {

struct Variant;
class Thread;

// A count of the positions a search thread has entered; apply_move adds to
// the one it is given, other threads read it for node totals.
using NodeCounter = std::atomic<std::uint64_t>;

// What reading FEN takes from outside the text: the dialect whose square text
// the en-passant field is written in, and option "TsumeMode", which the
// position keeps for its game-end rules. The front end fills it from its
// options; active() is the current dialect with tsume off.
struct FenRules {
  ProtocolDialect dialect;
  bool tsumeMode;

  static FenRules active(bool tsume = false) { return {active_dialect.load(std::memory_order_relaxed), tsume}; }
};

// The network accumulator of one state: the input-layer sums per perspective
// and the record of the pieces the move that produced the state changed.
// apply_move writes the changed-piece record (only while a network is in use,
// except the count); the network code fills and reads the sums.
struct FeatureAccumulator {
  static constexpr int LANES = 512;
  static constexpr int MATERIAL_SUMS = 8;
  static constexpr int MAX_CHANGED = 12;  // mover, capture, promotion/gate, 9 blast victims

  alignas(64) std::int16_t lanes[COLOR_NB][LANES];
  std::int32_t materialSums[COLOR_NB][MATERIAL_SUMS];
  bool computed[COLOR_NB];

  // Changed pieces: the first is always the moving piece.
  std::int32_t changedCount;
  Piece changedPiece[MAX_CHANGED];
  Piece changedHandPiece[MAX_CHANGED];   // hand entry left or entered, 0 when none
  std::int32_t changedHandCount[MAX_CHANGED];  // count including the piece
  Square changedFrom[MAX_CHANGED];       // NO_SQUARE when it came from a hand or is new
  Square changedTo[MAX_CHANGED];         // NO_SQUARE when it left the board
};

// What changes from ply to ply and must come back when a move is taken back.
// The first group (pawnHash .. gateSquares) is carried: apply_move copies it
// into the new state and then changes what the move changes. Every later field
// is set afresh for each state.
struct alignas(64) PlyState {
  // ---- carried
  HashKey pawnHash;
  HashKey materialHash;
  Value nonPawnValue[COLOR_NB];      // middlegame values of pieces other than pawns and the royal king
  std::int32_t castlingBits;         // 1 white king side, 2 white queen side, 4 black king side, 8 black queen side
  std::int32_t moveRuleCounter;      // plies since the last irreversible move
  std::int32_t pliesSinceNull;
  std::int32_t countPly;             // running count of the counting rule
  std::int32_t countLimit;           // limit of the counting rule, 0 while no count runs
  std::int32_t checksLeft[COLOR_NB]; // checks each colour still has to give (0..10)
  Bitboard enPassantSquares;
  Square castlingKingFrom[COLOR_NB]; // NO_SQUARE when there is no castling king
  Bitboard wallSet;
  Bitboard gateSquares[COLOR_NB];
  // ---- set afresh
  HashKey positionHash;
  Bitboard checkingPieces;           // opponent pieces giving check to the side to move
  Piece capturedUnpromoted;
  Piece blastRemoved[SQUARE_NB];     // piece an explosion removed per square (unpromoted form when known)
  Bitboard blastedSquares;           // removed pieces that were promoted with no recorded origin
  Bitboard blastedPromotedSquares;   // removed pieces that were promoted and are stored unpromoted
  PlyState* priorState;
  Bitboard royalBlockers[COLOR_NB];
  Bitboard pinningPieces[COLOR_NB];
  Bitboard checkingSquares[PIECE_TYPE_NB];
  Piece takenPiece;
  Square epCaptureSquare;
  Piece replacedPiece;
  Piece replacedUnpromoted;          // promotion record of the piece a promotion replaced
  Bitboard specialCheckPieces;
  Bitboard flippedSquares;
  Bitboard pseudoRoyalSet;           // every piece of an extinction type (extinctionPseudoRoyal)
  Bitboard countedRoyals;            // those of them that count as royal
  std::int32_t legalCaptureState;    // 0 unknown, 1 none, 2 some
  bool capturedWasPromoted;
  bool shatarMatingCheck;
  bool facingKings;
  bool replacedWasPromoted;          // the piece a promotion replaced was itself promoted
  Bitboard chasedSquares;
  bool isPass;
  Move lastMove;
  std::int32_t repetitionDistance;
  FeatureAccumulator featureSums;
};

// The fixed keys and counters that turn a position key into the table key
// when the n-move counter is high, so that positions close to the n-move draw
// do not share entries with fresh ones.
constexpr int TABLE_KEY_COUNTER_START = 14;
constexpr HashKey TABLE_KEY_STEP = 0x5851F42D4C957F2DULL;
constexpr HashKey TABLE_KEY_BASE = 0x14057B7EF767814FULL;

// The table key of a state: positionHash adjusted by the n-move counter.
constexpr HashKey table_key_of(HashKey positionHash, int moveRuleCounter) {
  return moveRuleCounter < TABLE_KEY_COUNTER_START
             ? positionHash
             : positionHash ^ (HashKey((moveRuleCounter - TABLE_KEY_COUNTER_START) / 8) * TABLE_KEY_STEP +
                               TABLE_KEY_BASE);
}

class Position {
 public:
  // ---------------------------------------------------------------- fields
  Piece occupant[SQUARE_NB];
  Piece unpromotedOccupant[SQUARE_NB];
  Bitboard typeSquares[PIECE_TYPE_NB];   // entry 0: every occupied square, walls included
  Bitboard colorSquares[COLOR_NB];       // walls belong to neither colour
  std::int32_t pieceTally[PIECE_NB];     // board count per piece code; colour * 64 holds the colour total
  std::int32_t castlingLossMask[SQUARE_NB];
  Square castlingRookFrom[16];           // indexed by a single right bit
  Bitboard castlingClearSquares[16];     // indexed by a single right bit
  Thread* ownerThread;
  PlyState* currentState;
  std::int32_t plyFromStart;
  Color activeColor;
  Score placementScore;
  const Variant* variant;
  bool tsumeOption;
  bool chess960;
  std::int32_t handCount[PIECE_NB];      // pieces in hand per piece code; colour * 64 holds the total
  std::int32_t negativeHandCount;        // drops made that took a hand entry below 0
  Bitboard promotedSquares;

  // ---------------------------------------------------------------- accessors
  Color side_to_move() const { return activeColor; }
  PlyState* state() const { return currentState; }
  Piece piece_on(Square s) const { return occupant[s]; }
  bool is_empty(Square s) const { return occupant[s] == NO_PIECE; }
  Bitboard pieces() const { return typeSquares[ALL_PIECES]; }
  Bitboard pieces(Color c) const { return colorSquares[c]; }
  Bitboard pieces(PieceType pt) const { return typeSquares[pt]; }
  Bitboard pieces(Color c, PieceType pt) const { return colorSquares[c] & typeSquares[pt]; }
  int count(Piece p) const { return pieceTally[p]; }
  int count(Color c, PieceType pt) const { return pieceTally[make_piece(c, pt)]; }
  int in_hand(Color c, PieceType pt) const { return handCount[make_piece(c, pt)]; }
  int hand_total(Color c) const { return handCount[make_piece(c, NO_PIECE_TYPE)]; }
  Bitboard checkers() const { return currentState->checkingPieces; }
  HashKey key() const { return currentState->positionHash; }
  HashKey pawn_key() const { return currentState->pawnHash; }
  HashKey material_key() const { return currentState->materialHash; }
  int castling_rights() const { return currentState->castlingBits; }
  int rule50_count() const { return currentState->moveRuleCounter; }
  int game_ply() const { return plyFromStart; }
  Score psq_score() const { return placementScore; }
  Value non_pawn_material(Color c) const { return currentState->nonPawnValue[c]; }

  // For a drop the piece of the side to move with the dropped type, else the
  // piece on the from-square.
  Piece moving_piece(Move m) const {
    return move_type(m) == MOVE_DROP ? make_piece(activeColor, move_piece_type(m)) : occupant[from_square(m)];
  }
  // A move that takes a piece: the to-square is occupied and the move is not
  // castling and not a pass or wall-only move; or en passant. A drop onto an
  // occupied square counts (its from-square reads NO_SQUARE).
  bool is_capture(Move m) const {
    return (occupant[to_square(m)] != NO_PIECE && move_type(m) != MOVE_CASTLING && from_square(m) != to_square(m)) ||
           move_type(m) == MOVE_EN_PASSANT;
  }
  // The key the transposition table and the "Key: " line use.
  HashKey table_key() const { return table_key_of(currentState->positionHash, currentState->moveRuleCounter); }

  // ---------------------------------------------------------------- set-up and text (fen_reader.cpp, fen_writer.cpp)

  // Sets the position from FEN (or SFEN) text under the variant; never fails:
  // unknown characters are skipped, squares off the board ignored, numbers
  // clamped. The state becomes the only state; thread may be null.
  Position& read_fen(const Variant* v, std::string_view text, bool isChess960, PlyState* st, Thread* th,
                     const FenRules& rules = FenRules::active(), bool sfen = false);
  // The FEN (or SFEN) text of the position, readable again by read_fen.
  // showPromoted marks every promoted piece; countOverride replaces the
  // counting fields when not 0; holdings other than "-" replace the hands;
  // hidden squares are written as empty.
  std::string write_fen(bool sfen = false, bool showPromoted = false, int countOverride = 0,
                        std::string_view holdings = "-", Bitboard hidden = Bitboard()) const;
  // Adds the castling right of colour c with the rook on rookFrom (king from
  // the state's castlingKingFrom); sets loss masks, rook square and clear
  // path. Changes no key.
  void set_castling_right(Color c, Square rookFrom);

  // ---------------------------------------------------------------- printing (print_board.cpp)

  // The board diagram and the Fen/Sfen/Key/Checkers/Chased lines; no line
  // break after the last line.
  std::ostream& print_board(std::ostream& os) const;
  // Mirrors the position top to bottom with colours exchanged; the current
  // state record is reused and the history is lost; the mirror is read
  // under `rules`.
  void flip_sides(const FenRules& rules);
  // Sets a position holding the material of an endgame code ("KRKP") in the
  // variant "pellu", the strong side's part in upper case. Needs that variant
  // registered; leaves the position untouched and returns false otherwise.
  bool set_from_material_code(std::string_view code, Color strong, PlyState* st);

  // ---------------------------------------------------------------- moves (apply_move.cpp, retract_move.cpp)

  // Plays a legal move; newSt is the caller's fresh state, givesCheck is
  // checks_opponent(m) computed before. Adds 1 to `nodes` (relaxed) unless it
  // is null. The caller prefetches what it reads next (table, caches).
  void apply_move(Move m, PlyState& newSt, bool givesCheck, NodeCounter* nodes = nullptr);
  // Passes the turn for the null-move search; the side to move is not in
  // check. Counts no node.
  void apply_null_move(PlyState& newSt);
  // Takes back the move last applied; restores the exact position before it.
  void retract_move(Move m);
  // Takes back the null move last applied.
  void retract_null_move();

  // Parts of apply_move kept apart for the variants that need them.
  // The piece a capture puts into the capturer's hand (capture-to-hand rules).
  Piece captured_to_hand(Piece captured, Piece unpromoted, bool wasPromoted) const;
  // A dropped king or rook on its castling square may restore castling rights;
  // k is the working position key.
  void gain_castling_rights_by_drop(PieceType dropped, Square to, HashKey& k);
  // Starts or restarts the count of the counting rule after a move; the side
  // to move is already the opponent of the mover.
  void apply_counting_rule(Piece captured, MoveType type);
  // A Cambodian king loses its first move once a rook arriving on `arrival`
  // attacks it.
  void end_cambodian_king_move(Square arrival);
  // Places the move's wall (duck walls move instead); k is the working key.
  void place_walls(Move m, Square from, Square arrival, HashKey& k);
  // The distance back to the last repetition of the new position, negative
  // when that one repeated too; 0 when none is in reach.
  void set_repetition_distance();

  // ---------------------------------------------------------------- keys (hash_keys.cpp)

  // The material key XOR the key of the endgame family (0..6).
  HashKey family_material_key(int family) const;
  // An approximation of the position key after m, for prefetching only.
  HashKey predicted_key(Move m) const;
  // Position key, pawn key, material key and non-pawn values of the current
  // position computed from scratch (the state's own fields are not written).
  HashKey compute_position_hash() const;
  HashKey compute_pawn_hash() const;
  HashKey compute_material_hash() const;
  Value compute_non_pawn_value(Color c) const;
  // placementScore computed from scratch.
  Score compute_placement_score() const;

  // ======================================================================
  // Attack, pin, check, legality, game-end and exchange queries
  // (position-rules: attack_queries.cpp, check_info.cpp, gives_check.cpp,
  // legality.cpp, game_end.cpp, repetition.cpp, legal_capture.cpp, see.cpp)
  // ======================================================================

  // ---- attack queries (attack_queries.cpp)

  // The pieces of colour c that attack s when the occupied squares are
  // `occupancy` (placement is always the position's own). nonHurdles are the
  // pieces a Janggi cannon may not use as a screen: normally the Janggi
  // cannons, with removed pieces taken out.
  Bitboard attackers_of_square(Square s, const Bitboard& occupancy, Color c, const Bitboard& nonHurdles) const;
  Bitboard attackers_of_square(Square s, const Bitboard& occupancy, Color c) const {
    return attackers_of_square(s, occupancy, c, typeSquares[JANGGI_CANNON]);
  }
  // The attackers of s of both colours at `occupancy`.
  Bitboard attackers_of_square_both(Square s, const Bitboard& occupancy) const;
  // The pieces (either colour) that alone shield s from a sniper of colour c
  // among `candidates`; snipers pinning a piece of the colour on s are OR-ed
  // into pinners (the caller clears it).
  Bitboard shielding_pieces(const Bitboard& candidates, Square s, Bitboard& pinners, Color c) const;
  // As shielding_pieces, but clears pinners first and answers empty for
  // NO_SQUARE or no candidates.
  Bitboard shielding_pieces_checked(const Bitboard& candidates, Square s, Bitboard& pinners, Color c) const;
  // The counted pseudo-royal pieces of colour c that are attacked.
  Bitboard attacked_pseudo_royals(Color c) const;

  // ---- check information (check_info.cpp)

  // Fills blockers, pinners, checking squares, special check pieces, shatar
  // and facing-king flags, chased squares and pseudo-royal sets of st, which
  // must belong to the current board and side to move with checkingPieces
  // already set; resets legalCaptureState.
  void compute_check_info(PlyState& st) const;
  void compute_check_info(PlyState* st) const { compute_check_info(*st); }
  // Computes keys, non-pawn values, checkers and check information of a
  // freshly set position from scratch; lastMove becomes 0.
  void recompute_state(PlyState& st) const;
  void recompute_state(PlyState* st) const { recompute_state(*st); }
  // The side to move's pieces chased by the opponent's last move (chasing rule).
  Bitboard chased_pieces() const;

  // ---- gives-check test (gives_check.cpp)

  // Whether the generatable move m gives check to the opponent's king.
  bool checks_opponent(Move m) const;

  // ---- validity and legality (legality.cpp)

  // Whether the generators could produce m here (ignores own-king safety).
  bool is_generatable(Move m) const;
  // Whether the generatable move m is legal under every rule of the variant.
  // May fill legalCaptureState of the current state.
  bool is_legal(Move m) const;

  // ---- game-end rules (game_end.cpp)

  // A configured rule value seen from distance ply: exact wins and losses
  // become mate-at-ply values, other values stand.
  static constexpr Value adjust_rule_value(Value v, int ply) {
    return v == MATE_VALUE ? MATE_VALUE - ply : v == -MATE_VALUE ? ply - MATE_VALUE : v;
  }
  // Game ends that take effect by themselves (extinction, flags, castling
  // wins, check counts, connections, double bikjang or pass, full board,
  // tsume, unpaid drops). True with `result` set from the side to move.
  bool automatic_result(Value& result, int ply) const;
  // Game ends on claim (n-move rule, repetitions with perpetual check, chasing
  // and move repetition, counting, sittuyin). `claim` is reserved (pass false).
  bool claimable_result(Value& result, int ply, bool claim = false) const;
  // The result by the variant's material counting, from the side to move.
  Value material_counting_result(int ply) const;

  // ---- repetition and counting limits (repetition.cpp)

  // Whether a recent state repeats an earlier position.
  bool repetition_in_history() const;
  // Whether a reversible move returns to an earlier position (upcoming draw).
  bool can_reach_repetition(int ply) const;
  // The counting-rule limit in moves for colour c, 0 when no count applies.
  int count_rule_limit(Color c) const;

  // ---- legal captures and no-move results (legal_capture.cpp)

  // Whether the side to move has a legal capture; cached in the state.
  bool has_legal_capture() const;
  // The value for the side to move in check without a legal move.
  Value checkmate_result(int ply) const;
  // The value for the side to move not in check without a legal move.
  Value stalemate_result(int ply) const;

  // ---- static exchange (see.cpp)

  // Whether m wins at least `threshold` once the exchange on its square is
  // played out cheapest piece first.
  bool see_at_least(Move m, Value threshold) const;
  // The material outcome of m in a blast variant, from the mover's side.
  Value blast_exchange_value(Move m) const;

  // ======================================================================
  // end of the position-rules block
  // ======================================================================

  // ======================================================================
  // Piece move sets (movegen: targets.cpp)
  // ======================================================================

  // The board squares without walls on which a piece of colour c and type pt
  // may stand: its mobility region when the variant sets one.
  Bitboard piece_move_region(Color c, PieceType pt) const;
  // The squares a piece of colour c and type pt on s attacks (could capture
  // on) at the current occupancy, whoever occupies them; s need not hold it.
  // Applies the royal movement type, soldier, Janggi cannon and palace rules.
  Bitboard capture_targets(Color c, PieceType pt, Square s) const;
  // The squares that piece could move to without capturing, whoever occupies
  // them (first-move steps from the double-step region included).
  Bitboard quiet_targets(Color c, PieceType pt, Square s) const;
  // Whether quiet_targets(c, pt, s) equals capture_targets(c, pt, s) for every
  // colour, square and occupancy, so that one set serves as both.
  bool quiets_are_captures(PieceType pt) const;
  // The squares on which colour c may drop a piece of type pt now.
  Bitboard piece_drop_region(Color c, PieceType pt) const;
};

// Prints the board diagram (print_board).
std::ostream& operator<<(std::ostream& os, const Position& pos);

}  // namespace Corvantis
