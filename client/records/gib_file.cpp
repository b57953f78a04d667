#include "gib_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <iconv.h>

namespace Tovel {

namespace {

constexpr const char* LINE_END = "\r\n";

QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

// The tag lines of a game, in the order they are tested. The event line
// starts a game and is compared exactly, the others ignoring case. The Han
// arrangement's prefix has no quote, yet its value starts where the Cho
// arrangement's does, one character further: after the quote.
struct GibTag {
  const char16_t* Prefix;
  QString GIB::*Field;
};
const GibTag GIB_TAGS[] = {
    {u"[대회명 \"", &GIB::Event},     {u"[대국장소 \"", &GIB::Site},   {u"[대국일자 \"", &GIB::Date},
    {u"[회전 \"", &GIB::Round},       {u"[초대국자 \"", &GIB::ChoPlayer}, {u"[한대국자 \"", &GIB::HanPlayer},
    {u"[대국결과 \"", &GIB::Result},  {u"[초차림 \"", &GIB::ChoSetup}, {u"[한차림 ", &GIB::HanSetup},
    {u"[제한시간 \"", &GIB::TimeLimit}, {u"[총수 \"", &GIB::MoveCount},
};
constexpr qsizetype EVENT_TAG = 0;
constexpr qsizetype RESULT_TAG = 6;
constexpr qsizetype CHO_SETUP_TAG = 7;
constexpr qsizetype HAN_SETUP_TAG = 8;

constexpr const char16_t* PASS_TOKEN = u"한수쉼";

// Soldiers, horse, elephant, chariot, cannon, advisor and king, in Hangul and
// in Hanja; a second piece name (a capture) is never the king.
#define GIB_PIECE u"(졸|卒|병|兵|마|馬|상|象|차|車|포|包|사|士|장|將)"
#define GIB_TAKEN u"(졸|卒|병|兵|마|馬|상|象|차|車|포|包|사|士)"

const QRegularExpression& MoveLinePattern() {
  static const QRegularExpression pattern(QString::fromUtf16(
      u"(\\s*([0-9]+)\\.\\s([0-9][1-9](楚|漢)?" GIB_PIECE u"[0-9][1-9]" GIB_TAKEN u"?(장군)?|한수쉼)(\\s<([0-9]+)>)?)+"));
  return pattern;
}

const QRegularExpression& TokenPattern() {
  static const QRegularExpression pattern(
      QString::fromUtf16(u"([0-9][1-9]" GIB_PIECE u"[0-9][1-9]" GIB_TAKEN u"?(장군)?|한수쉼)"));
  return pattern;
}

#undef GIB_PIECE
#undef GIB_TAKEN

QString WithoutSideMarks(QString text) {
  text.remove(u'楚');
  text.remove(u'漢');
  return text;
}

// The arrangement letters of a setup value: 상 the elephant, 마 the horse.
QString SetupLetters(QString value, bool cho) {
  value.replace(u'상', cho ? u'E' : u'e');
  value.replace(u'마', cho ? u'H' : u'h');
  return value;
}

QString StartFen(const QString& choLetters, const QString& hanLetters) {
  // Letters one and two, three and four: an arrangement of fewer letters (a
  // handicap game) gives no board.
  return QString("r%1a1a%2r/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/R%3A1A%4R w 0 1")
      .arg(hanLetters.left(2), hanLetters.mid(2, 2), choLetters.left(2), choLetters.mid(2, 2));
}

// The value after the prefix up to the first quote and bracket of the line;
// empty when that comes before the value.
QString GibTagValue(const QString& line, qsizetype start) {
  const qsizetype end = line.indexOf(QStringLiteral("\"]"));
  return end < start ? QString() : line.mid(start, end - start);
}

}  // namespace

std::optional<QString> DecodeCp949(const QByteArray& bytes, qsizetype* byteOffset) {
  iconv_t cd = iconv_open("UTF-8", "CP949");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    if (byteOffset) *byteOffset = -1;
    return std::nullopt;
  }
  // A code page 949 character is one or two bytes and becomes at most three
  // bytes of UTF-8, so three times the input always suffices.
  QByteArray utf8(bytes.size() * 3 + 4, Qt::Uninitialized);
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = static_cast<size_t>(bytes.size());
  char* out = utf8.data();
  size_t outLeft = static_cast<size_t>(utf8.size());
  bool ok = true;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) continue;
    // EILSEQ: a byte sequence that is no character; EINVAL: the text ends
    // inside one. Neither is code page 949 text.
    ok = false;
    break;
  }
  iconv_close(cd);
  if (!ok) {
    if (byteOffset) *byteOffset = in - bytes.constData();
    return std::nullopt;
  }
  utf8.truncate(out - utf8.data());
  return QString::fromUtf8(utf8);
}

