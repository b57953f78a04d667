#include "pgn_file.h"

#include "atomic_save.h"
#include "bounded_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace Tovel {

namespace {

constexpr const char* LINE_END = "\r\n";
constexpr const char* BASIS_TAG_LINE = "[TovelEvaluationBasis \"after-move\"]";
constexpr const char* ENGINE_NAME = "Pellu-Corvantis";
constexpr const char* RECORD_FOLDER_NAME = "Tovel Janggi";

QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

QString SiteLine(const QString& hostName) {
  return QString("[Site \"%1\"]").arg(EscapePgnTagValue(hostName));
}

QString DateLine(const QDate& date) { return QString("[Date \"%1\"]").arg(date.toString("yyyy.MM.dd")); }

QString JoinFileLines(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + LINE_END;
  return text;
}

// What a tag's value becomes in the record. Every value is read unescaped:
// the writer escapes every value, and values without a backslash or quote
// (all this client ever wrote unescaped) read the same either way.
enum class TagKind { PLAIN, PLAYER, RESULT };

struct TagRule {
  const char* Prefix;
  QString PGN::*Field;
  TagKind Kind;
};

// Tested in this order; the first prefix that matches wins. "[Variant "" does
// not take "[VariantFamily " lines: the quote is part of the prefix.
const TagRule TAG_RULES[] = {
    {"[Event \"", &PGN::Event, TagKind::PLAIN},
    {"[Site \"", &PGN::Site, TagKind::PLAIN},
    {"[Date \"", &PGN::Date, TagKind::PLAIN},
    {"[Round \"", &PGN::Round, TagKind::PLAIN},
    {"[White \"", &PGN::White, TagKind::PLAYER},
    {"[Black \"", &PGN::Black, TagKind::PLAYER},
    {"[Result \"", &PGN::Result, TagKind::RESULT},
    {"[Variant \"", &PGN::Variant, TagKind::PLAIN},
    {"[VariantFamily \"", &PGN::VariantFamily, TagKind::PLAIN},
    {"[FEN \"", &PGN::Fen, TagKind::PLAIN},
};

// The value of a tag line after its prefix. It ends at the first "]" after a
// quote that no backslash escapes, since a name written escaped may itself
// hold a quote and a bracket; a line without such an end (a raw value ending
// in a backslash) ends at its first "]" after a quote, and one without that
// has an empty value.
QString TagValue(const QString& line, qsizetype start) {
  for (qsizetype i = start; i + 1 < line.size(); ++i) {
    if (line[i] == u'\\') {
      ++i;
    } else if (line[i] == u'"' && line[i + 1] == u']') {
      return line.mid(start, i - start);
    }
  }
  const qsizetype end = line.indexOf(QStringLiteral("\"]"), start);
  return end < 0 ? QString() : line.mid(start, end - start);
}

const QRegularExpression& MoveLinePattern() {
  static const QRegularExpression pattern(QStringLiteral("([0-9]+)\\.(\\s+([a-i][0-9][a-i][0-9]|@@@@))+"));
  return pattern;
}

const QRegularExpression& MovePattern() {
  static const QRegularExpression pattern(QStringLiteral("[a-i][0-9][a-i][0-9]|@@@@"));
  return pattern;
}

bool ReadTagLine(const QString& line, PGN& out) {
  for (const TagRule& rule : TAG_RULES) {
    const QLatin1String prefix(rule.Prefix);
    if (!line.startsWith(prefix, Qt::CaseInsensitive)) continue;
    const QString value = UnescapePgnTagValue(TagValue(line, prefix.size()));
    switch (rule.Kind) {
      case TagKind::PLAIN: out.*rule.Field = value; break;
      case TagKind::PLAYER:
        // The engine's name carries its build date; every build is one player.
        out.*rule.Field = value.startsWith(QLatin1String(ENGINE_NAME), Qt::CaseInsensitive)
                              ? QString::fromLatin1(ENGINE_NAME)
                              : value;
        break;
      case TagKind::RESULT: out.*rule.Field = ResultTextOf(value); break;
    }
    return true;
  }
  return false;
}

}  // namespace

