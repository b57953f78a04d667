// The soak run of the whole client: the main window on the display, with the
// real engines, plays the self-play series game after game at a short time
// control and saves every game's record through the window's save path. It
// measures the longest stall of the event loop and the peak memory, then
// reads every record back with the client's reader (and through the
// window's load path) and replays it move by move on a fresh engine, each
// move checked. Meant for a build with the address and undefined-behaviour
// sanitizers (scripts/soak.sh), where any report ends the program.
//
//   tovel_soak_bench [--games N] [--plies N] [--out folder]
//
// --games: games of the series (default 32); --plies: engine moves per game
// at most (default 60); --out: the run's folder (settings, cache, records,
// protocol log and screenshots; default: a new folder "soak-<time>" beside
// the program). The run's cache starts with 60,000 made-up rows. The engines
// and the run-time folders are taken from the program's own folder. Exit
// status 0 when every game was played, saved, read back and replayed
// legally. --leak-one-object (for checking the soak script's leak check, not
// in the usage line) leaves one object of ours unfreed, allocated from inside
// the event loop.
#include "best_move_cache.h"
#include "connect.h"
#include "game_over_form.h"
#include "helper_engine.h"
#include "main_form.h"
#include "pgn_file.h"
#include "process_memory.h"
#include "run_event_loop.h"
#include "settings.h"
#include "start_main_window.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace Tovel;

struct Options {
  int Games = 32;
  int Plies = 60;
  QString Out;
  bool LeakOneObject = false;
};

