// PGN records: the file text of an analysis memo, saving without losing an
// earlier file, and reading records back with their moves, evaluations,
// tags, Cho's opening pass and every malformed case.
#include "pgn_file.h"

#include "gib_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <functional>
#include <memory>
#include <utility>

#include <sys/stat.h>

namespace Tovel {
namespace {

using Test::TempDir;
using Test::WriteTextFile;

const QString kSamples = QStringLiteral(TOVEL_SOURCE_DIR "/../data/samples");
const QString kHanFirstFen = "reha1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b 0 1";
const QDate kDate(2025, 3, 4);

std::unique_ptr<PGN> NewRecord() { return std::make_unique<PGN>(); }

// A PGN text of the given header and move lines, CR LF apart.
QString PgnText(const QString& fen, const QStringList& moveLines, const QStringList& extraTags = {}) {
  QStringList lines = extraTags;
  lines << QString("[FEN \"%1\"]").arg(fen) << QString() << moveLines;
  return lines.join("\r\n") + "\r\n";
}

TEST(PgnFileText, AnalysisMemoMovesTheResultUpAndHasNoBasisLine) {
  const QString header =
      "[White \"Kim\"] {plays Cho}\r\n[Black \"Pellu-Corvantis\"] {plays Han}\r\n[Variant \"janggi\"]\r\n"
      "[FEN \"" + QString(STANDARD_START_FEN) + "\"]\r\n\r\n1. b0c2 {+0.30/8} h9g7";
  const QString tail = "\r\n[Variant \"janggi\"]\r\n[VariantFamily \"janggi\"]\r\n[FEN \"" + QString(STANDARD_START_FEN) +
                       "\"]\r\n\r\n1. b0c2 {+0.30/8} h9g7\r\n";
  const QString tags = "[Event \"Tovel Janggi Game\"]\r\n[Site \"a\\\"b\"]\r\n[Date \"2025.03.04\"]\r\n[Round \"-\"]\r\n"
                       "[White \"Kim\"] {plays Cho}\r\n[Black \"Pellu-Corvantis\"] {plays Han}\r\n";
  EXPECT_EQ(MemoPgnText(header, "a\"b", kDate), tags + "[Result \"*\"]" + tail);
  EXPECT_EQ(MemoPgnText(header + "\r\n\r\n[result \"0-1\"] {Black wins}", "a\"b", kDate),
            tags + "[result \"0-1\"] {Black wins}" + tail);
  // A memo of a few lines only gives what it has.
  EXPECT_EQ(MemoPgnText("[White \"x\"]", "h", kDate).count("\r\n"), 7);
}


TEST(PgnReader, HanFirstRecordWithoutThePassGetsOneInserted) {
  auto pgn = NewRecord();
  const RecordLoad load = ReadPgnText(PgnText(kHanFirstFen, {"1. g9f7 {+0.75/5} i3h3 {-0.72/5}"}), *pgn);
  ASSERT_TRUE(load.Ok) << load.Log.join("\n").toStdString();
  EXPECT_EQ(pgn->LastIndex, 2);
  EXPECT_EQ(pgn->Moves[0], PASS_MOVE);
  EXPECT_EQ(pgn->Moves[1], "g9f7");
  EXPECT_EQ(pgn->Moves[2], "i3h3");
  EXPECT_FALSE(pgn->Evals[0].Present);
  EXPECT_EQ(pgn->Evals[1].Score, 75);
  EXPECT_EQ(pgn->Evals[2].Score, -72);
  EXPECT_FALSE(pgn->BasisAfterMove);
}

// Chariots going back and forth, each side its own: every move is
// plausible, so only the count decides.
QString ShuttleRecord(const QString& fen, int moves, bool hanFirst) {
  QStringList lines;
  QString line;
  int choMoves = 0, hanMoves = 0;
  for (int n = 0, ply = hanFirst ? 1 : 0; n < moves; ++n, ++ply) {
    if (ply % 2 == 0) {
      if (!line.isEmpty()) lines << line;
      line = QString("%1.").arg(ply / 2 + 1);
      line += (choMoves++ % 2 == 0) ? " a0a1" : " a1a0";
    } else {
      if (line.isEmpty()) line = "1.";
      line += (hanMoves++ % 2 == 0) ? " a9a8" : " a8a9";
    }
  }
  lines << line;
  return PgnText(fen, lines);
}

TEST(PgnReader, AThousandMovesLoadAndOneMoreFails) {
  const QString choFen = "r3k4/9/9/9/9/9/9/9/9/R3K4 w 0 1";
  const QString hanFen = "r3k4/9/9/9/9/9/9/9/9/R3K4 b 0 1";
  struct Case {
    QString Fen;
    int Moves;
    bool HanFirst;
    bool Ok;
  } cases[] = {{choFen, 1000, false, true}, {choFen, 1001, false, false},
               // The inserted opening pass counts.
               {hanFen, 999, true, true}, {hanFen, 1000, true, false}};
  for (const Case& c : cases) {
    auto pgn = NewRecord();
    const RecordLoad load = ReadPgnText(ShuttleRecord(c.Fen, c.Moves, c.HanFirst), *pgn);
    EXPECT_EQ(load.Ok, c.Ok) << c.Moves << " " << load.Log.join("\n").toStdString();
    if (c.Ok) {
      EXPECT_EQ(pgn->LastIndex, MAX_PLIES - 1);
      // The last board is filled: Han's chariot is home after an even count.
      EXPECT_EQ(pgn->Boards[MAX_PLIES][0][1], HAN_CHARIOT);
    } else {
      EXPECT_EQ(load.Message, "Loading failure.");
      EXPECT_EQ(load.Log.last(), "Loading failure.");
    }
  }
}

TEST(PgnReader, TokensCommentsAndLinesItDoesNotKnow) {
  auto pgn = NewRecord();
  const RecordLoad load = ReadPgnText(
      PgnText(STANDARD_START_FEN,
              {"x {+0.10/3} 1. b0c2 {1,50/12}  (h9g7) {good move}", "2.\ti3h3\te8e9", "hello there",
               "2. i3h3 {-m4/30} e8e9 {+0.00/1}x"},
              {"[Opening \"x\"]", "[Result \"*\"]"}),
      *pgn);
  ASSERT_TRUE(load.Ok) << load.Log.join("\n").toStdString();
  // The match is stored, not the token around it.
  ASSERT_EQ(pgn->LastIndex, 3);
  EXPECT_EQ(pgn->Moves[0], "b0c2");
  EXPECT_EQ(pgn->Moves[1], "h9g7");
  EXPECT_EQ(pgn->Moves[2], "i3h3");
  EXPECT_EQ(pgn->Moves[3], "e8e9");
  EXPECT_EQ(pgn->Evals[0], (MoveEval{true, 150, 12, EVAL_ORIGIN_NONE}));
  EXPECT_FALSE(pgn->Evals[1].Present);
  EXPECT_EQ(pgn->Evals[2].Score, -100004);
  EXPECT_FALSE(pgn->Evals[3].Present);
  EXPECT_EQ(pgn->Result, "Unfinished");
  // A comment before the first move, an empty token between two blanks, the
  // words of a comment and a line cut at tabs, which reads as no moves.
  for (const char* line : {"unknown move or score :{+0.10/3}", "unknown move or score :1.", "unknown move or score :",
                           "unknown move or score :{good",
                           "unknown move or score :move}", "unknown line 7 : hello there"})
    EXPECT_TRUE(load.Log.contains(line)) << line << "\n" << load.Log.join("\n").toStdString();
  EXPECT_TRUE(load.Log.contains("FEN : " + QString(STANDARD_START_FEN)));
}

TEST(PgnReader, FailuresGiveOneMessage) {
  struct Case {
    QString Text;
    QString Message;
    QString LastLog;
  } cases[] = {
      // From an empty square.
      {PgnText(STANDARD_START_FEN, {"1. b0c2 h9g7 2. b0a2"}), "Loading failure due to an illegal move #3 b0a2.",
       "Loading failure."},
      // Capturing the king.
      {PgnText("4k4/9/9/9/4R4/9/9/9/9/4K4 w 0 1", {"1. e5e9"}), "Loading failure due to an illegal move #1 e5e9.",
       "Loading failure."},
      {"[Event \"x\"]\r\n\r\n1. b0c2\r\n", "Loading failure.", "Loading failure."},
      {PgnText("rhea1aehr/4k4 w 0 1", {"1. b0c2"}), "Loading failure.", "Loading failure."},
      {QString(), "Loading failure.", "Loading failure."},
  };
  for (const Case& c : cases) {
    auto pgn = NewRecord();
    const RecordLoad load = ReadPgnText(c.Text, *pgn);
    EXPECT_FALSE(load.Ok);
    EXPECT_EQ(load.Message, c.Message);
    EXPECT_EQ(load.Log.last(), c.LastLog);
  }
  auto pgn = NewRecord();
  const RecordLoad illegal = ReadPgnText(PgnText(STANDARD_START_FEN, {"1. b0c2 h9g7 2. b0a2"}), *pgn);
  EXPECT_TRUE(illegal.Log.contains("illegal move #3 b0a2"));
}

TEST(PgnReader, BuildRecordBoardsChecksEveryMoveFromTheFirstPly) {
  FenPosition start;
  ASSERT_TRUE(ParseFen(kHanFirstFen, start));
  struct Case {
    int32_t FirstPly;
    QStringList Moves;
    bool Ok;
    QString Message;  // on failure
  } cases[] = {
      {0, {}, true, ""},
      // Ply 0 is Cho's pass and is not checked; Han moves first.
      {1, {"@@@@", "b9c7", "b0c2"}, true, ""},
      // The side is the ply's, whatever the start says: ply 0 is Cho's.
      {0, {"b0c2"}, true, ""},
      {1, {"@@@@", "b0c2"}, false, "Loading failure due to an illegal move #2 b0c2."},
      {1, {"@@@@", "b9c7", "e5e6"}, false, "Loading failure due to an illegal move #3 e5e6."},
  };
  for (const Case& c : cases) {
    auto pgn = NewRecord();
    pgn->FirstPly = c.FirstPly;
    for (const QString& move : c.Moves) pgn->Moves[++pgn->LastIndex] = move;
    RecordLoad report;
    report.Log << "Loading...";
    const RecordLoad load = BuildRecordBoards(report, start.Board, *pgn);
    const QString moves = c.Moves.join(u' ');
    EXPECT_EQ(load.Ok, c.Ok) << moves.toStdString();
    EXPECT_EQ(load.Log.value(1), QString("Reading %1 moves").arg(c.Moves.size() - c.FirstPly)) << moves.toStdString();
    EXPECT_EQ(pgn->Boards[0], start.Board);
    if (!c.Ok) {
      EXPECT_EQ(load.Message, c.Message);
      EXPECT_EQ(load.Log.last(), "Loading failure.");
      continue;
    }
    EXPECT_EQ(load.Log.last(), "Loading done.");
    EXPECT_EQ(pgn->ViewPly, c.FirstPly);
    Board board = start.Board;
    for (int32_t i = c.FirstPly; i <= pgn->LastIndex; ++i) {
      board = BoardAfterMove(board, pgn->Moves[i]);
      EXPECT_EQ(pgn->Boards[i + 1], board) << i;
    }
  }
}

TEST(PgnReader, TagsAreReadByPrefixIgnoringCase) {
  auto pgn = NewRecord();
  const RecordLoad load = ReadPgnText(
      PgnText(STANDARD_START_FEN, {"1. b0c2"},
              {"  [event \"E\"]  ", "[SITE \"S\"] trailing", "[Date \"D\"", "[Round \"R\"]", "[White \"W\"] {plays Cho}",
               "[Black \"B\\\\\"]", "[Variant \"janggimodern\"]", "[VariantFamily \"janggi\"]",
               "[tovelevaluationbasis \"AFTER-MOVE\"]", "[Result \"0-1\"] {Black wins}"}),
      *pgn);
  ASSERT_TRUE(load.Ok);
  EXPECT_EQ(pgn->Event, "E");
  EXPECT_EQ(pgn->Site, "S");
  EXPECT_EQ(pgn->Date, "");  // no closing quote and bracket
  EXPECT_EQ(pgn->Round, "R");
  EXPECT_EQ(pgn->White, "W");
  EXPECT_EQ(pgn->Black, "B\\");
  EXPECT_EQ(pgn->Variant, "janggimodern");
  EXPECT_EQ(pgn->VariantFamily, "janggi");
  EXPECT_EQ(pgn->Result, "Han won");
  EXPECT_TRUE(pgn->BasisAfterMove);
}

TEST(PgnSamples, BothSamplesLoadIntoOneRecord) {
  auto pgn = NewRecord();
  RecordLoad load = LoadPgnFile(kSamples + "/tovel_sample_han_first.pgn", *pgn);
  ASSERT_TRUE(load.Ok) << load.Log.join("\n").toStdString();
  EXPECT_EQ(pgn->FirstPly, 1);
  EXPECT_EQ(pgn->LastIndex, 15);
  EXPECT_EQ(pgn->Result, "Han won");
  EXPECT_FALSE(pgn->BasisAfterMove);

  // Nothing of the first record stays.
  load = LoadPgnFile(kSamples + "/tovel_sample_game.pgn", *pgn);
  ASSERT_TRUE(load.Ok) << load.Log.join("\n").toStdString();
  EXPECT_EQ(pgn->FirstPly, 0);
  EXPECT_EQ(pgn->LastIndex, 19);
  EXPECT_EQ(pgn->White, "Kim \"Chariot\" Park");
  EXPECT_EQ(pgn->Result, "Unfinished");
  EXPECT_TRUE(pgn->BasisAfterMove);
}

TEST(PgnFiles, MissingFileGivesItsErrorAndNoLog) {
  TempDir dir;
  auto pgn = NewRecord();
  const RecordLoad load = LoadPgnFile(dir.File("none.pgn"), *pgn);
  EXPECT_FALSE(load.Ok);
  EXPECT_TRUE(load.Log.isEmpty());
  EXPECT_TRUE(load.Message.contains("none.pgn")) << load.Message.toStdString();
}

// A record file is refused beyond its bound, before it is read whole; a
// device or a pipe is refused before it is opened (a pipe would wait for a
// writer for ever).
TEST(PgnFiles, FilesBeyondTheRecordBoundAreRefused) {
  TempDir dir;
  auto pgn = NewRecord();
  const struct {
    const char* Name;
    qint64 Bound;
    std::function<RecordLoad(const QString&)> Load;
  } formats[] = {
      {"big.pgn", MAX_PGN_FILE_BYTES, [&](const QString& name) { return LoadPgnFile(name, *pgn); }},
      {"big.gib", MAX_GIB_FILE_BYTES, [&](const QString& name) { return LoadGibFile(name, nullptr, *pgn); }},
  };
  for (const auto& format : formats) {
    const QString path = dir.File(format.Name);
    const QString bound = QString("at most %1 bytes").arg(format.Bound);
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_TRUE(file.resize(format.Bound + 1));
    }
    const QString pipe = dir.File(QString(format.Name) + ".fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const auto& [name, reason] : {std::pair{path, bound}, std::pair{QString("/dev/zero"), QString("not a regular file")},
                                       std::pair{pipe, QString("not a regular file")}, std::pair{dir.Path(), QString("not a regular file")}}) {
      const RecordLoad load = format.Load(name);
      EXPECT_FALSE(load.Ok) << format.Name;
      EXPECT_TRUE(load.Log.isEmpty()) << format.Name;
      EXPECT_TRUE(load.Message.contains(reason)) << load.Message.toStdString();
    }
    // At the bound a file is read: a blank PGN or GIB text.
    ASSERT_TRUE(QFile::resize(path, format.Bound));
    EXPECT_FALSE(format.Load(path).Log.isEmpty()) << format.Name;
  }
}

