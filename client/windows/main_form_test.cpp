// The main window: its command table, clocks and labels, and — with the real
// engine — screenshots checked by pixel probes at every board size, and a
// whole game played with the mouse.
#include "main_form.h"

#include "application_names.h"
#include "connect.h"
#include "elided_label.h"
#include "eval_graph_form.h"
#include "game_over_form.h"
#include "make_setup_form.h"
#include "pgn_file.h"
#include "select_gib_form.h"
#include "select_setup_form.h"
#include "settings.h"
#include "settings_form.h"
#include "test_support.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <cstring>
#include <random>

#ifdef TOVEL_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

namespace Tovel {
namespace {

using Test::CatchMessageBox;
using Test::CaughtBox;
using Test::MakeFakeEngine;
using Test::TempDir;
using Test::ToCp949;
using Test::WaitUntil;
using Test::WriteTextFile;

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

// Changes the player's name in the settings window, as a person does: the
// window opens, the name is typed, OK closes it.
void ChangePlayerName(MainForm& form, const QString& name) {
  QTimer::singleShot(0, &form, [&form, name] {
    auto* dialog = form.findChild<SettingsForm*>();
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->findChild<QLineEdit*>("ePlayerName")->setText(name);
    dialog->findChild<QPushButton*>("bnOk")->click();
  });
  form.Action("miSettings")->trigger();
}

// The main window with a scripted engine beside it, the helper off.
class MainWindowWithFakeEngine : public ::testing::Test {
 protected:
  // Opens the window on a scripted engine (the same engine on a second call,
  // the settings of the first call kept), with the real pictures.
  void Open(const QString& script = QString()) {
    if (exe_.isEmpty()) {
      ASSERT_TRUE(QFile::link(ProgramFolder() + "/images", program_.File("images")));
      exe_ = Tovel::Test::MakeFakeEngine(program_.Path(), "protover 2 -> feature setboard=1 usermove=1 "
                                                          "myname=\"Fake Engine\" done=1\n" + script);
    }
    Settings s;
    s.HelperEnabled = false;
    s.PlaySound = false;
    if (!QFileInfo::exists(config_.File("tovel.ini"))) {
      ASSERT_EQ(SaveSettings(s, config_.Path()), "");
    }
    form_ = std::make_unique<MainForm>(program_.Path(), config_.Path());
    form_->Confirm = [](const QString&) { return true; };
    form_->show();
    form_->StartEngine();
    ASSERT_TRUE(WaitUntil([&] { return form_->Core().IsEngineReady() && form_->LogText().contains("< pong 1"); },
                          10000))
        << form_->LogText().toStdString();
  }
  QLabel* StatusPanel(int i) const { return form_->findChild<QLabel*>(QString("barStatusPanel%1").arg(i)); }

