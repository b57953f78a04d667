// FEN and SFEN reading and writing, the board printout, mirroring and the
// material-code set-up.
#include <gtest/gtest.h>

#include <source_location>
#include <sstream>
#include <string>

#include "position/hash_keys.h"
#include "position/notation.h"
#include "position/piece_square_table.h"
#include "position/piece_values.h"
#include "position/test_dialect.h"
#include "position/test_position.h"
#include "rules/variant.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

// Serves as both input and expected output, so it has to stay exactly in the writer's own form; a
// synonym letter here would break the equality checks.
constexpr const char* JANGGI_START = "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 0 1";

// A position of a variant, with placement values in the piece-square table.
struct Fixture {
  // The default argument is evaluated at the call, so the location handed on is the line of the
  // test that builds the fixture, not this one.
  explicit Fixture(const std::string& name, const std::string& fen = "startpos",
                   std::source_location where = std::source_location::current())
      : vp(name, fen, where) {}
  Position& set(const std::string& fen, bool sfen = false) { return vp.set(fen, FenRules::active(), sfen); }
  Position& pos(std::source_location where = std::source_location::current()) { return vp.pos(where); }
  // Fetches the state pointer anew on each call, so a call made after set() sees the state the
  // position has by then.
  const PlyState& st(std::source_location where = std::source_location::current()) { return *vp.pos(where).state(); }
  VariantPosition vp;
};

// Keys, counts and the score of a set position agree with their definitions.
void expect_sound(const Position& pos) {
  // Holds only for a position that was just set: the last checks require no prior state, no last
  // move and no repetition, so a position with moves played on it would fail.
  const PlyState* st = pos.state();
  // Wall squares count as occupied but belong to neither colour, so the union needs them as a
  // third part.
  EXPECT_EQ(pos.typeSquares[ALL_PIECES], pos.colorSquares[WHITE] | pos.colorSquares[BLACK] | st->wallSet);
  for (Color c : {WHITE, BLACK}) {
    int board = 0, hand = 0;
    for (PieceType pt = 1; pt < PIECE_TYPE_NB; ++pt) {
      board += pos.count(c, pt);
      hand += pos.in_hand(c, pt);
      EXPECT_GE(pos.in_hand(c, pt), 0);
      // The hand count indexes the key table, whose last entry is HAND_COUNT_NB - 1; a larger
      // count would read past it.
      EXPECT_LT(pos.in_hand(c, pt), HAND_COUNT_NB);
    }
    EXPECT_EQ(board, popcount(pos.colorSquares[c]));
    EXPECT_EQ(hand, pos.hand_total(c));
    EXPECT_GE(st->checksLeft[c], 0);
    EXPECT_LT(st->checksLeft[c], CHECK_COUNT_NB);
  }
  // The keys and the score stored while setting up are compared with values computed from scratch,
  // which exposes a piece that was placed without its share being added.
  EXPECT_EQ(st->positionHash, pos.compute_position_hash());
  EXPECT_EQ(st->materialHash, pos.compute_material_hash());
  EXPECT_EQ(pos.placementScore, pos.compute_placement_score());
  EXPECT_GE(pos.plyFromStart, 0);
  EXPECT_GE(st->moveRuleCounter, 0);
  EXPECT_EQ(st->priorState, nullptr);
  EXPECT_EQ(st->lastMove, NO_MOVE);
  EXPECT_EQ(st->repetitionDistance, 0);
}

