// Reading the main engine's lines: the five patterns of the XBoard dialogue
// (move, highlight, result, thinking line, features) as pure functions, so
// that the game flow and the tests share one reading of every line.
#pragma once

#include "common.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <utility>

namespace Tovel {

// "move c3c4" / "move @@@@" in any letter case, nothing but blanks after the
// move; the move comes back in lower case.
bool ParseMoveLine(const QString& line, QString& move);

// "highlight <board-shaped marks>": the mark text.
bool ParseHighlightLine(const QString& line, QString& marks);

// Reads the board-shaped mark text into the square texts it marks; false for
// a text that is not ten ranks of nine squares.
bool ParseHighlightMarks(const QString& marks, QStringList& targets);

// "1-0 {reason}", "0-1 {...}", "1/2-1/2 {...}", "* {...}".
bool ParseResultLine(const QString& line, QString& result, QString& reason);

enum class ThinkingParse { NO_MATCH, OK, OUT_OF_RANGE };
// depth score time nodes seldepth speed tbhits <tab> pv. Depth and score must
// fit 32 bits, the others 64 bits; a number that does not gives OUT_OF_RANGE.
ThinkingParse ParseThinkingLine(const QString& line, ThinkRes& think);

// Every name=value pair of a "feature" line, in order (values in quotes keep
// their quotes).
QVector<std::pair<QString, QString>> ParseFeatures(const QString& line);

// "pong -N": the lift number N (> 0), or 0 when the rest is not one.
int32_t ParseLiftPong(const QString& line);

}  // namespace Tovel
