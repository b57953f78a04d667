// Game records of the GIB format: Korean text in code page 949, several games
// a file, each with Korean tag lines and numbered move lines in Korean
// notation. The reader decodes the file, lists its games, and converts the
// one the user picks into a replay record, checking every move as the PGN
// reader does.
#pragma once

#include "common.h"
#include "pgn_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Tovel {

constexpr int32_t MAX_GIB_GAMES = 2000;  // games kept of one file

// The header of one game in a GIB file and where its lines are (indexes into
// the file's lines).
struct GIB {
  QString Event, Site, Date, Round, ChoPlayer, HanPlayer, Result, ChoSetup, HanSetup, TimeLimit, MoveCount;
  int32_t FirstLine = 0;   // the event line
  int32_t MoveLine = -1;   // the result line + 2; -1 without a result tag
  int32_t LastLine = -1;
  QString Fen;             // the start position, built at the result tag
};

// Decodes code page 949 text to Unicode; nullopt when bytes is not valid
// code page 949 (byteOffset, when given, then tells the first bad byte, or
// -1 when the system has no converter for it).
std::optional<QString> DecodeCp949(const QByteArray& bytes, qsizetype* byteOffset = nullptr);

// The games of a file's lines, at most MAX_GIB_GAMES.
std::vector<GIB> ScanGibGames(const QStringList& lines);

// The file letter ("a".."i") of a GIB digit 1..9, the rank digit ("9".."1",
// "0") of a GIB digit 1..9, 0; "*" for anything else.
QString GibFileLetter(QStringView digit);
QString GibRankDigit(QStringView digit);
// A GIB move token as a move text: "한수쉼" is the pass "@@@@"; otherwise the
// from-rank, from-file, piece name, to-rank and to-file of the token give
// from-square and to-square. Side marks 楚 and 漢 are ignored.
QString GibMoveToMove(const QString& token);

// Converts one game of the file's lines into out (reset first).
RecordLoad ConvertGibGame(const QStringList& lines, const GIB& game, PGN& out);

// Chooses one game of several (0-based index), or -1 for none.
using GibChooser = std::function<int32_t(const std::vector<GIB>& games)>;

// Lists the games of decoded lines, lets choose pick one when there are
// several (a single game is taken without asking), and converts it.
RecordLoad ReadGibLines(const QStringList& lines, const GibChooser& choose, PGN& out);
// Reads and decodes the file, then as ReadGibLines. A file that cannot be
// read or is not code page 949 text gives its error and no log lines.
RecordLoad LoadGibFile(const QString& fileName, const GibChooser& choose, PGN& out);

}  // namespace Tovel
