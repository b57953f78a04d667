// The record of all rules of one variant.
//
// A Variant is built once (a built-in builder or a configuration section that
// starts from a copy of a template), finalised once by `Variant::finalise`
// (variant_finalise.cpp) and then handed to the VariantCatalogue, which owns it
// until shut-down. After finalisation the record is read-only: positions, the
// move generators, the evaluation and the front ends keep plain pointers to it.
//
// Field names are the configuration keys that set them. Ranks and files are
// 0-based indices on the 12 x 10 grid. Regions are Bitboards over the whole
// grid and may hold squares outside the variant's board; every reader
// intersects with the board itself. Per-colour pairs are two named fields
// (white first) where the keys name them apart, and two-element arrays indexed
// by Color where one name covers both.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "rules/bitboard.h"
#include "rules/types.h"

namespace Corvantis {

// The set of the listed piece types.
constexpr PieceSet piece_set_of(std::initializer_list<PieceType> types) {
  PieceSet s = 0;
  for (PieceType t : types) s |= piece_set(t);
  return s;
}

// ---------------------------------------------------------------- rule kinds

enum EnclosingRule : int {
  ENCLOSING_NONE = 0,
  ENCLOSING_REVERSI = 1,
  ENCLOSING_ATAXX = 2,
  ENCLOSING_QUADWRANGLE = 3,
  ENCLOSING_SNORT = 4,
  ENCLOSING_ANYSIDE = 5,
  ENCLOSING_TOP = 6,
};

enum WallingRule : int {
  WALLING_NONE = 0,
  WALLING_ARROW = 1,
  WALLING_DUCK = 2,
  WALLING_EDGE = 3,
  WALLING_PAST = 4,
  WALLING_STATIC = 5,
};

enum ChasingRule : int { CHASING_NONE = 0, CHASING_AXF = 1 };

enum MaterialCounting : int {
  MATERIAL_COUNTING_NONE = 0,
  MATERIAL_COUNTING_JANGGI = 1,
  MATERIAL_COUNTING_UNWEIGHTED = 2,
  MATERIAL_COUNTING_WHITE_DRAW_ODDS = 3,
  MATERIAL_COUNTING_BLACK_DRAW_ODDS = 4,
};

enum CountingRule : int {
  COUNTING_NONE = 0,
  COUNTING_MAKRUK = 1,
  COUNTING_CAMBODIAN = 2,
  COUNTING_ASEAN = 3,
};

// A set of castling-right bits; the named values are the ones diagnostics print.
enum CastlingRights : int {
  NO_CASTLING = 0,
  WHITE_OO = 1,
  WHITE_OOO = 2,
  WHITE_CASTLING = 3,
  BLACK_OO = 4,
  KING_SIDE = 5,
  BLACK_OOO = 8,
  QUEEN_SIDE = 10,
  BLACK_CASTLING = 12,
  ANY_CASTLING = 15,
  CASTLING_RIGHT_NB = 16,
};

// The family of the material key used for endgame lookups (1 = the chess
// family; 0 = no specialised endgames; other numbers select variant families).
using EndgameEval = int;

// Rule results as configuration text names them.
constexpr Value RULE_LOSS = -MATE_VALUE;
constexpr Value RULE_DRAW = VALUE_DRAW;
constexpr Value RULE_WIN = MATE_VALUE;
constexpr Value RULE_NONE = VALUE_NONE;

// Letter tables are indexed by Piece code: t for the white piece, 64 + t for
// the black one; a blank marks an unused code.
constexpr int LETTER_TABLE_SIZE = PIECE_NB;  // 128

// ---------------------------------------------------------------- the record

struct Variant {
  Variant();  // orthodox chess on 8 x 8
  Variant(const Variant&) = default;
  Variant& operator=(const Variant&) = default;
  ~Variant() = default;

  // Blanks both letter tables and empties usedPieceTypes and both promotion
  // choices; builders call it before adding their own pieces.
  void reset_piece_letters();
  // Adds type t under `letter` (and `synonym`, blank for none). A type already
  // holding that letter is removed first, so a letter always names one type.
  // The notation is kept only for the custom slots 37..62.
  void add_piece(PieceType t, char letter, const std::string& notation = std::string(), char synonym = ' ');
  // Takes type t out: blanks its letters and clears it from usedPieceTypes and
  // both promotion choices.
  void remove_piece(PieceType t);
  // Fills the derived fields (double-step normalisation, fast attack paths,
  // network layout, start piece count, endgame family, connect directions).
  // Idempotent: a second run gives the same record. Defined in variant_finalise.cpp.
  Variant* finalise();

