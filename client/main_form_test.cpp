// The main window: its command table, clocks and labels, and — with the real
// engine — screenshots checked by pixel probes at every board size, and a
// whole game played with the mouse.
#include "main_form.h"

#include "connect.h"
#include "eval_graph_form.h"
#include "game_over_form.h"
#include "settings.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>

namespace Tovel {
namespace {

using Test::TempDir;
using Test::WaitUntil;

Game MakeGame(int state, int first, int view, int count, bool humanIsCho = true) {
  Game g;
  g.State = state;
  g.FirstPly = first;
  g.ViewPly = view;
  g.PlyCount = count;
  g.HumanIsCho = humanIsCho;
  return g;
}

TEST(MainWindowCommands, TableByGameState) {
  struct Case {
    const char* name;
    int state, view, count;
    bool thinking, ready, pending;
    CommandStates expected;
  };
  auto states = [](std::initializer_list<bool CommandStates::*> on) {
    CommandStates s;
    s.LoadPGN = s.NewGame = s.EditSetup = true;
    for (auto m : on) s.*m = true;
    return s;
  };
  using C = CommandStates;
  const Case cases[] = {
      {"idle", GAME_IDLE, 0, 0, false, true, false, states({&C::Begin, &C::Analyze})},
      {"thinking", GAME_PLAYING, 1, 1, true, true, false, states({&C::MoveNow, &C::SavePGN, &C::ClockRunning})},
      {"human to move", GAME_PLAYING, 2, 2, false, true, false,
       states({&C::Pass, &C::PrevMove, &C::ResetGame, &C::SwitchPlayers, &C::SavePGN, &C::ClockRunning})},
      {"earlier ply, human", GAME_PLAYING, 2, 4, false, true, false,
       states({&C::PrevMove, &C::NextMove, &C::BackHere, &C::ResetGame, &C::SavePGN, &C::ClockRunning})},
      {"earlier ply, engine", GAME_PLAYING, 3, 4, false, true, false,
       states({&C::PrevMove, &C::NextMove, &C::ResetGame, &C::SavePGN, &C::ClockRunning})},
      {"finished", GAME_FINISHED, 5, 5, false, true, false, states({&C::SavePGN})},
      {"replay", GAME_REPLAY, 0, 0, false, true, false, states({&C::ReplayShown})},
      {"analysis", GAME_ANALYSIS, 1, 3, false, true, false,
       states({&C::Pass, &C::PrevMove, &C::NextMove, &C::BackHere, &C::SavePGN, &C::ClockRunning})},
      {"not ready", GAME_PLAYING, 2, 2, false, false, false,
       states({&C::PrevMove, &C::ResetGame, &C::SavePGN})},
      {"request pending", GAME_PLAYING, 2, 2, false, true, true, [] {
         CommandStates s;
         s.PrevMove = s.SavePGN = s.ClockRunning = true;
         s.NewGame = s.EditSetup = s.LoadPGN = false;
         return s;
       }()},
  };
  for (const Case& c : cases) {
    const Game g = MakeGame(c.state, 0, c.view, c.count);
    EXPECT_EQ(ComputeCommandStates(g, c.ready, c.thinking, c.pending), c.expected) << c.name;
  }
  // An engine silent past its clock leaves Reset Game open while it thinks.
  EXPECT_EQ(ComputeCommandStates(MakeGame(GAME_PLAYING, 0, 1, 1), true, true, false, true),
            states({&C::MoveNow, &C::ResetGame, &C::SavePGN, &C::ClockRunning}));
}

TEST(MainWindowCommands, ClocksAndPoints) {
  EXPECT_EQ(FormatClock(90000), "15:00");
  EXPECT_EQ(FormatClock(6099), "1:00");
  EXPECT_EQ(FormatClock(5999), "0:59");
  EXPECT_EQ(FormatPoints(72), "72");
  EXPECT_EQ(FormatPoints(73.5), "73.5");
}

// The folder with the real engines and the run-time folders.
QString ProgramFolder() { return QFileInfo(Test::RealEnginePath("corvantis")).absolutePath(); }

bool HaveRealEngine() { return QFileInfo(Test::RealEnginePath("corvantis")).isExecutable(); }

QString ScreenshotFolder() {
  const QString dir = QStringLiteral(TOVEL_TEST_OUTPUT_DIR) + "/screenshots";
  QDir().mkpath(dir);
  return dir;
}

// True when a pixel within `spread` of (x, y) is within `tolerance` of colour.
bool NearColour(const QImage& image, int x, int y, QRgb colour, int spread = 2, int tolerance = 60) {
  for (int dy = -spread; dy <= spread; ++dy)
    for (int dx = -spread; dx <= spread; ++dx) {
      if (!image.valid(x + dx, y + dy)) continue;
      const QRgb p = image.pixel(x + dx, y + dy);
      if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
              std::abs(qBlue(p) - qBlue(colour)) <=
          tolerance)
        return true;
    }
  return false;
}

class MainWindowWithEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveRealEngine()) GTEST_SKIP() << "the engine is not built";
  }
  void Open(int boardSize) {
    Settings s;
    s.BoardSize = boardSize;
    s.Cores = 1;
    s.MemoryIndex = 0;
    s.SearchDepth = 2;
    s.TimerIndex = 1;
    s.PlaySound = false;
    ASSERT_EQ(SaveSettings(s, config_.Path()), "");
    form_ = std::make_unique<MainForm>(ProgramFolder(), config_.Path());
    form_->Confirm = [](const QString&) { return true; };
    form_->show();
    form_->StartEngine();
    form_->ApplyTexts();
    ASSERT_TRUE(WaitUntil([&] { return form_->Core().IsEngineReady() && form_->LogText().contains("< pong 1"); }, 15000));
    QCoreApplication::processEvents();
  }
  // Centre of a square on the board area, Cho at the bottom.
  QPoint CentreOf(int row, int column) const {
    const int cell = form_->BoardArea()->Geometry().Cell;
    return QPoint(9 + (column - 1) * cell + cell / 2, 9 + row * cell + cell / 2);
  }
  void Click(int row, int column) {
    QTest::mouseClick(form_->BoardArea(), Qt::LeftButton, {}, CentreOf(row, column));
  }

  TempDir config_;
  std::unique_ptr<MainForm> form_;
};

