// The XBoard "highlight" board text: which squares a lifted piece can reach.
#pragma once

#include <string>

namespace Corvantis {

class Position;

// The mark text for the piece on the square named `squareText` (dialect
// square text) in `pos`: rows from the top rank down separated by "/", runs of
// unmarked squares as decimal counts, "M" for a promotion target, "R" for a
// capture, "Y" for any other target (castling marks the king's destination).
// A text that names no square of the board, or a square without a piece of
// the side to move, gives the text without marks.
std::string xboard_highlight_text(const Position& pos, const std::string& squareText);

}  // namespace Corvantis
