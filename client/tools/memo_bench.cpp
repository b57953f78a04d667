// The game memo's measurements with the main window on the display (no
// engine needed): loading a record of junk lines as large as a record file
// may be, then a small record after it, with the longest stall of the event
// loop and the client's memory at each step; and Switch Players in a long
// recorded game, the time each switch takes to name the sides anew in the
// record.
//
//   tovel_memo_bench [--junk-bytes N] [--plies N] [--switches N]
//
// --junk-bytes: the size of the junk record (default the largest a record
// file may be); --plies: the recorded game's length (default 800);
// --switches: how many switches are timed (default 20). Figures vary by
// machine and build: run it from a release build on a virtual display.
#include "main_form.h"
#include "main_game.h"
#include "pgn_file.h"
#include "process_memory.h"
#include "run_event_loop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using namespace Tovel;

struct Options {
  qint64 JunkBytes = MAX_PGN_FILE_BYTES;
  int Plies = 800;
  int Switches = 20;
};

QString FirstLine(const QString& text) {
  static const QRegularExpression lineEnd("[\r\n]");
  return text.section(lineEnd, 0, 0);
}

bool ParseOptions(const QStringList& args, Options& options) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (i + 1 >= args.size()) return false;
    bool ok = true;
    const QString value = args[++i];
    if (a == "--junk-bytes") {
      options.JunkBytes = value.toLongLong(&ok);
      ok = ok && options.JunkBytes > 0 && options.JunkBytes <= MAX_PGN_FILE_BYTES;
    } else if (a == "--plies") {
      options.Plies = value.toInt(&ok);
      ok = ok && options.Plies > 0 && options.Plies <= MAX_PLIES;
    } else if (a == "--switches") {
      options.Switches = value.toInt(&ok);
      ok = ok && options.Switches > 0;
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

// A record that loads: its tags and two moves, then short junk lines (the
// most lines a file of that size can hold is the worst case) up to bytes.
QByteArray RecordText(qint64 bytes) {
  QByteArray text = QByteArray("[White \"Bench\"]\r\n[Black \"Bench\"]\r\n[Variant \"janggicasual\"]\r\n[FEN \"") +
                    STANDARD_START_FEN + "\"]\r\n\r\n1. b0c2 h9g7\r\n";
  for (int n = 0;; ++n) {
    const QByteArray line = "junk " + QByteArray::number(n % 100) + "\r\n";
    if (text.size() + line.size() > bytes) break;
    text += line;
  }
  return text;
}

// The longest gap between ticks of a 1 ms timer while work runs (started from
// the event loop) and for settleMs after it: the longest stall it caused.
qint64 LongestStall(const std::function<void()>& work, int settleMs) {
  QElapsedTimer sinceTick;
  qint64 longest = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
  bool done = false;
  QTimer::singleShot(20, [&] {
    work();
    done = true;
  });
  sinceTick.start();
  ticker.start(1);
  RunEventLoop(60000, [&] { return done; });
  RunEventLoop(settleMs);
  ticker.stop();
  return longest;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Options options;
  if (!ParseOptions(app.arguments(), options)) {
    std::fprintf(stderr, "usage: tovel_memo_bench [--junk-bytes N] [--plies N] [--switches N]\n");
    return 2;
  }
  QTemporaryDir dir;
  if (!dir.isValid()) {
    std::fprintf(stderr, "no temporary folder\n");
    return 2;
  }
  const QString junk = dir.filePath("junk.pgn"), small = dir.filePath("small.pgn");
  {
    QFile a(junk), b(small);
    if (!a.open(QIODevice::WriteOnly) || a.write(RecordText(options.JunkBytes)) < 0 ||
        !b.open(QIODevice::WriteOnly) || b.write(RecordText(1000)) < 0) {
      std::fprintf(stderr, "cannot write the records in %s\n", qPrintable(dir.path()));
      return 2;
    }
  }

  int failures = 0;
  auto form = std::make_unique<MainForm>(QCoreApplication::applicationDirPath(), dir.filePath("config"));
  form->Confirm = [](const QString&) { return true; };
  form->ShowMessageBox = [&](const QString& text) {
    std::printf("message box: %s\n", qPrintable(text));
    ++failures;
  };
  form->show();
  RunEventLoop(1000);
  std::printf("memo: client at start %.0f MiB\n", ResidentMemoryMiB());

  const auto load = [&](const QString& file, const char* what) {
    QElapsedTimer timer;
    timer.start();
    qint64 loadMs = 0;
    const qint64 stall = LongestStall([&] {
      if (!form->LoadRecordFile(file)) {
        std::printf("memo: the %s record did not load\n", what);
        ++failures;
      }
      loadMs = timer.elapsed();
    }, 2000);
    std::printf("memo: %s record (%lld bytes): loaded in %lld ms, longest stall %lld ms, memo %lld characters, "
                "client %.0f MiB, peak %.0f MiB\n",
                what, static_cast<long long>(QFile(file).size()), static_cast<long long>(loadMs),
                static_cast<long long>(stall), static_cast<long long>(form->GameMemoText().size()),
                ResidentMemoryMiB(), PeakMemoryMiB());
  };
  load(junk, "junk");
  load(small, "small");

  // A recorded game of the given length, every ply with its evaluation; a
  // switch names the sides anew.
  MainGame& game = form->Core();
  Game& g = game.Game_;
  g.State = GAME_PLAYING;
  g.Recording = true;
  g.FirstPly = 0;
  for (int i = 0; i < options.Plies; ++i) {
    static const char* const moves[4] = {"b0c2", "h9g7", "c2b0", "g7h9"};
    g.Moves[i + 1] = moves[i % 4];
    g.Evals[i] = MoveEval{true, i % 300 - 150, 12, EVAL_ORIGIN_ENGINE_REPLY};
  }
  g.ViewPly = g.PlyCount = options.Plies;
  game.RefreshRecordHeader();
  RunEventLoop(200);
  qint64 total = 0, longest = 0;
  bool switchedShown = true;
  for (int s = 0; s < options.Switches; ++s) {
    QElapsedTimer timer;
    timer.start();
    g.HumanIsCho = !g.HumanIsCho;
    game.RefreshRecordHeader();
    QCoreApplication::processEvents();
    const qint64 ms = timer.elapsed();
    total += ms;
    longest = std::max(longest, ms);
    // The memo's first line names the players as this switch left them.
    if (switchedShown && FirstLine(form->GameMemoText()) != FirstLine(game.BuildRecordText(g.PlyCount))) {
      std::printf("memo: the switched record is not shown (switch %d)\n", s + 1);
      switchedShown = false;
      ++failures;
    }
  }
  std::printf("memo: switch at %d plies: %.1f ms each (%d switches), longest %lld ms\n", options.Plies,
              static_cast<double>(total) / options.Switches, options.Switches, static_cast<long long>(longest));

  g.State = GAME_IDLE;
  g.Recording = false;
  form.reset();
  std::printf("memo: %s\n", failures == 0 ? "passed" : "FAILED");
  return failures == 0 ? 0 : 1;
}