  TempDir program_, config_;
  QString exe_;
  std::unique_ptr<MainForm> form_;
};

// A settings file that is no file starts the window with the defaults, and
// the player is told why once the window is up, not while it starts.
TEST_F(MainWindowWithFakeEngine, ASettingsFileThatCannotBeReadIsToldOfOnceTheWindowIsUp) {
  Tovel::Test::GuardedPipe pipe(config_.File("tovel.ini"));
  Open();
  QStringList shown;
  form_->ShowMessageBox = [&shown](const QString& text) { shown << text; };
  EXPECT_EQ(form_->CurrentSettings(), ClampSettings(Settings{}, SettingsLimits::OfThisMachine()));
  form_->ShowStartMessage();
  EXPECT_TRUE(shown.isEmpty());
  ASSERT_TRUE(WaitUntil([&] { return !shown.isEmpty(); }, 5000));
  EXPECT_EQ(shown, QStringList{QString("The settings file \"%1\" could not be read (not a regular file). The defaults "
                                       "are used.").arg(config_.File("tovel.ini"))});
  form_->ShowStartMessage();
  WaitUntil([] { return false; }, 50);
  EXPECT_EQ(shown.size(), 1);
  EXPECT_FALSE(pipe.WasOpened());
}

// The first start follows the system's language; once the player switches,
// the choice is kept in the settings (a settings change keeps it too) and
// wins over the system at every later start.
TEST_F(MainWindowWithFakeEngine, TheLanguageChosenIsKeptForTheNextStart) {
  ASSERT_TRUE(QFile::link(ProgramFolder() + "/languages", program_.File("languages")));
  const auto begin = [this] { return form_->findChild<QPushButton*>("bnBeginGame")->text(); };
  const QString english = "&Begin", korean = "대국 시작(&B)";
  const bool systemKorean = FirstLanguage(Settings{}, QLocale::system()) == "ko";
  Open();
  EXPECT_EQ(begin(), systemKorean ? korean : english);
  EXPECT_EQ(form_->CurrentSettings().Language, "");
  form_->Action("miLanguage")->trigger();
  EXPECT_EQ(begin(), systemKorean ? english : korean);
  const QString chosen = systemKorean ? "en" : "ko";
  EXPECT_EQ(LoadSettings(config_.Path()).Language, chosen);
  ChangePlayerName(*form_, "Kim Jisoo");
  EXPECT_EQ(LoadSettings(config_.Path()).Language, chosen);
  form_.reset();
  Open();
  EXPECT_EQ(begin(), systemKorean ? english : korean);
  EXPECT_EQ(form_->CurrentSettings().Language, chosen);
  EXPECT_EQ(form_->CurrentSettings().Name, "Kim Jisoo");
  EXPECT_FALSE(form_->LogText().contains("No translation")) << form_->LogText().toStdString();
}

TEST_F(MainWindowWithFakeEngine, ANameChangedInSettingsNamesThePlayerInEveryLaterRecord) {
  Open();
  ChangePlayerName(*form_, "Kim Jisoo");
  const QString white = "[White \"Kim Jisoo\"] {plays Cho}";
  EXPECT_EQ(form_->CurrentSettings().Name, "Kim Jisoo");
  // The game prepared at start-up, before and after it begins, and its file.
  EXPECT_TRUE(form_->GameMemoText().startsWith(white)) << form_->GameMemoText().toStdString();
  form_->Action("miBeginGame")->trigger();
  const QString file = program_.File("named.pgn");
  ASSERT_EQ(form_->SaveRecordFile(file), "");
  EXPECT_TRUE(Tovel::Test::ReadLines(file).contains(white));
  // The next game.
  form_->Action("miResetGame")->trigger();
  EXPECT_TRUE(form_->GameMemoText().startsWith(white)) << form_->GameMemoText().toStdString();
  // And after a restart, from the settings file.
  form_->Confirm = [](const QString&) { return true; };
  form_.reset();
  Open();
  EXPECT_EQ(form_->CurrentSettings().Name, "Kim Jisoo");
  EXPECT_TRUE(form_->GameMemoText().startsWith(white)) << form_->GameMemoText().toStdString();
}

class MainWindowWithEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveRealEngine()) GTEST_SKIP() << "the engine is not built";
  }
  void Open(int boardSize, const QString& playerName = QString(), bool helper = true) {
    Settings s;
    if (!playerName.isEmpty()) s.Name = playerName;
    s.BoardSize = boardSize;
    s.Cores = 1;
    s.MemoryIndex = 0;
    s.SearchDepth = 2;
    s.TimerIndex = 1;
    s.PlaySound = false;
    s.HelperEnabled = helper;
    ASSERT_EQ(SaveSettings(s, config_.Path()), "");
    form_ = std::make_unique<MainForm>(ProgramFolder(), config_.Path());
    windowConfirm_ = form_->Confirm;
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
  // The window's own confirmation box, before the tests' answer replaced it.
  std::function<bool(const QString&)> windowConfirm_;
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

// With the helper off: a new name from the settings, then Switch Players so
// the engine plays Cho. The saved record names the engine as Cho and the
// player as Han, and both sides' moves carry the engine's evaluations.
TEST_F(MainWindowWithEngine, SwitchedGameNamesTheSidesAndEvaluatesBothWithoutTheHelper) {
  Open(0, QString(), false);
  ChangePlayerName(*form_, "Kim Jisoo");
  form_->Action("miBeginGame")->trigger();
  form_->Action("miSwitchPlayers")->trigger();
  MainGame& core = form_->Core();
  const Game& g = core.CurrentGame();
  ASSERT_TRUE(WaitUntil([&] { return g.PlyCount == 1 && core.IsHumanTurn(); }, 30000));
  // The human, now Han, plays the first target of the first piece that has one.
  bool moved = false;
  for (int r = 0; r < 10 && !moved; ++r)
    for (int c = 1; c <= 9 && !moved; ++c) {
      if (!IsHanPiece(g.Boards[1][r][c], true)) continue;
      core.LiftPiece(r, c);
      if (!WaitUntil([&] { return !core.Lift().LiftTargets.isEmpty(); }, 1500)) continue;
      int32_t tr, tc;
      ASSERT_TRUE(SquareOf(core.Lift().LiftTargets.first(), tr, tc));
      core.MakeHumanMove(tr, tc);
      moved = g.PlyCount == 2;
    }
  ASSERT_TRUE(moved);
  ASSERT_TRUE(WaitUntil([&] { return g.PlyCount == 3 && core.IsHumanTurn(); }, 30000));
  for (int p = 0; p < 3; ++p) EXPECT_TRUE(g.Evals[p].Present) << p;
  QCoreApplication::processEvents();
  form_->grab().save(ScreenshotFolder() + "/main_switched.png");
  form_->Action("miEvalGraph")->trigger();
  QCoreApplication::processEvents();
  form_->EvalGraphWindow()->grab().save(ScreenshotFolder() + "/eval_graph_no_helper.png");

  const QString file = config_.File("switched.pgn");
  ASSERT_EQ(form_->SaveRecordFile(file), "");
  const QStringList lines = Tovel::Test::ReadLines(file);
  const QString white = lines.filter(QRegularExpression("^\\[White ")).value(0);
  EXPECT_TRUE(white.startsWith("[White \"Pellu-Corvantis") && white.endsWith("\"] {plays Cho}")) << white.toStdString();
  EXPECT_TRUE(lines.contains("[Black \"Kim Jisoo\"] {plays Han}"));
  const QRegularExpression evaluated(R"(^\{[-+](\d+\.\d\d|M\d+)/\d+\}$)");
  const QStringList moves = lines.filter(QRegularExpression("^[12]\\. "));
  ASSERT_EQ(moves.size(), 2) << lines.join("\n").toStdString();
  const QStringList tokens = (moves[0] + " " + moves[1]).split(' ');
  // "1. m {e} m {e} 2. m {e}"
  ASSERT_EQ(tokens.size(), 8) << moves.join(" | ").toStdString();
  for (int i : {2, 4, 7}) EXPECT_TRUE(evaluated.match(tokens[i]).hasMatch()) << tokens[i].toStdString();

  ASSERT_TRUE(form_->LoadRecordFile(file));
  EXPECT_EQ(form_->Replay().White, "Pellu-Corvantis");
  EXPECT_EQ(form_->Replay().Black, "Kim Jisoo");
  EXPECT_TRUE(form_->Replay().Evals[1].Present);
}

// A label shows its text as plain text: never read as markup.
bool ShowsPlainText(const QLabel* label) { return label && label->textFormat() == Qt::PlainText; }

// A record past the memo's bounds shows its beginning and says so; the
// replay still runs to the moves after the shown part, and the next record
// shows whole.
TEST_F(MainWindowWithEngine, AHugeRecordShowsABoundedMemoAndReplaysToItsLastMove) {
  Open(0);
  TempDir records;
  QStringList lines = {"[White \"Kim\"]", "[Black \"Lee\"]", "[Variant \"janggicasual\"]",
                       "[FEN \"" + QString(STANDARD_START_FEN) + "\"]", "", "1. b0c2 h9g7"};
  for (int i = 0; i < 3 * MAX_MEMO_LINES; ++i) lines << QString("junk %1").arg(i);
  lines << "2. a3a4 a6a5";
  const QString huge = records.File("huge.pgn");
  ASSERT_TRUE(WriteTextFile(huge, lines.join("\r\n") + "\r\n"));
  ASSERT_TRUE(form_->LoadRecordFile(huge)) << form_->LogText().toStdString();
  const QStringList memo = form_->GameMemoText().split(u'\n');
  EXPECT_EQ(memo.size(), MAX_MEMO_LINES + 2);
  EXPECT_EQ(memo.first(), "[White \"Kim\"]");
  EXPECT_EQ(memo.last(), QString("Shown up to line %1 of %2 only.")
                             .arg(MAX_MEMO_LINES)
                             .arg(lines.size()));
  EXPECT_FALSE(form_->GameMemoText().contains("a6a5"));
  auto* next = form_->findChild<QPushButton*>("bnNext");
  for (int i = 0; i < 4; ++i) next->click();
  EXPECT_EQ(form_->findChild<QLabel*>("laIndex")->text(), "4/4");
  EXPECT_EQ(form_->Replay().Moves[3], "a6a5");
  FenPosition start;
  ASSERT_TRUE(ParseFen(STANDARD_START_FEN, start));
  Board last = start.Board;
  for (const char* move : {"b0c2", "h9g7", "a3a4", "a6a5"}) last = BoardAfterMove(last, move);
  EXPECT_EQ(form_->Replay().Boards[4], last);
  QCoreApplication::processEvents();
  form_->grab().save(ScreenshotFolder() + "/main_huge_record_memo.png");

  const QString small = records.File("small.pgn");
  ASSERT_TRUE(WriteTextFile(small, lines.mid(0, 6).join("\n") + "\n"));
  ASSERT_TRUE(form_->LoadRecordFile(small));
  EXPECT_EQ(form_->GameMemoText(), lines.mid(0, 6).join("\n") + "\n");
}

TEST(MainWindowTexts, EveryMessageBoxShowsItsTextAsPlainText) {
  TempDir config;
  MainForm form(ProgramFolder(), config.Path());
  const QString marker = "<b>x</b> & <i>y</i>";
  const struct {
    const char* Name;
    std::function<void()> Show;
  } boxes[] = {
      {"main window message", [&] { form.ShowMessageBox(marker); }},
      {"main window question", [&] { form.Confirm(marker); }},
      {"settings", [&] { form.findChild<SettingsForm*>()->ShowMessage(marker); }},
      {"new game", [&] { form.SetupWindow()->ShowMessage(marker); }},
      {"position editor", [&] { form.EditorWindow()->ShowMessage(marker); }},
      {"game picker", [&] { form.findChild<SelectGibForm*>()->ShowMessage(marker); }},
  };
  for (const auto& box : boxes) {
    const CaughtBox caught = CatchMessageBox(box.Show);
    EXPECT_TRUE(caught.Shown) << box.Name;
    EXPECT_TRUE(caught.PlainText) << box.Name;
    EXPECT_EQ(caught.Text, marker) << box.Name;
  }
}

// Thinking lines as fast as an engine can write them: the analysis memo
// keeps a bounded number of lines, and a line's markup is shown as typed.
TEST_F(MainWindowWithFakeEngine, AnalysisFloodIsBoundedAndShownAsPlainText) {
  constexpr int LINES = 2500;
  QStringList thinking;
  for (int depth = 1; depth <= LINES; ++depth) thinking << QString("%1 0 10 100 1 1000 0\\t<b>x</b>").arg(depth);
  Open("analyze -> " + thinking.join("\\n"));
  form_->Action("miAnalyze")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return form_->StatusPanelText(1).startsWith(QString::number(LINES) + " "); }, 20000))
      << form_->StatusPanelText(1).toStdString();
  const auto* memo = form_->findChild<QPlainTextEdit*>("mLogAnal");
  ASSERT_TRUE(memo);
  EXPECT_LE(memo->blockCount(), 2000);
  EXPECT_TRUE(memo->toPlainText().endsWith(QString::number(LINES) + " +0.00 <b>x</b>"))
      << memo->toPlainText().right(80).toStdString();
  EXPECT_TRUE(ShowsPlainText(StatusPanel(1)));
  EXPECT_EQ(StatusPanel(1)->text(), QString::number(LINES) + " +0.00 <b>x</b>");
}

