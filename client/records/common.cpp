#include "common.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <unistd.h>

#include <limits>

namespace Tovel {

namespace {

constexpr int32_t BOARD_ROWS = 10;
constexpr int32_t BOARD_COLUMNS = 9;
constexpr int32_t MATE_BASE = 100000;
// The largest mate distance whose score 100000 + n still fits 32 bits.
constexpr int64_t MAX_MATE_DISTANCE = std::numeric_limits<int32_t>::max() - MATE_BASE;

constexpr const char* FILE_LETTERS = "abcdefghi";
constexpr const char* RANK_DIGITS = "9876543210";

// Piece letters by code; index 8 is never a piece.
constexpr const char* PIECE_LETTERS = "?krcheap?KRCHEAP";

constexpr const char* VARIANT_NAMES[] = {"janggicasual", "janggitraditional", "janggimodern", "janggi"};
constexpr int32_t VARIANT_COUNT = 4;

// The first character of a side field may be "w", "b" or "|": the bracket
// class takes the bar literally, and a bar reads as Han to move like any side
// other than "w".
const QRegularExpression& FenPattern() {
  static const QRegularExpression pattern(
      QStringLiteral("([1-9krcheapKRCHEAP/]+)\\s+([w|b])\\s+(\\d+)\\s+(\\d+)"));
  return pattern;
}

// \A and \z rather than ^ and $: a "$" would also match before a final line
// feed, and the comment must be the whole text.
const QRegularExpression& EvalCommentPattern() {
  static const QRegularExpression pattern(
      QStringLiteral("(?i)\\A\\{([+\\-]?M\\d+|[+\\-]?\\d+([.,]\\d+)?)/(\\d+)\\}\\z"));
  return pattern;
}

// Reads a board part of ten ranks of nine squares into board; false (board
// partly written) for any other shape. The characters are those of the FEN
// pattern, so every one that is not "/" or a digit is a piece letter.
bool ReadFenBoard(QStringView text, Board& board) {
  for (auto& row : board) row.fill(NO_PIECE);
  int32_t row = 0;
  int32_t column = 1;
  for (const QChar c : text) {
    if (c == u'/') {
      if (column != BOARD_COLUMNS + 1 || row == BOARD_ROWS - 1) return false;
      ++row;
      column = 1;
    } else if (c >= u'1' && c <= u'9') {
      column += c.unicode() - u'0';
      if (column > BOARD_COLUMNS + 1) return false;
    } else {
      if (column > BOARD_COLUMNS) return false;
      board[row][column] = PieceCodeOf(c);
      ++column;
    }
  }
  return row == BOARD_ROWS - 1 && column == BOARD_COLUMNS + 1;
}

// Reads a validated "[+-]?\d+(\.\d+)?" as hundredths, exactly, rounding the
// digits beyond the second decimal halves to even. A double would turn "1.015"
// into 101.4999... and round the wrong way. False when |v| x 100 is above the
// 32-bit range.
bool ReadHundredths(QStringView text, int32_t& out) {
  const bool negative = text.startsWith(u'-');
  if (text.startsWith(u'-') || text.startsWith(u'+')) text = text.mid(1);
  const qsizetype dot = text.indexOf(u'.');
  QStringView whole = dot < 0 ? text : text.left(dot);
  const QStringView fraction = dot < 0 ? QStringView() : text.mid(dot + 1);
  while (whole.size() > 1 && whole.front() == u'0') whole = whole.mid(1);
  // Eleven digits already make at least 10^10 x 100.
  if (whole.size() > 10) return false;
  int64_t hundredths = 0;
  for (const QChar c : whole) hundredths = hundredths * 10 + (c.unicode() - u'0');
  hundredths *= 100;
  for (qsizetype i = 0; i < 2; ++i)
    hundredths += (i < fraction.size() ? fraction[i].unicode() - u'0' : 0) * (i == 0 ? 10 : 1);
  const QStringView rest = fraction.size() > 2 ? fraction.mid(2) : QStringView();
  bool restNonZero = false;
  for (const QChar c : rest) restNonZero = restNonZero || c != u'0';
  constexpr int64_t LIMIT = std::numeric_limits<int32_t>::max();
  if (hundredths > LIMIT || (hundredths == LIMIT && restNonZero)) return false;
  // rest against one half: above, exactly, or below.
  int above = -1;
  if (!rest.isEmpty()) {
    if (rest.front() > u'5') above = 1;
    else if (rest.front() == u'5') {
      above = 0;
      for (const QChar c : rest.mid(1)) above = (above == 1 || c != u'0') ? 1 : 0;
    }
  }
  if (above > 0 || (above == 0 && hundredths % 2 != 0)) ++hundredths;
  out = static_cast<int32_t>(negative ? -hundredths : hundredths);
  return true;
}

}  // namespace

int32_t FloorDiv(int32_t a, int32_t b) {
  // Lowered for every negative a, also when the division is exact:
  // FloorDiv(-4, 2) is -3. The callers only tell off-board cells by it.
  const int32_t q = a / b;
  return a < 0 ? q - 1 : q;
}

bool IsOnBoard(int32_t row, int32_t column, int32_t lastColumn) {
  return row >= 0 && row <= BOARD_ROWS - 1 && column >= 1 && column <= lastColumn;
}

int32_t FileIndex(const QString& text) {
  if (text.isEmpty()) return -1;
  const char16_t c = text.front().toLower().unicode();
  return c >= u'a' && c <= u'i' ? c - u'a' + 1 : -1;
}

QString SquareName(int32_t row, int32_t column) {
  if (!IsOnBoard(row, column, BOARD_COLUMNS)) return QString();
  return QString(QChar(FILE_LETTERS[column - 1])) + QChar(RANK_DIGITS[row]);
}

bool SquareOf(const QString& text, int32_t& row, int32_t& column) {
  row = -1;
  column = -1;
  if (text.size() < 2) return false;
  const int32_t file = FileIndex(text);
  const char16_t rank = text[1].unicode();
  if (file < 0 || rank < u'0' || rank > u'9') return false;
  row = 9 - (rank - u'0');
  column = file;
  return true;
}

int32_t PieceCodeOf(QChar letter) {
  if (letter.unicode() > 0x7f || letter == u'?') return NO_PIECE;
  for (int32_t code = HAN_KING; code <= CHO_SOLDIER; ++code)
    if (PIECE_LETTERS[code] == letter.toLatin1()) return code;
  return NO_PIECE;
}

QChar PieceLetterOf(int32_t code) {
  if (code < HAN_KING || code > CHO_SOLDIER) return u'?';
  return QChar(PIECE_LETTERS[code]);
}

bool IsHanPiece(int32_t code, bool includeKing) {
  return code >= (includeKing ? HAN_KING : HAN_CHARIOT) && code <= HAN_SOLDIER;
}

bool IsChoPiece(int32_t code, bool includeKing) {
  return code >= (includeKing ? CHO_KING : CHO_CHARIOT) && code <= CHO_SOLDIER;
}

bool ParseFen(const QString& text, FenPosition& out) {
  const QRegularExpressionMatch match = FenPattern().match(text);
  if (!match.hasMatch()) return false;
  FenPosition result;
  if (!ReadFenBoard(match.capturedView(1), result.Board)) return false;
  bool halfOk = false;
  bool fullOk = false;
  result.HalfMoves = match.capturedView(3).toInt(&halfOk, 10);
  result.FullMoves = match.capturedView(4).toInt(&fullOk, 10);
  if (!halfOk || !fullOk) return false;
  result.ChoToMove = match.capturedView(2) == u"w" ? 1 : 0;
  out = result;
  return true;
}

QString BoardToFen(const Board& board, bool choToMove, int32_t halfMoves, int32_t fullMoves) {
  QString fen;
  for (int32_t row = 0; row < BOARD_ROWS; ++row) {
    if (row > 0) fen += u'/';
    int32_t empty = 0;
    for (int32_t column = 1; column <= BOARD_COLUMNS; ++column) {
      const int32_t code = board[row][column];
      if (code == NO_PIECE) {
        ++empty;
        continue;
      }
      if (empty > 0) fen += QChar(u'0' + empty);
      empty = 0;
      fen += PieceLetterOf(code);
    }
    if (empty > 0) fen += QChar(u'0' + empty);
  }
  fen += choToMove ? QStringLiteral(" w ") : QStringLiteral(" b ");
  fen += QString::number(halfMoves) + QChar(u' ') + QString::number(fullMoves);
  return fen;
}

Board BoardAfterMove(const Board& board, const QString& move) {
  Board after = board;
  if (move == QLatin1String(PASS_MOVE)) return after;
  int32_t fromRow, fromColumn, toRow, toColumn;
  // A text that names no two squares changes nothing.
  if (!SquareOf(move, fromRow, fromColumn) || !SquareOf(move.mid(2), toRow, toColumn)) return after;
  after[toRow][toColumn] = after[fromRow][fromColumn];
  after[fromRow][fromColumn] = NO_PIECE;
  return after;
}

bool IsRecordMoveValid(const Board& board, int32_t side, const QString& move) {
  if (move == QLatin1String(PASS_MOVE)) return true;
  int32_t fromRow, fromColumn, toRow, toColumn;
  if (!SquareOf(move, fromRow, fromColumn) || !SquareOf(move.mid(2), toRow, toColumn)) return false;
  const int32_t from = board[fromRow][fromColumn];
  const int32_t to = board[toRow][toColumn];
  if (side == 0) return IsHanPiece(from, true) && (to == NO_PIECE || IsChoPiece(to, false));
  if (side == 1) return IsChoPiece(from, true) && (to == NO_PIECE || IsHanPiece(to, false));
  return false;
}

QString FormatScore(int32_t score) {
  // 64 bits, so that the magnitude of INT32_MIN exists.
  const int64_t m = score < 0 ? -int64_t{score} : int64_t{score};
  QString body;
  if (m >= MATE_BASE) {
    body = QChar(u'M') + QString::number(m - MATE_BASE);
  } else {
    // Integer digits: exact, and "." whatever the locale.
    body = QString::number(m / 100) + QChar(u'.') + QStringLiteral("%1").arg(m % 100, 2, 10, QChar(u'0'));
  }
  return QChar(score < 0 ? u'-' : u'+') + body;
}

QString FormatEvalComment(const ThinkRes& think) {
  return QChar(u'{') + FormatScore(think.Score) + QChar(u'/') + QString::number(think.Depth) + QChar(u'}');
}

bool ParseEvalComment(const QString& text, MoveEval& out) {
  out = MoveEval{};
  const QRegularExpressionMatch match = EvalCommentPattern().match(text);
  if (!match.hasMatch()) return false;
  bool ok = false;
  const int32_t depth = match.capturedView(3).toInt(&ok, 10);
  if (!ok) return false;
  const QString value = match.captured(1).toUpper();
  int32_t score = 0;
  const qsizetype mate = value.indexOf(u'M');
  if (mate >= 0) {
    const int64_t n = QStringView(value).mid(mate + 1).toLongLong(&ok, 10);
    if (!ok || n > MAX_MATE_DISTANCE) return false;
    score = static_cast<int32_t>(n + MATE_BASE);
    if (value.startsWith(u'-')) score = -score;
  } else {
    QString decimal = value;
    const qsizetype comma = decimal.indexOf(u',');
    if (comma >= 0) decimal[comma] = u'.';
    if (!ReadHundredths(decimal, score)) return false;
  }
  out.Present = true;
  out.Score = score;
  out.Depth = depth;
  out.Origin = EVAL_ORIGIN_NONE;
  return true;
}

MoveEval RecommendationEval(int32_t score, int32_t depth) {
  MoveEval eval;
  eval.Present = depth > 0;
  eval.Score = score > MATE_BASE ? score - 1 : score;
  eval.Depth = depth;
  eval.Origin = EVAL_ORIGIN_HELPER_RECOMMENDATION;
  return eval;
}

int64_t MemoryIndexToMB(int32_t index) {
  // 2^index rounded: below index 0 that is at most one half, which rounds
  // (halves to even) to 0. Beyond 2^56 the product leaves 64 bits.
  if (index < 0) return 0;
  if (index > 56) return std::numeric_limits<int64_t>::max();
  return int64_t{64} << index;
}

int32_t TimerIndexToMinutes(int32_t index) {
  const int64_t minutes = int64_t{5} * index + 5;
  if (minutes > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (minutes < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(minutes);
}

QString VariantNameOf(int32_t index) {
  if (index < 0 || index >= VARIANT_COUNT) return QStringLiteral("unknown");
  return QString::fromLatin1(VARIANT_NAMES[index]);
}

int32_t VariantIndexOf(const QString& text) {
  for (int32_t i = 0; i < VARIANT_COUNT; ++i)
    if (text == QLatin1String(VARIANT_NAMES[i])) return i;
  return -1;
}

QString RuleHintOf(int32_t index) {
  switch (index) {
    case 0: return QCoreApplication::translate("ucommon", "Rule : janggicasual = bigjang ignored");
    case 1: return QCoreApplication::translate("ucommon", "Rule : janggitraditional = bigjang allowed");
    case 2: return QCoreApplication::translate("ucommon", "Rule : janggimodern = bigjang ignored, piece counting");
    case 3: return QCoreApplication::translate("ucommon", "Rule : janggi = bigjang allowed, piece counting");
    default: return QCoreApplication::translate("ucommon", "Rule : unknown = assumed to be janggicasual");
  }
}

QString ResultTextOf(const QString& result) {
  if (result.startsWith(QLatin1String("1-"))) return QCoreApplication::translate("ucommon", "Cho won");
  if (result.startsWith(QLatin1String("0-"))) return QCoreApplication::translate("ucommon", "Han won");
  if (result.startsWith(QLatin1String("1/2-"))) return QCoreApplication::translate("ucommon", "Draw");
  return QCoreApplication::translate("ucommon", "Unfinished");
}

bool RuleHasPointCounting(const QString& variant) {
  return variant == QLatin1String("janggimodern") || variant == QLatin1String("janggi");
}

bool RuleDrawsOnZeroPass(const QString& variant) {
  // An unknown name is taken for "janggicasual", as the rule hint says.
  return variant == QLatin1String("janggitraditional") || variant == QLatin1String("janggimodern") ||
         variant == QLatin1String("janggi");
}

QString TrimControls(const QString& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].unicode() <= 0x20) ++begin;
  while (end > begin && text[end - 1].unicode() <= 0x20) --end;
  return text.mid(begin, end - begin);
}

QStringList SplitFields(const QString& text) {
  QStringList fields;
  QString field;
  for (const QChar c : text) {
    if (c == u' ' || c == u'\t') {
      if (!field.isEmpty()) fields.append(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.isEmpty()) fields.append(field);
  return fields;
}

QString BlankControlCharacters(const QString& text) {
  QString clean = text;
  for (QChar& c : clean)
    if (IsControlCharacter(c)) c = u' ';
  return clean;
}

QString EscapePgnTagValue(const QString& text) {
  QString escaped = text;
  escaped.replace(u'\\', QStringLiteral("\\\\"));
  escaped.replace(u'"', QStringLiteral("\\\""));
  // A tag is one line, and PGN has no escape for a control character: each
  // becomes a blank.
  return BlankControlCharacters(escaped);
}

QString UnescapePgnTagValue(const QString& text) {
  QString plain = text;
  plain.replace(QStringLiteral("\\\""), QStringLiteral("\""));
  plain.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
  return plain;
}

int32_t InstalledMemoryKB() {
  // Linux tells the memory it can use, a little less than the installed.
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  const uint64_t p = static_cast<uint64_t>(pages);
  const uint64_t size = static_cast<uint64_t>(pageSize);
  const uint64_t kb = p / 1024 * size + p % 1024 * size / 1024;
  constexpr uint64_t LIMIT = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(kb > LIMIT ? LIMIT : kb);
}

}  // namespace Tovel
