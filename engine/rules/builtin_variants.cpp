// Registration of the built-in variants. Each name takes the record of one
// builder, with a few more changes where several names share a builder. The
// order below is for reading only: the catalogue sorts by name.
#include "rules/builtin_variants.h"
#include "rules/variant_catalogue.h"

namespace Corvantis {

using namespace BuiltinRules;

namespace {

// The pieces of orthodox chess, for variants that replace all of them.
void remove_chess_pieces(Variant& v) {
  // Callers also have to clear the promotion types, so that no removed piece is left as a choice:
  // snailtrail, fox-and-hounds, joust, breakthrough and ataxx all set them to 0. jesonmor keeps
  // the KNIGHT and so has its own loop.
  for (PieceType t : {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING}) v.remove_piece(t);
}

// A pawn of its own notation in place of the orthodox pawn: it is the pawn
// of evaluation, promotion and en passant.
void replace_pawn(Variant& v, const char* notation) {
  // Slot 1 is taken by the new pawn, so a variant that calls this and wants a further piece of its
  // own needs another slot, such as custom_piece(2) in fox-and-hounds. The orthodox pawn goes
  // first and the new one takes over the letter p, so FEN strings written with p and P stay
  // readable.
  const PieceType pawn = custom_piece(1);
  v.remove_piece(PAWN);
  v.add_piece(pawn, 'p', notation);
  // Only the principal and promoting pawn types change here. En passant and the n-move rule have
  // type sets of their own, which callers set as their game needs: berolina names the new pawn in
  // both, while pawnback leaves the n-move set empty.
  v.principalPawnType[WHITE] = v.principalPawnType[BLACK] = pawn;
  v.promotionPawnTypesWhite = v.promotionPawnTypesBlack = types({pawn});
}

// Variants that add a piece join its type to this set with |. Those that drop one of the four
// write their list out, so that no pawn can become a piece the game lacks.
constexpr PieceSet CHESS_PROMOTIONS = types({KNIGHT, BISHOP, ROOK, QUEEN});

}  // namespace

void VariantCatalogue::register_builtin_variants() {
  // Takes ownership of a fresh record, lets change edit it, and only then moves it into the
  // catalogue under the name. Each name gets a record from its own builder call, so an edit for
  // one can't leak into another. Edits run after the builder, so a field they leave alone keeps
  // the builder's value.
  auto add_as = [this](const char* name, std::unique_ptr<Variant> v, auto&& change) {
    change(*v);
    add(name, std::move(v));
  };
  auto unchanged = [](Variant&) {};

  // ---------------------------------------------------------------- chess and close relatives
  add_as("chess", build_chess_rules(), unchanged);
  add_as("normal", build_chess_rules(), unchanged);
  add_as("fischerandom", build_chess_rules(), [](Variant& v) { v.chess960 = true; });
  add_as("nocastle", build_chess_rules(), [](Variant& v) {
    v.startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1";
    v.castling = false;
    v.networkNameAlias.clear();
  });
  add_as("armageddon", build_chess_rules(), [](Variant& v) {
    v.materialCounting = MATERIAL_COUNTING_BLACK_DRAW_ODDS;
    v.networkNameAlias.clear();
  });
  add_as("torpedo", build_chess_base_rules(), [](Variant& v) {
    v.doubleStepRegionWhite = ALL_SQUARES;
    v.doubleStepRegionBlack = ALL_SQUARES;
  });
  add_as("berolina", build_chess_base_rules(), [](Variant& v) {
    // In Betza notation mfF is a plain move one step diagonally forward, cfeW a capture straight
    // ahead with en passant, and imfnA a first move of two diagonal steps that can't jump. It is
    // the orthodox pawn with the directions of move and capture exchanged.
    replace_pawn(v, "mfFcfeWimfnA");
    v.enPassantTypesWhite = v.enPassantTypesBlack = types({custom_piece(1)});
    v.nMoveRuleTypesWhite = v.nMoveRuleTypesBlack = types({custom_piece(1)});
  });
  add_as("pawnsideways", build_pawnsideways_rules(), unchanged);
  add_as("pawnback", build_chess_base_rules(), [](Variant& v) {
    replace_pawn(v, "fbmWfceFifmnD");
    // A pawn that can retreat must be kept off its own back rank: White's stays on ranks 2 to 8,
    // Black's on 1 to 7.
    v.mobilityRegion[WHITE][custom_piece(1)] = ranks(2, 8);
    v.mobilityRegion[BLACK][custom_piece(1)] = ranks(1, 7);
    v.enPassantTypesWhite = v.enPassantTypesBlack = types({custom_piece(1)});
    // Pawn moves can be taken back here, so they show no progress; an empty set keeps them from
    // resetting the move count.
    v.nMoveRuleTypesWhite = v.nMoveRuleTypesBlack = 0;
  });
  add_as("legan", build_chess_base_rules(), [](Variant& v) {
    replace_pawn(v, "mflFcflW");
    v.startFen = "knbrp3/bqpp4/npp5/rp1p3P/p3P1PR/5PPN/4PPQB/3PRBNK w - - 0 1";
    // White's army stands around h1 and Black's around a8, so pawns travel along the diagonal.
    // Each promotion region is the seven squares of the two edges that meet in the enemy corner:
    // a5 to a8 and b8 to d8 for White.
    v.promotionRegionWhite = squares("a5 a6 a7 a8 b8 c8 d8");
    v.promotionRegionBlack = squares("e1 f1 g1 h1 h2 h3 h4");
    v.doubleStep = false;
    v.nMoveRuleTypesWhite = v.nMoveRuleTypesBlack = types({custom_piece(1)});
  });
  add_as("pellu", build_pellu_rules(), unchanged);

  // ---------------------------------------------------------------- makruk family, shatranj
  add_as("makruk", build_makruk_rules(), unchanged);
  add_as("makpong", build_makruk_rules(), [](Variant& v) { v.makpongRule = true; });
  add_as("cambodian", build_cambodian_rules(), unchanged);
  add_as("karouk", build_cambodian_rules(), [](Variant& v) {
    v.checkCounting = true;
    v.networkNameAlias.clear();
  });
  add_as("asean", build_asean_rules(), unchanged);
  add_as("ai-wok", build_makruk_rules(), [](Variant& v) {
    // Swapping a piece touches each place that names it: the piece set, the character table, the
    // start position and the promotion types. Left at FERS, promotion would lead to a piece no
    // longer in the game.
    v.remove_piece(FERS);
    v.add_piece(AIWOK, 'a');
    v.pieceToCharTable = "PN.R...A..SKpn.r...a..sk";
    v.startFen = "rnsaksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKASNR w - - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = types({AIWOK});
  });
  add_as("shatranj", build_shatranj_rules(), unchanged);
  add_as("chaturanga", build_shatranj_rules(), [](Variant& v) {
    v.startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1";
    v.extinctionValue = RULE_NONE;
    v.networkNameAlias = "shatranj";
  });

  // ---------------------------------------------------------------- other pieces
  add_as("amazon", build_amazon_rules(), unchanged);
  add_as("georgian", build_amazon_rules(), [](Variant& v) {
    v.startFen = "rnbakbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBAKBNR w - - 0 1";
    // With no en passant square for either side, a double step can't be answered en passant,
    // although the double step itself is left as the builder has it.
    v.enPassantRegionWhite = Bitboard();
    v.enPassantRegionBlack = Bitboard();
    v.castling = false;
    v.networkNameAlias = "amazon";
  });
  add_as("nightrider", build_chess_base_rules(), [](Variant& v) {
    v.remove_piece(KNIGHT);
    // The new piece takes the letter of the removed knight, so the builder's start position needs
    // no change: its n and N now place this piece. The same reuse of a letter serves hoppelpoppel,
    // paradigm and petrified.
    v.add_piece(custom_piece(1), 'n', "NN");
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = types({BISHOP, ROOK, QUEEN, custom_piece(1)});
  });
  add_as("grasshopper", build_chess_base_rules(), [](Variant& v) {
    v.add_piece(custom_piece(1), 'g', "gQ");
    v.startFen = "rnbqkbnr/gggggggg/pppppppp/8/8/PPPPPPPP/GGGGGGGG/RNBQKBNR w KQkq - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = CHESS_PROMOTIONS | types({custom_piece(1)});
    v.doubleStep = false;
  });
  add_as("hoppelpoppel", build_chess_base_rules(), [](Variant& v) {
    v.remove_piece(KNIGHT);
    v.remove_piece(BISHOP);
    v.add_piece(KNIBIS, 'n');
    v.add_piece(BISKNI, 'b');
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = types({ROOK, QUEEN, KNIBIS, BISKNI});
  });
  add_as("newzealand", build_newzealand_rules(), unchanged);

  // ---------------------------------------------------------------- other goals
  add_as("kingofthehill", build_chess_base_rules(), [](Variant& v) {
    v.flagPieceWhite = v.flagPieceBlack = KING;
    v.flagRegionWhite = v.flagRegionBlack = squares("d4 e4 d5 e5");
  });
  add_as("racingkings", build_chess_base_rules(), [](Variant& v) {
    v.startFen = "8/8/8/8/8/8/krbnNBRK/qrbnNBRQ w - - 0 1";
    v.castling = false;
    v.checking = false;
    v.flagPieceWhite = v.flagPieceBlack = KING;
    v.flagRegionWhite = v.flagRegionBlack = ranks(8, 8);
    v.flagMove = true;
    v.endgameFamily = 6;
  });
  add_as("knightmate", build_chess_base_rules(), [](Variant& v) {
    v.remove_piece(KNIGHT);
    v.add_piece(COMMONER, 'm');
    v.startFen = "rmbqkbmr/pppppppp/8/8/8/8/PPPPPPPP/RMBQKBMR w KQkq - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = types({BISHOP, ROOK, QUEEN, COMMONER});
    // The KING stays in the set with its letter k, but kingType has it move as a KNIGHT, while the
    // COMMONER takes over the knights' squares b1, g1, b8 and g8.
    v.kingType = KNIGHT;
  });
  add_as("misere", build_chess_base_rules(), [](Variant& v) {
    // Result values are seen from the side that the ending happens to, so RULE_WIN makes the mated
    // player the winner. losers does the same for stalemate and for running out of pieces.
    v.checkmateValue = RULE_WIN;
    v.endgameFamily = 5;
  });
  add_as("losers", build_chess_base_rules(), [](Variant& v) {
    v.mustCapture = true;
    v.stalemateValue = RULE_WIN;
    v.checkmateValue = RULE_WIN;
    v.extinctionValue = RULE_WIN;
    v.extinctionPieceTypes = ALL_PIECE_TYPES;
    // The count is 1, not 0, because the king can't be captured: a side is stripped once a single
    // piece is left.
    v.extinctionPieceCount = 1;
  });
  add_as("giveaway", build_giveaway_rules(), unchanged);
  add_as("antichess", build_giveaway_rules(), [](Variant& v) {
    v.startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1";
    v.castling = false;
    v.networkNameAlias.clear();
  });
  add_as("suicide", build_giveaway_rules(), [](Variant& v) {
    v.startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1";
    v.castling = false;
    v.stalematePieceCount = true;
  });
  add_as("codrus", build_giveaway_rules(), [](Variant& v) {
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = CHESS_PROMOTIONS;
    v.extinctionPieceTypes = types({COMMONER});
    v.networkNameAlias.clear();
    v.endgameFamily = 1;
  });
  add_as("extinction", build_extinction_rules(), unchanged);
  add_as("kinglet", build_extinction_rules(), [](Variant& v) {
    // Each promotion makes a COMMONER and uses up a pawn, so a side that promotes its last pawn
    // has run out of the type that the ending below counts.
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = types({COMMONER});
    v.extinctionPieceTypes = types({PAWN});
  });
  add_as("threekings", build_threekings_rules(), unchanged);
  add_as("horde", build_chess_base_rules(), [](Variant& v) {
    // White is 36 pawns without a king: four full ranks and four pawns on rank 5. The castling
    // field therefore names kq alone.
    v.startFen = "rnbqkbnr/pppppppp/8/1PP2PP1/PPPPPPPP/PPPPPPPP/PPPPPPPP/PPPPPPPP w kq - 0 1";
    v.doubleStepRegionWhite = ranks(1, 2);
    v.enPassantRegionWhite = ranks(6, 6);
    // White may also double-step from rank 1, but such a pawn passes over rank 2, which is in
    // neither region. Black can take en passant on rank 3 only, behind a step from rank 2 to 4.
    v.enPassantRegionBlack = ranks(3, 3);
    v.extinctionValue = RULE_LOSS;
    v.extinctionPieceTypes = ALL_PIECE_TYPES;
  });
  add_as("petrified", build_pawnsideways_rules(), [](Variant& v) {
    v.remove_piece(KING);
    v.add_piece(COMMONER, 'k');
    v.petrifyOnCaptureTypes = types({KNIGHT, BISHOP, ROOK, QUEEN, COMMONER});
    // With the KING gone, castling has to be told which piece plays its part. The extinction rule
    // with its pseudo-royal flag then stands in for check and mate, which would otherwise hang on
    // the KING.
    v.castlingKingPieceWhite = v.castlingKingPieceBlack = COMMONER;
    v.extinctionValue = RULE_LOSS;
    v.extinctionPseudoRoyal = true;
    v.extinctionPieceTypes = types({COMMONER});
  });
  add_as("nocheckatomic", build_atomic_rules(), unchanged);
  add_as("atomic", build_atomic_rules(), [](Variant& v) {
    v.extinctionPseudoRoyal = true;
    v.networkNameAlias.clear();
    v.endgameFamily = 3;
  });
  add_as("atomar", build_atomic_rules(), [](Variant& v) {
    v.blastImmuneTypes = types({COMMONER});
    v.mutuallyImmuneTypes = types({COMMONER});
    v.networkNameAlias.clear();
  });

  // ---------------------------------------------------------------- walls and races
  add_as("isolation", build_isolation_rules(), unchanged);
  add_as("isolation7x7", build_isolation_rules(), [](Variant& v) {
    set_board(v, 7, 7);
    v.startFen = "3p3/7/7/7/7/7/3P3 w - - 0 1";
    // Walls can go anywhere except the two start squares d1 and d7, so this list has to follow the
    // FEN if the pieces are moved.
    v.wallingRegionWhite = v.wallingRegionBlack = all_squares_except("d1 d7");
  });
  add_as("snailtrail", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 7, 7);
    remove_chess_pieces(v);
    // mK is a king's step that can't capture. With no captures, lack of moves decides the game, so
    // stalemate has to be a loss, and the walls left behind see to it that moves run out. joust
    // works alike with a knight's move.
    v.add_piece(custom_piece(1), 'p', "mK");
    v.startFen = "6p/7/7/7/7/7/P6 w - - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = 0;
    v.wallingRule = WALLING_PAST;
    v.stalemateValue = RULE_LOSS;
  });
  add_as("fox-and-hounds", build_chess_base_rules(), [](Variant& v) {
    remove_chess_pieces(v);
    v.add_piece(custom_piece(1), 'h', "mfF");
    v.add_piece(custom_piece(2), 'f', "mF");
    v.startFen = "1h1h1h1h/8/8/8/8/8/8/4F3 w - - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = 0;
    // The two sides win in different ways. The fox, White's only piece, wins on reaching rank 8;
    // the hounds on b8, d8, f8 and h8 move forward only and win by leaving it without a move,
    // which this value turns into White's loss.
    v.stalemateValue = RULE_LOSS;
    v.flagPieceWhite = custom_piece(2);
    v.flagRegionWhite = ranks(8, 8);
  });
  add_as("joust", build_chess_base_rules(), [](Variant& v) {
    remove_chess_pieces(v);
    v.add_piece(custom_piece(1), 'n', "mN");
    v.startFen = "8/8/8/4n3/3N4/8/8/8 w - - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = 0;
    v.wallingRule = WALLING_PAST;
    v.stalemateValue = RULE_LOSS;
  });
  add_as("3check", build_chess_base_rules(), [](Variant& v) {
    v.startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 3+3 0 1";
    v.checkCounting = true;
  });
  add_as("5check", build_chess_base_rules(), [](Variant& v) {
    v.startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 5+5 0 1";
    v.checkCounting = true;
    v.networkNameAlias = "3check";
  });

  // ---------------------------------------------------------------- drops
  add_as("crazyhouse", build_crazyhouse_rules(), unchanged);
  add_as("loop", build_chess_base_rules(), [](Variant& v) {
    v.variantTemplate = "crazyhouse";
    // The empty brackets are the hand, which starts with nothing in it and fills by captures.
    // pocketknight and placement put pieces between them instead.
    v.startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1";
    v.pieceDrops = true;
    v.dropLoop = true;
    v.capturesToHand = true;
    v.networkNameAlias = "crazyhouse";
  });
  add_as("chessgi", build_crazyhouse_rules(), [](Variant& v) {
    v.dropLoop = true;
    v.firstRankPawnDrops = true;
    v.networkNameAlias = "crazyhouse";
  });
  add_as("bughouse", build_bughouse_rules(), unchanged);
  add_as("koedem", build_crazyhouse_rules(), [](Variant& v) {
    v.remove_piece(KING);
    v.add_piece(COMMONER, 'k');
    v.variantTemplate = "bughouse";
    v.twoBoards = true;
    v.castlingKingPieceWhite = v.castlingKingPieceBlack = COMMONER;
    v.mustDrop = true;
    v.mustDropType = COMMONER;
    v.capturesToHand = false;
    v.stalemateValue = RULE_LOSS;
    v.extinctionValue = RULE_LOSS;
    v.extinctionPieceTypes = types({COMMONER});
    v.extinctionOpponentPieceCount = 2;
  });
  add_as("pocketknight", build_chess_base_rules(), [](Variant& v) {
    v.variantTemplate = "bughouse";
    v.pocketSize = 2;
    v.startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[Nn] w KQkq - 0 1";
    v.pieceDrops = true;
  });
  add_as("placement", build_chess_base_rules(), [](Variant& v) {
    v.variantTemplate = "bughouse";
    // Each hand holds eight pieces for the eight empty squares of its back rank, which is also the
    // only region for drops, so the rank is exactly filled. The FEN can grant no castling rights
    // for pieces not yet placed, so they have to come from castlingDroppedPiece.
    v.startFen = "8/pppppppp/8/8/8/8/PPPPPPPP/8[KQRRBBNNkqrrbbnn] w - - 0 1";
    v.castlingDroppedPiece = true;
    v.mustDrop = true;
    v.pieceDrops = true;
    v.dropRegionWhite = ranks(1, 1);
    v.dropRegionBlack = ranks(8, 8);
    v.dropOppositeColoredBishop = true;
    v.networkNameAlias = "nn-";
  });
  add_as("sittuyin", build_makruk_rules(), [](Variant& v) {
    v.add_piece(FERS, 'f');
    v.variantTemplate = "bughouse";
    v.pieceToCharTable = "PN.R.F....SKpn.r.f....sk";
    v.startFen = "8/8/4pppp/pppp4/4PPPP/PPPP4/8/8[KFRRSSNNkfrrssnn] w - - 0 1";
    // These are the upper halves of the two long diagonals, d5 to a8 and e5 to h8. Black's region
    // is the same picture turned over, rank r becoming 9 - r.
    v.promotionRegionWhite = squares("d5 e5 c6 f6 b7 g7 a8 h8");
    v.promotionRegionBlack = squares("a1 h1 b2 g2 c3 f3 d4 e4");
    v.sittuyinPromotion = true;
    v.promotionLimit[FERS] = 1;
    v.mustDrop = true;
    v.pieceDrops = true;
    v.dropRegionWhite = ranks(1, 3);
    v.dropRegionBlack = ranks(6, 8);
    v.sittuyinRookDrop = true;
    v.nMoveRule = 50;
    v.countingRule = COUNTING_ASEAN;
  });
  add_as("seirawan", build_seirawan_rules(), unchanged);
  add_as("shouse", build_seirawan_rules(), [](Variant& v) {
    v.variantTemplate = "crazyhouse";
    v.pieceDrops = true;
    v.capturesToHand = true;
  });
  add_as("dragon", build_chess_base_rules(), [](Variant& v) {
    v.add_piece(ARCHBISHOP, 'd');
    v.variantTemplate = "bughouse";
    v.pieceToCharTable = "PNBRQ............D...Kpnbrq............d...k";
    // One D waits in each hand and can enter on its owner's back rank only, which is full at the
    // start, so a square there has to be vacated first.
    v.startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[Dd] w KQkq - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = CHESS_PROMOTIONS | types({ARCHBISHOP});
    v.pieceDrops = true;
    v.dropRegionWhite = ranks(1, 1);
    v.dropRegionBlack = ranks(8, 8);
  });
  add_as("paradigm", build_chess_base_rules(), [](Variant& v) {
    v.remove_piece(BISHOP);
    v.add_piece(custom_piece(1), 'b', "BnN");
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = types({KNIGHT, ROOK, QUEEN, custom_piece(1)});
  });

  // ---------------------------------------------------------------- small shogi
  add_as("minishogi", build_minishogi_rules(), unchanged);
  add_as("mini", build_minishogi_rules(), unchanged);
  add_as("kyotoshogi", build_kyotoshogi_rules(), unchanged);
  add_as("micro", build_kyotoshogi_rules(), [](Variant& v) {
    set_board(v, 4, 5);
    v.startFen = "kb+r+l/p3/4/3P/+L+RBK[-] w 0 1";
    // A piece that is the far side of another has no promotion of its own: LANCE turns into SILVER
    // and SHOGI_PAWN into SHOGI_KNIGHT, so SILVER and SHOGI_KNIGHT are set to NO_PIECE_TYPE,
    // whatever the shared builder holds for them. In the FEN, +r and +l are therefore a GOLD and a
    // SILVER from the start.
    v.promotedPieceType[BISHOP] = GOLD;
    v.promotedPieceType[ROOK] = GOLD;
    v.promotedPieceType[SILVER] = NO_PIECE_TYPE;
    v.promotedPieceType[SHOGI_PAWN] = SHOGI_KNIGHT;
    v.promotedPieceType[LANCE] = SILVER;
    v.promotedPieceType[SHOGI_KNIGHT] = NO_PIECE_TYPE;
    v.piecePromotionOnCapture = true;
  });
  add_as("dobutsu", build_dobutsu_rules(), unchanged);
  add_as("gorogoro", build_minishogi_base_rules(), [](Variant& v) {
    set_board(v, 5, 6);
    v.pieceToCharTable = "P....S...G.+....+Kp....s...g.+....+k";
    v.pocketSize = 3;
    v.startFen = "sgkgs/5/1ppp1/1PPP1/5/SGKGS[-] w 0 1";
    v.promotionRegionWhite = ranks(5, 6);
    v.promotionRegionBlack = ranks(1, 2);
  });
  add_as("judkins", build_minishogi_base_rules(), [](Variant& v) {
    set_board(v, 6, 6);
    v.add_piece(SHOGI_KNIGHT, 'n');
    v.pieceToCharTable = "PNBR.S...G.++++.+Kpnbr.s...g.++++.+k";
    v.startFen = "rbnsgk/5p/6/6/P5/KGSNBR[-] w 0 1";
    v.promotionRegionWhite = ranks(5, 6);
    v.promotionRegionBlack = ranks(1, 2);
    v.promotedPieceType[SHOGI_KNIGHT] = GOLD;
  });
  add_as("torishogi", build_torishogi_rules(), unchanged);
  add_as("euroshogi", build_minishogi_base_rules(), [](Variant& v) {
    set_board(v, 8, 8);
    // fNsW has the two forward jumps of the knight and a step to either side, so unlike a
    // SHOGI_KNIGHT it still has squares to go to on the last two ranks.
    v.add_piece(custom_piece(1), 'n', "fNsW");
    v.pieceToCharTable = "PNBR.....G.++++Kpnbr.....g.++++k";
    v.startFen = "1nbgkgn1/1r4b1/pppppppp/8/8/PPPPPPPP/1B4R1/1NGKGBN1[-] w 0 1";
    v.promotionRegionWhite = ranks(6, 8);
    v.promotionRegionBlack = ranks(1, 3);
    v.promotedPieceType[custom_piece(1)] = GOLD;
    v.mandatoryPiecePromotion = true;
  });

  // ---------------------------------------------------------------- small and odd chess boards
  add_as("losalamos", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 6, 6);
    v.remove_piece(BISHOP);
    v.pieceToCharTable = "PN.RQ................Kpn.rq................k";
    v.startFen = "rnqknr/pppppp/6/6/PPPPPP/RNQKNR w - - 0 1";
    // Six ranks move White's promotion rank from 8 to 6. Black's region isn't touched, as rank 1
    // is the same on a board of any height; gardner does likewise with five ranks.
    v.promotionRegionWhite = ranks(6, 6);
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = types({KNIGHT, ROOK, QUEEN});
    v.doubleStep = false;
    v.castling = false;
  });
  add_as("gardner", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 5, 5);
    v.startFen = "rnbqk/ppppp/5/PPPPP/RNBQK w - - 0 1";
    v.promotionRegionWhite = ranks(5, 5);
    v.doubleStep = false;
    v.castling = false;
  });
  add_as("almost", build_chess_base_rules(), [](Variant& v) {
    v.remove_piece(QUEEN);
    v.add_piece(CHANCELLOR, 'c');
    v.pieceToCharTable = "PNBR............CKpnbr............ck";
    v.startFen = "rnbckbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBCKBNR w KQkq - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = types({KNIGHT, BISHOP, ROOK, CHANCELLOR});
  });
  add_as("sortofalmost", build_chess_rules(), [](Variant& v) {
    v.add_piece(CHANCELLOR, 'c');
    v.pieceToCharTable = "PNBRQ...........CKpnbrq...........ck";
    v.startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBCKBNR w KQkq - 0 1";
    // Both armies draw on one piece set, so the difference between them lies in the FEN and in the
    // promotion types: White starts with a CHANCELLOR on d1 and can promote to one, while Black's
    // list stays as built. chigorin parts the two sides in the same way.
    v.promotionPieceTypesWhite = types({KNIGHT, BISHOP, ROOK, CHANCELLOR});
  });
  add_as("chigorin", build_chess_base_rules(), [](Variant& v) {
    v.add_piece(CHANCELLOR, 'c');
    v.pieceToCharTable = "PNBR............CKpnbrq............k";
    v.startFen = "rbbqkbbr/pppppppp/8/8/8/8/PPPPPPPP/RNNCKNNR w KQkq - 0 1";
    v.promotionPieceTypesWhite = types({KNIGHT, ROOK, CHANCELLOR});
    v.promotionPieceTypesBlack = types({BISHOP, ROOK, QUEEN});
  });
  add_as("perfect", build_chess_base_rules(), [](Variant& v) {
    v.add_piece(ARCHBISHOP, 'm');
    v.add_piece(CHANCELLOR, 'c');
    v.add_piece(AMAZON, 'g');
    v.startFen = "cmqgkbnr/pppppppp/8/8/8/8/PPPPPPPP/CMQGKBNR w KQkq - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack =
        CHESS_PROMOTIONS | types({ARCHBISHOP, CHANCELLOR, AMAZON});
    // The a-file corner holds a CHANCELLOR instead of a rook, so castling towards it needs that
    // type in the set.
    v.castlingRookPiecesWhite = v.castlingRookPiecesBlack = types({ROOK, CHANCELLOR});
  });
  add_as("spartan", build_spartan_rules(), unchanged);
  add_as("shatar", build_chess_base_rules(), [](Variant& v) {
    v.remove_piece(QUEEN);
    v.add_piece(BERS, 'j');
    v.pieceToCharTable = "PNBR..........J......Kpnbr..........j......k";
    v.startFen = "rnbjkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBJKBNR w - - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = types({BERS});
    v.doubleStep = false;
    v.castling = false;
    v.shatarMateRule = true;
    v.extinctionValue = RULE_DRAW;
    v.extinctionPieceTypes = ALL_PIECE_TYPES;
    // One piece left is the lone king, and the value above makes that a draw, where losers makes
    // it a win.
    v.extinctionPieceCount = 1;
  });
  add_as("coregal", build_chess_base_rules(), [](Variant& v) {
    v.extinctionValue = RULE_LOSS;
    v.extinctionPseudoRoyal = true;
    v.extinctionPieceTypes = types({QUEEN});
    // An 8x8 board can't hold more than 64 queens, so this count covers any number of them, extra
    // ones from promotion included.
    v.extinctionPieceCount = 64;
  });

  // ---------------------------------------------------------------- board games
  add_as("clobber", build_clobber_rules(), unchanged);
  add_as("breakthrough", build_chess_base_rules(), [](Variant& v) {
    remove_chess_pieces(v);
    v.add_piece(BREAKTHROUGH_PIECE, 'p');
    v.pieceToCharTable = "P.................p.................";
    v.startFen = "pppppppp/pppppppp/8/8/8/8/PPPPPPPP/PPPPPPPP w 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = 0;
    v.doubleStep = false;
    v.castling = false;
    v.stalemateValue = RULE_LOSS;
    v.flagPieceWhite = v.flagPieceBlack = BREAKTHROUGH_PIECE;
    v.flagRegionWhite = ranks(8, 8);
    v.flagRegionBlack = ranks(1, 1);
  });
  add_as("ataxx", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 7, 7);
    remove_chess_pieces(v);
    // D, N and A together reach the 4 + 8 + 4 = 16 squares at distance two, and m bars captures.
    // The step to a neighbouring square, which leaves a new piece, is not in the notation: it is
    // made as a drop from an unlimited hand.
    v.add_piece(custom_piece(1), 'p', "mDmNmA");
    v.pieceToCharTable = "P.................p.................";
    v.startFen = "P5p/7/7/7/7/7/p5P w 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = 0;
    v.doubleStep = false;
    v.castling = false;
    v.pieceDrops = true;
    v.enclosingDrop = ENCLOSING_ATAXX;
    v.passOnStalemateWhite = v.passOnStalemateBlack = true;
    v.flipEnclosedPieces = ENCLOSING_ATAXX;
    v.unlimitedHand = true;
    v.nMoveRule = 0;
    v.stalemateValue = RULE_LOSS;
    v.stalematePieceCount = true;
    v.materialCounting = MATERIAL_COUNTING_UNWEIGHTED;
    v.adjudicateFullBoard = true;
  });
  add_as("flipersi", build_flipersi_rules(), unchanged);
  add_as("flipello", build_flipersi_rules(), [](Variant& v) {
    v.startFen = "8/8/8/3pP3/3Pp3/8/8/8[PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP"
                 "pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp] w 0 1";
    v.passOnStalemateWhite = v.passOnStalemateBlack = true;
  });
  add_as("minixiangqi", build_minixiangqi_rules(), unchanged);
  add_as("raazuvaa", build_chess_base_rules(), [](Variant& v) {
    v.startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1";
    v.doubleStep = false;
    v.castling = false;
  });

  // ---------------------------------------------------------------- shogi
  add_as("shogi", build_shogi_rules(), unchanged);
  add_as("checkshogi", build_shogi_rules(), [](Variant& v) { v.checkCounting = true; });
  add_as("shoshogi", build_shogi_rules(), [](Variant& v) {
    const PieceType drunkElephant = custom_piece(1);
    v.remove_piece(KING);
    v.add_piece(COMMONER, 'k');
    v.add_piece(drunkElephant, 'e', "FsfW");
    v.pieceToCharTable = "PNBRLSE..G.+.++.++Kpnbrlse..g.+.++.++k";
    v.startFen = "lnsgkgsnl/1r2e2b1/ppppppppp/9/9/9/PPPPPPPPP/1B2E2R1/LNSGKGSNL w 0 1";
    // A promoted elephant becomes a second COMMONER, which is why the king has to be of that type
    // as well: the extinction rule then counts the two together.
    v.promotedPieceType[drunkElephant] = COMMONER;
    v.castlingKingPieceWhite = v.castlingKingPieceBlack = COMMONER;
    v.pieceDrops = false;
    v.capturesToHand = false;
    v.extinctionValue = RULE_LOSS;
    v.extinctionPseudoRoyal = true;
    v.extinctionPieceTypes = types({COMMONER});
  });
  add_as("yarishogi", build_yarishogi_rules(), unchanged);
  add_as("okisakishogi", build_minishogi_base_rules(), [](Variant& v) {
    set_board(v, 10, 10);
    v.add_piece(KNIGHT, 'n');
    v.add_piece(QUEEN, 'q');
    v.add_piece(custom_piece(1), 'l', "vR");
    v.startFen = "lnsgkqgsnl/1r6b1/pppppppppp/10/10/10/10/PPPPPPPPPP/1B6R1/LNSGQKGSNL[-] w 0 1";
    v.promotionRegionWhite = ranks(8, 10);
    v.promotionRegionBlack = ranks(1, 3);
    v.promotedPieceType[KNIGHT] = GOLD;
    v.promotedPieceType[custom_piece(1)] = GOLD;
  });

  // ---------------------------------------------------------------- larger chess boards
  add_as("capablanca", build_capablanca_rules(), unchanged);
  add_as("capahouse", build_capablanca_rules(), [](Variant& v) {
    v.startFen = "rnabqkbcnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNABQKBCNR[] w KQkq - 0 1";
    v.pieceDrops = true;
    v.capturesToHand = true;
  });
  add_as("caparandom", build_capablanca_rules(), [](Variant& v) {
    v.chess960 = true;
    v.networkNameAlias = "capablanca";
  });
  add_as("gothic", build_capablanca_rules(), [](Variant& v) {
    v.startFen = "rnbqckabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQCKABNR w KQkq - 0 1";
    v.networkNameAlias = "capablanca";
  });
  add_as("janus", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 10, 8);
    v.add_piece(ARCHBISHOP, 'j');
    v.pieceToCharTable = "PNBRQ............J...Kpnbrq............j...k";
    v.startFen = "rjnbkqbnjr/pppppppppp/10/10/10/10/PPPPPPPPPP/RJNBKQBNJR w KQkq - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = CHESS_PROMOTIONS | types({ARCHBISHOP});
    // Castling files count from 0, so 8 is i and 1 is b. The king on e1 goes four files one way
    // and three the other.
    v.castlingKingsideFile = 8;
    v.castlingQueensideFile = 1;
  });
  add_as("modern", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 9, 9);
    v.add_piece(ARCHBISHOP, 'm');
    v.pieceToCharTable = "PNBRQ..M.............Kpnbrq..m.............k";
    v.startFen = "rnbqkmbnr/ppppppppp/9/9/9/9/9/PPPPPPPPP/RNBMKQBNR w KQkq - 0 1";
    v.promotionRegionWhite = ranks(9, 9);
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = CHESS_PROMOTIONS | types({ARCHBISHOP});
    // A ninth rank moves only Black's side of the board: its pawns start on rank 8 instead of 7,
    // and White promotes on 9. White's pawns and Black's promotion rank keep their places.
    v.doubleStepRegionBlack = ranks(8, 8);
  });
  add_as("chancellor", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 9, 9);
    v.add_piece(CHANCELLOR, 'c');
    v.pieceToCharTable = "PNBRQ...........CKpnbrq...........ck";
    v.startFen = "rnbqkcnbr/ppppppppp/9/9/9/9/9/PPPPPPPPP/RNBQKCNBR w KQkq - 0 1";
    v.promotionRegionWhite = ranks(9, 9);
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = CHESS_PROMOTIONS | types({CHANCELLOR});
    v.doubleStepRegionBlack = ranks(8, 8);
  });
  add_as("embassy", build_capablanca_rules(), [](Variant& v) {
    v.startFen = "rnbqkcabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQKCABNR w KQkq - 0 1";
    v.castlingKingsideFile = 7;
    v.castlingQueensideFile = 1;
    v.networkNameAlias = "capablanca";
  });
  add_as("centaur", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 10, 8);
    v.add_piece(CENTAUR, 'c');
    v.pieceToCharTable = "PNBRQ...............CKpnbrq...............ck";
    v.startFen = "rcnbqkbncr/pppppppppp/10/10/10/10/PPPPPPPPPP/RCNBQKBNCR w KQkq - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = CHESS_PROMOTIONS | types({CENTAUR});
    v.castlingKingsideFile = 8;
  });
  add_as("gustav3", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 10, 8);
    v.add_piece(AMAZON, 'a');
    v.pieceToCharTable = "PNBRQ.............AKpnbrq.............ak";
    v.startFen = "arnbqkbnra/*pppppppp*/*8*/*8*/*8*/*8*/*PPPPPPPP*/ARNBQKBNRA w KQkq - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = CHESS_PROMOTIONS | types({AMAZON});
    v.castlingKingsideFile = 7;
    v.castlingQueensideFile = 3;
  });
  add_as("jesonmor", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 9, 9);
    // The shared helper would take the KNIGHT away too, the one piece this game is played with.
    for (PieceType t : {PAWN, BISHOP, ROOK, QUEEN, KING}) v.remove_piece(t);
    v.startFen = "nnnnnnnnn/9/9/9/9/9/9/9/NNNNNNNNN w - - 0 1";
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = 0;
    v.doubleStep = false;
    v.castling = false;
    v.stalemateValue = RULE_LOSS;
    v.flagPieceWhite = v.flagPieceBlack = KNIGHT;
    v.flagRegionWhite = v.flagRegionBlack = squares("e5");
    v.flagMove = true;
  });
  add_as("courier", build_courier_rules(), unchanged);
  add_as("grand", build_grand_rules(), unchanged);
  add_as("opulent", build_opulent_rules(), unchanged);
  add_as("tencubed", build_tencubed_rules(), unchanged);
  add_as("omicron", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 12, 10);
    v.add_piece(custom_piece(1), 'c', "DAW");
    v.add_piece(custom_piece(2), 'w', "CF");
    v.pieceToCharTable = "PNBRQ..C.W...........Kpnbrq..c.w...........k";
    // Each * marks a blocked square, so ranks 1 and 10 have only their corners. The army begins on
    // rank 2 and the pawns on rank 3, which is why the regions and castlingRank below are shifted.
    v.startFen = "w**********w/*crnbqkbnrc*/*pppppppppp*/*10*/*10*/*10*/*10*/*PPPPPPPPPP*/*CRNBQKBNRC*/W**********W"
                 " w KQkq - 0 1";
    v.promotionRegionWhite = ranks(9, 10);
    v.promotionRegionBlack = ranks(1, 2);
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack =
        CHESS_PROMOTIONS | types({custom_piece(1), custom_piece(2)});
    v.doubleStepRegionWhite = ranks(3, 3);
    v.doubleStepRegionBlack = ranks(8, 8);
    v.castlingKingsideFile = 8;
    v.castlingQueensideFile = 4;
    // ranks() counts from 1 but castlingRank from 0, so 1 is the second rank, where White's king
    // stands on g2. It goes to i2 (file 8) or e2 (file 4).
    v.castlingRank = 1;
  });
  add_as("troitzky", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 10, 10);
    v.startFen = "****qk****/**rnbbnr**/*pppppppp*/*8*/10/10/*8*/*PPPPPPPP*/**RNBBNR**/****QK**** w - - 0 1";
    // The blocked squares cut the board into steps, and the region takes the last open square of
    // every file: a6, b8, c9, d9, e10 and the same on the other wing. A pawn that runs straight up
    // its file thus ends on a promotion square.
    v.promotionRegionWhite = squares("a6 j6 b8 i8 c9 d9 g9 h9 e10 f10");
    v.promotionRegionBlack = squares("e1 f1 c2 d2 g2 h2 b3 i3 a5 j5");
    v.doubleStepRegionWhite = ranks(3, 3);
    v.doubleStepRegionBlack = ranks(8, 8);
    v.castling = false;
  });
  add_as("wolf", build_wolf_rules(), unchanged);
  add_as("shako", build_chess_base_rules(), [](Variant& v) {
    set_board(v, 10, 10);
    v.add_piece(FERS_ALFIL, 'e');
    v.add_piece(CANNON, 'c');
    v.pieceToCharTable = "PNBRQ.E....C.........Kpnbrq.e....c.........k";
    v.startFen = "c8c/ernbqkbnre/pppppppppp/10/10/10/10/PPPPPPPPPP/ERNBQKBNRE/C8C w KQkq - 0 1";
    v.promotionRegionWhite = ranks(10, 10);
    v.promotionPieceTypesWhite = v.promotionPieceTypesBlack = CHESS_PROMOTIONS | types({FERS_ALFIL, CANNON});
    v.doubleStepRegionWhite = ranks(3, 3);
    v.doubleStepRegionBlack = ranks(8, 8);
    v.castlingKingsideFile = 7;
    v.castlingQueensideFile = 3;
    v.castlingRank = 1;
    // The ends of the king's rank hold E, not rooks, so castling is told to look for White's rooks
    // on i2 (file 8) and b2 (file 1).
    v.castlingRookKingsideFile = 8;
    v.castlingRookQueensideFile = 1;
  });
  add_as("clobber10", build_clobber_rules(), [](Variant& v) {
    set_board(v, 10, 10);
    v.startFen = "PpPpPpPpPp/pPpPpPpPpP/PpPpPpPpPp/pPpPpPpPpP/PpPpPpPpPp/pPpPpPpPpP/PpPpPpPpPp/pPpPpPpPpP/"
                 "PpPpPpPpPp/pPpPpPpPpP w 0 1";
  });
  add_as("flipello10", build_flipersi_rules(), [](Variant& v) {
    set_board(v, 10, 10);
    // Of 100 squares four are filled at the start, and each hand gets the other 96, so neither
    // side can run out of pieces before the board is full, even if the other passes throughout.
    v.startFen = "10/10/10/10/4pP4/4Pp4/10/10/10/10[" + std::string(96, 'P') + std::string(96, 'p') + "] w - - 0 1";
    // These are the same four squares that the FEN fills, so the two have to change together.
    v.enclosingDropStart = squares("e5 f5 e6 f6");
    v.passOnStalemateWhite = v.passOnStalemateBlack = true;
  });

  // ---------------------------------------------------------------- xiangqi and janggi
  add_as("xiangqi", build_xiangqi_rules(), [](Variant& v) { v.chasingRule = CHASING_AXF; });
  // Starts from the shared builder, not from the xiangqi entry above, so the chasing rule chosen
  // there isn't carried over.
  add_as("manchu", build_xiangqi_rules(), [](Variant& v) {
    v.add_piece(BANNER, 'm');
    v.pieceToCharTable = "PN.R.AB..K.C....M.....pn.r.ab..k.c..........";
    v.startFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/9/9/M1BAKAB2 w - - 0 1";
  });
  add_as("supply", build_xiangqi_rules(), [](Variant& v) {
    v.variantTemplate = "bughouse";
    v.twoBoards = true;
    v.startFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR[] w - - 0 1";
    // A drop could put a piece on a square it can never walk to, so each region lists the points
    // that the piece reaches by its own moves: five for the FERS in the palace and seven for the
    // ELEPHANT on its own side of the river.
    v.mobilityRegion[WHITE][FERS] = squares("d1 f1 e2 d3 f3");
    // Before the river a SOLDIER only goes straight ahead from files a, c, e, g and i, hence those
    // files on ranks 4 and 5 and every square from rank 6 on. Black's sets are White's with rank r
    // turned into 11 - r, so a4 becomes a7.
    v.mobilityRegion[WHITE][SOLDIER] = ranks(6, 10) | squares("a4 c4 e4 g4 i4 a5 c5 e5 g5 i5");
    v.mobilityRegion[WHITE][ELEPHANT] = squares("c1 g1 a3 e3 i3 c5 g5");
    v.mobilityRegion[BLACK][FERS] = squares("d8 f8 e9 d10 f10");
    v.mobilityRegion[BLACK][SOLDIER] = ranks(1, 5) | squares("a6 c6 e6 g6 i6 a7 c7 e7 g7 i7");
    v.mobilityRegion[BLACK][ELEPHANT] = squares("c6 g6 a8 e8 i8 c10 g10");
    v.dropChecks = false;
    v.pieceDrops = true;
    v.dropRegionWhite = ranks(1, 5);
    v.dropRegionBlack = ranks(6, 10);
  });
  // The four janggi rule sets differ only in bikjang, point counting, the
  // move and repetition rules, and the network alias.
  add_as("janggi", build_janggi_rules(), unchanged);
  add_as("janggitraditional", build_janggi_rules(), [](Variant& v) {
    v.materialCounting = MATERIAL_COUNTING_NONE;
    v.networkNameAlias = "janggi";
  });
  add_as("janggimodern", build_janggi_rules(), [](Variant& v) {
    v.nMoveRule = 100;
    v.nFoldRule = 4;
    v.moveRepetitionIllegal = true;
    // Material counting isn't touched here, so it stays as the builder sets it; janggicasual
    // switches off both that and bikjang.
    v.bikjangRule = false;
    v.networkNameAlias = "janggi";
  });
  add_as("janggicasual", build_janggi_rules(), [](Variant& v) {
    v.bikjangRule = false;
    v.materialCounting = MATERIAL_COUNTING_NONE;
    v.networkNameAlias = "janggi";
  });
}

}  // namespace Corvantis