// Names and tags of records and the engine's own lines, with markup in them,
// as the player sees them.
TEST_F(MainWindowWithEngine, MarkupFromRecordsAndTheEngineIsShownAsTyped) {
  Open(0);
  TempDir records;
  const QString pgn = records.File("hostile.pgn");
  ASSERT_TRUE(WriteTextFile(pgn, "[White \"<b>Bold</b> Kim\"]\n[Black \"<i>Lee</i> <img src='none'>\"]\n"
                                       "[Variant \"janggimodern\"]\n[FEN \"" +
                                           QString(STANDARD_START_FEN) + "\"]\n\n1. a3a4 a6a5\n"));
  ASSERT_TRUE(form_->LoadRecordFile(pgn)) << form_->LogText().toStdString();
  const auto* cho = form_->findChild<QLabel*>("laChoPlayer");
  const auto* han = form_->findChild<QLabel*>("laHanPlayer");
  ASSERT_TRUE(cho && han);
  EXPECT_EQ(cho->text(), "<b>Bold</b> Kim");
  EXPECT_EQ(han->text(), "<i>Lee</i> <img src='none'>");
  EXPECT_TRUE(ShowsPlainText(cho));
  EXPECT_TRUE(ShowsPlainText(han));
  for (const QWidget* area : {static_cast<QWidget*>(form_->centralWidget()), static_cast<QWidget*>(form_->statusBar())})
    for (const QLabel* label : area->findChildren<QLabel*>())
      EXPECT_TRUE(ShowsPlainText(label)) << label->objectName().toStdString();

  // The engine repeats a command it does not know.
  form_->SetCommandText("<b>hostile</b>");
  form_->bnCommandSendClick();
  ASSERT_TRUE(WaitUntil([&] { return form_->StatusPanelText(1).contains("<b>hostile</b>"); }, 5000))
      << form_->LogText().toStdString();
  EXPECT_TRUE(ShowsPlainText(form_->findChild<QLabel*>("barStatusPanel1")));
  QCoreApplication::processEvents();
  form_->grab().save(ScreenshotFolder() + "/main_markup_as_text.png");

  // A GIB tag that reaches the message box.
  const QString gib = records.File("hostile.gib");
  QFile file(gib);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(ToCp949("[대회명 \"x\"]\r\n[초차림 \"마상마상\"]\r\n[한차림 \"상마상마\"]\r\n"
                           "[총수 \"<b>2</b>\"]\r\n[대국결과 \"초 완승\"]\r\n\r\n1. 79졸78 2. 41병42\r\n"));
  file.close();
  const CaughtBox box = CatchMessageBox([&] { form_->LoadRecordFile(gib); });
  EXPECT_TRUE(box.Shown);
  EXPECT_TRUE(box.PlainText);
  EXPECT_EQ(box.Text, "Error : the move count \"<b>2</b>\" is not a number.");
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
class MainWindowInAFakeGame : public ::testing::Test {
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
TEST_F(MainWindowInAFakeGame, ALostLinkShowsItsReasonBesideEngineNotConnected) {
  Open("move e1e1");
  PlayB0C2();
  ASSERT_TRUE(WaitUntil([&] { return !form_->Core().Engine_.Connected; }, 5000));
  QCoreApplication::processEvents();
  form_->grab().toImage().save(ScreenshotFolder() + "/main_link_lost.png");
  EXPECT_EQ(form_->StatusPanelText(0), "Engine not connected");
  EXPECT_EQ(form_->StatusPanelText(1), "The engine played an impossible move: e1e1");
  // Redrawing the labels (a clock tick, a language switch) keeps it.
  form_->ApplyTexts();
  EXPECT_EQ(form_->StatusPanelText(0), "Engine not connected");
  EXPECT_EQ(form_->Core().Game_.PlyCount, 1);
  EXPECT_FALSE(form_->Commands().Begin);
}

// The engine never answers the move: once it is silent past its clock the
// status bar says so and Reset Game opens.
TEST_F(MainWindowInAFakeGame, AHungEngineIsToldAndResetGameOpens) {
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
  form_->ApplyTexts();
  EXPECT_EQ(form_->StatusPanelText(0), "Engine not answering");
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

namespace Tovel {
namespace {

TEST(MainWindowCommands, WhenAGameWouldBeLost) {
  const struct {
    const char* Name;
    int State, First, Count;
    bool Saved, Lost;
  } cases[] = {
      {"idle", GAME_IDLE, 0, 0, false, false},
      {"playing, no move yet", GAME_PLAYING, 0, 0, false, false},
      {"playing, Han began, no move yet", GAME_PLAYING, 1, 1, false, false},
      {"playing with moves", GAME_PLAYING, 0, 3, false, true},
      {"playing, saved a while ago", GAME_PLAYING, 0, 3, true, true},
      {"analysing with moves", GAME_ANALYSIS, 0, 2, false, true},
      {"finished, not saved", GAME_FINISHED, 0, 40, false, true},
      {"finished and saved", GAME_FINISHED, 0, 40, true, false},
      {"replay", GAME_REPLAY, 0, 40, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GameWouldBeLost(MakeGame(c.State, c.First, c.Count, c.Count), c.Saved), c.Lost) << c.Name;
}

TEST(MainWindowCommands, PlaceOnScreenKeepsAWindowInside) {
  const QRect screen(0, 0, 1280, 1024);
  const struct {
    QRect Wanted;
    QPoint At;
  } cases[] = {
      {{100, 600, 800, 220}, {100, 600}},   // fits where it is wanted
      {{-5, 900, 800, 220}, {0, 804}},      // below the screen and left of it
      {{700, 1200, 800, 220}, {480, 804}},  // right and below
      {{10, -50, 800, 220}, {10, 0}},       // above
      {{10, 10, 1400, 1100}, {0, 0}},       // larger than the screen: its top left shows
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceOnScreen(c.Wanted, screen), c.At) << c.Wanted.x() << "," << c.Wanted.y();
}

const QString kSamplePgn = QStringLiteral(TOVEL_SOURCE_DIR "/../data/samples/tovel_sample_game.pgn");
const QString kSampleGib = QStringLiteral(TOVEL_SOURCE_DIR "/../data/samples/sample_games.gib");

// Runs act on the next modal window once it is shown (the tests' way past a
// message box, a dialog or a file dialog that would wait for a person); gives
// up after ten seconds, so that it never acts on a later test's window.
void WhenModalShown(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer(qApp);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act, ticks] {
    QWidget* modal = QApplication::activeModalWidget();
    if (++*ticks > 200) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no modal window was shown";
      return;
    }
    if (!modal || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    QCoreApplication::processEvents();
    act(modal);
  });
  poll->start(50);
}

bool HasHangul(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
  return false;
}

// The texts of a window's buttons, joined.
QString ButtonTexts(QWidget* window) {
  QStringList texts;
  for (auto* b : window->findChildren<QAbstractButton*>())
    if (b->isVisible()) texts << b->text();
  return texts.join(" | ");
}

// What the board and the players' panels show, for comparing two drawings.
struct Drawing {
  QImage Board, Cho, Han;
  QString Index, ChoScore, HanScore;
  bool operator==(const Drawing&) const = default;
};

// The parts of two drawings that differ, for the failure message.
std::string Differences(const Drawing& a, const Drawing& b) {
  std::string d;
  if (a.Board != b.Board) d += "board; ";
  if (a.Cho != b.Cho) d += "Cho's panel; ";
  if (a.Han != b.Han) d += "Han's panel; ";
  if (a.Index != b.Index) d += "index " + a.Index.toStdString() + " vs " + b.Index.toStdString() + "; ";
  if (a.ChoScore != b.ChoScore || a.HanScore != b.HanScore)
    d += "points " + a.ChoScore.toStdString() + "/" + a.HanScore.toStdString() + " vs " + b.ChoScore.toStdString() +
         "/" + b.HanScore.toStdString() + "; ";
  return d;
}

class MainWindowRedraws : public MainWindowWithEngine {
 protected:
  Drawing Drawn() {
    QCoreApplication::processEvents();
    return {form_->BoardArea()->grab().toImage(), form_->findChild<QWidget*>("pnCho")->grab().toImage(),
            form_->findChild<QWidget*>("pnHan")->grab().toImage(), form_->findChild<QLabel*>("laIndex")->text(),
            form_->findChild<QLabel*>("laChoScore")->text(), form_->findChild<QLabel*>("laHanScore")->text()};
  }
  // The replayed ply as the replay's own stepping draws it.
  Drawing SteppedAgain() {
    form_->findChild<QPushButton*>("bnNext")->click();
    form_->findChild<QPushButton*>("bnPrev")->click();
    return Drawn();
  }
  // File > Settings, OK after edit has changed what the dialog shows.
  void ChangeSettings(const std::function<void(Settings&)>& edit) {
    WhenModalShown([edit](QWidget* modal) {
      auto* dialog = qobject_cast<SettingsForm*>(modal);
      ASSERT_TRUE(dialog);
      Settings s = dialog->GetSettings();
      edit(s);
      dialog->SetSettings(s);
      dialog->accept();
    });
    form_->Action("miSettings")->trigger();
    QCoreApplication::processEvents();
  }
  void ChangeBoardSize(int size) {
    ChangeSettings([size](Settings& s) { s.BoardSize = size; });
  }
};

TEST_F(MainWindowRedraws, EveryRedrawShowsTheReplayedPly) {
  Open(0);
  ASSERT_TRUE(form_->LoadRecordFile(kSamplePgn));
  auto* next = form_->findChild<QPushButton*>("bnNext");
  for (int i = 0; i < 17; ++i) next->click();  // after Cho's capture on c6, Han to move
  ASSERT_EQ(form_->Replay().ViewPly, 17);
  const Drawing replayed = Drawn();
  EXPECT_EQ(replayed.Index, "17/" + QString::number(form_->Replay().LastIndex + 1));
  EXPECT_EQ(replayed.HanScore, "71.5");

  // Each redraw must show what the replay's own stepping shows at this ply
  // (and not the idle game behind the replay). Rotate: the ply turned round.
  form_->Action("miRotate180")->trigger();
  const Drawing rotated = Drawn();
  EXPECT_NE(rotated.Board, replayed.Board);
  EXPECT_EQ(Differences(rotated, SteppedAgain()), "") << "rotate";
  EXPECT_EQ(rotated.HanScore, "71.5");
  form_->grab().save(ScreenshotFolder() + "/replay_rotated.png");
  form_->Action("miRotate180")->trigger();
  EXPECT_EQ(Differences(Drawn(), replayed), "") << "rotated back";

  // The language, both ways.
  for (int i = 0; i < 2; ++i) {
    form_->Action("miLanguage")->trigger();
    EXPECT_EQ(Differences(Drawn(), replayed), "") << "language " << i;
  }

  // A new board size and another piece set.
  ChangeBoardSize(1);
  ASSERT_EQ(form_->CurrentSettings().BoardSize, 1);
  const Drawing larger = Drawn();
  EXPECT_EQ(larger.Board.size(), form_->BoardArea()->size() * form_->BoardArea()->devicePixelRatioF());
  EXPECT_EQ(Differences(larger, SteppedAgain()), "") << "board size";
  ChangeSettings([](Settings& s) { s.PiecesImage = s.PiecesImage == 0 ? 1 : 0; });
  const Drawing otherPieces = Drawn();
  EXPECT_NE(otherPieces.Board, larger.Board);
  EXPECT_EQ(Differences(otherPieces, SteppedAgain()), "") << "piece set";
}

// Ending a lift redraws the board; in a replay that must be the replayed ply,
// not the last position of the game played before the record was loaded.
TEST_F(MainWindowRedraws, EndingALiftInAReplayShowsTheReplayedPly) {
  Open(0);
  const Game& g = form_->Core().CurrentGame();
  WhenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
  form_->findChild<QPushButton*>("bnSetup")->click();
  form_->Action("miBeginGame")->trigger();
  Click(9, 2);  // Cho's horse b0-c2, answered by the engine
  ASSERT_TRUE(WaitUntil([&] { return form_->Core().Lift().LiftTargets.size() == 2; }, 10000));
  Click(7, 3);
  ASSERT_TRUE(WaitUntil([&] { return g.PlyCount == 2 && form_->Core().IsHumanTurn(); }, 20000));

  WhenModalShown([](QWidget* picker) {
    picker->findChild<QTableWidget*>("sgGames")->selectRow(2);
    qobject_cast<SelectGibForm*>(picker)->bnOkClick();
  });
  ASSERT_TRUE(form_->LoadRecordFile(kSampleGib));
  auto* next = form_->findChild<QPushButton*>("bnNext");
  while (form_->Replay().ViewPly < 7 && next->isEnabled()) next->click();
  ASSERT_EQ(form_->Replay().ViewPly, 7);
  ASSERT_NE(g.Boards[g.ViewPly], form_->Replay().Boards[7]) << "the game behind the replay shows another position";
  const Drawing stepped = SteppedAgain();
  EXPECT_EQ(stepped.Index, "7/" + QString::number(form_->Replay().LastIndex + 1));

  // Each path starts from the stepped drawing, so each is seen on its own.
  // Another window takes the focus: the Eval Graph.
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  form_->Action("miEvalGraph")->trigger();
  QWidget* graph = form_->EvalGraphWindow();
  ASSERT_TRUE(WaitUntil([&] { return graph->isVisible(); }, 2000));
  graph->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return !form_->isActiveWindow(); }, 2000));
  EXPECT_EQ(Differences(Drawn(), stepped), "") << "deactivated";
  form_->grab().save(ScreenshotFolder() + "/replay_deactivated.png");
  graph->hide();
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));

  // A right-click on the board.
  ASSERT_EQ(Differences(SteppedAgain(), stepped), "");
  QTest::mouseClick(form_->BoardArea(), Qt::RightButton, {}, CentreOf(4, 5));
  EXPECT_EQ(Differences(Drawn(), stepped), "") << "right-click";
  form_->grab().save(ScreenshotFolder() + "/replay_right_click.png");

  // File > Quit, answered No in the window's own question box (which takes
  // the focus from the main window while it is shown).
  ASSERT_EQ(Differences(SteppedAgain(), stepped), "");
  form_->Confirm = windowConfirm_;
  bool asked = false;
  WhenModalShown([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_TRUE(box);
    asked = true;
    WaitUntil([&] { return !form_->isActiveWindow(); }, 2000);
    box->button(QMessageBox::No)->click();
  });
  form_->Action("miQuit")->trigger();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(Differences(Drawn(), stepped), "") << "quit refused";
  form_->grab().save(ScreenshotFolder() + "/replay_quit_refused.png");
  form_->Confirm = [](const QString&) { return true; };
}

