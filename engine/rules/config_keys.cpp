#include "rules/config_keys.h"

#include <climits>
#include <cstddef>

#include "rules/config_values.h"
#include "rules/fen_validator.h"
#include "rules/piece_catalogue.h"

namespace Corvantis {

namespace {

const char* const DEPRECATED = " - Deprecated option might be removed in future version.";

// Every square of the grid on ranks lo..hi (empty when lo > hi).
Bitboard ranks_between(int lo, int hi) {
  Bitboard b;
  for (Rank r = 0; r < RANK_NB; ++r)
    if (r >= lo && r <= hi) b |= rank_bb(r);
  return b;
}

std::string mobility_key(const std::string& pieceKey, const char* colour) {
  return "mobilityRegion" + std::string(colour) + ascii_upper(pieceKey[0]) + pieceKey.substr(1);
}

// Reads the keys of one section in the fixed order, silently or reporting.
class KeyWalker {
 public:
  KeyWalker(ConfigStore& s, Variant& v, bool checking) : s(s), v(v), checking(checking) {}

  void run();

 private:
  ConfigStore& s;
  Variant& v;
  const bool checking;

  void integer(const char* key, int& f) { checking ? s.check_int_key(key, f) : s.read_int_key(key, f); }
  void rank(const char* key, Rank& f) { checking ? s.check_rank_key(key, f) : s.read_rank_key(key, f); }
  void file(const char* key, File& f) { checking ? s.check_file_key(key, f) : s.read_file_key(key, f); }
  void boolean(const char* key, bool& f) { checking ? s.check_bool_key(key, f) : s.read_bool_key(key, f); }
  void squares(const std::string& key, Bitboard& f) {
    checking ? s.check_bitboard_key(key, f) : s.read_bitboard_key(key, f);
  }
  void pieces(const char* key, PieceSet& f) {
    checking ? s.check_piece_set_key(key, f, v.pieceLetters) : s.read_piece_set_key(key, f, v.pieceLetters);
  }
  void piece(const char* key, PieceType& f) {
    checking ? s.check_piece_type_key(key, f, v.pieceLetters) : s.read_piece_type_key(key, f, v.pieceLetters);
  }
  void value(const char* key, Value& f) { checking ? s.check_value_key(key, f) : s.read_value_key(key, f); }
  void enclosing(const char* key, EnclosingRule& f) {
    checking ? s.check_enclosing_rule_key(key, f) : s.read_enclosing_rule_key(key, f);
  }
  void text(const char* key, std::string& f) { s.read_text_key(key, f); }

