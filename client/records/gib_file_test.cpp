// GIB records: code page 949 decoding, the games of a file, the token
// conversion, the arrangements and the checks that refuse a game.
#include "gib_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

namespace Tovel {
namespace {

using Test::TempDir;
using Test::ToCp949;
using Test::WriteTextFile;

// The macro is joined to the rest as adjacent string literals, so it must expand to a literal; the
// path then does not depend on the directory the tests run from.
const QString kSampleGib = QStringLiteral(TOVEL_SOURCE_DIR "/../data/samples/sample_games.gib");

// The text goes out as code page 949 bytes, which is what LoadGibFile decodes. The QFile is
// closed, and so flushed, when it leaves scope, before the caller opens the path. EXPECT_TRUE is
// used because ASSERT_TRUE cannot stand in a function that returns a value.
QString WriteGib(const TempDir& dir, const QString& text) {
  const QString path = dir.File("games.gib");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(ToCp949(text));
  return path;
}

// One game's lines: tags (setups only when given), a blank, the move lines
// and the blank that parts it from the next game.
QStringList GameLines(const QString& event, const QString& choSetup, const QString& hanSetup, const QString& count,
                      const QStringList& moveLines, bool withResult = true) {
  QStringList lines = {"[대회명 \"" + event + "\"]", "[대국장소 \"서울\"]", "[대국일자 \"2024.3.1\"]", "[회전 \"1\"]",
                       "[초대국자 \"김초\"]", "[한대국자 \"이한\"]"};
  // The setup tags must come before the result tag: ScanGibGames builds the start position at the
  // result line, so a setup read later would only reach the following game.
  if (!choSetup.isEmpty()) lines << "[초차림 \"" + choSetup + "\"]";
  if (!hanSetup.isEmpty()) lines << "[한차림 \"" + hanSetup + "\"]";
  lines << "[제한시간 \"10분\"]" << "[총수 \"" + count + "\"]";
  if (withResult) lines << "[대국결과 \"초 완승\"]";
  lines << QString() << moveLines << QString();
  return lines;
}

QString Text(const QStringList& lines) { return lines.join("\r\n") + "\r\n"; }

// ReadGibLines asks the chooser only when a file has more than one game, so in the tests with one
// game or none a call is itself a failure. The -1 then cancels the load.
const GibChooser kNoChooser = [](const std::vector<GIB>&) {
  ADD_FAILURE() << "the picker was shown";
  return -1;
};

// Traced for "71졸61": file digit 1 gives "a" and rank digit 7 gives 9 - 6 = 3, so a3; then 1 and 6
// give a4. The piece name takes index 2, so the target digits are at 3 and 4. A text with no token
// is kept as it is, and each missing or wrong digit becomes "*".
TEST(GibMoves, TokensBecomeMoves) {
  const struct {
    const char* Token;
    const char* Move;
  } cases[] = {{"71졸61", "a3a4"}, {"11車31", "a9a7"}, {"한수쉼", "@@@@"}, {"71楚졸61", "a3a4"},
               {"漢한수쉼", "@@@@"}, {"52차32포장군", "b5b7"}, {"09포29", "i0i8"}, {"12漢馬33", "b9c7"},
               {"x", "****"},     {"", "****"}};
  for (const auto& c : cases) EXPECT_EQ(GibMoveToMove(QString::fromUtf8(c.Token)), c.Move) << c.Token;
  EXPECT_EQ(GibFileLetter(u"1"), "a");
  EXPECT_EQ(GibFileLetter(u"9"), "i");
  // Zero is no file, but it is a rank: the ten ranks need a tenth digit, so GibRankDigit below
  // keeps "0".
  EXPECT_EQ(GibFileLetter(u"0"), "*");
  EXPECT_EQ(GibFileLetter(u"12"), "*");
  EXPECT_EQ(GibRankDigit(u"1"), "9");
  EXPECT_EQ(GibRankDigit(u"9"), "1");
  EXPECT_EQ(GibRankDigit(u"0"), "0");
  EXPECT_EQ(GibRankDigit(u""), "*");
}

TEST(GibDecoding, CodePage949OrAClearRefusal) {
  EXPECT_EQ(DecodeCp949(ToCp949("[총수 \"12\"] 졸卒")), QString("[총수 \"12\"] 졸卒"));
  // With no input the conversion loop never runs, and the result is an empty text rather than
  // nullopt.
  EXPECT_EQ(DecodeCp949(QByteArray()), QString());
  // Starts at -1, so the 2 expected below can only come from the decoder: iconv stops with its
  // input pointer at the first byte it refuses, after "ab".
  qsizetype bad = -1;
  EXPECT_FALSE(DecodeCp949(QByteArray("ab\xff\xff"), &bad));
  EXPECT_EQ(bad, 2);
  // A text that ends inside a two-byte character.
  EXPECT_FALSE(DecodeCp949(ToCp949("졸") + "\xb0", &bad));
  // The complete character takes bytes 0 and 1, and the offset is that of the lone lead byte after
  // it.
  EXPECT_EQ(bad, 2);

  TempDir dir;
  const QString path = dir.File("utf8.gib");
  ASSERT_TRUE(WriteTextFile(path, QString::fromUtf8("[대회명 \"x\"]\r\n")));
  auto pgn = std::make_unique<PGN>();
  const RecordLoad load = LoadGibFile(path, kNoChooser, *pgn);
  EXPECT_FALSE(load.Ok);
  // Decoding fails before ReadGibLines runs, and that is where the first log lines are made.
  EXPECT_TRUE(load.Log.isEmpty());
  EXPECT_TRUE(load.Message.contains("code page 949")) << load.Message.toStdString();
  EXPECT_FALSE(LoadGibFile(dir.File("missing.gib"), kNoChooser, *pgn).Message.isEmpty());
}

TEST(GibSample, ThreeGamesInThePickerAndEachLoads) {
  std::vector<GIB> listed;
  int32_t pick = 2;
  // Captures by reference: the list is copied out for the checks, and changing pick later steers
  // the same chooser to another game.
  const GibChooser choose = [&](const std::vector<GIB>& games) {
    listed = games;
    return pick;
  };
  auto pgn = std::make_unique<PGN>();
  RecordLoad load = LoadGibFile(kSampleGib, choose, *pgn);
  ASSERT_TRUE(load.Ok) << load.Log.join("\n").toStdString() << load.Message.toStdString();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(load.Log.mid(0, 2), (QStringList{"Loading...", "Total 3 games in the gib file."}));
  EXPECT_EQ(listed[0].ChoPlayer, "김초롱");
  EXPECT_EQ(listed[0].ChoSetup, "마상마상");
  EXPECT_EQ(listed[0].HanSetup, "상마상마");
  EXPECT_EQ(listed[1].MoveCount, "20");
  EXPECT_EQ(listed[2].Result, "무승부");
  EXPECT_TRUE(load.IsGib);

  // The third game: a pass, captures with the taken piece's name.
  EXPECT_EQ(pgn->LastIndex, 15);
  EXPECT_EQ(pgn->Moves[5], PASS_MOVE);
  EXPECT_EQ(pgn->Moves[6], "g4g7");
  EXPECT_EQ(pgn->White, "정하늘");
  EXPECT_EQ(pgn->Result, "무승부");  // the file's text, unchanged
  EXPECT_EQ(pgn->Variant, "janggimodern");
  EXPECT_EQ(pgn->VariantFamily, "janggi");
  // Each arrangement is cut into two pairs of letters, one for each side of the advisors: Cho's
  // EHHE becomes R EH A1A HE R, and Han's heeh becomes r he a1a eh r.
  EXPECT_EQ(pgn->Fen, "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/REHA1AHER w 0 1");
  EXPECT_EQ(pgn->FirstPly, 0);
  EXPECT_FALSE(pgn->BasisAfterMove);
  for (int i = 0; i <= pgn->LastIndex; ++i) EXPECT_FALSE(pgn->Evals[i].Present);
  EXPECT_TRUE(load.MemoText.startsWith("[대회명 \"토벨 친선 대국\"]\r\n"));
  // Line breaks are put only between lines and the separating blank is left out, so the memo ends
  // with the last move itself.
  EXPECT_TRUE(load.MemoText.endsWith("16. 45병46")) << load.MemoText.toStdString();
  EXPECT_EQ(load.Log.last(), "Loading done.");

  // Hanja pieces, side marks and time marks.
  pick = 1;
  // The same record is used again: ConvertGibGame clears it first, so nothing of the longer or
  // shorter game before remains.
  load = LoadGibFile(kSampleGib, choose, *pgn);
  ASSERT_TRUE(load.Ok) << load.Log.join("\n").toStdString();
  EXPECT_EQ(pgn->LastIndex, 19);
  EXPECT_EQ(pgn->Moves[0], "a3b3");
  EXPECT_EQ(pgn->Moves[10], "e1d1");

  pick = 0;
  load = LoadGibFile(kSampleGib, choose, *pgn);
  ASSERT_TRUE(load.Ok) << load.Log.join("\n").toStdString();
  EXPECT_EQ(pgn->LastIndex, 29);
}

TEST(GibSample, CancelledPickerChangesNothingAndSaysNothing) {
  auto pgn = std::make_unique<PGN>();
  // The sample has several games, so the chooser is asked. Its -1 makes ReadGibLines return before
  // ConvertGibGame, so the record is not even cleared.
  const RecordLoad load = LoadGibFile(kSampleGib, [](const std::vector<GIB>&) { return -1; }, *pgn);
  EXPECT_FALSE(load.Ok);
  EXPECT_TRUE(load.Cancelled);
  EXPECT_TRUE(load.Message.isEmpty());
}

// Cho's back rank after the arrangement letters: files a..i.
std::vector<int32_t> ChoBackRank(const PGN& pgn) {
  // Boards[0] is the start position and row 9 the last row of its FEN. Column 0 is skipped because
  // the files begin at column 1.
  return std::vector<int32_t>(pgn.Boards[0][9].begin() + 1, pgn.Boards[0][9].end());
}
std::vector<int32_t> HanBackRank(const PGN& pgn) {
  return std::vector<int32_t>(pgn.Boards[0][0].begin() + 1, pgn.Boards[0][0].end());
}

TEST(GibGames, ArrangementsHoldForLaterGames) {
  // A soldier of each side: valid for every arrangement.
  const QStringList moves = {"1. 73졸63 2. 41병51"};
  QStringList lines = GameLines("첫째", "", "", "2", moves);         // before any setup: HEEH and heeh
  lines << GameLines("둘째", "마상마상", "상마상마", "2", moves);
  lines << GameLines("셋째", "", "", "2", moves);                    // the letters last read
  const std::vector<GIB> games = ScanGibGames(lines);
  ASSERT_EQ(games.size(), 3u);
  const int32_t R = CHO_CHARIOT, H = CHO_HORSE, E = CHO_ELEPHANT, A = CHO_ADVISOR;
  const int32_t r = HAN_CHARIOT, h = HAN_HORSE, e = HAN_ELEPHANT, a = HAN_ADVISOR;
  // 마상마상 gives HEHE, so both of Cho's pairs read H, E; the default HEEH mirrors the second pair.
  // The 0 in the middle is empty because the king stands one row further in.
  const struct {
    std::vector<int32_t> Cho, Han;
  } expected[] = {{{R, H, E, A, 0, A, E, H, R}, {r, h, e, a, 0, a, e, h, r}},
                  {{R, H, E, A, 0, A, H, E, R}, {r, e, h, a, 0, a, e, h, r}},
                  {{R, H, E, A, 0, A, H, E, R}, {r, e, h, a, 0, a, e, h, r}}};
  for (size_t g = 0; g < games.size(); ++g) {
    auto pgn = std::make_unique<PGN>();
    const RecordLoad load = ConvertGibGame(lines, games[g], *pgn);
    ASSERT_TRUE(load.Ok) << g << load.Log.join("\n").toStdString();
    EXPECT_EQ(ChoBackRank(*pgn), expected[g].Cho) << g;
    EXPECT_EQ(HanBackRank(*pgn), expected[g].Han) << g;
    EXPECT_EQ(pgn->Moves[0], "c3c4");
    EXPECT_EQ(pgn->Moves[1], "a6a5");
  }
  EXPECT_EQ(games[0].FirstLine, 0);
  EXPECT_EQ(games[0].LastLine, 10);  // the blank between the games is no part of either
  EXPECT_EQ(games[1].FirstLine, 12);
  EXPECT_EQ(games[0].MoveLine, 10);
}

TEST(GibGames, AFileKeepsTwoThousandGames) {
  QStringList lines;
  for (int n = 1; n <= MAX_GIB_GAMES + 1; ++n) lines << QString("[대회명 \"%1\"]").arg(n) << QString();
  const std::vector<GIB> games = ScanGibGames(lines);
  ASSERT_EQ(games.size(), size_t(MAX_GIB_GAMES));
  EXPECT_EQ(games.back().Event, "2000");
  EXPECT_EQ(games.back().LastLine, 2 * MAX_GIB_GAMES - 1);  // the line before the game left out
}

TEST(GibGames, AGameWithoutItsSeparatingBlankKeepsItsLastMoveLine) {
  QStringList first = GameLines("첫째", "마상마상", "상마상마", "2", {"1. 79졸78", "2. 41병42"});
  first.removeLast();
  QStringList second = GameLines("둘째", "마상마상", "상마상마", "1", {"1. 79졸78"});
  second.removeLast();  // and the file ends without a blank line
  const QStringList lines = first + second;
  auto pgn = std::make_unique<PGN>();
  const std::vector<GIB> games = ScanGibGames(lines);
  ASSERT_EQ(games.size(), 2u);
  EXPECT_TRUE(ConvertGibGame(lines, games[0], *pgn).Ok);
  EXPECT_EQ(pgn->LastIndex, 1);
  EXPECT_TRUE(ConvertGibGame(lines, games[1], *pgn).Ok);
  EXPECT_EQ(pgn->LastIndex, 0);
}

TEST(GibGames, RefusedGamesGiveOneMessage) {
  const QStringList moves = {"1. 79졸78 2. 41병42"};
  QStringList thousandAndOne;
  // Builds 501 lines of two moves, 1002 in all. The count tag of that case agrees, so it is the
  // limit on plies that refuses the game, before any move is checked for legality.
  for (int n = 0; n < 1001; n += 2) thousandAndOne << QString("%1. 01차91 %2. 11차21").arg(n + 1).arg(n + 2);
  QStringList resultOnTheLastLine = GameLines("x", "마상마상", "상마상마", "0", {});
  resultOnTheLastLine = resultOnTheLastLine.mid(0, resultOnTheLastLine.size() - 2);
  // Each case passes the checks that come before its own: result tag, ply limit, count as a
  // number, count against moves read, start position, legal moves. 마상 alone fills one pair only,
  // leaving Cho's back rank with seven files.
  const struct {
    QStringList Lines;
    QString Message;
  } cases[] = {
      {GameLines("x", "마상마상", "상마상마", "80", moves), "Error : not all 80 moves are read."},
      {GameLines("x", "마상마상", "상마상마", "2수", moves), "Error : the move count \"2수\" is not a number."},
      {GameLines("x", "마상마상", "상마상마", "", moves), "Error : the move count \"\" is not a number."},
      {GameLines("x", "마상마상", "상마상마", "2", moves, false), "Loading failure: the game has no result tag."},
      // From an empty square.
      {GameLines("x", "마상마상", "상마상마", "2", {"1. 79졸78 2. 51병61"}), "Loading failure due to an illegal move #2 a5a4."},
      // A handicap game's empty arrangement gives no board.
      {GameLines("x", "마상", "상마상마", "2", moves), "Loading failure."},
      {GameLines("x", "마상마상", "상마상마", "1002", thousandAndOne), "Loading failure."},
      {{"no games here"}, "Loading failure."},
  };
  for (const auto& c : cases) {
    auto pgn = std::make_unique<PGN>();
    const RecordLoad load = ReadGibLines(c.Lines, kNoChooser, *pgn);
    EXPECT_FALSE(load.Ok);
    EXPECT_FALSE(load.Cancelled);
    EXPECT_EQ(load.Message, c.Message);
    // The closing log line is the same for every refusal; only Message tells the reasons apart.
    EXPECT_EQ(load.Log.last(), "Loading failure.");
  }
  // The result tag on the file's last line: moves would start beyond the file.
  auto pgn = std::make_unique<PGN>();
  const RecordLoad load = ReadGibLines(resultOnTheLastLine, kNoChooser, *pgn);
  EXPECT_TRUE(load.Ok) << load.Log.join("\n").toStdString();
  EXPECT_EQ(pgn->LastIndex, -1);
}

// A game past the memo's bounds shows its beginning and says so; its moves
// are read to the end.
TEST(GibGames, AHugeGamesMemoIsBoundedAndEveryMoveIsRead) {
  QStringList moves = {"1. 79졸78"};
  // These lines match no move pattern and are skipped, yet they count as lines of the game and
  // push the second move far beyond the memo's bound.
  for (int i = 0; i < 3000; ++i) moves << QString("junk %1").arg(i);
  moves << "2. 41병42";
  const QStringList lines = GameLines("큰 기보", "마상마상", "상마상마", "2", moves);
  auto pgn = std::make_unique<PGN>();
  const RecordLoad load = ReadGibLines(lines, kNoChooser, *pgn);
  ASSERT_TRUE(load.Ok) << load.Log.join("\n").toStdString() << load.Message.toStdString();
  EXPECT_EQ(pgn->LastIndex, 1);
  EXPECT_EQ(pgn->Moves[1], "a6b6");
  const QStringList memo = load.MemoText.split("\r\n");
  // The bounded memo has two lines more than the limit, the last of them being the note checked
  // below.
  ASSERT_EQ(memo.size(), MAX_MEMO_LINES + 2);
  EXPECT_EQ(memo.first(), lines.first());
  EXPECT_EQ(memo[MAX_MEMO_LINES - 1], lines[MAX_MEMO_LINES - 1]);
  // The game's lines, without the blank that parts it from the next.
  EXPECT_EQ(memo.last(), QString("Shown up to line %1 of %2 only.").arg(MAX_MEMO_LINES).arg(lines.size() - 1));
}

TEST(GibGames, ASingleGameFileLoadsThroughTheFile) {
  TempDir dir;
  // The time mark <3> and the side mark 漢 are both accepted in a move line. The side mark is
  // removed before the line is split at spaces, and <3> is then a piece without a token and is
  // passed over.
  const QString path = WriteGib(dir, Text(GameLines("하나", "마상마상", "상마상마", "2", {"1. 79졸78 <3> 2. 41漢병42"})));
  auto pgn = std::make_unique<PGN>();
  const RecordLoad load = LoadGibFile(path, kNoChooser, *pgn);
  ASSERT_TRUE(load.Ok) << load.Log.join("\n").toStdString() << load.Message.toStdString();
  EXPECT_TRUE(load.Log.contains("Total 1 games in the gib file."));
  EXPECT_TRUE(load.Log.contains("Reading 2 moves"));
  EXPECT_EQ(pgn->Event, "하나");
  EXPECT_EQ(pgn->Moves[1], "a6b6");
}

}  // namespace
}  // namespace Tovel