TEST_F(MainWindowRedraws, TheGraphIsPlacedAnewInsideTheScreenAfterABoardSizeChange) {
  Open(0);
  form_->Action("miEvalGraph")->trigger();
  QWidget* graph = form_->EvalGraphWindow();
  ASSERT_TRUE(WaitUntil([&] { return graph->isVisible(); }, 2000));
  const QRect screen = form_->screen()->availableGeometry();
  for (int size : {1, 3, 0}) {
    SCOPED_TRACE(size);
    ChangeBoardSize(size);
    ASSERT_TRUE(WaitUntil([&] { return graph->isVisible(); }, 2000));
    QCoreApplication::processEvents();
    const QRect main = form_->frameGeometry();
    const QRect placed = graph->frameGeometry();
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                         << placed.height();
    EXPECT_EQ(placed.width(), main.width());
    if (size == 1) form_->screen()->grabWindow(0).save(ScreenshotFolder() + "/graph_after_resize.png");
    if (main.bottom() + 24 + placed.height() <= screen.bottom()) {
      EXPECT_EQ(placed.top(), main.top() + main.height() + 24) << "below the main window";
    }
  }
  // It follows the main window, but not off the screen.
  const QRect before = graph->frameGeometry();
  form_->move(form_->pos() + QPoint(30, 20));
  ASSERT_TRUE(WaitUntil([&] { return graph->frameGeometry().left() == before.left() + 30; }, 2000));
  EXPECT_EQ(graph->frameGeometry().top(), before.top() + 20);
  form_->move(form_->pos() + QPoint(0, 600));
  QCoreApplication::processEvents();
  EXPECT_TRUE(WaitUntil([&] { return screen.contains(graph->frameGeometry()); }, 2000));
  // Shown again from the menu after closing it.
  graph->close();
  form_->Action("miEvalGraph")->trigger();
  EXPECT_TRUE(WaitUntil([&] { return graph->isVisible(); }, 2000));
}

