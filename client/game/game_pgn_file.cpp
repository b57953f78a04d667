/*
 * Builds the current game's PGN text from its live record or its memo, then saves it.
 */
#include "game_pgn_file.h"

#include "main_game.h"

#include <QSysInfo>

namespace Tovel {

QString PgnFileText(const MainGame& game, const QString& hostName, const QDate& date) {
  const Game& g = game.CurrentGame();
  // An empty ResultLine marks an unfinished game, which gets a "*" result tag.
  if (g.Recording) return RecordingPgnText(game.BuildRecordText(g.PlyCount), g.ResultLine.isEmpty(), hostName, date);
  return MemoPgnText(game.GameMemo, hostName, date);
}

QString WritePgnFile(const MainGame& game, const QString& fileName) {
  return WritePgnFile(fileName, PgnFileText(game, QSysInfo::machineHostName(), QDate::currentDate()));
}

}  // namespace Tovel