TEST_F(MainWindowWithEngine, ScreenshotsAtStartAndAfterALiftAtEveryBoardSize) {
  for (int size = 0; size <= 3; ++size) {
    SCOPED_TRACE(size);
    Open(size);
    const int cell = form_->BoardArea()->Geometry().Cell;
    const int half = cell / 2;
    QImage shot = form_->grab().toImage();
    shot.save(QString("%1/main_start_%2.png").arg(ScreenshotFolder()).arg(size));
    // The board at its place: wood between the lines of a5, not the window.
    const QImage board = form_->BoardArea()->grab().toImage();
    const QRgb wood = board.pixel(8 + cell / 4, 8 + 4 * cell + cell / 4);
    EXPECT_GT(qRed(wood), qBlue(wood) + 40) << std::hex << wood;
    // Cho to move: Cho's panel blue.
    QWidget* cho = form_->findChild<QWidget*>("pnCho");
    ASSERT_TRUE(cho);
    const QImage choPanel = cho->grab().toImage();
    EXPECT_TRUE(NearColour(choPanel, choPanel.width() / 2, choPanel.height() - 4, qRgb(0, 0, 255), 2, 30));
    EXPECT_EQ(form_->findChild<QLabel*>("laChoClock")->text(), "10:00");
    EXPECT_EQ(form_->findChild<QLabel*>("laChoScore")->text(), "72");
    EXPECT_EQ(form_->findChild<QLabel*>("laHanScore")->text(), "73.5");

    // Begin, then lift the horse on b0: targets a2 and c2.
    form_->Action("miBeginGame")->trigger();
    Click(9, 2);
    ASSERT_TRUE(WaitUntil([&] { return form_->Core().Lift().LiftTargets.size() == 2; }, 10000));
    QCoreApplication::processEvents();
    const QImage lifted = form_->BoardArea()->grab().toImage();
    form_->grab().toImage().save(QString("%1/main_lift_%2.png").arg(ScreenshotFolder()).arg(size));
    const QPoint b0 = QPoint(8 + 1 * cell + half, 8 + 9 * cell + half);
    EXPECT_TRUE(NearColour(lifted, b0.x() + half - 4, b0.y(), qRgb(0, 255, 255))) << "aqua ring";
    for (int column : {0, 2}) {
      const QPoint target(8 + column * cell + half, 8 + 7 * cell + half);
      EXPECT_TRUE(NearColour(lifted, target.x() + 7, target.y(), qRgb(255, 255, 0))) << "target " << column;
    }
    if (size == 0) {
      // The language switch on the File menu: Korean texts, then back.
      form_->Action("miLanguage")->trigger();
      EXPECT_EQ(form_->findChild<QPushButton*>("bnBeginGame")->text(), "대국 시작(&B)");
      form_->grab().toImage().save(ScreenshotFolder() + "/main_korean.png");
      form_->Action("miLanguage")->trigger();
      EXPECT_EQ(form_->findChild<QPushButton*>("bnBeginGame")->text(), "&Begin");
    }
    form_->close();
    form_.reset();
  }
}