// A file of junk lines, and a junk line too long to read, log a bounded
// number of short lines.
TEST(PgnReader, UnknownLinesAndTokensAreLoggedUpToABound) {
  QStringList junk;
  for (int i = 0; i < 1000; ++i) junk << QString("junk %1").arg(i);
  junk << "1. b0c2 " + QString(5000, u'y') << QString(5000, u'z');
  auto pgn = NewRecord();
  const RecordLoad load = ReadPgnText(PgnText(STANDARD_START_FEN, junk), *pgn);
  ASSERT_TRUE(load.Ok) << load.Message.toStdString();
  EXPECT_EQ(load.Log.filter(QRegularExpression("^unknown (line|move)")).size(), MAX_LOGGED_UNKNOWNS);
  const QString more = QString("%1 more unknown lines and tokens are not logged").arg(1002 - MAX_LOGGED_UNKNOWNS);
  EXPECT_TRUE(load.Log.contains(more)) << load.Log.join("\n").toStdString();
  for (const QString& line : load.Log) EXPECT_LE(line.size(), 300);
}

// The memo shows a record within its bounds whole, and of a larger one only
// the beginning and a line that says so; the moves are read from the whole
// text all the same, the ones past the shown part too.
TEST(PgnReader, TheMemoOfAHugeRecordIsBoundedAndEveryMoveIsRead) {
  struct Case {
    const char* Name;
    QStringList Junk;
    QString Cut;  // how the last shown line ends; empty: the record is shown whole
    qsizetype ShownLines;
  };
  QStringList manyLines, longLineFirst;
  for (int i = 0; i < 3000; ++i) manyLines << QString("junk %1").arg(i);
  longLineFirst << QString(MAX_MEMO_CHARACTERS + 50000, u'y') << "junk";
  const QString head = "[White \"Kim\"]\r\n[TovelEvaluationBasis \"after-move\"]";
  const Case cases[] = {
      {"within the bounds", {"junk 1", "junk 2"}, "", 0},
      {"more lines than the bound", manyLines, "junk " + QString::number(MAX_MEMO_LINES - 6), MAX_MEMO_LINES},
      {"a line past the character bound", longLineFirst, "yyy...", 6},
  };
  for (const Case& c : cases) {
    const QString text =
        head + "\r\n" + PgnText(STANDARD_START_FEN, QStringList{"1. b0c2 h9g7"} << c.Junk << "2. a3a4 a6a5");
    auto pgn = NewRecord();
    const RecordLoad load = ReadPgnText(text, *pgn);
    ASSERT_TRUE(load.Ok) << c.Name << ": " << load.Message.toStdString();
    EXPECT_EQ(pgn->LastIndex, 3) << c.Name;
    EXPECT_EQ(pgn->Moves[3], "a6a5") << c.Name;
    EXPECT_FALSE(load.MemoText.contains("TovelEvaluationBasis")) << c.Name;
    EXPECT_TRUE(load.MemoText.startsWith("[White \"Kim\"]\r\n[FEN ")) << c.Name;
    if (c.Cut.isEmpty()) {
      EXPECT_EQ(load.MemoText, RemoveBasisTagLines(text)) << c.Name;
      continue;
    }
    const QStringList memo = load.MemoText.split("\r\n");
    const QString note = QString("Shown up to line %1 of %2 only.")
                             .arg(c.ShownLines)
                             .arg(RecordTextLines(text).size());
    EXPECT_EQ(memo.last(), note) << c.Name;
    ASSERT_GE(memo.size(), 3) << c.Name;
    EXPECT_EQ(memo[memo.size() - 2], "") << c.Name;
    EXPECT_TRUE(memo[memo.size() - 3].endsWith(c.Cut)) << c.Name << ": " << memo[memo.size() - 3].right(20).toStdString();
    // The basis line was left out of the shown lines.
    EXPECT_EQ(memo.size(), c.ShownLines - 1 + 2) << c.Name;
    EXPECT_LE(load.MemoText.size(), MAX_MEMO_CHARACTERS + 3 + 4 + note.size()) << c.Name;
    EXPECT_FALSE(load.MemoText.contains("a6a5")) << c.Name;
  }
}

