/*
 * Turns single lines of engine output into values, keeping no state between calls but the compiled
 * patterns. Output arguments are written only on success, so a refused line leaves the caller's
 * values alone. Highlights take two steps: ParseHighlightLine checks only the characters,
 * ParseHighlightMarks then checks the board shape and names the squares.
 */
#include "engine_lines.h"

#include <QRegularExpression>

namespace Tovel {

namespace {

const QRegularExpression& MovePattern() {
  static const QRegularExpression re(R"((?i)^move\s+([a-i][0-9][a-i][0-9]|@@@@)\s*$)");
  return re;
}

const QRegularExpression& HighlightPattern() {
  static const QRegularExpression re(R"((?i)^highlight\s+([0-9a-zA-Z/]+)\s*$)");
  return re;
}

// The reason runs to the last closing brace, so it may hold braces itself; it needs at least one
// character.
const QRegularExpression& ResultPattern() {
  static const QRegularExpression re(R"(^(1\-0|0\-1|1/2\-1/2|\*)\s*\{(.+)\}\s*$)");
  return re;
}

const QRegularExpression& ThinkingPattern() {
  static const QRegularExpression re(R"(^(\d+)\s([-0-9]+)\s(\d+)\s(\d+)\s(\d+)\s(\d+)\s(\d+)\s+(.+))");
  return re;
}

// A quoted value ends at the next quote and the search resumes behind it, so blanks or name=value
// text inside quotes give no extra pairs.
const QRegularExpression& FeaturePattern() {
  static const QRegularExpression re(R"re(\s(\w+)=(\d+|".+?"))re");
  return re;
}

}  // namespace

bool ParseMoveLine(const QString& line, QString& move) {
  const auto m = MovePattern().match(line);
  if (!m.hasMatch()) return false;
  move = m.captured(1).toLower();
  return true;
}

bool ParseHighlightLine(const QString& line, QString& marks) {
  const auto m = HighlightPattern().match(line);
  if (!m.hasMatch()) return false;
  marks = m.captured(1);
  return true;
}

bool ParseHighlightMarks(const QString& marks, QStringList& targets) {
  QStringList found;
  int32_t row = 0;
  // The next square to fill, 1 to 9; 10 means the rank is full. Row 0 is the top rank, rank 9.
  int32_t column = 1;
  for (const QChar ch : marks) {
    if (ch == '/') {
      if (column != 10 || row >= 9) return false;
      ++row;
      column = 1;
    } else if (ch >= '1' && ch <= '9') {
      // In "1y7" the 1 moves column from 1 to 2, y marks column 2, and 7 moves it from 3 to 10.
      column += ch.unicode() - '0';
      if (column > 10) return false;
    } else if (ch == '0' || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
      if (!IsOnBoard(row, column, 9)) return false;
      found.append(SquareName(row, column));
      ++column;
    } else {
      return false;
    }
  }
  if (row != 9 || column != 10) return false;
  targets = found;
  return true;
}

bool ParseResultLine(const QString& line, QString& result, QString& reason) {
  const auto m = ResultPattern().match(line);
  if (!m.hasMatch()) return false;
  result = m.captured(1);
  reason = m.captured(2);
  return true;
}

ThinkingParse ParseThinkingLine(const QString& line, ThinkRes& think) {
  const auto m = ThinkingPattern().match(line);
  if (!m.hasMatch()) return ThinkingParse::NO_MATCH;
  bool ok[7];
  ThinkRes t;
  t.Depth = m.captured(1).toInt(&ok[0]);
  t.Score = m.captured(2).toInt(&ok[1]);
  t.Time = m.captured(3).toLongLong(&ok[2]);
  t.Nodes = m.captured(4).toLongLong(&ok[3]);
  t.SelDepth = m.captured(5).toInt(&ok[4]);
  t.Nps = m.captured(6).toLongLong(&ok[5]);
  t.TbHits = m.captured(7).toLongLong(&ok[6]);
  for (bool b : ok)
    if (!b) return ThinkingParse::OUT_OF_RANGE;
  t.Pv = m.captured(8);
  think = t;
  return ThinkingParse::OK;
}

QVector<std::pair<QString, QString>> ParseFeatures(const QString& line) {
  QVector<std::pair<QString, QString>> pairs;
  auto it = FeaturePattern().globalMatch(line);
  while (it.hasNext()) {
    const auto m = it.next();
    pairs.append({m.captured(1), m.captured(2)});
  }
  return pairs;
}

int32_t ParseLiftPong(const QString& line) {
  if (!line.startsWith("pong -")) return 0;
  bool ok = false;
  // Reads from behind the minus sign: "pong -7" gives 7, while "pong --7" gives -7 and so 0.
  const int32_t n = line.mid(6).toInt(&ok);
  return ok && n > 0 ? n : 0;
}

}  // namespace Tovel