TEST_F(MainWindowWithEngine, AWholeGameWithTheMouse) {
  Open(0);
  int outcome = -1;
  QImage outcomeShot;
  form_->ShowOutcomeWindow = [&](int code) {
    // The real window, shown until it has been grabbed.
    GameOverForm* window = form_->GameOverWindow();
    window->SetResult(code);
    QTimer::singleShot(300, window, [&, window] {
      outcomeShot = window->grab().toImage();
      window->accept();
    });
    window->exec();
    outcome = code;
  };
  form_->Action("miBeginGame")->trigger();
  std::mt19937 rng(7);
  const Game& g = form_->Core().CurrentGame();

  for (int moves = 0; moves < 300 && g.State == GAME_PLAYING; ++moves) {
    ASSERT_TRUE(WaitUntil([&] { return form_->Core().IsHumanTurn() || g.State != GAME_PLAYING; }, 30000));
    if (g.State != GAME_PLAYING) break;
    if (moves == 10) {
      // One pass with the button, confirmed by the engine and answered.
      const int before = g.PlyCount;
      form_->findChild<QPushButton*>("bnCmdPass")->click();
      ASSERT_TRUE(WaitUntil([&] { return g.PlyCount >= before + 2 || g.State != GAME_PLAYING; }, 30000));
      EXPECT_EQ(g.Moves[before + 1], "@@@@");
      continue;
    }
    std::vector<std::pair<int, int>> own;
    for (int r = 0; r < 10; ++r)
      for (int c = 1; c <= 9; ++c)
        if (IsChoPiece(g.Boards[g.ViewPly][r][c], true)) own.push_back({r, c});
    std::shuffle(own.begin(), own.end(), rng);
    bool moved = false;
    for (auto [r, c] : own) {
      Click(r, c);
      if (!WaitUntil([&] { return !form_->Core().Lift().LiftTargets.isEmpty(); }, 1500)) continue;
      const QStringList targets = form_->Core().Lift().LiftTargets;
      int32_t tr, tc;
      SquareOf(targets[std::uniform_int_distribution<int>(0, targets.size() - 1)(rng)], tr, tc);
      const int before = g.PlyCount;
      if (moves % 2) {
        Click(tr, tc);  // click, click
      } else {
        // drag and drop
        QTest::mousePress(form_->BoardArea(), Qt::LeftButton, {}, CentreOf(r, c));
        QTest::mouseMove(form_->BoardArea(), CentreOf(r, c) + QPoint(10, 10));
        QTest::mouseMove(form_->BoardArea(), CentreOf(tr, tc));
        QTest::mouseRelease(form_->BoardArea(), Qt::LeftButton, {}, CentreOf(tr, tc));
      }
      ASSERT_EQ(g.PlyCount, before + 1);
      moved = true;
      break;
    }
    if (!moved) form_->findChild<QPushButton*>("bnCmdPass")->click();
  }
  ASSERT_TRUE(WaitUntil([&] { return outcome >= 0; }, 30000)) << "no outcome after " << g.PlyCount << " plies";
  EXPECT_EQ(outcome, OUTCOME_HAN_WON) << form_->GameMemoText().toStdString();
  EXPECT_TRUE(form_->StatusPanelText(0) == "Game Over");
  ASSERT_FALSE(outcomeShot.isNull());
  outcomeShot.save(ScreenshotFolder() + "/game_over.png");
  form_->grab().toImage().save(ScreenshotFolder() + "/main_game_end.png");
  EXPECT_TRUE(form_->GameMemoText().contains("[Result \"0-1\"]"));
}

