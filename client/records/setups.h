// The start positions the client owns: the sixteen standard setups (each side
// places its horses and elephants one of four ways on its wings), their order
// on the Han tab, the default setup, and the 45 Bakbo puzzles. All positions
// are client FENs with Cho to move.
#pragma once

#include <QString>

#include <cstdint>

namespace Tovel {

constexpr int32_t SETUP_COUNT = 16;
constexpr int32_t PUZZLE_COUNT = 45;
// Setup 6 (both sides' horses and elephants as in the standard start) is the
// position used when no setup was chosen.
constexpr int32_t DEFAULT_SETUP_INDEX = 5;

// One standard setup. A code names the position from the player's seat: "C"
// or "H", the number of its cell on that side's tab, "_", the opponent's wing
// pieces, then the player's own, each as the four wing files seen from left to
// right (Cho: b, c, g, h; Han: h, g, c, b), "h" horse, "e" elephant, Han lower
// case, Cho upper case.
struct SetupEntry {
  int32_t Number;       // 1..16, the Cho tab's cell + 1
  const char* ChoCode;  // "C01_heheHEHE" ..
  const char* HanCode;  // the code of this position on the Han tab
  const char* Fen;
};

// The setup at index 0..15 (Cho-code order); nullptr for any other index.
const SetupEntry* SetupAt(int32_t index);
// The FEN and Cho code of setup index 0..15; empty for any other index.
QString SetupFen(int32_t index);
QString SetupChoCode(int32_t index);
QString DefaultSetupFen();

// The Han tab shows the setups transposed: its cell j holds setup
// (j mod 4) x 4 + j div 4. -1 for a cell outside 0..15.
int32_t HanSetupIndex(int32_t hanCell);
// The FEN and Han code shown in Han cell 0..15; empty for any other cell.
QString HanSetupFen(int32_t hanCell);
QString HanSetupCode(int32_t hanCell);

// Puzzle 0..44: its FEN, and its name "Bakbo Janggi 01" .. "Bakbo Janggi 45"
// (translated); empty for any other index.
QString PuzzleFen(int32_t index);
QString PuzzleName(int32_t index);

}  // namespace Tovel