TEST_F(MainWindowWithEngine, KoreanMessageBoxesAndFileDialogs) {
  Open(0);
  for (const bool korean : {true, false}) {
    SCOPED_TRACE(korean);
    form_->Action("miLanguage")->trigger();
    QCoreApplication::processEvents();
    if (korean) form_->grab().save(ScreenshotFolder() + "/main_korean_menus.png");
    QString buttons;
    WhenModalShown([&](QWidget* box) {
      buttons = ButtonTexts(box);
      if (korean) box->grab().save(ScreenshotFolder() + "/korean_question.png");
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(windowConfirm_(QCoreApplication::translate("umain", "Discard the current game?")));
    EXPECT_EQ(HasHangul(buttons), korean) << buttons.toStdString();

    QString dialogTexts;
    WhenModalShown([&](QWidget* dialog) {
      dialogTexts = ButtonTexts(dialog);
      for (auto* label : dialog->findChildren<QLabel*>()) dialogTexts += " | " + label->text();
      if (korean) dialog->grab().save(ScreenshotFolder() + "/korean_file_dialog.png");
      qobject_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(form_->GetOpenFileName(config_.Path()), "");
    EXPECT_EQ(HasHangul(dialogTexts), korean) << dialogTexts.toStdString();
  }
}

TEST_F(MainWindowWithEngine, GibPickerColumnsAndALongPlayerNameFitOrElide) {
  const QString longName = "Abcdefghij Klmnopqrst Uvwxyz12";  // 30 characters
  Open(0, longName);
  auto* cho = form_->findChild<ElidedLabel*>("laChoPlayer");
  ASSERT_TRUE(cho);
  QCoreApplication::processEvents();
  EXPECT_EQ(cho->text(), longName);
  EXPECT_TRUE(cho->ShownText().endsWith(QChar(0x2026))) << cho->ShownText().toStdString();
  EXPECT_TRUE(cho->ToolTipText().contains(longName));
  // A name with markup is a tool tip of plain text too.
  cho->setText("<b>Bold</b> " + longName);
  EXPECT_TRUE(cho->ToolTipText().contains("&lt;b&gt;Bold&lt;/b&gt;")) << cho->ToolTipText().toStdString();
  cho->setText(longName.left(3));
  EXPECT_EQ(cho->ToolTipText(), "");
  cho->setText(longName);
  form_->grab().save(ScreenshotFolder() + "/main_long_name.png");
  EXPECT_LE(std::abs(form_->findChild<QWidget*>("pnCho")->width() - form_->findChild<QWidget*>("pnHan")->width()), 1);

  for (const bool korean : {false, true}) {
    SCOPED_TRACE(korean);
    if (korean) form_->Action("miLanguage")->trigger();
    QString problems;
    WhenModalShown([&](QWidget* picker) {
      auto* table = picker->findChild<QTableWidget*>("sgGames");
      QHeaderView* header = table->horizontalHeader();
      for (int c = 0; c < table->columnCount(); ++c) {
        const QString title = table->horizontalHeaderItem(c)->text();
        if (header->sectionSize(c) < header->fontMetrics().horizontalAdvance(title) + 8)
          problems += "title " + title + " cut; ";
        if (header->sectionViewportPosition(c) + header->sectionSize(c) > table->viewport()->width())
          problems += "column " + title + " past the table; ";
      }
      picker->grab().save(ScreenshotFolder() + (korean ? "/gib_picker_korean.png" : "/gib_picker.png"));
      qobject_cast<QDialog*>(picker)->reject();
    });
    EXPECT_FALSE(form_->LoadRecordFile(kSampleGib));
    EXPECT_EQ(problems, "");
  }
}

TEST_F(MainWindowWithEngine, AGameInProgressIsNotThrownAwayWithoutAQuestion) {
  Open(0);
  QStringList asked;
  bool answer = false;
  form_->Confirm = [&](const QString& q) {
    asked << q;
    return answer;
  };
  const Game& g = form_->Core().CurrentGame();
  // Nothing to lose yet: Load asks nothing.
  ASSERT_TRUE(form_->LoadRecordFile(kSamplePgn));
  EXPECT_EQ(asked, QStringList());

  // A game with a move: Cho's horse b0-c2, answered by the engine.
  WhenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
  form_->findChild<QPushButton*>("bnSetup")->click();
  ASSERT_EQ(g.State, GAME_IDLE);
  form_->Action("miBeginGame")->trigger();
  Click(9, 2);
  ASSERT_TRUE(WaitUntil([&] { return form_->Core().Lift().LiftTargets.size() == 2; }, 10000));
  Click(7, 3);
  ASSERT_TRUE(WaitUntil([&] { return g.PlyCount == 2; }, 20000));
  const QString discard = "Discard the current game?";

  // New Game, refused: the game goes on.
  WhenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
  form_->findChild<QPushButton*>("bnSetup")->click();
  EXPECT_EQ(asked, QStringList{discard});
  EXPECT_EQ(g.State, GAME_PLAYING);
  EXPECT_EQ(g.PlyCount, 2);
  // Edit Setup, refused.
  WhenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
  form_->findChild<QPushButton*>("bnEditSetup")->click();
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(g.State, GAME_PLAYING);
  EXPECT_EQ(g.PlyCount, 2);
  // Load, refused.
  EXPECT_FALSE(form_->LoadRecordFile(kSamplePgn));
  EXPECT_EQ(asked.size(), 3);
  EXPECT_EQ(g.State, GAME_PLAYING);
  // Closing after the engine has gone: asked, refused, still open.
  form_->Core().StopMainEngine();
  ASSERT_FALSE(form_->Core().Engine_.Connected);
  EXPECT_FALSE(form_->close());
  EXPECT_EQ(asked.size(), 4);
  EXPECT_EQ(asked.last(), discard);
  EXPECT_TRUE(form_->isVisible());
  // The game ends as a finished game is left; not saved, it is asked about.
  form_->Core().Game_.State = GAME_FINISHED;
  EXPECT_FALSE(form_->LoadRecordFile(kSamplePgn));
  EXPECT_EQ(asked.size(), 5);
  // Saved, it is not.
  TempDir records;
  ASSERT_EQ(form_->SaveRecordFile(records.File("game.pgn")), "");
  EXPECT_TRUE(form_->LoadRecordFile(kSamplePgn));
  EXPECT_EQ(asked.size(), 5);
  EXPECT_EQ(g.State, GAME_REPLAY);
  // Neither is a replay; with no engine, closing asks nothing.
  EXPECT_TRUE(form_->close());
  EXPECT_EQ(asked.size(), 5);
}

// A window's caption as the window system shows it (_NET_WM_NAME); empty
// when the display is not an X server.
QString CaptionOnTheScreen(QWidget* window) {
#ifdef TOVEL_HAVE_XCB
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return QString();
  xcb_connection_t* c = x11->connection();
  auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
  };
  QCoreApplication::processEvents();
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, xcb_window_t(window->winId()), atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024),
      nullptr);
  QString caption;
  if (reply)
    caption = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply));
  std::free(reply);
  return caption;