TEST(PgnFiles, ByteOrderMarkIsSkipped) {
  TempDir dir;
  const QString file = dir.File("bom.pgn");
  ASSERT_TRUE(WriteTextFile(file, QChar(0xFEFF) + QString("[Event \"E\"]\r\n") +
                                      PgnText(STANDARD_START_FEN, {"1. b0c2"})));
  auto pgn = NewRecord();
  ASSERT_TRUE(LoadPgnFile(file, *pgn).Ok);
  EXPECT_EQ(pgn->Event, "E");
}

TEST(PgnFiles, SaveReplacesAnEarlierFile) {
  TempDir dir;
  const QString file = dir.File("game.pgn");
  ASSERT_TRUE(WriteTextFile(file, "old"));
  EXPECT_EQ(WritePgnFile(file, "new\r\n"), "");
  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  EXPECT_EQ(read.readAll(), "new\r\n");
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"game.pgn"});
}

// The file-size limit makes the write fail half-way, even for root.
TEST(PgnFiles, FailedSaveLeavesTheEarlierFileWhole) {
  TempDir dir;
  const QString file = dir.File("game.pgn");
  const QByteArray old = "[Event \"old\"]\r\n";
  ASSERT_TRUE(WriteTextFile(file, QString::fromLatin1(old)));

  QString error;
  {
    Tovel::Test::FileSizeLimit limit(64);
    error = WritePgnFile(file, QString(4096, u'x'));
  }

  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(error.contains("game.pgn")) << error.toStdString();
  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  EXPECT_EQ(read.readAll(), old);
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"game.pgn"});
}

TEST(PgnFiles, SaveIntoAMissingFolderFails) {
  TempDir dir;
  EXPECT_FALSE(WritePgnFile(dir.File("no/such/game.pgn"), "x").isEmpty());
}

TEST(PgnFiles, NamesAndFolders) {
  EXPECT_EQ(ProposedPgnFileName(QDateTime(QDate(2025, 1, 2), QTime(3, 4))), "Tovel_20250102_0304.pgn");
  EXPECT_TRUE(RecordFolder().endsWith("/Tovel Janggi"));
  TempDir dir;
  if (!QFileInfo(RecordFolder()).isDir()) {
    EXPECT_EQ(RecordOpenFolder(dir.Path()), dir.Path() + "/samples");
  }
}

}  // namespace
}  // namespace Tovel