std::vector<GIB> ScanGibGames(const QStringList& lines) {
  std::vector<GIB> games;
  QString choLetters = "HEEH";
  QString hanLetters = "heeh";
  const qsizetype choSetupStart = QStringView(GIB_TAGS[CHO_SETUP_TAG].Prefix).size();
  bool stopped = false;
  // A game ends two lines before the next event line (the line between is
  // the blank that parts the games); when that line is not blank, the game
  // keeps it, so a file without the blank loses no move.
  const auto endBefore = [&lines](qsizetype eventLine) {
    return static_cast<int32_t>(eventLine >= 1 && !lines[eventLine - 1].trimmed().isEmpty() ? eventLine - 1
                                                                                          : eventLine - 2);
  };
  for (qsizetype i = 0; i < lines.size() && !stopped; ++i) {
    const QString& line = lines[i];
    for (qsizetype t = 0; t < qsizetype(std::size(GIB_TAGS)); ++t) {
      const QString prefix = QString::fromUtf16(GIB_TAGS[t].Prefix);
      if (!line.startsWith(prefix, t == EVENT_TAG ? Qt::CaseSensitive : Qt::CaseInsensitive)) continue;
      const QString value = GibTagValue(line, t == HAN_SETUP_TAG ? choSetupStart : prefix.size());
      if (t == EVENT_TAG) {
        if (!games.empty()) games.back().LastLine = endBefore(i);
        if (games.size() >= size_t{MAX_GIB_GAMES}) {
          // The last game kept then ends just before the next one.
          stopped = true;
          if (!games.empty()) games.back().LastLine = static_cast<int32_t>(i - 1);
          break;
        }
        GIB game;
        game.Event = value;
        game.FirstLine = static_cast<int32_t>(i);
        games.push_back(game);
      } else if (!games.empty()) {
        GIB& game = games.back();
        game.*GIB_TAGS[t].Field = value;
        if (t == RESULT_TAG) {
          game.MoveLine = static_cast<int32_t>(i + 2);
          game.Fen = StartFen(choLetters, hanLetters);
        }
      }
      // The arrangement a game gives holds for the games after it too.
      if (t == CHO_SETUP_TAG) choLetters = SetupLetters(value, true);
      if (t == HAN_SETUP_TAG) hanLetters = SetupLetters(value, false);
      break;
    }
  }
  if (!games.empty() && !stopped) games.back().LastLine = endBefore(lines.size());
  return games;
}

QString GibFileLetter(QStringView digit) {
  if (digit.size() != 1 || digit[0] < u'1' || digit[0] > u'9') return QStringLiteral("*");
  return QString(QChar(u'a' + (digit[0].unicode() - u'1')));
}

QString GibRankDigit(QStringView digit) {
  if (digit.size() != 1 || digit[0] < u'0' || digit[0] > u'9') return QStringLiteral("*");
  if (digit[0] == u'0') return QStringLiteral("0");
  return QString(QChar(u'9' - (digit[0].unicode() - u'1')));
}

QString GibMoveToMove(const QString& token) {
  const QString text = WithoutSideMarks(token);
  const QRegularExpressionMatch match = TokenPattern().match(text);
  const QString move = match.hasMatch() ? match.captured(0) : text;
  if (move == QStringView(PASS_TOKEN)) return QString::fromLatin1(PASS_MOVE);
  // Rank digit, file digit, piece name, rank digit, file digit.
  const auto at = [&move](qsizetype i) { return i < move.size() ? QStringView(move).mid(i, 1) : QStringView(); };
  return GibFileLetter(at(1)) + GibRankDigit(at(0)) + GibFileLetter(at(4)) + GibRankDigit(at(3));
}