QStringList RecordTextLines(const QString& text) {
  static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(lineEnds);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString BoundedMemoText(const QString& text) {
  const qsizetype size = text.size();
  const auto isLineEnd = [&text](qsizetype i) { return text[i] == u'\r' || text[i] == u'\n'; };
  qsizetype lines = 0;           // lines begun so far
  qsizetype previousEnd = 0;     // where the text of the line before ends
  qsizetype shownEnd = -1;       // where the memo's part ends, once a bound is passed
  qsizetype shownLines = 0;
  bool cutInLine = false;
  for (qsizetype begin = 0; begin < size;) {
    ++lines;
    qsizetype end = begin;
    while (end < size && !isLineEnd(end)) ++end;
    if (shownEnd < 0) {
      if (lines > MAX_MEMO_LINES || begin >= MAX_MEMO_CHARACTERS) {
        shownEnd = previousEnd;
        shownLines = lines - 1;
      } else if (end > MAX_MEMO_CHARACTERS) {
        shownEnd = MAX_MEMO_CHARACTERS;
        if (text[shownEnd - 1].isHighSurrogate()) --shownEnd;  // a character is not split
        shownLines = lines;
        cutInLine = true;
      }
    }
    previousEnd = end;
    begin = end;
    if (begin < size && text[begin] == u'\r') ++begin;
    if (begin < size && text[begin] == u'\n') ++begin;
  }
  if (shownEnd < 0) return text;
  return text.left(shownEnd) + (cutInLine ? "..." : "") + "\r\n\r\n" +
         Tr("umain", "Shown up to line %1 of %2 only.").arg(shownLines).arg(lines);
}

QString RecordingPgnText(const QString& recordText, bool unfinished, const QString& hostName, const QDate& date) {
  QStringList lines;
  if (unfinished) lines << "[Result \"*\"]";
  lines << "[VariantFamily \"janggi\"]" << "[Event \"Tovel Janggi Game\"]" << "[Round \"-\"]" << SiteLine(hostName)
        << DateLine(date);
  lines << RecordTextLines(recordText);
  return JoinFileLines(lines);
}

QString MemoPgnText(const QString& memoText, const QString& hostName, const QDate& date) {
  static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
  // Every memo line counts, an empty last one too: it is the memo as shown.
  const QStringList memo = memoText.split(lineEnds);
  const auto memoLine = [&memo](qsizetype i) { return i < memo.size() ? QStringList{memo[i]} : QStringList{}; };
  QStringList lines;
  lines << "[Event \"Tovel Janggi Game\"]" << SiteLine(hostName) << DateLine(date) << "[Round \"-\"]";
  lines << memoLine(0) << memoLine(1);
  // A finished game's memo ends with an empty line and the result line.
  const bool finished = memo.size() >= 5 && memo.last().startsWith(QLatin1String("[Result"), Qt::CaseInsensitive);
  lines << (finished ? memo.last() : QString("[Result \"*\"]"));
  lines << memoLine(2) << "[VariantFamily \"janggi\"]";
  const qsizetype end = finished ? memo.size() - 2 : memo.size();
  for (qsizetype i = 3; i < end; ++i) lines << memo[i];
  return JoinFileLines(lines);
}

QString RemoveBasisTagLines(const QString& text) {
  static const QRegularExpression lineEnds(R"(\r\n|\r|\n)");
  QStringList lines = text.split(lineEnds);
  for (int i = lines.size() - 1; i >= 0; --i)
    if (lines[i].trimmed().startsWith("[TovelEvaluationBasis ", Qt::CaseInsensitive)) lines.removeAt(i);
  return lines.join("\r\n");
}

QString WritePgnFile(const QString& fileName, const QString& text) {
  const QString reason = WriteFileAtomically(fileName, text.toUtf8());
  if (reason.isEmpty()) return QString();
  return Tr("umain", "Unable to write file \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason);
}

QString RecordFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(QLatin1String(RECORD_FOLDER_NAME));
}

QString ProposedPgnFileName(const QDateTime& now) {
  return QString("Tovel_%1.pgn").arg(now.toString("yyyyMMdd_HHmm"));
}

QString RecordOpenFolder(const QString& programFolder) {
  const QString records = RecordFolder();
  if (QFileInfo(records).isDir()) return records;
  return QDir(programFolder).filePath(QStringLiteral("samples"));
}

void ClearRecord(PGN& record) {
  record.BasisAfterMove = false;
  for (QString* tag : {&record.Event, &record.Site, &record.Date, &record.Round, &record.White, &record.Black,
                       &record.Result, &record.Variant, &record.VariantFamily, &record.Fen})
    tag->clear();
  record.FirstPly = 0;
  record.ViewPly = 0;
  record.LastIndex = -1;
  for (Board& board : record.Boards)
    for (auto& row : board) row.fill(NO_PIECE);
  for (QString& move : record.Moves) move.clear();
  record.Evals.fill(MoveEval{});
}

RecordLoad FailedRecordLoad(RecordLoad report, const QString& message) {
  report.Ok = false;
  report.Log << Tr("umain", "Loading failure.");
  report.Message = message;
  return report;
}

RecordLoad BuildRecordBoards(RecordLoad report, const Board& start, PGN& out) {
  report.Log << Tr("umain", "Reading %1 moves").arg(out.LastIndex - out.FirstPly + 1);
  out.Boards[0] = start;
  out.Boards[out.FirstPly] = start;
  for (int32_t i = out.FirstPly; i <= out.LastIndex; ++i) {
    if (!IsRecordMoveValid(out.Boards[i], i % 2 == 0 ? 1 : 0, out.Moves[i])) {
      report.Log << Tr("umain", "illegal move #%1 %2").arg(i + 1).arg(out.Moves[i]);
      return FailedRecordLoad(report,
                              Tr("umain", "Loading failure due to an illegal move #%1 %2.").arg(i + 1).arg(out.Moves[i]));
    }
    out.Boards[i + 1] = BoardAfterMove(out.Boards[i], out.Moves[i]);
  }
  out.ViewPly = out.FirstPly;

  report.Log << Tr("umain", "Loading done.");
  report.Ok = true;
  return report;
}

QString RecordLogText(const QString& text) {
  if (text.size() <= MAX_RECORD_LOG_TEXT) return text;
  return text.left(MAX_RECORD_LOG_TEXT) + QStringLiteral("...");
}

QString ReadRecordFile(const QString& fileName, qint64 maxBytes, QByteArray& bytes) {
  const QString shown = QDir::toNativeSeparators(fileName);
  BoundedFile file = ReadBoundedFile(fileName, maxBytes);
  bytes = std::move(file.Bytes);
  switch (file.Fault) {
    case FileFault::NONE:
      return QString();
    case FileFault::NOT_REGULAR:
    case FileFault::CANNOT_OPEN:
      return Tr("umain", "Unable to open file \"%1\": %2").arg(shown, file.Reason);
    case FileFault::TOO_LARGE:
      return Tr("umain", "\"%1\" is not loaded: a game record file is at most %2 bytes.").arg(shown).arg(maxBytes);
    case FileFault::CANNOT_READ:
      return Tr("umain", "Unable to read file \"%1\": %2").arg(shown, file.Reason);
  }
  return QString();
}

RecordLoad ReadPgnText(const QString& text, PGN& out) {
  ClearRecord(out);
  RecordLoad report;
  report.Log << Tr("umain", "Loading...");
  // Lines and tokens the reader does not know are logged up to a bound: a
  // file of junk must not bury the log (nor take the window minutes).
  int32_t unknowns = 0;
  // The line is made only when it is logged: a file of junk has a million.
  const auto logUnknown = [&report, &unknowns](const auto& line) {
    if (++unknowns <= MAX_LOGGED_UNKNOWNS) report.Log << line();
  };

  const QStringList lines = RecordTextLines(text);
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QString line = lines[n].trimmed();
    if (line.isEmpty()) continue;
    if (line.compare(QLatin1String(BASIS_TAG_LINE), Qt::CaseInsensitive) == 0) {
      out.BasisAfterMove = true;
    } else if (ReadTagLine(line, out)) {
    } else if (line.startsWith(u'[')) {
      // A tag this client does not keep.
    } else if (MoveLinePattern().match(line).hasMatch()) {
      // Cut at every single blank, so two blanks give an empty token; the
      // first token is the move number.
      const QStringList tokens = line.split(u' ');
      for (qsizetype t = 1; t < tokens.size(); ++t) {
        const QString& token = tokens[t];
        const QRegularExpressionMatch move = MovePattern().match(token);
        if (move.hasMatch()) {
          if (out.LastIndex >= MAX_PLIES - 1) return FailedRecordLoad(report, Tr("umain", "Loading failure."));
          ++out.LastIndex;
          // The move itself: a token such as "(b0c2)" must not shift the squares.
          out.Moves[out.LastIndex] = move.captured(0);
          continue;
        }
        MoveEval eval;
        if (out.LastIndex >= 0 && ParseEvalComment(token, eval))
          out.Evals[out.LastIndex] = eval;
        else
          logUnknown([&token] { return "unknown move or score :" + RecordLogText(token); });
      }
    } else {
      logUnknown([&] { return QString("unknown line %1 : %2").arg(n + 1).arg(RecordLogText(line)); });
    }
  }
  if (unknowns > MAX_LOGGED_UNKNOWNS)
    report.Log << QString("%1 more unknown lines and tokens are not logged").arg(unknowns - MAX_LOGGED_UNKNOWNS);

  report.Log << "Event: " + RecordLogText(out.Event) << "Site: " + RecordLogText(out.Site)
             << "Date: " + RecordLogText(out.Date) << "Round: " + RecordLogText(out.Round)
             << "White: " + RecordLogText(out.White) << "Black: " + RecordLogText(out.Black)
             << "Result: " + RecordLogText(out.Result) << "Variant: " + RecordLogText(out.Variant)
             << "VariantFamily: " + RecordLogText(out.VariantFamily) << "FEN : " + RecordLogText(out.Fen);

  FenPosition start;
  if (!ParseFen(out.Fen, start)) return FailedRecordLoad(report, Tr("umain", "Loading failure."));

  if (!start.ChoToMove) {
    // Han moves first: ply 0 is Cho's pass, which the record may leave out.
    if (out.LastIndex < 0 || out.Moves[0] != QLatin1String(PASS_MOVE)) {
      if (out.LastIndex >= MAX_PLIES - 1) return FailedRecordLoad(report, Tr("umain", "Loading failure."));
      const int32_t count = out.LastIndex + 1;
      std::move_backward(out.Moves.begin(), out.Moves.begin() + count, out.Moves.begin() + count + 1);
      std::move_backward(out.Evals.begin(), out.Evals.begin() + count, out.Evals.begin() + count + 1);
      out.Moves[0] = PASS_MOVE;
      ++out.LastIndex;
    }
    out.Evals[0] = MoveEval{};
    out.FirstPly = 1;
    report.Log << Tr("umain", "The first passmove is ignored");
  }

  report = BuildRecordBoards(report, start.Board, out);
  if (!report.Ok) return report;
  report.MemoText = RemoveBasisTagLines(BoundedMemoText(text));
  return report;
}

RecordLoad LoadPgnFile(const QString& fileName, PGN& out) {
  QByteArray bytes;
  const QString error = ReadRecordFile(fileName, MAX_PGN_FILE_BYTES, bytes);
  if (!error.isEmpty()) {
    RecordLoad report;
    report.Message = error;
    return report;
  }
  QString text = QString::fromUtf8(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return ReadPgnText(text, out);
}

}  // namespace Tovel