TEST(Fen, StartPositionOfEveryVariantRoundTrips) {
  // The catalogue is read before the first Fixture exists, so the tables are set up explicitly.
  Testing::init_engine_tables();
  for (const std::string& name : variant_catalogue.list_names()) {
    SCOPED_TRACE(name);
    Fixture f(name);
    expect_sound(f.pos());
    const std::string fen = f.pos().write_fen();
    const HashKey key = f.st().positionHash;
    const std::string sfen = f.pos().write_fen(true);
    // The writer's text is read back and compared by text and by key: the key would also show a
    // difference that the text hides.
    f.set(fen);
    EXPECT_EQ(f.pos().write_fen(), fen);
    EXPECT_EQ(f.st().positionHash, key);
    f.set(sfen, true);
    EXPECT_EQ(f.pos().write_fen(true), sfen);
    // SFEN has no castling, en-passant or move-rule field, so only the part up to the first space
    // is compared. In variants with hands that part includes the bracketed pieces, so these are
    // checked too.
    EXPECT_EQ(f.pos().write_fen().substr(0, fen.find(' ')), fen.substr(0, fen.find(' ')));
  }
}

TEST(Fen, JanggiStartAndLetterSynonyms) {
  Fixture f("janggi", JANGGI_START);
  EXPECT_EQ(f.pos().write_fen(), JANGGI_START);
  EXPECT_EQ(f.pos().side_to_move(), WHITE);
  const HashKey key = f.st().positionHash;
  // The same position with h for n and e for b. Both letters are accepted on reading, while the
  // writer uses n and b, so the result is the constant again.
  f.set("rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w - - 0 1");
  EXPECT_EQ(f.pos().write_fen(), JANGGI_START);
  EXPECT_EQ(f.st().positionHash, key);
}

TEST(Fen, BoardFieldForms) {
  struct Case {
    const char* variant;
    const char* in;
    const char* out;  // the writer's form of the same position
  };
  // Each input is read once and compared with the written form, so "in" and "out" differ where the
  // reader drops or normalises something. "4K5PP" fills 4 + 1 + 5 = 10 files, which leaves no room
  // for the two pawns. In "b 7 0" the castling and en-passant fields are absent, 7 is the
  // move-rule counter, and full move 0 comes back as 1.
  const Case cases[] = {
      // Two-digit empty counts on 12 files; rank overruns are dropped.
      {"capablanca", "10/4k5/10/10/10/10/10/4K4P w - - 0 1", "10/4k5/10/10/10/10/10/4K4P w - - 0 1"},
      {"capablanca", "4k5/10/10/10/10/10/10/4K5PP w - - 0 1", "4k5/10/10/10/10/10/10/4K5 w - - 0 1"},
      {"janggi", "4k4QQQ/9/9/9/9/9/9/9/9/4K4 w - - 0 1", "4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1"},
      {"chess", "4k3/8/8/8/8/8/8/4K3/8/8 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      // Pieces in hand in brackets or after an extra "/".
      {"crazyhouse", "4k3/8/8/8/8/8/8/4K3[Qp] w - - 0 1", "4k3/8/8/8/8/8/8/4K3[Qp] w - - 0 1"},
      {"crazyhouse", "4k3/8/8/8/8/8/8/4K3/Qp w - - 0 1", "4k3/8/8/8/8/8/8/4K3[Qp] w - - 0 1"},
      // Promoted pieces: "~" in crazyhouse, "+" with the unpromoted letter in shogi.
      {"crazyhouse", "4k3/8/8/8/8/8/8/3QK3[] w - - 0 1", "4k3/8/8/8/8/8/8/3QK3[] w - - 0 1"},
      {"crazyhouse", "4k3/8/8/8/8/8/8/3Q~K3[] w - - 0 1", "4k3/8/8/8/8/8/8/3Q~K3[] w - - 0 1"},
      {"shogi", "4k4/9/9/9/4+P4/9/9/9/4K4[] w - - 0 1", "4k4/9/9/9/4+P4/9/9/9/4K4[] w - - 0 1"},
      // Side followed directly by the counters; a full-move number of 0.
      {"chess", "4k3/8/8/8/8/8/8/4K3 b 7 0", "4k3/8/8/8/8/8/8/4K3 b - - 7 1"},
  };
  // The soundness check runs before the text comparison, since dropped pieces must not leave
  // traces in counts or keys even when the text looks right.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + ": " + c.in);
    Fixture f(c.variant, c.in);
    expect_sound(f.pos());
    EXPECT_EQ(f.pos().write_fen(), c.out);
  }

  // A promoted shogi piece is stored in three places that must agree: the promoted type as the
  // occupant, the pawn it came from as the unpromoted occupant, and a mark in the promoted set.
  // Files and ranks count from 0, so e5 is (4, 4).
  Fixture shogi("shogi", "4k4/9/9/9/4+P4/9/9/9/4K4[] w - - 0 1");
  const Square e5 = square_at(4, 4);
  EXPECT_EQ(shogi.pos().piece_on(e5), make_piece(WHITE, shogi.vp.variant->promotedPieceType[SHOGI_PAWN]));
  EXPECT_EQ(shogi.pos().unpromotedOccupant[e5], make_piece(WHITE, SHOGI_PAWN));
  EXPECT_TRUE(shogi.pos().promotedSquares.contains(e5));

  // Case gives the owner in hand as it does on the board: Q is White's queen and p is Black's
  // pawn.
  Fixture zh("crazyhouse", "4k3/8/8/8/8/8/8/4K3[Qp] w - - 0 1");
  EXPECT_EQ(zh.pos().in_hand(WHITE, QUEEN), 1);
  EXPECT_EQ(zh.pos().in_hand(BLACK, PAWN), 1);

  // Full move 0 is treated like full move 1 before the ply for Black is added. White to move gives
  // ply 0 and Black to move gives ply 1; a limit applied after the addition would give 0 for both.
  Fixture zero("chess", "4k3/8/8/8/8/8/8/4K3 w - - 0 0");
  EXPECT_EQ(zero.pos().plyFromStart, 0);
  zero.set("4k3/8/8/8/8/8/8/4K3 b - - 0 0");
  EXPECT_EQ(zero.pos().plyFromStart, 1);
}