RecordLoad ConvertGibGame(const QStringList& lines, const GIB& game, PGN& out) {
  ClearRecord(out);
  RecordLoad report;
  report.IsGib = true;
  report.Log << "Event: " + RecordLogText(game.Event) << "Site: " + RecordLogText(game.Site)
             << "Date: " + RecordLogText(game.Date) << "Round: " + RecordLogText(game.Round)
             << "White: " + RecordLogText(game.ChoPlayer) << "Black: " + RecordLogText(game.HanPlayer)
             << "Result: " + RecordLogText(game.Result) << "FEN : " + game.Fen;
  out.Event = game.Event;
  out.Site = game.Site;
  out.Date = game.Date;
  out.Round = game.Round;
  out.White = game.ChoPlayer;
  out.Black = game.HanPlayer;
  out.Result = game.Result;
  out.Variant = "janggimodern";
  out.VariantFamily = "janggi";
  out.Fen = game.Fen;

  // Without a result tag nothing tells where the moves begin.
  if (game.MoveLine < 0) return FailedRecordLoad(report, Tr("umain", "Loading failure: the game has no result tag."));

  const qsizetype first = std::max<qsizetype>(game.FirstLine, 0);
  const qsizetype last = std::min<qsizetype>(game.LastLine, lines.size() - 1);
  QString memo;
  for (qsizetype i = first; i <= last; ++i) memo += (i > first ? LINE_END : "") + lines[i];
  report.MemoText = BoundedMemoText(memo);

  for (qsizetype i = game.MoveLine; i <= last; ++i) {
    if (lines[i].isEmpty() || !MoveLinePattern().match(lines[i]).hasMatch()) continue;
    const QStringList pieces = WithoutSideMarks(lines[i]).split(u' ');
    for (qsizetype p = 1; p < pieces.size(); ++p) {
      const QRegularExpressionMatch token = TokenPattern().match(pieces[p]);
      if (!token.hasMatch()) continue;
      if (out.LastIndex >= MAX_PLIES - 1) return FailedRecordLoad(report, Tr("umain", "Loading failure."));
      ++out.LastIndex;
      out.Moves[out.LastIndex] = GibMoveToMove(token.captured(0));
    }
  }

  bool countOk = false;
  const int32_t moveCount = game.MoveCount.trimmed().toInt(&countOk, 10);
  if (!countOk)
    return FailedRecordLoad(report, Tr("umain", "Error : the move count \"%1\" is not a number.")
                                        .arg(RecordLogText(game.MoveCount)));
  if (out.LastIndex + 1 != moveCount)
    return FailedRecordLoad(report,
                            Tr("umain", "Error : not all %1 moves are read.").arg(RecordLogText(game.MoveCount)));

  FenPosition start;
  if (!ParseFen(out.Fen, start)) return FailedRecordLoad(report, Tr("umain", "Loading failure."));
  if (!start.ChoToMove && out.LastIndex >= 0 && out.Moves[0] == QLatin1String(PASS_MOVE)) {
    out.FirstPly = 1;
    report.Log << Tr("umain", "The first passmove is ignored");
  }

  return BuildRecordBoards(report, start.Board, out);
}

RecordLoad ReadGibLines(const QStringList& lines, const GibChooser& choose, PGN& out) {
  const std::vector<GIB> games = ScanGibGames(lines);
  RecordLoad report;
  report.IsGib = true;
  report.Log << Tr("umain", "Loading...") << QString("Total %1 games in the gib file.").arg(games.size());
  if (games.empty()) return FailedRecordLoad(report, Tr("umain", "Loading failure."));
  int32_t chosen = 0;
  if (games.size() > 1) {
    chosen = choose ? choose(games) : -1;
    if (chosen < 0 || size_t(chosen) >= games.size()) {
      report.Cancelled = true;
      return report;
    }
  }
  RecordLoad converted = ConvertGibGame(lines, games[size_t(chosen)], out);
  converted.Log = report.Log + converted.Log;
  return converted;
}

RecordLoad LoadGibFile(const QString& fileName, const GibChooser& choose, PGN& out) {
  RecordLoad report;
  report.IsGib = true;
  QByteArray bytes;
  report.Message = ReadRecordFile(fileName, MAX_GIB_FILE_BYTES, bytes);
  if (!report.Message.isEmpty()) return report;
  qsizetype badByte = 0;
  const std::optional<QString> text = DecodeCp949(bytes, &badByte);
  if (!text && badByte < 0) {
    report.Message = Tr("umain", "Code page 949 text cannot be read on this system.");
    return report;
  }
  if (!text) {
    report.Message = Tr("umain", "\"%1\" is not a GIB file: its text is not code page 949 (byte %2).")
                         .arg(QDir::toNativeSeparators(fileName))
                         .arg(badByte);
    return report;
  }
  return ReadGibLines(RecordTextLines(*text), choose, out);
}

}  // namespace Tovel