bool ParseOptions(const QStringList& args, Options& options) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    bool ok = true;
    if (a == "--games" && hasValue) {
      options.Games = args[++i].toInt(&ok);
      ok = ok && options.Games > 0;
    } else if (a == "--plies" && hasValue) {
      options.Plies = args[++i].toInt(&ok);
      ok = ok && options.Plies > 0;
    } else if (a == "--out" && hasValue) {
      options.Out = args[++i];
    } else if (a == "--leak-one-object") {
      options.LeakOneObject = true;
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

// The object --leak-one-object leaves behind.
struct LeakCheckObject {
  char Bytes[48] = {};
};
// Holds it until the loop has run on, so that the allocation is not optimised away.
LeakCheckObject* volatile leakCheckObject = nullptr;

// The run's cache starts as the template with rows of made-up positions,
// larger than the cache checks before it opens: its integrity check then
// runs on its worker while the first game is played.
bool SeedCache(const QString& templatePath, const QString& installed) {
  if (!QFile::copy(templatePath, installed)) return false;
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(QFile::encodeName(installed).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_exec(db,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                          "INSERT INTO bestmoves(pos, ply, score, move) "
                          "SELECT printf('9/9/9/9/9/9/9/9/9/%09d w soak', i), 1 + i % 20, i % 400 - 200, 'h2e2' FROM n",
                          nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok && QFileInfo(installed).size() > CACHE_CHECK_WAIT_BYTES;
}

// What the window's game held when it stopped playing.
struct PlayedGame {
  QString File;
  QStringList Moves;
  QString Variant;
  QString StartFen;
  int FirstPly = 0;
  bool Finished = false;
};

// Reads the engine's output until a line equal to `until`; gives the lines
// before it, or nothing with ok false when it does not come in time.
QStringList ReadUntil(EngineProcess* engine, const QString& until, QString& pending, bool& ok) {
  QStringList lines;
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 10000) {
    pending += QString::fromUtf8(ReadAvailableOutput(engine));
    int end;
    while ((end = pending.indexOf('\n')) >= 0) {
      const QString line = pending.left(end).trimmed();
      pending.remove(0, end + 1);
      if (line == until) {
        ok = true;
        return lines;
      }
      lines << line;
    }
    if (!IsProcessRunning(engine)) break;
    QThread::msleep(1);
  }
  ok = false;
  return lines;
}

// Plays the record's moves one at a time on a fresh engine in force mode;
// gives the first complaint, empty when every move was taken.
QString ReplayOnEngine(const QString& engineExe, const PGN& record, const QString& variant) {
  EngineProcessRef engine;
  QString whyNot;
  if (!StartEngineProcess(engine, engineExe, &whyNot)) return "the engine did not start: " + whyNot;
  QString rebuilt;
  bool intermediate = false;
  if (!ValidateEngineCommand("setboard " + record.Fen, rebuilt, intermediate)) return "bad FEN " + record.Fen;
  QStringList setup = {"xboard", "protover 2", "new", "variant " + variant, "force"};
  if (intermediate) setup << INTERMEDIATE_SETBOARD;
  setup << rebuilt << "ping 1";
  for (const QString& c : setup) SendEngineLine(engine.get(), c);
  QString pending, complaint;
  bool ok = false;
  ReadUntil(engine.get(), "pong 1", pending, ok);
  if (!ok) complaint = "no answer to the set-up";
  for (int i = record.FirstPly; complaint.isEmpty() && i <= record.LastIndex; ++i) {
    const QString pong = QString("pong %1").arg(i + 2);
    SendEngineLine(engine.get(), "usermove " + record.Moves[i]);
    SendEngineLine(engine.get(), QString("ping %1").arg(i + 2));
    for (const QString& line : ReadUntil(engine.get(), pong, pending, ok))
      if (line.startsWith("Illegal move") || line.startsWith("Error"))
        complaint = QString("ply %1 (%2): %3").arg(i + 1).arg(record.Moves[i], line);
    if (!ok && complaint.isEmpty()) complaint = QString("no answer after ply %1 (%2)").arg(i + 1).arg(record.Moves[i]);
  }
  StopEngineProcess(engine);
  return complaint;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  QApplication app(argc, argv);
  Options options;
  if (!ParseOptions(app.arguments(), options)) {
    std::fprintf(stderr, "usage: tovel_soak_bench [--games N] [--plies N] [--out folder]\n");
    return 2;
  }
  const QString program = QCoreApplication::applicationDirPath();
  for (const char* exe : {"corvantis", HELPER_EXECUTABLE}) {
    if (!QFileInfo(program + "/" + exe).isExecutable()) {
      std::fprintf(stderr, "no engine %s in %s\n", exe, qPrintable(program));
      return 2;
    }
  }
  if (options.Out.isEmpty())
    options.Out = program + "/../soak-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
  const QString out = QDir(options.Out).absolutePath();
  const QString config = out + "/config", records = out + "/records";
  if (!QDir().mkpath(config) || !QDir().mkpath(records)) {
    std::fprintf(stderr, "cannot make the folders in %s\n", qPrintable(out));
    return 2;
  }

  // A short time control, small engines, sound and helper as a player has them.
  Settings settings;
  settings.TimerIndex = 0;
  settings.MemoryIndex = 0;
  settings.Cores = 1;
  settings.SearchDepth = 4;
  const QString settingsError = SaveSettings(settings, config);
  if (!settingsError.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(settingsError));
    return 2;
  }

  if (!SeedCache(program + "/" + CACHE_FILE_NAME, config + "/" + CACHE_FILE_NAME)) {
    std::fprintf(stderr, "cannot make the run's cache in %s\n", qPrintable(config));
    return 2;
  }

  QStringList problems;  // everything that makes the run fail
  QElapsedTimer sinceTick;  // since the last tick of the stall timer
  int outcomes = 0;
  auto form = std::make_unique<MainForm>(program, config);
  form->Confirm = [](const QString&) { return true; };
  // The game-over window is shown as always (modal); a second later the
  // "person" closes it.
  const auto showOutcome = form->ShowOutcomeWindow;
  form->ShowOutcomeWindow = [&, showOutcome](int code) {
    ++outcomes;
    QDialog* window = form->GameOverWindow();
    QTimer::singleShot(1000, window, [&, window] {
      if (outcomes == 1) {
        window->grab().save(out + "/game-over-window.png");
        sinceTick.restart();
      }
      window->accept();
    });
    showOutcome(code);
  };
  form->ShowMessageBox = [&](const QString& text) { problems << "message box: " + text; };
  if (!StartMainWindow(*form)) return 1;

  // Depths 2, 4, ... over the 16 standard set-ups, enough of them for the games.
  const int depths = (options.Games + 15) / 16;
  form->SeriesFirstDepth = 2;
  form->SeriesLastDepth = 2 * depths;
  form->SeriesSetups = std::min(16, options.Games);
  form->SeriesSends = options.Plies;

  // The longest gap between ticks of a 1 ms timer is the longest stall.
  qint64 longestStall = 0;
  size_t stallAfterGames = 0;  // games saved before the longest stall
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  std::vector<PlayedGame> played;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 gap = sinceTick.restart();
    if (gap > longestStall) {
      longestStall = gap;
      stallAfterGames = played.size();
    }
  });

  form->OnSeriesGameDone = [&](const Game& game) {
    PlayedGame p;
    p.File = records + QString("/game-%1.pgn").arg(played.size() + 1, 3, 10, QChar('0'));
    p.Variant = game.Variant;
    p.StartFen = game.StartFen;
    p.FirstPly = game.FirstPly;
    p.Finished = game.State == GAME_FINISHED;
    for (int k = game.FirstPly + 1; k <= game.PlyCount; ++k) p.Moves << game.Moves[k];
    QElapsedTimer saving;
    saving.start();
    const QString error = form->SaveRecordFile(p.File);
    const qint64 savedMs = saving.elapsed();
    if (!error.isEmpty()) problems << p.File + ": not saved: " + error;
    played.push_back(p);
    std::printf("game %3zu: %3lld plies%s, %s saved in %lld ms, client %.0f MiB\n", played.size(),
                static_cast<long long>(p.Moves.size()), p.Finished ? ", finished" : "",
                qPrintable(QFileInfo(p.File).fileName()), static_cast<long long>(savedMs), ResidentMemoryMiB());
    std::fflush(stdout);
    if (played.size() == 1) {
      form->grab().save(out + "/window-first-game.png");
      sinceTick.restart();  // the screenshot is ours, not a stall of the client
    }
  };

  QElapsedTimer wall;
  wall.start();
  sinceTick.start();
  ticker.start(1);
  if (options.LeakOneObject) {
    QTimer::singleShot(0, [] { leakCheckObject = new LeakCheckObject; });
    QTimer::singleShot(100, [] { leakCheckObject = nullptr; });
  }
  form->findChild<QPushButton*>("bnAuto")->click();
  if (!form->SeriesRunning()) problems << "the series did not start";
  // A game of the series takes a few seconds a move; an hour per twenty games is far more than it needs.
  const int limitMs = 60 * 60 * 1000 * std::max(1, options.Games / 20);
  RunEventLoop(limitMs, [&] { return !form->SeriesRunning() || !form->Core().IsEngineReady(); });
  ticker.stop();
  const double seriesSeconds = wall.elapsed() / 1000.0;
  form->grab().save(out + "/window-last-game.png");
  if (!form->Core().IsEngineReady()) problems << "the engine link was lost";
  if (form->SeriesRunning()) problems << "the series did not end in time";
  if (static_cast<int>(played.size()) < options.Games)
    problems << QString("%1 of %2 games played").arg(played.size()).arg(options.Games);
  {
    QFile log(out + "/protocol.log");
    if (log.open(QIODevice::WriteOnly)) log.write(form->LogText().toUtf8());
  }

  // Every record back: the reader's own checks, the same moves as played,
  // the window's load path, then each move on a fresh engine.
  const QString checker = program + "/" + HELPER_EXECUTABLE;
  int plies = 0, finished = 0, replayed = 0;
  auto record = std::make_unique<PGN>();
  for (const PlayedGame& p : played) {
    plies += p.Moves.size();
    finished += p.Finished;
    const QString name = QFileInfo(p.File).fileName();
    const RecordLoad load = LoadPgnFile(p.File, *record);
    if (!load.Ok) {
      problems << name + ": does not read back: " + load.Message;
      continue;
    }
    QStringList moves;
    for (int i = record->FirstPly; i <= record->LastIndex; ++i) moves << record->Moves[i];
    if (moves != p.Moves) {
      problems << name + ": reads back other moves than were played";
      continue;
    }
    if (!form->LoadRecordFile(p.File)) problems << name + ": the window does not load it";
    const QString complaint = ReplayOnEngine(checker, *record, p.Variant);
    if (!complaint.isEmpty()) {
      problems << name + ": " + complaint;
      continue;
    }
    ++replayed;
  }
  form->grab().save(out + "/window-replay.png");
  form.reset();
  const double peak = PeakMemoryMiB();

  std::printf("\nsoak: %zu games (%d finished with a result, %d outcome windows), %d plies, in %.0f s\n",
              played.size(), finished, outcomes, plies, seriesSeconds);
  std::printf("soak: %d of %zu records read back and replayed legally, move by move\n", replayed, played.size());
  std::printf("soak: client peak memory %.0f MiB (resident, this build)\n", peak);
  std::printf("soak: longest event-loop stall %lld ms (after %zu games)\n", static_cast<long long>(longestStall),
              stallAfterGames);
  std::printf("soak: run folder %s\n", qPrintable(out));
  for (const QString& p : problems) std::printf("soak problem: %s\n", qPrintable(p));
  std::printf("soak: the checks of the games %s\n", problems.isEmpty() ? "passed" : "FAILED");
  // The leak report at exit ends the program without flushing.
  std::fflush(stdout);
  return problems.isEmpty() ? 0 : 1;
}