// A window beside a fake engine that answers the lift of b0 and replies to
// the human's b0c2 with `reply`; the game has begun.
class MainWindowWithFakeEngine : public ::testing::Test {
 protected:
  void Open(const QString& reply) {
    ASSERT_TRUE(QFile::link(QStringLiteral(TOVEL_BIN_DIR) + "/images", program_.File("images")));
    Tovel::Test::MakeFakeEngine(program_.Path(),
                                "protover 2 -> feature setboard=1 usermove=1 myname=\"Fake\" done=1\n"
                                "lift b0 -> highlight 9/9/9/9/9/9/9/Y1Y6/9/9\n"
                                "usermove b0c2 -> " + reply + "\n");
    Settings settings;
    settings.PlaySound = false;
    settings.HelperEnabled = false;
    ASSERT_EQ(SaveSettings(settings, config_.Path()), "");
    form_ = std::make_unique<MainForm>(program_.Path(), config_.Path());
    form_->Confirm = [](const QString&) { return true; };
    form_->show();
    form_->StartEngine();
    form_->ApplyTexts();
    ASSERT_TRUE(
        WaitUntil([&] { return form_->Core().IsEngineReady() && form_->LogText().contains("< pong 1"); }, 10000));
    form_->Action("miBeginGame")->trigger();
  }
  void PlayB0C2() {
    const int cell = form_->BoardArea()->Geometry().Cell;
    auto click = [&](int row, int column) {
      QTest::mouseClick(form_->BoardArea(), Qt::LeftButton, {},
                        QPoint(9 + (column - 1) * cell + cell / 2, 9 + row * cell + cell / 2));
    };
    click(9, 2);
    ASSERT_TRUE(WaitUntil([&] { return form_->Core().Lift().LiftTargets.contains("c2"); }, 5000));
    click(7, 3);
  }

  TempDir program_, config_;
  std::unique_ptr<MainForm> form_;
};

// The engine plays a move the board does not allow: the link ends, and the
// reason stands beside "Engine not connected".
TEST_F(MainWindowWithFakeEngine, ALostLinkShowsItsReasonBesideEngineNotConnected) {
  Open("move e1e1");
  PlayB0C2();
  ASSERT_TRUE(WaitUntil([&] { return !form_->Core().Engine_.Connected; }, 5000));
  QCoreApplication::processEvents();
  form_->grab().toImage().save(ScreenshotFolder() + "/main_link_lost.png");
  EXPECT_EQ(form_->StatusPanelText(0), "Engine not connected");
  EXPECT_EQ(form_->StatusPanelText(1), "The engine played an impossible move: e1e1");
  EXPECT_EQ(form_->Core().Game_.PlyCount, 1);
  EXPECT_FALSE(form_->Commands().Begin);
}

// The engine never answers the move: once it is silent past its clock the
// status bar says so and Reset Game opens.
TEST_F(MainWindowWithFakeEngine, AHungEngineIsToldAndResetGameOpens) {
  Open("@sleep 0");
  form_->Core().SilenceGraceMs = 0;
  form_->Core().Game_.HanClock = 100;
  PlayB0C2();
  ASSERT_TRUE(form_->Core().Engine_.Thinking);
  EXPECT_FALSE(form_->findChild<QPushButton*>("bnResetGame")->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return form_->Core().EngineSilent(); }, 5000));
  QCoreApplication::processEvents();
  form_->grab().toImage().save(ScreenshotFolder() + "/main_engine_silent.png");
  EXPECT_EQ(form_->StatusPanelText(0), "Engine not answering");
  EXPECT_TRUE(form_->StatusPanelText(1).startsWith("The engine has sent nothing for "));
  QPushButton* reset = form_->findChild<QPushButton*>("bnResetGame");
  ASSERT_TRUE(reset->isEnabled());
  reset->click();
  EXPECT_FALSE(form_->Core().Engine_.Thinking);
  EXPECT_EQ(form_->Core().Game_.State, GAME_IDLE);
  EXPECT_TRUE(form_->Commands().Begin);
}

}  // namespace
}  // namespace Tovel