TEST(Fen, HandsOfUnlimitedHandVariantsStayEmpty) {
  Fixture f("ataxx");
  // Without this property the checks below would not test what they are meant for, so the test
  // stops here if the variant changes.
  ASSERT_TRUE(f.vp.variant->unlimitedHand);
  // Both spellings of a hand are tried, brackets here and the extra rank below; the pieces must be
  // ignored in either.
  f.set("7/7/7/7/7/7/7[Pp] w - - 0 1");
  EXPECT_EQ(f.pos().hand_total(WHITE) + f.pos().hand_total(BLACK), 0);
  f.set("7/7/7/7/7/7/7/Pp w - - 0 1");
  EXPECT_EQ(f.pos().hand_total(WHITE) + f.pos().hand_total(BLACK), 0);
}

TEST(Fen, CheckCounts) {
  struct Case {
    const char* fen;
    int white, black;
  };
  // A field before the counters gives the checks still to be given, while one after them gives the
  // checks already given: "+1+0" leaves 3 - 1 = 2 and 3 - 0 = 3. That is why the odd characters
  // end at opposite limits, z at 10 in the first form and at 0 in the second. With no field, each
  // side has one check left.
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, 1},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 3+3 0 1", 3, 3},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 +1+0", 2, 3},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 10+3 0 1", 10, 3},
      // Out-of-range characters are clamped to the key table's range.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - z+# 0 1", 10, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 +#+z", 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Fixture f("3check", c.fen);
    expect_sound(f.pos());
    EXPECT_EQ(f.st().checksLeft[WHITE], c.white);
    EXPECT_EQ(f.st().checksLeft[BLACK], c.black);
    // The writer puts the remaining checks before the counters, whichever form was read. The ply
    // of 0 afterwards shows that the count field was not mistaken for a move number.
    f.set(f.pos().write_fen());
    EXPECT_EQ(f.st().checksLeft[WHITE], c.white);
    EXPECT_EQ(f.st().checksLeft[BLACK], c.black);
    EXPECT_EQ(f.pos().plyFromStart, 0);
  }
}

