// Makes the README's picture of the client (docs/tovel-game.png): the main
// window beside the real engines, a game in progress. Cho plays the helper's
// advice (the yellow arrow; without one in time, the first legal move of its
// first movable piece), the engine answers each move with its score in the
// record, and at the end one of Cho's pieces is lifted, so that its targets
// show. scripts/readme-picture.sh builds it and runs it on a virtual display.
//
//   tovel_readme_picture PICTURE.png
//
// The engines and the run-time folders are taken from the program's own
// folder; the settings are the defaults, in a temporary folder, without
// sound. Exit status 0 when the picture was saved.
#include "common.h"
#include "helper_side.h"
#include "main_form.h"
#include "run_event_loop.h"
#include "start_main_window.h"
#include "settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

using namespace Tovel;

constexpr int CHO_MOVES = 10;
constexpr int REPLY_WAIT_MS = 120000;
constexpr int ADVICE_WAIT_MS = 15000;
constexpr int ADVICE_DEEPER_MS = 2000;  // after the first advice, for a deeper one
constexpr int LIFT_WAIT_MS = 3000;

// Lifts the piece on (row, column) and waits for its targets; true when
// there are some.
bool Lift(MainForm& form, int32_t row, int32_t column) {
  form.Core().LiftPiece(row, column);
  if (RunEventLoop(LIFT_WAIT_MS, [&] { return !form.Core().Lift().LiftTargets.isEmpty(); })) return true;
  form.Core().CancelLift(true);
  return false;
}

// Lifts Cho's first piece (from rank 0, file a) that has a target.
bool LiftFirstMovable(MainForm& form) {
  const Game& game = form.Core().CurrentGame();
  for (int32_t row = 0; row < 10; ++row)
    for (int32_t column = 1; column <= 9; ++column)
      if (IsChoPiece(game.Boards[game.ViewPly][row][column], true) && Lift(form, row, column)) return true;
  return false;
}

// Plays `move` when it is legal, else the first target of Cho's first
// movable piece; gives false when nothing could be played.
bool PlayChoMove(MainForm& form, const QString& move) {
  int32_t fromRow, fromColumn, toRow, toColumn;
  const QString to = move.mid(2, 2);
  const bool legal = SquareOf(move.left(2), fromRow, fromColumn) && SquareOf(to, toRow, toColumn) &&
                     Lift(form, fromRow, fromColumn) && form.Core().Lift().LiftTargets.contains(to);
  if (!legal) {
    form.Core().CancelLift(true);
    if (!LiftFirstMovable(form) || !SquareOf(form.Core().Lift().LiftTargets.first(), toRow, toColumn)) return false;
  }
  form.Core().MakeHumanMove(toRow, toColumn);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  QApplication app(argc, argv);
  if (app.arguments().size() != 2) {
    std::fprintf(stderr, "usage: tovel_readme_picture PICTURE.png\n");
    return 2;
  }
  const QString picture = QFileInfo(app.arguments()[1]).absoluteFilePath();
  const QString program = QCoreApplication::applicationDirPath();
  QTemporaryDir config;
  Settings settings;
  settings.PlaySound = false;
  const QString settingsError = config.isValid() ? SaveSettings(settings, config.path()) : config.errorString();
  if (!settingsError.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(settingsError));
    return 2;
  }

  auto form = std::make_unique<MainForm>(program, config.path());
  form->Confirm = [](const QString&) { return true; };
  if (!StartMainWindow(*form)) return 1;
  form->Action("miBeginGame")->trigger();
  const Game& game = form->Core().CurrentGame();
  for (int moves = 0; moves < CHO_MOVES; ++moves) {
    if (!RunEventLoop(REPLY_WAIT_MS, [&] { return form->Core().IsHumanTurn() || game.State != GAME_PLAYING; }) ||
        game.State != GAME_PLAYING) {
      std::fprintf(stderr, "the game did not go on after ply %d\n%s\n", game.PlyCount,
                   qPrintable(form->GameMemoText()));
      return 1;
    }
    HelperSide* helper = form->Helper();
    const auto advice = [helper] { return helper ? helper->CurrentRecommendationMove() : QString(); };
    if (RunEventLoop(ADVICE_WAIT_MS, [&] { return !advice().isEmpty(); })) RunEventLoop(ADVICE_DEEPER_MS);
    if (!PlayChoMove(*form, advice())) {
      std::fprintf(stderr, "Cho has no move after ply %d\n", game.PlyCount);
      return 1;
    }
  }
  if (!RunEventLoop(REPLY_WAIT_MS, [&] { return form->Core().IsHumanTurn(); })) {
    std::fprintf(stderr, "the engine did not answer the last move\n");
    return 1;
  }
  // A piece in hand: its targets on the board.
  LiftFirstMovable(*form);
  RunEventLoop(500);
  if (!form->grab().save(picture)) {
    std::fprintf(stderr, "cannot save %s\n", qPrintable(picture));
    return 1;
  }
  std::printf("%s: %d plies\n%s\n", qPrintable(picture), game.PlyCount, qPrintable(form->GameMemoText()));
  return 0;
}
