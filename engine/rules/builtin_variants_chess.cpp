// Builders of the chess family: orthodox chess and the variants that keep its
// board shape and most of its rules.
#include "rules/builtin_variants.h"

namespace Corvantis {

using namespace BuiltinRules;

namespace {

// Builders start from a value-initialised default record.
std::unique_ptr<Variant> fresh_record() { return std::make_unique<Variant>(); }

}  // namespace

// Sets no board, pieces or start position: orthodox chess comes from the Variant defaults, and
// derived builders state only their differences. The network alias is cleared, so each derived
// record that wants one must name it itself.
std::unique_ptr<Variant> build_chess_base_rules() {
  auto v = fresh_record();
  v->pieceToCharTable = "PNBRQ................Kpnbrq................k";
  v->endgameFamily = 1;
  v->networkNameAlias.clear();
  return v;
}

std::unique_ptr<Variant> build_chess_rules() {
  auto v = build_chess_base_rules();
  // Set here and not in the base, so that the many variants built on the base do not inherit this
  // alias.
  v->networkNameAlias = "nn-";
  return v;
}

std::unique_ptr<Variant> build_pawnsideways_rules() {
  auto v = build_chess_base_rules();
  const PieceType pawn = custom_piece(1);
  // Moves one step forward or sideways without capturing, captures diagonally forward, en passant
  // included, and has an initial double step that cannot jump. It takes the letter 'p', so the
  // default start position fills with this type.
  v->add_piece(pawn, 'p', "fsmWfceFifmnD");
  // Pawn roles are held per type. The new piece must be entered in all of them, or it would not
  // promote, take part in en passant or reset the move count.
  v->principalPawnType[WHITE] = v->principalPawnType[BLACK] = pawn;
  v->promotionPawnTypesWhite = v->promotionPawnTypesBlack = types({pawn});
  v->enPassantTypesWhite = v->enPassantTypesBlack = types({pawn});
  v->nMoveRuleTypesWhite = v->nMoveRuleTypesBlack = types({pawn});
  return v;
}

std::unique_ptr<Variant> build_pellu_rules() {
  auto v = build_chess_base_rules();
  // The five added letters do not clash with those of chess, so all chess pieces stay in play.
  // Start position and promotion choices are left as they were.
  v->add_piece(FERS, 'f');
  v->add_piece(SILVER, 's');
  v->add_piece(ARCHBISHOP, 'a');
  v->add_piece(CHANCELLOR, 'c');
  v->add_piece(COMMONER, 'm');
  return v;
}

std::unique_ptr<Variant> build_amazon_rules() {
  auto v = build_chess_base_rules();
  v->remove_piece(QUEEN);
  v->add_piece(AMAZON, 'a');
  v->pieceToCharTable = "PNBR..............AKpnbr..............ak";
  v->startFen = "rnbakbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBAKBNR w KQkq - 0 1";
  // The list names types, not letters, so it has to offer AMAZON in place of the removed queen.
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = types({KNIGHT, BISHOP, ROOK, AMAZON});
  return v;
}

std::unique_ptr<Variant> build_newzealand_rules() {
  auto v = build_chess_base_rules();
  // Both new types take over chess letters, so the unchanged start position now sets them up in
  // place of knights and rooks.
  v->add_piece(KNIROO, 'n');
  v->add_piece(ROOKNI, 'r');
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = types({BISHOP, QUEEN, KNIROO, ROOKNI});
  // Castling looks for its partner by type; without this entry the pieces on the corner squares
  // would not count as rooks.
  v->castlingRookPiecesWhite = v->castlingRookPiecesBlack = types({ROOKNI});
  return v;
}

std::unique_ptr<Variant> build_giveaway_rules() {
  auto v = build_chess_base_rules();
  // The king becomes an ordinary piece that can be captured, so there is no check to answer.
  // Castling must then be told which type plays the king.
  v->add_piece(COMMONER, 'k');
  v->variantTemplate = "giveaway";
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = types({KNIGHT, BISHOP, ROOK, QUEEN, COMMONER});
  v->castlingKingPieceWhite = v->castlingKingPieceBlack = COMMONER;
  v->mustCapture = true;
  v->stalemateValue = RULE_WIN;
  v->extinctionValue = RULE_WIN;
  // Counts all pieces together, so a side wins once its last piece is gone, not when a single type
  // runs out.
  v->extinctionPieceTypes = ALL_PIECE_TYPES;
  v->networkNameAlias = "antichess";
  v->endgameFamily = 2;
  return v;
}

std::unique_ptr<Variant> build_extinction_rules() {
  auto v = build_chess_base_rules();
  v->add_piece(COMMONER, 'k');
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = types({KNIGHT, BISHOP, ROOK, QUEEN, COMMONER});
  v->castlingKingPieceWhite = v->castlingKingPieceBlack = COMMONER;
  v->extinctionValue = RULE_LOSS;
  // Each listed type is tested by itself, unlike with ALL_PIECE_TYPES. Losing the only queen loses
  // the game however much else is left, and so does promoting the last pawn.
  v->extinctionPieceTypes = types({PAWN, KNIGHT, BISHOP, ROOK, QUEEN, COMMONER});
  return v;
}

std::unique_ptr<Variant> build_threekings_rules() {
  auto v = build_chess_base_rules();
  v->add_piece(COMMONER, 'k');
  v->startFen = "knbqkbnk/pppppppp/8/8/8/8/PPPPPPPP/KNBQKBNK w - - 0 1";
  v->castlingKingPieceWhite = v->castlingKingPieceBlack = COMMONER;
  v->extinctionValue = RULE_LOSS;
  v->extinctionPieceTypes = types({COMMONER});
  // Each side starts with kings on the a, e and h files. The loss comes when the count falls to
  // two, so the first king captured decides the game.
  v->extinctionPieceCount = 2;
  return v;
}

// Starts from threekings for its capturable king, then gives Black an army of its own. White keeps
// the chess pieces and pawns, so only Black's pawn and promotion fields are changed.
std::unique_ptr<Variant> build_spartan_rules() {
  auto v = build_threekings_rules();
  const PieceType hoplite = custom_piece(1), lieutenant = custom_piece(2), captain = custom_piece(3);
  v->add_piece(BERS, 'g');
  v->add_piece(ARCHBISHOP, 'w');
  // The reverse of a pawn: it moves diagonally forward and captures straight ahead, with an
  // initial two-square diagonal leap.
  v->add_piece(hoplite, 'h', "fmFfcWimA");
  v->add_piece(lieutenant, 'l', "FAsmW");
  v->add_piece(captain, 'c', "WD");
  v->startFen = "lgkcckwl/hhhhhhhh/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1";
  v->principalPawnType[BLACK] = hoplite;
  v->promotionPawnTypesBlack = types({hoplite});
  v->promotionPieceTypesBlack = types({BERS, ARCHBISHOP, COMMONER, lieutenant, captain});
  // Black starts with two kings, so a hoplite can become a king only after one of them has been
  // lost.
  v->promotionLimit[COMMONER] = 2;
  // Empty regions leave no square for an en passant capture by either side.
  v->enPassantRegionWhite = Bitboard();
  v->enPassantRegionBlack = Bitboard();
  v->nMoveRuleTypesBlack = types({hoplite});
  v->extinctionPseudoRoyal = true;
  v->dupleCheck = true;
  // Undoes the inherited threshold of two. White has a single king and Black two, so with the old
  // value both sides would count as lost from the first move.
  v->extinctionPieceCount = 0;
  return v;
}

std::unique_ptr<Variant> build_atomic_rules() {
  auto v = build_chess_base_rules();
  // An explosion can remove a king without a direct capture, so the king is a COMMONER and its
  // loss is detected as extinction of that type.
  v->add_piece(COMMONER, 'k');
  v->variantTemplate = "atomic";
  v->blastOnCapture = true;
  v->castlingKingPieceWhite = v->castlingKingPieceBlack = COMMONER;
  v->extinctionValue = RULE_LOSS;
  v->extinctionPieceTypes = types({COMMONER});
  v->networkNameAlias = "atomic";
  return v;
}

std::unique_ptr<Variant> build_isolation_rules() {
  auto v = build_chess_base_rules();
  set_board(*v, 6, 8);
  v->reset_piece_letters();
  // The only piece of each side: it steps like a king but cannot capture.
  v->add_piece(custom_piece(1), 'p', "mK");
  v->startFen = "3p2/6/6/6/6/6/6/2P3 w - - 0 1";
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = 0;
  v->wallingRule = WALLING_STATIC;
  // The start squares c1 and d8 can never be walled off. If the start position changes, this list
  // must change with it.
  v->wallingRegionWhite = v->wallingRegionBlack = all_squares_except("c1 d8");
  v->stalemateValue = RULE_LOSS;
  return v;
}

std::unique_ptr<Variant> build_crazyhouse_rules() {
  auto v = build_chess_base_rules();
  v->variantTemplate = "crazyhouse";
  // The empty brackets after the board are the hands, which start with nothing in them.
  v->startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1";
  v->pieceDrops = true;
  v->capturesToHand = true;
  return v;
}

std::unique_ptr<Variant> build_seirawan_rules() {
  auto v = build_chess_base_rules();
  v->add_piece(ARCHBISHOP, 'h');
  v->add_piece(CHANCELLOR, 'e');
  v->variantTemplate = "seirawan";
  v->pieceToCharTable = "PNBRQ.E..........H...Kpnbrq.e..........h...k";
  // The brackets hold the pieces waiting to be gated in. In the castling field, K and Q are the
  // usual rights, and the letters B, C, D, F and G name the files of the other back-rank pieces
  // that have not moved yet.
  v->startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[HEhe] w KQBCDFGkqbcdfg - 0 1";
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack =
      types({KNIGHT, BISHOP, ROOK, QUEEN, ARCHBISHOP, CHANCELLOR});
  v->gating = true;
  v->seirawanGating = true;
  return v;
}

std::unique_ptr<Variant> build_clobber_rules() {
  auto v = build_chess_base_rules();
  set_board(*v, 5, 6);
  v->reset_piece_letters();
  v->add_piece(CLOBBER_PIECE, 'p');
  v->pieceToCharTable = "P.................p.................";
  // All 30 squares are filled in alternation, 15 pieces for each side, so the first move is
  // already a capture.
  v->startFen = "PpPpP/pPpPp/PpPpP/pPpPp/PpPpP/pPpPp w 0 1";
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = 0;
  v->doubleStep = false;
  v->castling = false;
  v->stalemateValue = RULE_LOSS;
  return v;
}

std::unique_ptr<Variant> build_flipersi_rules() {
  auto v = build_chess_base_rules();
  v->reset_piece_letters();
  v->add_piece(IMMOBILE_PIECE, 'p');
  v->pieceToCharTable = "P.................p.................";
  v->startFen = "8/8/8/8/8/8/8/8[PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPpppppppppppppppppppppppppppppppp] w 0 1";
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = 0;
  v->doubleStep = false;
  v->castling = false;
  v->pieceDrops = true;
  v->enclosingDrop = ENCLOSING_REVERSI;
  // The opening drops are confined to the four centre squares, since on an empty board there is
  // nothing to enclose yet.
  v->enclosingDropStart = squares("d4 e4 d5 e5");
  v->flipEnclosedPieces = ENCLOSING_REVERSI;
  v->stalemateValue = RULE_LOSS;
  // With this flag and unweighted counting, the number of pieces on the board decides the game
  // when it ends, each piece counting as one.
  v->stalematePieceCount = true;
  v->materialCounting = MATERIAL_COUNTING_UNWEIGHTED;
  v->adjudicateFullBoard = true;
  return v;
}

std::unique_ptr<Variant> build_capablanca_rules() {
  auto v = build_chess_base_rules();
  set_board(*v, 10, 8);
  v->add_piece(ARCHBISHOP, 'a');
  v->add_piece(CHANCELLOR, 'c');
  v->pieceToCharTable = "PNBRQ..AC............Kpnbrq..ac............k";
  v->startFen = "rnabqkbcnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNABQKBCNR w KQkq - 0 1";
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack =
      types({KNIGHT, BISHOP, ROOK, QUEEN, ARCHBISHOP, CHANCELLOR});
  // Files count from zero, so 8 is the i file: the king castles from f1 to i1, one file short of
  // the corner.
  v->castlingKingsideFile = 8;
  return v;
}

std::unique_ptr<Variant> build_courier_rules() {
  auto v = build_chess_base_rules();
  set_board(*v, 12, 8);
  v->remove_piece(QUEEN);
  v->add_piece(FERS, 'f');
  v->add_piece(ALFIL, 'e');
  v->add_piece(WAZIR, 'w');
  v->add_piece(COMMONER, 'm');
  // Some opening moves are already made in this position: on each side the a, g and l pawns stand
  // two squares forward and a fers is on the g file in front of its pawns.
  v->startFen = "rnebmk1wbenr/1ppppp1pppp1/6f5/p5p4p/P5P4P/6F5/1PPPPP1PPPP1/RNEBMK1WBENR w - - 0 1";
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = types({FERS});
  v->doubleStep = false;
  v->castling = false;
  v->stalemateValue = RULE_LOSS;
  v->extinctionValue = RULE_LOSS;
  v->extinctionClaim = true;
  v->extinctionPieceTypes = ALL_PIECE_TYPES;
  // The same bare-king test as in shatranj: one piece left against two or more is a loss.
  v->extinctionPieceCount = 1;
  v->extinctionOpponentPieceCount = 2;
  return v;
}

std::unique_ptr<Variant> build_grand_rules() {
  auto v = build_chess_base_rules();
  set_board(*v, 10, 10);
  v->add_piece(ARCHBISHOP, 'a');
  v->add_piece(CHANCELLOR, 'c');
  v->variantTemplate = "grand";
  v->pieceToCharTable = "PNBRQ..AC............Kpnbrq..ac............k";
  v->startFen = "r8r/1nbqkcabn1/pppppppppp/10/10/10/10/PPPPPPPPPP/1NBQKCABN1/R8R w - - 0 1";
  v->promotionRegionWhite = ranks(8, 10);
  v->promotionRegionBlack = ranks(1, 3);
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack =
      types({KNIGHT, BISHOP, ROOK, QUEEN, ARCHBISHOP, CHANCELLOR});
  // The limits equal the starting numbers of each type, so a pawn can only become a piece that its
  // side has already lost. With the queen still on the board, QUEEN is not available.
  v->promotionLimit[KNIGHT] = 2;
  v->promotionLimit[BISHOP] = 2;
  v->promotionLimit[ROOK] = 2;
  v->promotionLimit[QUEEN] = 1;
  v->promotionLimit[ARCHBISHOP] = 1;
  v->promotionLimit[CHANCELLOR] = 1;
  // A pawn may enter ranks 8 and 9 without promoting. The last rank is different:
  // immobilityIllegal bars a pawn that could never move again, so with no promotion available it
  // must wait on rank 9.
  v->mandatoryPawnPromotion = false;
  // Pawns start on the third rank from each edge, so the double step region moves there from the
  // chess default.
  v->doubleStepRegionWhite = ranks(3, 3);
  v->doubleStepRegionBlack = ranks(8, 8);
  v->castling = false;
  v->immobilityIllegal = true;
  return v;
}

std::unique_ptr<Variant> build_opulent_rules() {
  auto v = build_grand_rules();
  const PieceType knight = custom_piece(1), wizard = custom_piece(2), lion = custom_piece(3);
  // Takes the letter 'n' from KNIGHT. The promotion list and the limits below therefore name the
  // new type, and the limit for KNIGHT inherited from grand no longer has any effect.
  v->add_piece(knight, 'n', "NW");
  v->add_piece(wizard, 'w', "CF");
  v->add_piece(lion, 'l', "FDH");
  v->pieceToCharTable = "PNBRQ..AC....W.......LKpnbrq..ac....w.......lk";
  v->startFen = "rw6wr/clbnqknbla/pppppppppp/10/10/10/10/PPPPPPPPPP/CLBNQKNBLA/RW6WR w - - 0 1";
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack =
      types({BISHOP, ROOK, QUEEN, ARCHBISHOP, CHANCELLOR, knight, wizard, lion});
  v->promotionLimit[knight] = 2;
  v->promotionLimit[wizard] = 2;
  v->promotionLimit[lion] = 2;
  return v;
}

std::unique_ptr<Variant> build_tencubed_rules() {
  auto v = build_chess_base_rules();
  set_board(*v, 10, 10);
  const PieceType champion = custom_piece(1), wizard = custom_piece(2);
  v->add_piece(ARCHBISHOP, 'a');
  // The letter 'c' belongs to the champion here, so the chancellor uses 'm'.
  v->add_piece(CHANCELLOR, 'm');
  v->add_piece(champion, 'c', "DAW");
  v->add_piece(wizard, 'w', "CF");
  v->pieceToCharTable = "PNBRQ.CAM...........WKpnbrq.cam...........wk";
  v->startFen = "2cwamwc2/1rnbqkbnr1/pppppppppp/10/10/10/10/PPPPPPPPPP/1RNBQKBNR1/2CWAMWC2 w - - 0 1";
  // White's region follows the tenth rank; Black's first rank is the same on any board size.
  v->promotionRegionWhite = ranks(10, 10);
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack = types({QUEEN, ARCHBISHOP, CHANCELLOR});
  v->doubleStepRegionWhite = ranks(3, 3);
  v->doubleStepRegionBlack = ranks(8, 8);
  v->castling = false;
  return v;
}

std::unique_ptr<Variant> build_wolf_rules() {
  auto v = build_chess_base_rules();
  set_board(*v, 8, 10);
  const PieceType sergeant = custom_piece(1), nightrider = custom_piece(2), elephant = custom_piece(3);
  v->add_piece(ARCHBISHOP, 'f');
  v->add_piece(CHANCELLOR, 'w');
  v->add_piece(sergeant, 's', "fKifmnD");
  v->add_piece(nightrider, 'n', "NN");
  v->add_piece(elephant, 'e', "NNQ");
  v->startFen = "qwfrbbnk/pssppssp/1pp2pp1/8/8/8/8/1PP2PP1/PSSPPSSP/KNBBRFWQ w - - 0 1";
  v->promotionRegionWhite = ranks(10, 10);
  v->promotionPawnTypesWhite = v->promotionPawnTypesBlack = types({PAWN, sergeant});
  v->promotionPieceTypesWhite = v->promotionPieceTypesBlack =
      types({BISHOP, ROOK, QUEEN, ARCHBISHOP, CHANCELLOR});
  // Gives a pawn the elephant in addition to the choices listed above. The sergeant has no such
  // entry and is limited to the list.
  v->promotedPieceType[PAWN] = elephant;
  // Four pawns start one rank ahead of the others, so their squares are added singly. Adding the
  // whole third rank would let a pawn that had stepped from a2 to a3 make a double step as well.
  v->doubleStepRegionWhite = ranks(2, 2) | squares("b3 c3 f3 g3");
  v->doubleStepRegionBlack = ranks(9, 9) | squares("b8 c8 f8 g8");
  v->castling = false;
  v->nMoveRuleTypesWhite = v->nMoveRuleTypesBlack = types({PAWN, sergeant});
  return v;
}

std::unique_ptr<Variant> build_bughouse_rules() {
  auto v = build_chess_base_rules();
  v->variantTemplate = "bughouse";
  v->twoBoards = true;
  v->startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1";
  // capturesToHand stays unset, unlike in crazyhouse: a captured piece goes to the partner on the
  // other board, not to the capturer's own hand.
  v->pieceDrops = true;
  v->stalemateValue = RULE_LOSS;
  return v;
}

}  // namespace Corvantis