  // Per-colour views of the pairs that are stored as two named fields.
  Bitboard promotion_region(Color c) const { return c == WHITE ? promotionRegionWhite : promotionRegionBlack; }
  PieceSet promotion_pawn_types(Color c) const { return c == WHITE ? promotionPawnTypesWhite : promotionPawnTypesBlack; }
  PieceSet promotion_piece_types(Color c) const { return c == WHITE ? promotionPieceTypesWhite : promotionPieceTypesBlack; }
  Bitboard double_step_region(Color c) const { return c == WHITE ? doubleStepRegionWhite : doubleStepRegionBlack; }
  Bitboard triple_step_region(Color c) const { return c == WHITE ? tripleStepRegionWhite : tripleStepRegionBlack; }
  Bitboard en_passant_region(Color c) const { return c == WHITE ? enPassantRegionWhite : enPassantRegionBlack; }
  PieceSet en_passant_types(Color c) const { return c == WHITE ? enPassantTypesWhite : enPassantTypesBlack; }
  PieceType castling_king_piece(Color c) const { return c == WHITE ? castlingKingPieceWhite : castlingKingPieceBlack; }
  PieceSet castling_rook_pieces(Color c) const { return c == WHITE ? castlingRookPiecesWhite : castlingRookPiecesBlack; }
  Bitboard drop_region(Color c) const { return c == WHITE ? dropRegionWhite : dropRegionBlack; }
  Bitboard walling_region(Color c) const { return c == WHITE ? wallingRegionWhite : wallingRegionBlack; }
  bool can_pass(Color c) const { return c == WHITE ? passWhite : passBlack; }
  bool pass_on_stalemate(Color c) const { return c == WHITE ? passOnStalemateWhite : passOnStalemateBlack; }
  PieceSet n_move_rule_types(Color c) const { return c == WHITE ? nMoveRuleTypesWhite : nMoveRuleTypesBlack; }
  PieceType flag_piece(Color c) const { return c == WHITE ? flagPieceWhite : flagPieceBlack; }
  Bitboard flag_region(Color c) const { return c == WHITE ? flagRegionWhite : flagRegionBlack; }
  Bitboard connect_region1(Color c) const { return c == WHITE ? connectRegion1White : connectRegion1Black; }
  Bitboard connect_region2(Color c) const { return c == WHITE ? connectRegion2White : connectRegion2Black; }
  // The custom notation of type t (37..62), empty for other types.
  const std::string& custom_notation(PieceType t) const;
  // The type whose white or black letter (or synonym) is `letter`, or NO_PIECE_TYPE.
  PieceType piece_type_of_letter(char letter) const;

  // -------- fields, in declaration order; defaults are orthodox chess

