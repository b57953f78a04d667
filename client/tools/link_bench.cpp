// Measures the client's side of the engine link with the real engine: the
// time from starting the engine to its readiness, the client's CPU use while
// idle and while the engine thinks, and the longest stall of the main
// thread's event loop during a game.
//
//   tovel_link_bench [engine-folder]
#include "main_game.h"

#include "recording_view.h"
#include "run_event_loop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <csignal>
#include <random>

namespace {

double CpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? argv[1] : QCoreApplication::applicationDirPath();
  const QString exe = folder + "/corvantis";
  if (!QFileInfo(exe).isExecutable()) {
    std::fprintf(stderr, "no engine at %s\n", qPrintable(exe));
    return 1;
  }
  using namespace Tovel;
  Test::RecordingView view;
  MainGame game(&view);
  game.Choices.Depth = 14;
  game.Choices.Cores = 1;
  game.ResetGameState(true);
  game.SetPositionFromFen(STANDARD_START_FEN);

  // The longest gap between ticks of a 1 ms timer is the longest stall.
  qint64 longestStall = 0;
  QElapsedTimer sinceTick;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longestStall = std::max(longestStall, sinceTick.restart());
  });

  QElapsedTimer start;
  start.start();
  game.StartMainEngine(exe);
  Tovel::RunEventLoop(15000, [&] { return view.Log.contains("< pong 1"); });
  const qint64 readyMs = start.elapsed();
  std::printf("engine start to readiness: %lld ms\n", static_cast<long long>(readyMs));

  double cpu0 = CpuSeconds();
  Tovel::RunEventLoop(5000);
  std::printf("client CPU while idle: %.2f %% of one core\n", (CpuSeconds() - cpu0) / 5.0 * 100);

  // A game: the engine thinks at depth 14 after every human move.
  game.BeginGame();
  std::mt19937 rng(3);
  sinceTick.start();
  ticker.start(1);
  cpu0 = CpuSeconds();
  QElapsedTimer thinking;
  qint64 thinkingMs = 0;
  int moves = 0;
  for (; moves < 12 && game.Game_.State == GAME_PLAYING; ++moves) {
    Tovel::RunEventLoop(60000, [&] { return game.IsHumanTurn() || game.Game_.State != GAME_PLAYING; });
    if (game.Game_.State != GAME_PLAYING) break;
    const Game& g = game.Game_;
    bool moved = false;
    for (int tries = 0; tries < 40 && !moved; ++tries) {
      const int r = std::uniform_int_distribution<int>(0, 9)(rng), c = std::uniform_int_distribution<int>(1, 9)(rng);
      if (!IsChoPiece(g.Boards[g.ViewPly][r][c], true)) continue;
      const int seen = view.Highlights;
      game.LiftPiece(r, c);
      Tovel::RunEventLoop(5000, [&] { return view.Highlights > seen; });
      const QStringList targets = game.Lift().LiftTargets;
      if (targets.isEmpty()) continue;
      int32_t tr, tc;
      SquareOf(targets[std::uniform_int_distribution<int>(0, targets.size() - 1)(rng)], tr, tc);
      thinking.start();
      game.MakeHumanMove(tr, tc);
      moved = true;
    }
    if (!moved) break;
    Tovel::RunEventLoop(60000, [&] { return !game.Engine_.Thinking; });
    thinkingMs += thinking.elapsed();
  }
  const double cpuThinking = CpuSeconds() - cpu0;
  ticker.stop();
  std::printf("client CPU while the engine thinks: %.2f %% of one core (%d moves, %.1f s of engine thinking)\n",
              cpuThinking / (thinkingMs / 1000.0) * 100, moves, thinkingMs / 1000.0);
  std::printf("longest stall of the event loop during the game: %lld ms\n", static_cast<long long>(longestStall));
  game.StopMainEngine();
  return 0;
}
