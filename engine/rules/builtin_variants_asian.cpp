// Builders of the Asian families: makruk and its relatives, shatranj, the
// xiangqi and janggi family, and the shogi family.
#include "rules/builtin_variants.h"

namespace Corvantis {

using namespace BuiltinRules;

namespace {

// The caller owns the returned record. Builders that start here instead of from
// build_chess_base_rules do not get its piece table or endgame family. They still begin with the
// Variant defaults, so each of them clears the piece letters and switches off double steps and
// castling itself.
std::unique_ptr<Variant> fresh_record() { return std::make_unique<Variant>(); }

// The two palaces of the 9 x 10 board.
constexpr std::string_view WHITE_PALACE = "d1 e1 f1 d2 e2 f2 d3 e3 f3";
constexpr std::string_view BLACK_PALACE = "d8 e8 f8 d9 e9 f9 d10 e10 f10";

}  // namespace

// ---------------------------------------------------------------- makruk, shatranj

std::unique_ptr<Variant> build_makruk_rules() {
  auto v = build_chess_base_rules();
  v->remove_piece(BISHOP);
  v->remove_piece(QUEEN);
  v->add_piece(FERS, 'm');
  v->add_piece(SILVER, 's');
  v->variantTemplate = "makruk";
  v->pieceToCharTable = "PN.R.M....SKpn.r.m....sk";
  v->startFen = "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1";
  // Pawns start on the third rank, so White already promotes on rank 6, where Black's pawns start:
  // a pawn from e3 needs three steps. Black's region mirrors this on ranks 1 to 3.
  v->promotionRegionWhite = ranks(6, 8);
  v->promotionRegionBlack = ranks(1, 3);
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = types({FERS});
  v->doubleStep = false;
  v->castling = false;
  // A zero here drops the plain move-count draw, leaving endgame counting to countingRule.
  v->nMoveRule = 0;
  v->countingRule = COUNTING_MAKRUK;
  return v;
}

std::unique_ptr<Variant> build_cambodian_rules() {
  auto v = build_makruk_rules();
  // The castling field carries DEde: d and e are the files on which each side's king and fers
  // start. If those pieces are moved in this string, the letters have to follow.
  v->startFen = "rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w DEde - 0 1";
  v->gating = true;
  v->cambodianMoves = true;
  v->countingRule = COUNTING_CAMBODIAN;
  // The makruk record leaves the alias cleared by the chess base, so it has to be named here.
  v->networkNameAlias = "makruk";
  return v;
}

std::unique_ptr<Variant> build_asean_rules() {
  auto v = build_chess_base_rules();
  // Nothing is removed first: the fers and the silver take over the letters of the queen and the
  // bishop. That is why the promotion list below names FERS and SILVER and leaves out QUEEN and
  // BISHOP.
  v->add_piece(FERS, 'q');
  v->add_piece(SILVER, 'b');
  v->startFen = "rnbqkbnr/8/pppppppp/8/8/PPPPPPPP/8/RNBQKBNR w - - 0 1";
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = types({KNIGHT, ROOK, FERS, SILVER});
  v->doubleStep = false;
  v->castling = false;
  v->countingRule = COUNTING_ASEAN;
  return v;
}

std::unique_ptr<Variant> build_shatranj_rules() {
  auto v = build_chess_base_rules();
  v->add_piece(FERS, 'q');
  v->add_piece(ALFIL, 'b');
  v->variantTemplate = "shatranj";
  v->pieceToCharTable = "PN.R.QB....Kpn.r.qb....k";
  v->startFen = "rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR w - - 0 1";
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = types({FERS});
  v->doubleStep = false;
  v->castling = false;
  v->nMoveRule = 70;
  v->stalemateValue = RULE_LOSS;
  v->extinctionValue = RULE_LOSS;
  v->extinctionClaim = true;
  // Bit 0 makes the count cover all of a side's pieces together. A side loses when it is down to
  // one piece while the opponent has at least two: king against king and rook is lost, but king
  // against king is not, since the opponent's count is then 1.
  v->extinctionPieceTypes = ALL_PIECE_TYPES;
  v->extinctionPieceCount = 1;
  v->extinctionOpponentPieceCount = 2;
  return v;
}

// ---------------------------------------------------------------- xiangqi, janggi

std::unique_ptr<Variant> build_minixiangqi_rules() {
  auto v = build_chess_base_rules();
  set_board(*v, 7, 7);
  // The chess letters must go before the new ones are added; the other order would wipe the pieces
  // added below.
  v->reset_piece_letters();
  v->add_piece(ROOK, 'r');
  v->add_piece(CANNON, 'c');
  v->add_piece(SOLDIER, 'p');
  // The last argument is a second letter for the same piece; the start position and the piece
  // table use the first, 'n'.
  v->add_piece(HORSE, 'n', "", 'h');
  v->add_piece(KING, 'k');
  v->variantTemplate = "xiangqi";
  v->pieceToCharTable = "PN.R.....K.C.pn.r.....k.c.";
  v->startFen = "rcnkncr/p1ppp1p/7/7/7/P1PPP1P/RCNKNCR w - - 0 1";
  // Each palace is the 3 x 3 block on the middle files c to e, against that side's own edge. The
  // squares fit the 7 x 7 board only, so a builder that changes the board must replace both king
  // regions.
  v->mobilityRegion[WHITE][KING] = squares("c1 d1 e1 c2 d2 e2 c3 d3 e3");
  v->mobilityRegion[BLACK][KING] = squares("c5 d5 e5 c6 d6 e6 c7 d7 e7");
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = 0;
  v->doubleStep = false;
  v->castling = false;
  // The king stays of type KING, with its letter and palace region, and only its steps become
  // those of the wazir.
  v->kingType = WAZIR;
  v->flyingGeneral = true;
  v->perpetualCheckIllegal = true;
  v->stalemateValue = RULE_LOSS;
  return v;
}

// Enlarges the minixiangqi record. Letters, king movement, flying general and the perpetual check
// rule carry over, while everything tied to the board size is set again: start position, piece
// table and palaces. A rule changed in build_minixiangqi_rules therefore also reaches this record,
// and janggi through it.
std::unique_ptr<Variant> build_xiangqi_rules() {
  auto v = build_minixiangqi_rules();
  set_board(*v, 9, 10);
  v->add_piece(FERS, 'a');
  v->add_piece(ELEPHANT, 'b', "", 'e');
  v->pieceToCharTable = "PN.R.AB..K.C..........pn.r.ab..k.c..........";
  v->startFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";
  v->mobilityRegion[WHITE][FERS] = squares(WHITE_PALACE);
  // Elephants may not cross the river: White's stay on ranks 1 to 5, Black's on 6 to 10.
  v->mobilityRegion[WHITE][ELEPHANT] = ranks(1, 5);
  v->mobilityRegion[WHITE][KING] = squares(WHITE_PALACE);
  v->mobilityRegion[BLACK][FERS] = squares(BLACK_PALACE);
  v->mobilityRegion[BLACK][ELEPHANT] = ranks(6, 10);
  v->mobilityRegion[BLACK][KING] = squares(BLACK_PALACE);
  // Counted from zero like maxRank, so 5 is the sixth rank, the first one across the river for
  // White.
  v->soldierPromotionRank = 5;
  return v;
}

// The fers, the cannon and the xiangqi elephant of the xiangqi record give
// their letters to the advisor (wazir), the janggi cannon and the janggi
// elephant; their mobility regions stay in the record, unused.
std::unique_ptr<Variant> build_janggi_rules() {
  auto v = build_xiangqi_rules();
  v->add_piece(JANGGI_CANNON, 'c');
  v->add_piece(JANGGI_ELEPHANT, 'b', "", 'e');
  v->add_piece(WAZIR, 'a');
  v->variantTemplate = "janggi";
  v->pieceToCharTable = ".N.R.AB.P..C.........K.n.r.ab.p..c.........k";
  v->startFen = "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 0 1";
  // Regions are stored per piece type, so the wazir needs its own palace entries although the fers
  // already has the same squares. The king's regions are inherited from xiangqi.
  v->mobilityRegion[WHITE][WAZIR] = squares(WHITE_PALACE);
  v->mobilityRegion[BLACK][WAZIR] = squares(BLACK_PALACE);
  // Corners and centre of both palaces. The edge midpoints such as d2 and e1 are left out because
  // no diagonal line runs through them.
  v->diagonalLines = squares("d1 f1 e2 d3 f3 d8 f8 e9 d10 f10");
  v->passWhite = v->passBlack = true;
  v->flyingGeneral = false;
  // Rank zero is a side's own first rank, so soldiers can step sideways from the start.
  v->soldierPromotionRank = 0;
  v->bikjangRule = true;
  v->materialCounting = MATERIAL_COUNTING_JANGGI;
  return v;
}

// ---------------------------------------------------------------- shogi family

std::unique_ptr<Variant> build_torishogi_rules() {
  auto v = fresh_record();
  set_board(*v, 7, 7);
  const PieceType falcon = custom_piece(1), crane = custom_piece(2), leftQuail = custom_piece(3),
                  rightQuail = custom_piece(4), pheasant = custom_piece(5), goose = custom_piece(6),
                  eagle = custom_piece(7);
  v->reset_piece_letters();
  v->add_piece(SHOGI_PAWN, 's');
  v->add_piece(falcon, 'f', "FsfW");
  v->add_piece(crane, 'c', "FvW");
  // The two quails are mirror images: their move strings differ only by swapped l and r. Change
  // both together.
  v->add_piece(leftQuail, 'l', "fRrbBlbF");
  v->add_piece(rightQuail, 'r', "fRlbBrbF");
  v->add_piece(pheasant, 'p', "bFfD");
  v->add_piece(goose, 'g', "fAbD");
  v->add_piece(eagle, 'e', "KbRfBbF2");
  v->add_piece(KING, 'k');
  v->variantTemplate = "shogi";
  v->pieceToCharTable = "S.....FLR.C+.....+.PKs.....flr.c+.....+.pk";
  v->startFen = "rpckcpl/3f3/sssssss/2s1S2/SSSSSSS/3F3/LPCKCPR[-] w 0 1";
  v->promotionRegionWhite = ranks(6, 7);
  v->promotionRegionBlack = ranks(1, 2);
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = 0;
  // Only the swallow and the falcon promote; the other types have no entry here.
  v->promotedPieceType[SHOGI_PAWN] = goose;
  v->promotedPieceType[falcon] = eagle;
  v->mandatoryPiecePromotion = true;
  v->doubleStep = false;
  v->castling = false;
  v->pieceDrops = true;
  v->capturesToHand = true;
  v->dropNoDoubled = SHOGI_PAWN;
  // A file may hold two swallows of one side, so it is the third that cannot be dropped there.
  v->dropNoDoubledCount = 2;
  v->immobilityIllegal = true;
  v->nMoveRule = 0;
  v->nFoldRule = 4;
  v->nFoldValue = RULE_WIN;
  v->perpetualCheckIllegal = true;
  v->stalemateValue = RULE_LOSS;
  v->shogiPawnDropMateIllegal = true;
  return v;
}

// Common base of minishogi, kyotoshogi, dobutsu and shogi; a change here reaches all four. It sets
// the hand, drop and promotion rules on a 5 x 5 board. The piece table is left to the callers that
// need one.
std::unique_ptr<Variant> build_minishogi_base_rules() {
  auto v = fresh_record();
  set_board(*v, 5, 5);
  v->reset_piece_letters();
  v->add_piece(BISHOP, 'b');
  v->add_piece(ROOK, 'r');
  v->add_piece(SILVER, 's');
  v->add_piece(BERS, 'd');
  v->add_piece(SHOGI_PAWN, 'p');
  v->add_piece(GOLD, 'g');
  v->add_piece(DRAGON_HORSE, 'h');
  v->add_piece(KING, 'k');
  v->variantTemplate = "shogi";
  v->startFen = "rbsgk/4p/5/P4/KGSBR[-] w 0 1";
  // White's region must follow the last rank of the board, here rank 5. Black's keeps its default,
  // so builders on larger boards set it themselves where the zone is deeper.
  v->promotionRegionWhite = ranks(5, 5);
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = 0;
  // Each type has one fixed promoted form, which is why the promotion choice lists above are
  // empty. Gold and king have no entry.
  v->promotedPieceType[BISHOP] = DRAGON_HORSE;
  v->promotedPieceType[ROOK] = BERS;
  v->promotedPieceType[SILVER] = GOLD;
  v->promotedPieceType[SHOGI_PAWN] = GOLD;
  v->doubleStep = false;
  v->castling = false;
  v->pieceDrops = true;
  v->capturesToHand = true;
  v->dropNoDoubled = SHOGI_PAWN;
  v->immobilityIllegal = true;
  v->nMoveRule = 0;
  v->nFoldRule = 4;
  v->perpetualCheckIllegal = true;
  v->stalemateValue = RULE_LOSS;
  v->shogiPawnDropMateIllegal = true;
  return v;
}

std::unique_ptr<Variant> build_minishogi_rules() {
  auto v = build_minishogi_base_rules();
  v->pieceToCharTable = "P.BR.S...G.+.++.+Kp.br.s...g.+.++.+k";
  // One place for each kind that can be in hand: pawn, bishop, rook, silver and gold.
  v->pocketSize = 5;
  v->nFoldValue = RULE_LOSS;
  // Ties the loss to a fixed colour instead of to the side that is on move when the fourth
  // repetition occurs.
  v->nFoldValueAbsolute = true;
  v->networkNameAlias = "minishogi";
  return v;
}

std::unique_ptr<Variant> build_kyotoshogi_rules() {
  auto v = build_minishogi_base_rules();
  v->add_piece(LANCE, 'l');
  v->add_piece(SHOGI_KNIGHT, 'n');
  // A plus marks a piece that starts on its promoted side: +L and +N both stand for pieces moving
  // as a gold.
  v->startFen = "p+nks+l/5/5/5/+LSK+NP[-] w 0 1";
  v->promotionRegionWhite = ALL_SQUARES;
  v->promotionRegionBlack = ALL_SQUARES;
  // Bishop and rook are now the reverse sides of silver and pawn, so their inherited promotions
  // must be cleared. With the whole board as region, mandatory promotion and demotion, a piece
  // turns over on each move: a silver becomes a bishop, then a silver again.
  v->promotedPieceType[BISHOP] = NO_PIECE_TYPE;
  v->promotedPieceType[ROOK] = NO_PIECE_TYPE;
  v->promotedPieceType[SILVER] = BISHOP;
  v->promotedPieceType[SHOGI_PAWN] = ROOK;
  v->promotedPieceType[LANCE] = GOLD;
  v->promotedPieceType[SHOGI_KNIGHT] = GOLD;
  v->mandatoryPiecePromotion = true;
  v->pieceDemotion = true;
  v->dropPromoted = true;
  v->dropNoDoubled = NO_PIECE_TYPE;
  v->immobilityIllegal = false;
  v->shogiPawnDropMateIllegal = false;
  return v;
}

std::unique_ptr<Variant> build_dobutsu_rules() {
  auto v = build_minishogi_base_rules();
  set_board(*v, 3, 4);
  v->reset_piece_letters();
  v->add_piece(FERS, 'e');
  // The inherited promotion from SHOGI_PAWN to GOLD stays in force and turns 'c' into 'h'.
  v->add_piece(SHOGI_PAWN, 'c');
  v->add_piece(GOLD, 'h');
  v->add_piece(WAZIR, 'g');
  v->add_piece(COMMONER, 'l');
  v->pieceToCharTable = "C....E...G.+.....Lc....e...g.+.....l";
  v->pocketSize = 3;
  v->startFen = "gle/1c1/1C1/ELG[-] w 0 1";
  v->promotionRegionWhite = ranks(4, 4);
  v->mandatoryPiecePromotion = true;
  v->dropNoDoubled = NO_PIECE_TYPE;
  v->immobilityIllegal = false;
  v->perpetualCheckIllegal = false;
  v->shogiPawnDropMateIllegal = false;
  v->extinctionValue = RULE_LOSS;
  // The 'l' piece is a COMMONER, not a KING, so it can be captured, and losing it ends the game
  // through extinction. It also wins by reaching the far rank, but flagPieceSafe requires that it
  // cannot be taken there.
  v->extinctionPieceTypes = types({COMMONER});
  v->flagPieceWhite = v->flagPieceBlack = COMMONER;
  v->flagRegionWhite = ranks(4, 4);
  v->flagRegionBlack = ranks(1, 1);
  v->flagPieceSafe = true;
  return v;
}

std::unique_ptr<Variant> build_shogi_rules() {
  auto v = build_minishogi_base_rules();
  set_board(*v, 9, 9);
  v->add_piece(LANCE, 'l');
  v->add_piece(SHOGI_KNIGHT, 'n');
  v->startFen = "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[-] w 0 1";
  v->promotionRegionWhite = ranks(7, 9);
  v->promotionRegionBlack = ranks(1, 3);
  // Adds to the four promotions of the base. The inherited immobility rule now matters for these
  // types too: a lance may not be dropped on the last rank, nor a knight on the last two.
  v->promotedPieceType[LANCE] = GOLD;
  v->promotedPieceType[SHOGI_KNIGHT] = GOLD;
  return v;
}

std::unique_ptr<Variant> build_yarishogi_rules() {
  auto v = fresh_record();
  set_board(*v, 7, 9);
  const PieceType yariKnight = custom_piece(1), yariBishop = custom_piece(2), yariRook = custom_piece(3),
                  yariGold = custom_piece(4), yariSilver = custom_piece(5);
  v->reset_piece_letters();
  // No ROOK stands in the start position; it appears only as the promoted form of yariRook, which
  // uses the letter 'r' and cannot move backwards.
  v->add_piece(ROOK, 'l');
  v->add_piece(SHOGI_PAWN, 'p');
  v->add_piece(yariKnight, 'n', "fRffN");
  v->add_piece(yariBishop, 'b', "fFfR");
  v->add_piece(yariRook, 'r', "frlR");
  v->add_piece(yariGold, 'g', "WfFbR");
  v->add_piece(yariSilver, 's', "fKbR");
  v->add_piece(KING, 'k');
  v->variantTemplate = "shogi";
  v->pieceToCharTable = "PNBR.......++++Kpnbr.......++++k";
  v->startFen = "rnnkbbr/7/ppppppp/7/7/7/PPPPPPP/7/RBBKNNR[-] w 0 1";
  v->promotionRegionWhite = ranks(7, 9);
  v->promotionRegionBlack = ranks(1, 3);
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = 0;
  v->promotedPieceType[SHOGI_PAWN] = yariSilver;
  // Knight and bishop share one promoted form, so a change to yariGold affects both.
  v->promotedPieceType[yariKnight] = yariGold;
  v->promotedPieceType[yariBishop] = yariGold;
  v->promotedPieceType[yariRook] = ROOK;
  v->doubleStep = false;
  v->castling = false;
  v->pieceDrops = true;
  v->capturesToHand = true;
  v->dropNoDoubled = SHOGI_PAWN;
  v->immobilityIllegal = true;
  v->nMoveRule = 0;
  v->perpetualCheckIllegal = true;
  v->stalemateValue = RULE_LOSS;
  return v;
}

}  // namespace Corvantis