  std::string variantTemplate;   // base variant announced to a GUI
  std::string pieceToCharTable;  // the GUI's letter table, "-" for none
  int pocketSize;
  Rank maxRank;
  File maxFile;
  bool chess960;
  bool twoBoards;
  int pieceValues[2][PIECE_TYPE_NB];  // [0 mg, 1 eg][type], 0 = not given
  std::array<std::string, CUSTOM_PIECE_NB> customPiece;  // types 37..61, entry 25 the custom king 62
  PieceSet usedPieceTypes;
  std::string pieceLetters;         // 128 characters
  std::string pieceLetterSynonyms;  // 128 characters
  std::string startFen;
  Bitboard mobilityRegion[COLOR_NB][PIECE_TYPE_NB];  // empty = unrestricted
  Bitboard promotionRegionWhite;
  Bitboard promotionRegionBlack;
  PieceType principalPawnType[COLOR_NB];
  PieceSet promotionPawnTypesWhite;
  PieceSet promotionPawnTypesBlack;
  PieceSet promotionPieceTypesWhite;
  PieceSet promotionPieceTypesBlack;
  bool sittuyinPromotion;
  int promotionLimit[PIECE_TYPE_NB];         // 0 = no limit
  PieceType promotedPieceType[PIECE_TYPE_NB];  // 0 = does not promote
  bool piecePromotionOnCapture;
  bool mandatoryPawnPromotion;
  bool mandatoryPiecePromotion;
  bool pieceDemotion;
  bool blastOnCapture;
  PieceSet blastImmuneTypes;
  PieceSet mutuallyImmuneTypes;
  PieceSet petrifyOnCaptureTypes;
  bool petrifyBlastPieces;
  bool doubleStep;
  Bitboard doubleStepRegionWhite;
  Bitboard doubleStepRegionBlack;
  Bitboard tripleStepRegionWhite;
  Bitboard tripleStepRegionBlack;
  Bitboard enPassantRegionWhite;
  Bitboard enPassantRegionBlack;
  PieceSet enPassantTypesWhite;
  PieceSet enPassantTypesBlack;
  bool castling;
  bool castlingDroppedPiece;
  File castlingKingsideFile;
  File castlingQueensideFile;
  Rank castlingRank;
  File castlingKingFile;
  PieceType castlingKingPieceWhite;
  PieceType castlingKingPieceBlack;
  File castlingRookKingsideFile;   // the FEN reader searches from here toward file a
  File castlingRookQueensideFile;  // ... and from here toward maxFile
  PieceSet castlingRookPiecesWhite;
  PieceSet castlingRookPiecesBlack;
  bool oppositeCastling;
  PieceType kingType;  // the movement of the royal piece
  bool checking;
  bool dropChecks;
  bool mustCapture;
  bool mustDrop;
  PieceType mustDropType;
  bool pieceDrops;
  bool dropLoop;
  bool capturesToHand;
  bool firstRankPawnDrops;
  bool promotionZonePawnDrops;
  EnclosingRule enclosingDrop;
  Bitboard enclosingDropStart;
  Bitboard dropRegionWhite;
  Bitboard dropRegionBlack;
  bool sittuyinRookDrop;
  bool dropOppositeColoredBishop;
  bool dropPromoted;
  PieceType dropNoDoubled;
  int dropNoDoubledCount;
  bool immobilityIllegal;
  bool gating;
  WallingRule wallingRule;
  Bitboard wallingRegionWhite;
  Bitboard wallingRegionBlack;
  bool wallOrMove;
  bool seirawanGating;
  bool cambodianMoves;
  Bitboard diagonalLines;  // palace diagonal squares
  bool passWhite;
  bool passBlack;
  bool passOnStalemateWhite;
  bool passOnStalemateBlack;
  bool makpongRule;
  bool flyingGeneral;
  Rank soldierPromotionRank;
  EnclosingRule flipEnclosedPieces;
  bool unlimitedHand;  // no key; drops need and consume nothing
  PieceSet nMoveRuleTypesWhite;
  PieceSet nMoveRuleTypesBlack;
  int nMoveRule;  // in full moves; 0 = none
  int nFoldRule;
  Value nFoldValue;
  bool nFoldValueAbsolute;
  bool perpetualCheckIllegal;
  bool moveRepetitionIllegal;
  ChasingRule chasingRule;
  Value stalemateValue;
  bool stalematePieceCount;
  Value checkmateValue;
  bool shogiPawnDropMateIllegal;
  bool shatarMateRule;
  bool bikjangRule;
  Value extinctionValue;
  bool extinctionClaim;
  bool extinctionPseudoRoyal;
  bool dupleCheck;
  PieceSet extinctionPieceTypes;  // bit 0 stands for all pieces
  int extinctionPieceCount;
  int extinctionOpponentPieceCount;
  PieceType flagPieceWhite;
  PieceType flagPieceBlack;
  Bitboard flagRegionWhite;
  Bitboard flagRegionBlack;
  int flagPieceCount;
  bool flagPieceBlockedWin;
  bool flagMove;
  bool flagPieceSafe;
  bool checkCounting;
  int connectN;
  PieceSet connectPieceTypes;
  bool connectHorizontal;
  bool connectVertical;
  bool connectDiagonal;
  Bitboard connectRegion1White;
  Bitboard connectRegion1Black;
  Bitboard connectRegion2White;
  Bitboard connectRegion2Black;
  int connectNxN;
  int collinearN;
  Value connectValue;
  MaterialCounting materialCounting;
  bool adjudicateFullBoard;
  CountingRule countingRule;
  CastlingRights castlingWins;

  // -------- derived by finalise(); meaningless before it ran

  bool orthodoxAttackPath;
  bool stepperAttackPath;
  std::string networkNameAlias;  // set by builders, not derived
  PieceType networkKingType;     // 0 = no royal feature type
  int networkFeatureCount;
  bool networkHandFeatures;
  int networkBoardOffset[COLOR_NB][PIECE_NB];  // [perspective][piece code]
  int networkHandOffset[COLOR_NB][PIECE_NB];
  int networkKingOffset[SQUARE_NB];  // by board-packed king square
  int startPieceCount;
  EndgameEval endgameFamily;  // set by builders, may be reset to 0
  bool hasPromotedTypes;
  std::vector<Direction> connectSteps;
  PieceSet connectTypesInPlay;
};

}  // namespace Corvantis