TEST(Fen, CountingLimitAndEnPassant) {
  // The number in the en-passant field is a counting limit. It changes the meaning of the next
  // one: 5 goes to the counting ply and the move-rule counter stays 0. The writer makes the same
  // choice, so the text survives.
  Fixture makruk("makruk", "4k3/8/8/8/8/8/8/3RK3 w - 16 5 30");
  EXPECT_EQ(makruk.st().countLimit, 16);
  EXPECT_EQ(makruk.st().countPly, 5);
  EXPECT_EQ(makruk.st().moveRuleCounter, 0);
  EXPECT_EQ(makruk.pos().write_fen(), "4k3/8/8/8/8/8/8/3RK3 w - 16 5 30");

  // In chess an en-passant square needs the pawn that can take and the pawn
  // that passed; without the fast chess attack path it is kept as written.
  Fixture chess("chess", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  // d6 is (3, 5), counted from 0. The white pawn on e5 can take there and the black pawn on d5 has
  // just passed it, so the square is kept.
  EXPECT_TRUE(chess.st().enPassantSquares.contains(square_at(3, 5)));
  // Without the pawn on e5 nothing can take, so the square is dropped.
  chess.set("4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1");
  EXPECT_TRUE(chess.st().enPassantSquares.empty());
  Fixture berolina("berolina");
  if (!berolina.vp.variant->orthodoxAttackPath) {
    berolina.set("4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1");
    // Here there is no white pawn to take, yet the square must stay, provided it lies in the
    // region where White may capture en passant.
    EXPECT_EQ(berolina.st().enPassantSquares.empty(), !berolina.vp.variant->en_passant_region(WHITE).contains(
                                                          square_at(3, 5)));
  }
}

TEST(Fen, EnPassantSquaresSurviveEveryDialect) {
  // A 10-rank board, where several dialects number ranks from 0.
  Fixture f("grand", "r8r/1nbqkcabn1/p1pppppppp/10/10/Pp8/10/1PPPPPPPPP/1NBQKCABN1/R8R b - a4 0 1");
  const Bitboard ep = f.st().enPassantSquares;
  // Stops early if a4 was not read as file 0, rank index 3; the loop would otherwise compare every
  // dialect with a wrong square.
  ASSERT_EQ(ep, square_bb(square_at(0, 3)));
  const HashKey key = f.st().positionHash;
  Testing::ScopedDialect dialect(DIALECT_UCI);
  for (ProtocolDialect d : {DIALECT_UCI, DIALECT_USI, DIALECT_UCCI, DIALECT_UCI_CYCLONE, DIALECT_XBOARD}) {
    SCOPED_TRACE(int(d));
    dialect.set(d);
    // Text is written and read under the same dialect. The spelling of the square may differ from
    // one pass to the next, but the square and the key may not. Each pass starts from the position
    // the previous one read.
    const std::string fen = f.pos().write_fen();
    f.set(fen);
    EXPECT_EQ(f.st().enPassantSquares, ep) << fen;
    EXPECT_EQ(f.st().positionHash, key) << fen;
  }
}

TEST(Fen, MalformedTextNeverCrashes) {
  // The texts overrun the board, the hands, the castling and en-passant fields and the number
  // range. 99999999999 does not fit a 32-bit int, and -2147483648 is the smallest one, so
  // subtracting 1 from it would overflow.
  const char* texts[] = {
      "",
      " ",
      "garbage",
      "////////////////////",
      "99999999999999999999",
      "+",
      "~~~~~",
      "*********************************************************************************************",
      "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqABCDEFGHIJKLabcdefghijkl zz 99999999999 -5",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq a9a0z1 -2147483648 -2147483648",
      "4k3/8/8/8/8/8/8/4K3[QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ"
      "QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ] w - - 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - - 0 1 +9+9+9",
      "4k3/8/8/8/8/8/8/4K3 w - e3e3e3e3e3e3 0 1",
      "8/8/8/8/8/8/8/8 b - - 0 1",
  };
  const char* variants[] = {"chess", "crazyhouse", "3check", "janggi", "shogi", "makruk", "seirawan", "capablanca",
                            "grand", "bughouse", "duck" /* may not exist */};
  for (const char* name : variants) {
    Fixture f(name, "startpos");
    // A variant missing from the catalogue is skipped, so the list may name variants that a build
    // does not have.
    if (!f.vp.variant) continue;
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(name) + ": " + text);
      // Nothing is said about which position results from bad text, only that it is consistent and
      // that its written form is stable: reading that form and writing it again gives the same
      // text.
      f.set(text);
      expect_sound(f.pos());
      const std::string fen = f.pos().write_fen();
      f.set(fen);
      EXPECT_EQ(f.pos().write_fen(), fen);
      f.set(text, true);
      expect_sound(f.pos());
    }
  }
  Fixture shogi("shogi");
  // An oversized hand count is cut to the largest one the key table covers. The "b" is the side
  // this engine calls WHITE, as SFEN names the first mover black.
  shogi.set("4k4/9/9/9/9/9/9/9/4K4 b 999P 1", true);
  EXPECT_EQ(shogi.pos().in_hand(WHITE, SHOGI_PAWN), HAND_COUNT_NB - 1);
  expect_sound(shogi.pos());
}