#else
  (void)window;
  return QString();
#endif
}

TEST_F(MainWindowWithEngine, CaptionsAreTheWindowsOwnTexts) {
  const QString testName = QCoreApplication::applicationName();
  SetApplicationNames();
  Open(0);
  QCoreApplication::setApplicationName(testName);
  if (CaptionOnTheScreen(form_.get()).isEmpty()) GTEST_SKIP() << "no X display";
  const QString main = form_->windowTitle();
  EXPECT_TRUE(main.startsWith("Tovel Janggi for \"Pellu-Corvantis ") && main.endsWith(" WG\"")) << main.toStdString();
  EXPECT_EQ(CaptionOnTheScreen(form_.get()).toStdString(), main.toStdString());
  for (const bool korean : {false, true}) {
    if (korean) form_->Action("miLanguage")->trigger();
    QString caption, title;
    WhenModalShown([&](QWidget* dialog) {
      caption = CaptionOnTheScreen(dialog);
      title = dialog->windowTitle();
      qobject_cast<QDialog*>(dialog)->reject();
    });
    form_->Action("miSettings")->trigger();
    EXPECT_EQ(caption.toStdString(), title.toStdString());
    EXPECT_EQ(title.toStdString(), korean ? "설정" : "Settings");
  }
}

}  // namespace
}  // namespace Tovel