namespace Tovel {
namespace {

// Plays a record's moves on a fresh real engine in force mode; gives the
// engine's complaints (empty when every move was legal).
QStringList IllegalMovesOnTheEngine(const PGN& record, const QString& variant) {
  EngineProcessRef engine;
  if (!StartEngineProcess(engine, Test::RealEnginePath("corvantis_amd64"))) return {"engine did not start"};
  QStringList commands = {"xboard", "protover 2", "new", "variant " + variant, "force"};
  QString rebuilt;
  bool intermediate = false;
  if (!ValidateEngineCommand("setboard " + record.Fen, rebuilt, intermediate)) return {"bad FEN " + record.Fen};
  commands << rebuilt;
  for (int i = record.FirstPly; i <= record.LastIndex; ++i) commands << "usermove " + record.Moves[i];
  commands << "ping 9";
  for (const QString& c : commands) SendEngineLine(engine.get(), c);
  QString output;
  WaitUntil([&] {
    output += QString::fromUtf8(ReadAvailableOutput(engine.get()));
    return output.contains("pong 9");
  }, 10000);
  StopEngineProcess(engine);
  QStringList complaints;
  for (const QString& line : output.split('\n'))
    if (line.startsWith("Illegal move") || line.startsWith("Error")) complaints << line;
  if (!output.contains("pong 9")) complaints << "no answer";
  return complaints;
}

TEST_F(MainWindowWithEngine, SelfPlaySeriesRecordsSaveLoadAndReplayLegally) {
  Open(0);
  form_->SeriesFirstDepth = 2;
  form_->SeriesLastDepth = 2;
  form_->SeriesSetups = 2;
  form_->SeriesSends = 6;
  TempDir records;
  QStringList saved;
  form_->OnSeriesGameDone = [&](const Game& game) {
    EXPECT_GE(game.PlyCount, 6) << "the engine played both sides";
    if (qEnvironmentVariableIsSet("TOVEL_SHOW_LOG")) std::printf("%s\n", qPrintable(form_->LogText()));
    const QString name = records.File(QString("series%1.pgn").arg(saved.size() + 1));
    EXPECT_EQ(form_->SaveRecordFile(name), "");
    saved << name;
  };
  form_->findChild<QPushButton*>("bnAuto")->click();
  ASSERT_TRUE(form_->SeriesRunning());
  ASSERT_TRUE(WaitUntil([&] { return !form_->SeriesRunning(); }, 90000)) << saved.size() << " games";
  ASSERT_EQ(saved.size(), 2);

  // The evaluation graph of the last game, as the person sees it.
  form_->Action("miEvalGraph")->trigger();
  QCoreApplication::processEvents();
  QWidget* graph = form_->EvalGraphWindow();
  ASSERT_TRUE(graph->isVisible());
  graph->grab().save(ScreenshotFolder() + "/eval_graph.png");

  for (const QString& name : saved) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(form_->LoadRecordFile(name));
    const PGN& record = form_->Replay();
    EXPECT_EQ(form_->Core().CurrentGame().State, GAME_REPLAY);
    EXPECT_TRUE(record.BasisAfterMove);
    EXPECT_GE(record.LastIndex, 5);
    // Step to the end with the replay buttons.
    auto* next = form_->findChild<QPushButton*>("bnNext");
    for (int i = 0; i <= record.LastIndex; ++i) next->click();
    EXPECT_EQ(record.ViewPly, record.LastIndex + 1);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(IllegalMovesOnTheEngine(record, "janggimodern"), QStringList());
  }
  form_->grab().save(ScreenshotFolder() + "/main_replay.png");
}

}  // namespace
}  // namespace Tovel