  void board_size(const char* key, int& field, bool isRank);
  void piece_keys();
  void apply_piece_key(PieceType t, const std::string& key, const std::string& value);
  void letter_number_list(const char* key, int* entries, const char* badNumber);
  void promoted_piece_list();
  void deprecated_regions();
  bool deprecated_rank(const char* key, Rank& field);
  void deprecated_bitboard(const char* key, Bitboard& field);
};

// The board size keys store what was read even off the grid, so that the
// section reader can drop a board that does not fit instead of clamping it.
void KeyWalker::board_size(const char* key, int& field, bool isRank) {
  const std::string* text = s.lookup(key);
  if (!text) return;
  int index = 0;
  const bool ok = isRank ? parse_rank_text(*text, index) : parse_file_text(*text, index);
  field = index;
  if (!ok && checking) report_config_problem(std::string(key) + " - Invalid value " + *text + " for type " + (isRank ? "Rank" : "File"));
}

void KeyWalker::apply_piece_key(PieceType t, const std::string& key, const std::string& value) {
  const char first = value[0];
  const bool custom = t >= CUSTOM_PIECE_FIRST && t <= CUSTOM_PIECE_LAST;
  if (is_ascii_letter(first)) {
    const char up = ascii_upper(first);
    const std::size_t at = v.pieceLetters.find(up);
    // Giving a type its own letter again changes nothing else.
    if (at != std::string::npos && at % 64 != 0 && PieceType(at % 64) != t) v.remove_piece(PieceType(at % 64));
    v.pieceLetters[t] = up;
    v.pieceLetters[64 + t] = ascii_lower(first);
    v.pieceLetterSynonyms[t] = ' ';
    v.pieceLetterSynonyms[64 + t] = ' ';
    v.usedPieceTypes |= piece_set(t);
    if (custom) v.customPiece[t - CUSTOM_PIECE_FIRST].clear();
  } else {
    if (checking && first != '-') report_config_problem(key + " - Invalid letter: " + std::string(1, first));
    v.remove_piece(t);
  }
  if (custom) {
    if (value.size() >= 2) {
      const std::string notation = value.substr(2);
      v.customPiece[t - CUSTOM_PIECE_FIRST] = notation;
      if (notation.find('e') != std::string::npos) {
        v.enPassantTypesWhite |= piece_set(t);
        v.enPassantTypesBlack |= piece_set(t);
      }
    } else if (checking) {
      report_config_problem(key + " - Missing Betza move notation");
    }
  }
  if (t == KING) {
    if (value.size() >= 2) {
      v.customPiece[CUSTOM_KING - CUSTOM_PIECE_FIRST] = value.substr(2);
      v.kingType = CUSTOM_KING;
    } else {
      v.kingType = KING;
    }
  }
}

void KeyWalker::piece_keys() {
  for (PieceType t = 1; t < PIECE_TYPE_NB; ++t) {
    if (t == CUSTOM_KING) continue;
    const std::string key = piece_config_key(t);
    const std::string* value = s.lookup(key);
    if (value && !value->empty()) apply_piece_key(t, key, *value);
    squares(mobility_key(key, "White"), v.mobilityRegion[WHITE][t]);
    squares(mobility_key(key, "Black"), v.mobilityRegion[BLACK][t]);
  }
}

// Items "letter, one separator, number", white space skipped throughout.
void KeyWalker::letter_number_list(const char* key, int* entries, const char* badNumber) {
  const std::string* textp = s.lookup(key);
  if (!textp) return;
  const std::string& t = *textp;
  std::size_t at = 0;
  auto skip = [&] { while (at < t.size() && is_blank_char(t[at])) ++at; };
  for (;;) {
    skip();
    if (at >= t.size()) return;
    const char letter = t[at++];
    const PieceType pt = letter_piece_type(v.pieceLetters, letter);
    if (pt == NO_PIECE_TYPE) {
      if (checking) report_config_problem(std::string(key) + " - Invalid piece type: " + std::string(1, letter));
      return;
    }
    skip();
    if (at >= t.size()) return;
    ++at;  // the separator, whatever it is
    skip();
    if (at >= t.size()) return;
    // A formatted number read: digits after an optional sign.
    std::size_t end = at;
    if (end < t.size() && (t[end] == '+' || t[end] == '-')) ++end;
    int number = 0;
    if (end >= t.size() || !is_ascii_digit(t[end])) {
      entries[pt] = 0;
      if (checking)
        report_config_problem(std::string(key) + badNumber + std::string(1, v.pieceLetters[pt]));
      return;
    }
    while (end < t.size() && is_ascii_digit(t[end])) ++end;
    parse_int_text(t.substr(at, end - at), number);
    entries[pt] = number;
    at = end;
  }
}

// Items "letter, one separator, letter"; "-" as the second letter is no promotion.
void KeyWalker::promoted_piece_list() {
  const std::string* textp = s.lookup("promotedPieceType");
  if (!textp) return;
  const std::string& t = *textp;
  std::size_t at = 0;
  auto skip = [&] { while (at < t.size() && is_blank_char(t[at])) ++at; };
  auto bad = [&](char c) {
    if (checking) report_config_problem("promotedPieceType - Invalid piece type: " + std::string(1, c));
  };
  for (;;) {
    skip();
    if (at >= t.size()) return;
    const char from = t[at++];
    const PieceType pt = letter_piece_type(v.pieceLetters, from);
    if (pt == NO_PIECE_TYPE) return bad(from);
    skip();
    if (at >= t.size()) return;
    ++at;
    skip();
    if (at >= t.size()) return;
    const char to = t[at++];
    if (to == '-') {
      v.promotedPieceType[pt] = NO_PIECE_TYPE;
      continue;
    }
    const PieceType target = letter_piece_type(v.pieceLetters, to);
    if (target == NO_PIECE_TYPE) return bad(to);
    v.promotedPieceType[pt] = target;
  }
}

bool KeyWalker::deprecated_rank(const char* key, Rank& field) {
  if (checking) return s.check_deprecated_rank_key(key, field);
  const std::string* text = s.lookup(key);
  if (!text) return false;
  Rank r = 0;
  if (!parse_rank_text(*text, r)) return false;
  field = r;
  return true;
}

void KeyWalker::deprecated_bitboard(const char* key, Bitboard& field) {
  checking ? s.check_deprecated_bitboard_key(key, field) : s.read_bitboard_key(key, field);
}

void KeyWalker::deprecated_regions() {
  // Black's ranks count down from maxRank. A board whose maxRank is off the
  // grid is dropped by the section reader; its keys are still read (and
  // reported when checking), but nothing is subtracted from a value that
  // may lie anywhere in the range of int.
  const bool rankOnGrid = v.maxRank >= 0 && v.maxRank < RANK_NB;
  Rank r = 0;
  if (deprecated_rank("promotionRank", r) && rankOnGrid) {
    v.promotionRegionWhite = ranks_between(r, RANK_NB - 1);
    v.promotionRegionBlack = ranks_between(0, v.maxRank - r);
  }

  Rank highest = 1, lowest = 1;
  bool set = deprecated_rank("doubleStepRank", highest);
  if (!set) {
    highest = 1;
    set = deprecated_rank("doubleStepRankMin", lowest);
  }
  if (set && rankOnGrid) {
    v.doubleStepRegionWhite = ranks_between(lowest, highest);
    v.doubleStepRegionBlack = ranks_between(v.maxRank - highest, v.maxRank - lowest);
  }
}

void KeyWalker::run() {
  board_size("maxRank", v.maxRank, true);
  board_size("maxFile", v.maxFile, false);
  piece_keys();
  letter_number_list("pieceValueMg", v.pieceValues[0], " - Invalid piece value for type: ");
  letter_number_list("pieceValueEg", v.pieceValues[1], " - Invalid piece value for type: ");
  deprecated_regions();
  deprecated_bitboard("whiteFlag", v.flagRegionWhite);
  deprecated_bitboard("blackFlag", v.flagRegionBlack);
  if (checking) {
    s.check_deprecated_piece_set_key("castlingRookPiece", v.castlingRookPiecesWhite, v.pieceLetters);
    s.check_deprecated_piece_set_key("castlingRookPiece", v.castlingRookPiecesBlack, v.pieceLetters);
  } else {
    s.read_deprecated_piece_set_key("castlingRookPiece", v.castlingRookPiecesWhite, v.pieceLetters);
    s.read_deprecated_piece_set_key("castlingRookPiece", v.castlingRookPiecesBlack, v.pieceLetters);
  }
  deprecated_bitboard("whiteDropRegion", v.dropRegionWhite);
  deprecated_bitboard("blackDropRegion", v.dropRegionBlack);
  if (const std::string* top = s.lookup("dropOnTop")) {
    if (checking) {
      report_config_problem(std::string("dropOnTop") + DEPRECATED);
      if (*top != "true" && *top != "false") report_config_problem("dropOnTop - Invalid value " + *top + " for type bool");
    }
    if (*top == "true") v.enclosingDrop = ENCLOSING_TOP;
  }
  piece("pawnTypes", v.principalPawnType[WHITE]);
  piece("pawnTypes", v.principalPawnType[BLACK]);
  pieces("pawnTypes", v.promotionPawnTypesWhite);
  pieces("pawnTypes", v.promotionPawnTypesBlack);
  pieces("pawnTypes", v.enPassantTypesWhite);
  pieces("pawnTypes", v.enPassantTypesBlack);
  pieces("pawnTypes", v.nMoveRuleTypesWhite);
  pieces("pawnTypes", v.nMoveRuleTypesBlack);
  text("variantTemplate", v.variantTemplate);
  text("pieceToCharTable", v.pieceToCharTable);
  integer("pocketSize", v.pocketSize);
  boolean("chess960", v.chess960);
  boolean("twoBoards", v.twoBoards);
  text("startFen", v.startFen);
  squares("promotionRegionWhite", v.promotionRegionWhite);
  squares("promotionRegionBlack", v.promotionRegionBlack);
  piece("promotionPawnTypes", v.principalPawnType[WHITE]);
  piece("promotionPawnTypes", v.principalPawnType[BLACK]);
  pieces("promotionPawnTypes", v.promotionPawnTypesWhite);
  pieces("promotionPawnTypes", v.promotionPawnTypesBlack);
  piece("promotionPawnTypesWhite", v.principalPawnType[WHITE]);
  pieces("promotionPawnTypesWhite", v.promotionPawnTypesWhite);
  piece("promotionPawnTypesBlack", v.principalPawnType[BLACK]);
  pieces("promotionPawnTypesBlack", v.promotionPawnTypesBlack);
  pieces("promotionPieceTypes", v.promotionPieceTypesWhite);
  pieces("promotionPieceTypes", v.promotionPieceTypesBlack);
  pieces("promotionPieceTypesWhite", v.promotionPieceTypesWhite);
  pieces("promotionPieceTypesBlack", v.promotionPieceTypesBlack);
  boolean("sittuyinPromotion", v.sittuyinPromotion);
  letter_number_list("promotionLimit", v.promotionLimit, " - Invalid piece count for type: ");
  promoted_piece_list();
  boolean("piecePromotionOnCapture", v.piecePromotionOnCapture);
  boolean("mandatoryPawnPromotion", v.mandatoryPawnPromotion);
  boolean("mandatoryPiecePromotion", v.mandatoryPiecePromotion);
  boolean("pieceDemotion", v.pieceDemotion);
  boolean("blastOnCapture", v.blastOnCapture);
  pieces("blastImmuneTypes", v.blastImmuneTypes);
  pieces("mutuallyImmuneTypes", v.mutuallyImmuneTypes);
  pieces("petrifyOnCaptureTypes", v.petrifyOnCaptureTypes);
  boolean("petrifyBlastPieces", v.petrifyBlastPieces);
  boolean("doubleStep", v.doubleStep);
  squares("doubleStepRegionWhite", v.doubleStepRegionWhite);
  squares("doubleStepRegionBlack", v.doubleStepRegionBlack);
  squares("tripleStepRegionWhite", v.tripleStepRegionWhite);
  squares("tripleStepRegionBlack", v.tripleStepRegionBlack);
  squares("enPassantRegion", v.enPassantRegionWhite);
  squares("enPassantRegion", v.enPassantRegionBlack);
  squares("enPassantRegionWhite", v.enPassantRegionWhite);
  squares("enPassantRegionBlack", v.enPassantRegionBlack);
  pieces("enPassantTypes", v.enPassantTypesWhite);
  pieces("enPassantTypes", v.enPassantTypesBlack);
  pieces("enPassantTypesWhite", v.enPassantTypesWhite);
  pieces("enPassantTypesBlack", v.enPassantTypesBlack);
  boolean("castling", v.castling);
  boolean("castlingDroppedPiece", v.castlingDroppedPiece);
  file("castlingKingsideFile", v.castlingKingsideFile);
  file("castlingQueensideFile", v.castlingQueensideFile);
  rank("castlingRank", v.castlingRank);
  file("castlingKingFile", v.castlingKingFile);
  piece("castlingKingPiece", v.castlingKingPieceWhite);
  piece("castlingKingPiece", v.castlingKingPieceBlack);
  piece("castlingKingPieceWhite", v.castlingKingPieceWhite);
  piece("castlingKingPieceBlack", v.castlingKingPieceBlack);
  file("castlingRookKingsideFile", v.castlingRookKingsideFile);
  file("castlingRookQueensideFile", v.castlingRookQueensideFile);
  pieces("castlingRookPieces", v.castlingRookPiecesWhite);
  pieces("castlingRookPieces", v.castlingRookPiecesBlack);
  pieces("castlingRookPiecesWhite", v.castlingRookPiecesWhite);
  pieces("castlingRookPiecesBlack", v.castlingRookPiecesBlack);
  boolean("oppositeCastling", v.oppositeCastling);
  boolean("checking", v.checking);
  boolean("dropChecks", v.dropChecks);
  boolean("mustCapture", v.mustCapture);
  boolean("mustDrop", v.mustDrop);
  piece("mustDropType", v.mustDropType);
  boolean("pieceDrops", v.pieceDrops);
  boolean("dropLoop", v.dropLoop);
  boolean("capturesToHand", v.capturesToHand);
  boolean("firstRankPawnDrops", v.firstRankPawnDrops);
  boolean("promotionZonePawnDrops", v.promotionZonePawnDrops);
  enclosing("enclosingDrop", v.enclosingDrop);
  squares("enclosingDropStart", v.enclosingDropStart);
  squares("dropRegionWhite", v.dropRegionWhite);
  squares("dropRegionBlack", v.dropRegionBlack);
  boolean("sittuyinRookDrop", v.sittuyinRookDrop);
  boolean("dropOppositeColoredBishop", v.dropOppositeColoredBishop);
  boolean("dropPromoted", v.dropPromoted);
  piece("dropNoDoubled", v.dropNoDoubled);
  integer("dropNoDoubledCount", v.dropNoDoubledCount);
  boolean("immobilityIllegal", v.immobilityIllegal);
  boolean("gating", v.gating);
  checking ? s.check_walling_rule_key("wallingRule", v.wallingRule) : s.read_walling_rule_key("wallingRule", v.wallingRule);
  squares("wallingRegionWhite", v.wallingRegionWhite);
  squares("wallingRegionBlack", v.wallingRegionBlack);
  squares("wallingRegion", v.wallingRegionWhite);
  squares("wallingRegion", v.wallingRegionBlack);
  boolean("wallOrMove", v.wallOrMove);
  boolean("seirawanGating", v.seirawanGating);
  boolean("cambodianMoves", v.cambodianMoves);
  squares("diagonalLines", v.diagonalLines);
  boolean("pass", v.passWhite);
  boolean("pass", v.passBlack);
  boolean("passWhite", v.passWhite);
  boolean("passBlack", v.passBlack);
  boolean("passOnStalemate", v.passOnStalemateWhite);
  boolean("passOnStalemate", v.passOnStalemateBlack);
  boolean("passOnStalemateWhite", v.passOnStalemateWhite);
  boolean("passOnStalemateBlack", v.passOnStalemateBlack);
  boolean("makpongRule", v.makpongRule);
  boolean("flyingGeneral", v.flyingGeneral);
  rank("soldierPromotionRank", v.soldierPromotionRank);
  enclosing("flipEnclosedPieces", v.flipEnclosedPieces);
  pieces("nMoveRuleTypes", v.nMoveRuleTypesWhite);
  pieces("nMoveRuleTypes", v.nMoveRuleTypesBlack);
  pieces("nMoveRuleTypesWhite", v.nMoveRuleTypesWhite);
  pieces("nMoveRuleTypesBlack", v.nMoveRuleTypesBlack);
  integer("nMoveRule", v.nMoveRule);
  integer("nFoldRule", v.nFoldRule);
  value("nFoldValue", v.nFoldValue);
  boolean("nFoldValueAbsolute", v.nFoldValueAbsolute);
  boolean("perpetualCheckIllegal", v.perpetualCheckIllegal);
  boolean("moveRepetitionIllegal", v.moveRepetitionIllegal);
  checking ? s.check_chasing_rule_key("chasingRule", v.chasingRule) : s.read_chasing_rule_key("chasingRule", v.chasingRule);
  value("stalemateValue", v.stalemateValue);
  boolean("stalematePieceCount", v.stalematePieceCount);
  value("checkmateValue", v.checkmateValue);
  boolean("shogiPawnDropMateIllegal", v.shogiPawnDropMateIllegal);
  boolean("shatarMateRule", v.shatarMateRule);
  boolean("bikjangRule", v.bikjangRule);
  value("extinctionValue", v.extinctionValue);
  boolean("extinctionClaim", v.extinctionClaim);
  boolean("extinctionPseudoRoyal", v.extinctionPseudoRoyal);
  boolean("dupleCheck", v.dupleCheck);
  pieces("extinctionPieceTypes", v.extinctionPieceTypes);
  integer("extinctionPieceCount", v.extinctionPieceCount);
  integer("extinctionOpponentPieceCount", v.extinctionOpponentPieceCount);
  piece("flagPiece", v.flagPieceWhite);
  piece("flagPiece", v.flagPieceBlack);
  piece("flagPieceWhite", v.flagPieceWhite);
  piece("flagPieceBlack", v.flagPieceBlack);
  squares("flagRegion", v.flagRegionWhite);
  squares("flagRegion", v.flagRegionBlack);
  squares("flagRegionWhite", v.flagRegionWhite);
  squares("flagRegionBlack", v.flagRegionBlack);
  integer("flagPieceCount", v.flagPieceCount);
  boolean("flagPieceBlockedWin", v.flagPieceBlockedWin);
  boolean("flagMove", v.flagMove);
  boolean("flagPieceSafe", v.flagPieceSafe);
  boolean("checkCounting", v.checkCounting);
  integer("connectN", v.connectN);
  pieces("connectPieceTypes", v.connectPieceTypes);
  boolean("connectHorizontal", v.connectHorizontal);
  boolean("connectVertical", v.connectVertical);
  boolean("connectDiagonal", v.connectDiagonal);
  squares("connectRegion1White", v.connectRegion1White);
  squares("connectRegion2White", v.connectRegion2White);
  squares("connectRegion1Black", v.connectRegion1Black);
  squares("connectRegion2Black", v.connectRegion2Black);
  integer("connectNxN", v.connectNxN);
  integer("collinearN", v.collinearN);
  value("connectValue", v.connectValue);
  checking ? s.check_material_counting_key("materialCounting", v.materialCounting)
           : s.read_material_counting_key("materialCounting", v.materialCounting);
  boolean("adjudicateFullBoard", v.adjudicateFullBoard);
  checking ? s.check_counting_rule_key("countingRule", v.countingRule)
           : s.read_counting_rule_key("countingRule", v.countingRule);
  checking ? s.check_castling_rights_key("castlingWins", v.castlingWins)
           : s.read_castling_rights_key("castlingWins", v.castlingWins);
}

// Combinations the engine cannot play.
void record_rule_conflicts(ConfigStore& s, const Variant& v) {
  const bool king = has_piece(v.usedPieceTypes, KING);
  auto conflict = [&](bool holds, const char* text) {
    if (holds) s.errors.emplace_back(text);
  };
  conflict(v.pieceDrops && v.wallingRule != WALLING_NONE, "pieceDrops and any walling are incompatible.");
  conflict(king && v.blastOnCapture, "Can not use kings with blastOnCapture.");
  conflict(king && v.flipEnclosedPieces != ENCLOSING_NONE, "Can not use kings with flipEnclosedPieces.");
  conflict(king && v.wallingRule == WALLING_DUCK, "Can not use kings with wallingRule = duck.");
  conflict((king || v.extinctionPseudoRoyal) && v.blastImmuneTypes,
           "Can not use kings or pseudo-royal with blastImmuneTypes.");
  conflict((king || v.extinctionPseudoRoyal) && v.mutuallyImmuneTypes,
           "Can not use kings or pseudo-royal with mutuallyImmuneTypes.");
  conflict(v.flagPieceSafe && v.blastOnCapture,
           "Can not use flagPieceSafe with blastOnCapture (flagPieceSafe uses simple assessment that does not see "
           "blast).");
  conflict(v.flipEnclosedPieces != ENCLOSING_NONE && v.castling &&
               (has_piece(v.usedPieceTypes, v.castlingKingPieceWhite) ||
                has_piece(v.usedPieceTypes, v.castlingKingPieceBlack)),
           "flipEnclosedPieces and castling are incompatible.");
  conflict(v.wallingRule == WALLING_DUCK && (v.petrifyOnCaptureTypes || (v.blastOnCapture && v.petrifyBlastPieces)),
           "Can not use petrification with wallingRule = duck.");
}

// Values that the rules would index, multiply or loop with: out of these
// bounds they would step off the board, overflow or run for ever, so the
// section is rejected instead.
struct IntBound {
  const char* key;
  int Variant::*field;
  int low, high;
};
constexpr IntBound INT_BOUNDS[] = {
    {"pocketSize", &Variant::pocketSize, 0, SQUARE_NB},
    {"dropNoDoubledCount", &Variant::dropNoDoubledCount, 0, SQUARE_NB},
    {"nMoveRule", &Variant::nMoveRule, 0, 1000000},
    {"nFoldRule", &Variant::nFoldRule, 0, 1000000},
    {"extinctionPieceCount", &Variant::extinctionPieceCount, 0, 10000},
    {"extinctionOpponentPieceCount", &Variant::extinctionOpponentPieceCount, 0, 10000},
    {"flagPieceCount", &Variant::flagPieceCount, 0, 10000},
    {"connectN", &Variant::connectN, 0, SQUARE_NB},
    {"connectNxN", &Variant::connectNxN, 0, SQUARE_NB},
    {"collinearN", &Variant::collinearN, 0, SQUARE_NB},
};
// Game results the rules hand to the search as scores. "none" (also what an
// unreadable text reads as) means no result, and would reach the search as
// a score beyond every bound: the aspiration window could never close. Each
// is refused only where its rule can end a game: a variant without a royal
// piece is never checkmated, one without a connection goal never connects,
// and extinctionValue is not among them (there "none" turns the rule off).
struct ResultKey {
  const char* key;
  Value Variant::*field;
  bool (*applies)(const Variant& v);
};
constexpr ResultKey RESULT_KEYS[] = {
    {"nFoldValue", &Variant::nFoldValue, [](const Variant& v) { return v.nFoldRule != 0; }},
    {"stalemateValue", &Variant::stalemateValue, [](const Variant&) { return true; }},
    {"checkmateValue", &Variant::checkmateValue,
     [](const Variant& v) { return has_piece(v.usedPieceTypes, KING) || v.extinctionPseudoRoyal; }},
    {"connectValue", &Variant::connectValue,
     [](const Variant& v) {
       return v.connectN != 0 || v.connectNxN != 0 || v.collinearN != 0 ||
              (v.connectRegion1White && v.connectRegion2White) || (v.connectRegion1Black && v.connectRegion2Black);
     }},
};
constexpr int PIECE_VALUE_BOUND = 30000;  // keeps a value within one half of a packed Score
constexpr int PROMOTION_LIMIT_BOUND = 10000;

std::string range_text(const std::string& key, long long value, int low, int high) {
  return "Value " + std::to_string(value) + " of " + key + " is out of range " + std::to_string(low) + ".." +
         std::to_string(high) + ".";
}

void record_range_errors(ConfigStore& s, const Variant& v) {
  // Castling moves the king to its castling rank, which must be on the
  // board; without castling the rank is never used. A board off the grid is
  // dropped as such, and its castling rank is moot.
  if (v.castling && board_fits_grid(v) && v.castlingRank > v.maxRank)
    s.errors.emplace_back("Inconsistent settings: castlingRank > maxRank.");
  for (const IntBound& b : INT_BOUNDS) {
    const int value = v.*b.field;
    if (value < b.low || value > b.high) s.errors.push_back(range_text(b.key, value, b.low, b.high));
  }
  for (const ResultKey& r : RESULT_KEYS) {
    if (v.*r.field != RULE_NONE || !r.applies(v)) continue;
    const std::string* text = s.lookup(r.key);
    s.errors.push_back("Value " + (text ? *text : std::string("none")) + " of " + r.key +
                       " is not win, loss or draw.");
  }
  for (PieceType t = 1; t < PIECE_TYPE_NB; ++t) {
    const std::string letter(1, v.pieceLetters[t] == ' ' ? '?' : v.pieceLetters[t]);
    for (int phase = 0; phase < 2; ++phase) {
      const int value = v.pieceValues[phase][t];
      if (value < -PIECE_VALUE_BOUND || value > PIECE_VALUE_BOUND)
        s.errors.push_back(range_text(std::string(phase ? "pieceValueEg" : "pieceValueMg") + " for " + letter, value,
                                      -PIECE_VALUE_BOUND, PIECE_VALUE_BOUND));
    }
    if (v.promotionLimit[t] < 0 || v.promotionLimit[t] > PROMOTION_LIMIT_BOUND)
      s.errors.push_back(range_text("promotionLimit for " + letter, v.promotionLimit[t], 0, PROMOTION_LIMIT_BOUND));
  }
}

// A royal piece that hops or makes lame capture leaps cannot be checked by
// the attack queries.
bool royal_movement_supported(PieceType kingType) {
  // Named types have fixed notations, so their definition does not depend on
  // which variant the global piece catalogue was last built for.
  const std::unique_ptr<PieceDefinition> def =
      compile_betza_notation(builtin_piece_notation(kingType), builtin_piece_name(kingType));
  if (!def) return true;
  if (!def->hops[0][MODE_QUIET].empty() || !def->hops[0][MODE_CAPTURE].empty()) return false;
  for (const auto& entry : def->steps[0][MODE_CAPTURE])
    if (entry.value != 0) return false;
  return true;
}

void check_after_keys(ConfigStore& s, Variant& v) {
  // 1. Keys nobody asked for.
  for (const auto& entry : s.entries)
    if (!s.askedKeys.count(entry.first)) report_config_problem("Invalid option: " + entry.first);

  // 2. Letters used by more than one piece.
  for (PieceType t = 1; t < PIECE_TYPE_NB; ++t)
    for (int colour = 0; colour < 2; ++colour) {
      if (!has_piece(v.usedPieceTypes, t)) continue;
      const char c = v.pieceLetters[colour * 64 + t];
      std::size_t count = 0;
      for (char x : v.pieceLetters) count += x == c;
      if (count != 1) report_config_problem(piece_config_key(t) + " - Ambiguous piece character: " + std::string(1, c));
    }

  // The remaining checks work on the board; a board off the grid is dropped
  // by the section reader anyway, and is not finalised or set up.
  if (!board_fits_grid(v)) return;

  // 3. Finalise, so that the derived fields the validator reads are set.
  v.finalise();

  // 4. Start position.
  if (check_fen_text(v.startFen, v, v.chess960) != 1)
    report_config_problem("startFen - Invalid starting position: " + v.startFen);

  // 5. The interface letter table.
  if (v.pieceToCharTable != "-") {
    const std::string board = v.startFen.substr(0, v.startFen.find_first_of(" \t\n\v\f\r"));
    for (char c : v.pieceToCharTable) {
      if (is_blank_char(c) || !is_ascii_letter(c)) continue;
      if (v.pieceLetters.find(ascii_upper(c)) == std::string::npos)
        report_config_problem("pieceToCharTable - Invalid piece type: " + std::string(1, c));
    }
    for (PieceType t = 1; t < PIECE_TYPE_NB; ++t) {
      if (!has_piece(v.usedPieceTypes, t)) continue;
      const char c = v.pieceLetters[t];
      for (char form : {ascii_lower(c), ascii_upper(c)})
        if (v.pieceToCharTable.find(form) == std::string::npos && board.find(form) != std::string::npos)
          report_config_problem("pieceToCharTable - Missing piece type: " + std::string(1, form));
    }
  }

  // 6. and 7. Inconsistent settings.
  if (!v.checking && v.checkCounting) report_config_problem("checkCounting=true requires checking=true.");
  if (v.castling) {
    if (v.castlingRank > v.maxRank) report_config_problem("Inconsistent settings: castlingRank > maxRank.");
    if (v.castlingKingsideFile < v.castlingQueensideFile)
      report_config_problem("Inconsistent settings: castlingQueensideFile > castlingKingsideFile.");
  }

  // 8. Royal movement.
  const bool customRoyal = v.kingType >= CUSTOM_PIECE_FIRST && v.kingType <= CUSTOM_KING;
  if (has_piece(v.usedPieceTypes, KING) && !customRoyal && v.kingType > 0 && v.kingType < PIECE_TYPE_NB &&
      !royal_movement_supported(v.kingType))
    report_config_problem(piece_config_key(v.kingType) + " is not supported as kingType.");
}

}  // namespace

std::string piece_config_key(PieceType t) {
  if (t >= CUSTOM_PIECE_FIRST && t <= CUSTOM_KING) return "customPiece" + std::to_string(t - CUSTOM_PIECE_FIRST + 1);
  return std::string(builtin_piece_name(t));
}

bool board_fits_grid(const Variant& v) {
  return v.maxFile >= 0 && v.maxFile < FILE_NB && v.maxRank >= 0 && v.maxRank < RANK_NB;
}

Variant& read_variant_config(ConfigStore& store, Variant& variant) {
  KeyWalker(store, variant, false).run();
  record_rule_conflicts(store, variant);
  record_range_errors(store, variant);
  return variant;
}

Variant& check_variant_config(ConfigStore& store, Variant& variant) {
  KeyWalker(store, variant, true).run();
  check_after_keys(store, variant);
  record_rule_conflicts(store, variant);
  record_range_errors(store, variant);
  return variant;
}

}  // namespace Corvantis
