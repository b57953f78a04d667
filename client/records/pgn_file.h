// Game records as PGN files: the file text of the game being played (from
// the record while it is kept, from the game memo when it is not), writing it
// without ever destroying an earlier file, and reading a PGN text into a
// replay record with every move checked for plausibility. Nothing here
// touches a window: the main window shows what a load reports.
#pragma once

#include "common.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Tovel {

// What reading a record file reports. The record a loader fills is the
// caller's scratch record: the caller takes it over only when Ok, so a failed
// or cancelled load never changes the game on show.
struct RecordLoad {
  bool Ok = false;
  bool Cancelled = false;  // the game picker was closed without a choice
  bool IsGib = false;
  // Lines for the protocol log, which is cleared first when there are any.
  QStringList Log;
  // On failure: the one message to show (title "Tovel Janggi"); empty when
  // there is nothing to show (a cancelled picker).
  QString Message;
  // On success: the game memo's text (without the evaluation-basis line).
  QString MemoText;
};

// The text without its evaluation-basis tag lines (any case), lines joined
// with CR LF: the memo as the player sees it.
QString RemoveBasisTagLines(const QString& text);

// A text cut into lines at CR LF, LF or CR; a final line end adds no empty
// line.
QStringList RecordTextLines(const QString& text);

// A loaded record's text in the game memo is bounded, as the protocol log is:
// a real record has a few hundred lines of a few ten thousand characters, a
// file of junk as many as its size allows, and the memo lays out every line
// it holds.
constexpr qsizetype MAX_MEMO_LINES = 2000;
constexpr qsizetype MAX_MEMO_CHARACTERS = 100000;
// The text as the memo shows a loaded record: the whole text while it holds
// at most MAX_MEMO_LINES lines and MAX_MEMO_CHARACTERS characters; else its
// first lines within both bounds (the last one cut at the character bound
// when it passes it, "..." marking the cut), an empty line and "Shown up to
// line %1 of %2 only." (the last line shown, the text's lines). Lines are cut
// as RecordTextLines cuts them; the shown ones keep their own line ends.
QString BoundedMemoText(const QString& text);

// The PGN file text while the record is kept: the fixed tags, the Site and
// Date tags and the record text of all plies (recordText), with "[Result "*"]"
// first while the game is unfinished. CR LF after every line.
QString RecordingPgnText(const QString& recordText, bool unfinished, const QString& hostName, const QDate& date);
// The PGN file text of an analysis begun from an idle board: the game memo's
// lines (memoText) reordered behind the fixed tags, the result line moved up
// behind the Black line; no evaluation-basis line.
QString MemoPgnText(const QString& memoText, const QString& hostName, const QDate& date);

// Writes text (UTF-8) to a temporary file in the target's folder and renames
// it over fileName, so a failed save leaves any earlier file whole. Gives an
// error text, empty on success.
QString WritePgnFile(const QString& fileName, const QString& text);

// The "Tovel Janggi" folder in the user's documents folder (not created).
QString RecordFolder();
// The proposed save name "Tovel_YYYYMMDD_HHNN.pgn".
QString ProposedPgnFileName(const QDateTime& now);
// The open dialog's first folder: the record folder when it exists, else
// the "samples" folder in programFolder.
QString RecordOpenFolder(const QString& programFolder);

// Empties a record in place, as a fresh one (it is too large to be built as
// a temporary on the stack).
void ClearRecord(PGN& record);

// Marks a load failed: "Loading failure." logged, message the one to show.
RecordLoad FailedRecordLoad(RecordLoad report, const QString& message);
// The last step of reading a record whose moves and first ply are set: logs
// how many moves there are, builds the boards from start (board 0 too, for a
// replay that steps back to Cho's opening pass), checking every move against
// the board before it, and shows the first ply. The first move that does not
// fit its board fails the load with its number and text; otherwise the load
// is Ok.
RecordLoad BuildRecordBoards(RecordLoad report, const Board& start, PGN& out);

// Record files larger than these are refused: the longest real game is a
// few ten thousand bytes, a GIB file of the most games kept a few million.
constexpr qint64 MAX_PGN_FILE_BYTES = 4 * 1024 * 1024;
constexpr qint64 MAX_GIB_FILE_BYTES = 16 * 1024 * 1024;
// One load logs at most this many lines and tokens it does not know (and
// then how many more there were), each text from the file cut to
// MAX_RECORD_LOG_TEXT characters.
constexpr int32_t MAX_LOGGED_UNKNOWNS = 100;
constexpr qsizetype MAX_RECORD_LOG_TEXT = 200;

// A text of a record as the log and the messages show it: cut to
// MAX_RECORD_LOG_TEXT characters, "..." marking a cut.
QString RecordLogText(const QString& text);
// Reads a whole record file into bytes. Gives the message to show when it
// cannot be opened or read or holds more than maxBytes (bytes then empty),
// else an empty text.
QString ReadRecordFile(const QString& fileName, qint64 maxBytes, QByteArray& bytes);

// Reads a PGN text into out (reset first): tags, the basis tag, move lines
// with their evaluation comments, Cho's opening pass for a record in which
// Han moves first, then every move checked against the boards.
RecordLoad ReadPgnText(const QString& text, PGN& out);
// Reads the file (UTF-8) and then as ReadPgnText; a file that cannot be read
// gives its error and no log lines.
RecordLoad LoadPgnFile(const QString& fileName, PGN& out);

}  // namespace Tovel