TEST(Fen, CastlingRightsAndPaths) {
  Fixture f("chess");
  const PlyState& st = f.st();
  // The bits are 1 and 2 for White's king and queen side and 4 and 8 for Black's, so 15 means all
  // four rights. The same bits index the arrays below.
  EXPECT_EQ(st.castlingBits, 15);
  EXPECT_EQ(f.pos().castlingRookFrom[1], square_at(7, 0));
  // King side needs f1 and g1 empty. Queen side needs b1 as well as c1 and d1, because the rook
  // passes over b1 although the king does not.
  EXPECT_EQ(f.pos().castlingClearSquares[1], square_bb(square_at(5, 0)) | square_bb(square_at(6, 0)));
  EXPECT_EQ(f.pos().castlingClearSquares[2],
            square_bb(square_at(1, 0)) | square_bb(square_at(2, 0)) | square_bb(square_at(3, 0)));
  // A square's mask holds the rights lost when something moves from or to it: e1 carries both
  // white rights, 1 | 2 = 3, and h8 only Black's king side, 4.
  EXPECT_EQ(f.pos().castlingLossMask[square_at(4, 0)], 3);
  EXPECT_EQ(f.pos().castlingLossMask[square_at(7, 7)], 4);

  // Chess960 letters name the rook files; with two king-type pieces on the
  // castling rank the king's file comes first.
  Fixture c960("fischerandom", "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1");
  // The rooks stand on g and b on both sides. With a single king on the rank no king letter is
  // needed, and the writer puts the king-side rook first, hence "GBgb".
  EXPECT_EQ(c960.st().castlingBits, 15);
  EXPECT_EQ(c960.pos().write_fen(), "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1");

  // Gates of a side with nothing in hand are not written; the field is then
  // "-", not empty.
  Fixture gates("seirawan", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w BCFGbcfg - 0 1");
  // Confirms that the gates were read, so the "-" in the text comes from the writer's rule for
  // empty hands and not from the reader dropping them.
  EXPECT_TRUE(gates.st().gateSquares[WHITE]);
  EXPECT_EQ(gates.pos().write_fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w - - 0 1");
}

// The keys come from one fixed-seed generator: the printed keys of a position
// are the same in every build and every run, and stay so.
TEST(HashKeys, PrintedKeysStayTheSame) {
  struct Case {
    const char* variant;
    const char* fen;
    HashKey key;
  };
  const Case cases[] = {
      {"chess", "startpos", 0x097ED51E44E52F54ULL},
      {"janggi", "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1CN4C1/4K4/R1BA1ABNR b - - 1 1", 0x29DDFF55655934DBULL},
  };
  for (const Case& c : cases) {
    Fixture f(c.variant, c.fen);
    EXPECT_EQ(f.pos().table_key(), c.key) << c.variant << " " << c.fen;
  }
}

TEST(PrintBoard, JanggiDiagramAndKey) {
  Fixture f("janggi", JANGGI_START);
  // Prints afresh at each call, so it picks up a dialect or a counter changed in between.
  auto text = [&] {
    std::ostringstream os;
    f.pos().print_board(os);
    return os.str();
  };
  Testing::ScopedDialect dialect(DIALECT_XBOARD);
  const std::string xboard = text();
  dialect.set(DIALECT_UCI);
  const std::string uci = text();
  // Under xboard the ten ranks are labelled 0 to 9, under UCI 1 to 10. The star stands at White's
  // end of the board, White being to move.
  EXPECT_NE(xboard.find("| R | N | B | A |   | A | B | N | R |0 *"), std::string::npos) << xboard;
  EXPECT_NE(xboard.find("| r | n | b | a |   | a | b | n | r |9  "), std::string::npos);
  EXPECT_NE(uci.find("| R | N | B | A |   | A | B | N | R |1 *"), std::string::npos) << uci;
  // The two-digit label begins right after the bar, so the top rank needs its own pattern.
  EXPECT_NE(uci.find("|10  "), std::string::npos);
  EXPECT_NE(uci.find(std::string("\nFen: ") + JANGGI_START + "\n"), std::string::npos);
  EXPECT_NE(uci.find("\nCheckers: \nChased: "), std::string::npos);
  // Nothing is chased, so the text ends with the blank after the last label and has no closing
  // newline.
  EXPECT_EQ(uci.back(), ' ');

  // The printed key folds in the n-move counter from 14 plies on.
  const HashKey key = f.st().positionHash;
  // With M the larger-valued multiplier term and A the added constant, 14 mixes in 0 * M + A and
  // 22 mixes in 1 * M + A, which fits a step of (counter - 14) / 8. At 13 the key is still
  // unchanged.
  for (auto [counter, expected] : {std::pair<int, HashKey>{13, key}, {14, key ^ 0x14057B7EF767814FULL},
                                   {22, key ^ (0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL)}}) {
    // Writing the counter straight into the state leaves the stored position key as it was, so the
    // expected values can be built from that key.
    f.vp.states.back().moveRuleCounter = counter;
    // Sixteen hex digits and the terminating null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(expected));
    EXPECT_NE(text().find(std::string("\nKey: ") + hex + "\n"), std::string::npos) << counter;
  }
}

TEST(PrintBoard, PromotedCells) {
  Fixture zh("crazyhouse", "4k3/8/8/8/8/8/8/3Q~K3[] w - - 0 1");
  std::ostringstream a;
  zh.pos().print_board(a);
  // In the diagram the mark takes the blank before the letter, whereas in FEN the "~" follows the
  // letter.
  EXPECT_NE(a.str().find(" |~Q"), std::string::npos);
  Fixture shogi("shogi", "4k4/9/9/9/4+P4/9/9/9/4K4[] w - - 0 1");
  std::ostringstream b;
  shogi.pos().print_board(b);
  EXPECT_NE(b.str().find(" |+P"), std::string::npos);
}

TEST(FlipSides, MirrorsAndRestores) {
  Fixture f("chess");
  // The start position mirrors onto itself, so only the side to move changes in the text.
  f.pos().flip_sides(FenRules::active());
  EXPECT_EQ(f.pos().write_fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  f.pos().flip_sides(FenRules::active());
  EXPECT_EQ(f.pos().write_fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

  // En-passant squares, check counts and counting limits follow the mirror.
  Fixture ep("chess", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  // Ranks are mirrored and colours exchanged while files stay: the black pawn on d5 becomes a
  // white one on d4, and d6 becomes d3.
  ep.pos().flip_sides(FenRules::active());
  EXPECT_EQ(ep.pos().write_fen(), "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1");
  // The counts go with the colours, so 3+1 turns into 1+3.
  Fixture checks("3check", "4k3/8/8/8/8/8/8/4K3 w - - 3+1 0 1");
  checks.pos().flip_sides(FenRules::active());
  EXPECT_EQ(checks.pos().write_fen(), "4k3/8/8/8/8/8/8/4K3 b - - 1+3 0 1");
  // The limit, the counting ply and the full-move number belong to neither colour and stay 16, 5
  // and 30, even though Black is now to move.
  Fixture makruk("makruk", "4k3/8/8/8/8/8/8/3RK3 w - 16 5 30");
  makruk.pos().flip_sides(FenRules::active());
  EXPECT_EQ(makruk.pos().write_fen(), "3rk3/8/8/8/8/8/8/4K3 b - 16 5 30");
  Fixture janggi("janggi", JANGGI_START);
  janggi.pos().flip_sides(FenRules::active());
  janggi.pos().flip_sides(FenRules::active());
  EXPECT_EQ(janggi.pos().write_fen(), JANGGI_START);
}

TEST(MaterialCode, StrongSideInUpperCase) {
  Fixture f("chess");
  PlyState st;
  // The second K starts the weaker side, so "KRKP" splits into KR and KP. The colour argument says
  // who gets the first group. Those pieces stand on the first rank in both cases; only their
  // colour changes, and White is to move either way.
  ASSERT_TRUE(f.pos().set_from_material_code("KRKP", WHITE, &st));
  EXPECT_EQ(f.pos().write_fen(), "kp6/8/8/8/8/8/8/KR6 w - - 0 10");
  ASSERT_TRUE(f.pos().set_from_material_code("KRKP", BLACK, &st));
  EXPECT_EQ(f.pos().write_fen(), "KP6/8/8/8/8/8/8/kr6 w - - 0 10");
  // A "v" between the two groups is accepted as well.
  ASSERT_TRUE(f.pos().set_from_material_code("KQvK", WHITE, &st));
  EXPECT_EQ(f.pos().write_fen(), "k7/8/8/8/8/8/8/KQ6 w - - 0 10");
}

TEST(HashKeys, CuckooTableHoldsEveryReversibleMove) {
  Testing::init_engine_tables();
  // The catalogue, the attacks and the keys are rebuilt in this order, and the number of entries
  // expected below belongs to the catalogue built here.
  PieceCatalogue::build(nullptr);
  init_piece_attacks();
  init_position_keys();
  int filled = 0;
  for (int i = 0; i < CUCKOO_SIZE; ++i) {
    if (cuckooMoves[i] == NO_MOVE) continue;
    ++filled;
    const HashKey k = cuckooKeys[i];
    // A lookup has two candidate slots for a key, so an entry stored anywhere else could not be
    // found.
    EXPECT_TRUE(cuckoo_slot_a(k) == i || cuckoo_slot_b(k) == i);
  }
  // An entry lost during insertion, or a change in the set of pieces or squares, shows up as a
  // different total.
  EXPECT_EQ(filled, 9344);
  // Out-of-range counts map to fixed keys inside the tables.
  EXPECT_EQ(hand_key(make_piece(WHITE, PAWN), -1), hashKeys.inHandKeys[make_piece(WHITE, PAWN)][HAND_COUNT_NB - 1]);
  // A count above the range, like the negative one before it, ends on the last entry instead of
  // indexing outside the table.
  EXPECT_EQ(check_count_key(BLACK, 74), hashKeys.checkCountKeys[BLACK][CHECK_COUNT_NB - 1]);
}

}  // namespace
}  // namespace Corvantis
