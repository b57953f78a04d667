// The PGN file of the game on the board: its text as the record or the memo
// holds it, and saving it. The file format itself lives with the records
// (pgn_file.h); this is the game's side of it.
#pragma once

#include "pgn_file.h"

#include <QDate>
#include <QString>

namespace Tovel {

class MainGame;

// The file text of the game as it stands: RecordingPgnText of its whole
// record while Recording, else MemoPgnText of its memo.
QString PgnFileText(const MainGame& game, const QString& hostName, const QDate& date);

// Writes the game's file text with this machine's host name and today's date.
QString WritePgnFile(const MainGame& game, const QString& fileName);

}  // namespace Tovel
