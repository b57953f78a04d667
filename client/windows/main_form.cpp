/*
 * Joins the window to the game: it builds the board view, panel and menus, turns clicks into calls
 * on MainGame and shows what the game reports through the view methods. Game_.State governs the
 * display: ComputeCommandStates derives from it which commands are open, whether the clock runs
 * and whether the replay panel is shown. A loaded record lives apart in pgn_ with its own ViewPly,
 * so display code tests for GAME_REPLAY before it reads the game's boards. After a change of state
 * or ply the board, the labels and UpdateControls have to be run again, since nothing here watches
 * the game by itself.
 */
#include "main_form.h"

#include "about_form.h"
#include "best_move_cache.h"
#include "elided_label.h"
#include "eval_graph_form.h"
#include "file_dialog_filters.h"
#include "game_over_form.h"
#include "gib_file.h"
#include "game_pgn_file.h"
#include "select_gib_form.h"
#include "make_setup_form.h"
#include "message_boxes.h"
#include "select_setup_form.h"
#include "settings_form.h"
#include "setups.h"
#include "sound_cues.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tovel {

namespace {

// Used for the panel, for the replay panel inside it and for the window's width, so the three stay
// in agreement.
constexpr int CONTROL_PANEL_WIDTH = 321;
constexpr int LOG_CLEAR_LINES = 2000;
constexpr QRgb GREY_ARROW = qRgb(128, 128, 128);
constexpr QRgb YELLOW_ARROW = qRgb(255, 255, 0);

QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

QPlainTextEdit* MakeMemo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(12);
  memo->setFont(font);
  return memo;
}

// Starts from the application's palette and not from the panel's present one, so with useDefault
// the highlight of an earlier call is gone; background is then ignored. The labels inside get the
// same palette set on them directly.
void SetPanelColours(QWidget* panel, const QColor& background, const QColor& text, bool useDefault) {
  QPalette pal = QApplication::palette(panel);
  if (!useDefault) pal.setColor(QPalette::Window, background);
  pal.setColor(QPalette::WindowText, text);
  panel->setAutoFillBackground(true);
  panel->setPalette(pal);
  for (QLabel* label : panel->findChildren<QLabel*>()) label->setPalette(pal);
  panel->update();
}

// What the next game is made from when no dialog chose it.
NewGameChoices ChoicesOf(const Settings& s) {
  // Filled by position: the order here has to follow NewGameChoices.
  return {s.Name, s.VariantIndex, s.TimerIndex, s.MemoryIndex, s.Cores, s.SearchDepth};
}

}  // namespace

// Works in three passes: the game's state opens commands, then a missing engine and then a pending
// request close some. The later passes only clear flags, so they cannot open what the state
// forbids. NewGame, EditSetup and LoadPGN are not set here, only cleared; otherwise they keep the
// defaults of CommandStates.
CommandStates ComputeCommandStates(const Game& g, bool engineReady, bool engineThinking, bool requestPending,
                                   bool engineSilent) {
  CommandStates s;
  const bool atLast = g.ViewPly == g.PlyCount;
  // Cho moves at even plies. With a human Han (false) at ViewPly 3 the right side is false as
  // well, so the human is to move there.
  const bool humanAtView = g.HumanIsCho == (g.ViewPly % 2 == 0);
  switch (g.State) {
    case GAME_IDLE:
      s.Begin = s.Analyze = true;
      break;
    case GAME_PLAYING:
      s.SavePGN = true;
      s.ClockRunning = true;
      if (engineThinking) {
        s.MoveNow = true;
        s.ResetGame = engineSilent;  // a hung engine must not hold the game
      } else {
        // Pass and Switch Players act on the live position and need the view at the last ply. Back
        // Here needs the opposite: an earlier ply, and one where the human is to move.
        s.Pass = atLast;
        s.PrevMove = g.FirstPly < g.ViewPly;
        s.NextMove = g.ViewPly < g.PlyCount;
        s.BackHere = g.ViewPly < g.PlyCount && humanAtView;
        s.ResetGame = true;
        s.SwitchPlayers = atLast;
      }
      break;
    case GAME_FINISHED:
      s.SavePGN = true;
      break;
    case GAME_REPLAY:
      s.ReplayShown = true;
      break;
    case GAME_ANALYSIS:
      // Analysis is looser than play: Pass is open at earlier plies too, and Back Here does not
      // ask whose turn it is.
      s.Pass = true;
      s.PrevMove = g.FirstPly < g.ViewPly;
      s.NextMove = g.ViewPly < g.PlyCount;
      s.BackHere = g.ViewPly < g.PlyCount;
      s.SavePGN = true;
      s.ClockRunning = true;
      break;
    default:
      break;
  }
  // Without an engine a game can still be stepped through, saved and reset as far as its state
  // allows; the clock stops and the commands that need the engine close.
  if (!engineReady) {
    s.ClockRunning = false;
    s.Begin = s.Analyze = s.Pass = s.MoveNow = s.SwitchPlayers = s.BackHere = false;
  }
  // While a request waits for its answer, commands that would change the game under it stay
  // closed. Begin and Move Now keep the values they had.
  if (requestPending) {
    s.Pass = s.SwitchPlayers = s.BackHere = s.ResetGame = false;
    s.NewGame = s.EditSetup = s.LoadPGN = s.Analyze = false;
  }
  return s;
}

// The time is in hundredths of a second, 6000 to the minute, and fractions of a second are cut
// off. 90000 gives "15:00", and 6550 is 65 whole seconds and gives "1:05".
QString FormatClock(int32_t cs) {
  const int32_t minutes = cs / 6000;
  const int32_t seconds = (cs / 100) % 60;
  return QString("%1:%2").arg(minutes).arg(seconds, 2, 10, QChar('0'));
}

// The 'g' format drops trailing zeros: 72 becomes "72" and 73.5 stays "73.5".
QString FormatPoints(double points) { return QString::number(points, 'g', 10); }

// A game without a move of its own is no loss. When Han begins, PlyCount and FirstPly both start
// at 1, so Cho's recorded pass does not count as a move.
bool GameWouldBeLost(const Game& g, bool finishedGameSaved) {
  if (g.PlyCount <= g.FirstPly) return false;
  switch (g.State) {
    case GAME_PLAYING:
    case GAME_ANALYSIS:
      return true;
    case GAME_FINISHED:
      return !finishedGameSaved;
    default:
      return false;
  }
}

// QRect::right() is left + width - 1, hence the + 1. On a screen area from 0 with a width of 1920,
// a window 400 wide wanted at x 1800 goes to 1520. The outer max wins when the window is larger
// than the area: a width of 2000 would give -80 and becomes 0, so the top left corner stays in
// view.
QPoint PlaceOnScreen(const QRect& wanted, const QRect& available) {
  QPoint at = wanted.topLeft();
  at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - wanted.width())));
  at.setY(std::max(available.top(), std::min(at.y(), available.bottom() + 1 - wanted.height())));
  return at;
}

// ---------------------------------------------------------------------------

MainForm::MainForm(const QString& programFolder, const QString& configFolder, QWidget* parent)
    : QMainWindow(parent), programFolder_(QDir(programFolder).absolutePath()), configFolder_(configFolder) {
  setWindowTitle(Tr("umain", "Tovel Janggi"));
  // Questions, messages and file dialogs go through function members, so assigning another
  // function replaces the dialog without a change to the commands that use it. An empty file name
  // stands for a cancelled dialog.
  Confirm = [this](const QString& question) { return AskPlainQuestion(this, Tr("umain", "Tovel Janggi"), question); };
  ShowOutcomeWindow = [this](int code) {
    fmGameOver->SetResult(code);
    fmGameOver->exec();
  };
  ShowMessageBox = [this](const QString& text) { ShowPlainMessage(this, Tr("umain", "Tovel Janggi"), text); };
  GetSaveFileName = [this](const QString& folder, const QString& proposed) {
    // A dialog object is used here because a default suffix can be set on it: a name typed without
    // one gets "pgn".
    QFileDialog dialog(this, Tr("umain", "Save game as"), folder + "/" + proposed, RecordSaveFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("pgn");
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  GetOpenFileName = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(this, Tr("umain", "Load Janggi PGN file"), folder, RecordLoadFilter());
  };

  // The order of the following steps matters. The game must exist before BuildWindow, which hands
  // it to the board view as its host, and the settings before the board is sized. What
  // LoadSettings has to report waits in problems until BuildWindow has made the log.
  game_ = std::make_unique<MainGame>(this);
  pgn_ = std::make_unique<PGN>();
  if (configFolder_.isEmpty()) configFolder_ = ConfigFolder();
  QStringList problems;
  QString unreadable;
  settings_ = LoadSettings(configFolder_, &problems, &unreadable);
  game_->Choices = ChoicesOf(settings_);
  game_->Game_.Variant = VariantNameOf(settings_.VariantIndex);

  BuildWindow();
  BuildMenus();
  // The helper side reaches the board, the status panels and the log through these hooks. A
  // PendingEvalPly of -1 means that no ply waits for an evaluation.
  HelperSideHooks hooks;
  hooks.StoreMoveEval = [this](int32_t ply, const MoveEval& e) { game_->StoreMoveEval(ply, e); };
  hooks.ForgetPendingEval = [this] { game_->PendingEvalPly = -1; };
  hooks.ShowRecommendationArrow = [this](const QString& move) { bvBoard->SetRecommendationMove(move); };
  hooks.Repaint = [this] { bvBoard->update(); };
  hooks.SetStatus = [this](int panel, const StatusText& t) { SetStatus(panel, t); };
  hooks.AppendLog = [this](const QString& line) { AppendLog(line); };
  helper_ = std::make_unique<HelperSide>(*game_, programFolder_ + "/" + HELPER_EXECUTABLE, settings_.HelperEnabled,
                                         std::move(hooks));
  for (const QString& p : problems) AppendLog("! " + p);

  // Comes after BuildMenus, because the menu bar's height goes into the window size. The pictures
  // are loaded before the setup dialogs below are given them.
  ApplyBoardSize();
  LoadBoardImages();
  sounds_ = std::make_unique<SoundCues>(settings_);
  if (sounds_->LoadSoundCues(programFolder_) == 0) sounds_->SetSoundCueVolume(SOUND_CUE_VOLUME_PERCENT);

  fmSettings = std::make_unique<SettingsForm>(programFolder_ + "/images", this);
  fmGameOver = std::make_unique<GameOverForm>(programFolder_ + "/images", this);
  fmAbout = std::make_unique<AboutForm>(programFolder_ + "/images", DocumentationFile(programFolder_), this);
  fmEvalGraph = std::make_unique<EvalGraphForm>(this);
  fmSelectGib = std::make_unique<SelectGibForm>(this);
  fmSelectSetup = std::make_unique<SelectSetupForm>(pictures_, programFolder_ + "/images", this);
  fmMakeSetup = std::make_unique<MakeSetupForm>(pictures_, this);
  fmMakeSetup->PlayCue = [this](int32_t cue) { PlayCue(static_cast<Cue>(cue)); };

  // Puts the start position on the game's board, which the labels and controls below read.
  game_->ResetGameState(true);
  game_->SetPositionFromFen(STANDARD_START_FEN);
  pnVariant->setText(RuleHintOf(settings_.VariantIndex));

  cache_ = std::make_unique<BestMoveCache>([this](const QString& line) { AppendLog(line); });
  cache_->OpenMoveCache(configFolder_ + "/" + CACHE_FILE_NAME, programFolder_ + "/" + CACHE_FILE_NAME);
  // The game gets a plain pointer while this window owns the cache, so the destructor takes the
  // pointer back before the cache goes.
  game_->Cache = cache_.get();
  UpdateInfoLabels();
  UpdateControls();
  // The player's saved choice, else the system's language.
  if (const QString language = FirstLanguage(settings_, QLocale::system()); language != language_) {
    SwitchLanguage(language);
    // The reason was worded before the language was chosen: once more in it.
    if (!unreadable.isEmpty()) LoadSettings(configFolder_, nullptr, &unreadable);
  }
  if (!unreadable.isEmpty())
    startMessage_ = Tr("umain", "The settings file \"%1\" could not be read (%2). The defaults are used.")
                        .arg(QDir::toNativeSeparators(SettingsFilePath(configFolder_)), unreadable);
}

// The text is taken out of startMessage_ as the box is scheduled, so a second call shows nothing.
// Through After the box opens from the event loop, once the caller has returned.
void MainForm::ShowStartMessage() {
  if (startMessage_.isEmpty()) return;
  After(0, [this, text = std::exchange(startMessage_, QString())] { ShowMessageBox(text); });
}

// The helper and the engine are stopped while the board, the log and the status panels still
// exist, since their reports end up there. The engine stops before the cache is taken from the
// game, and the cache is closed here because its own log lines go to the memo.
MainForm::~MainForm() {
  helper_->Shutdown();
  timerGame->stop();
  game_->CancelLift(false);
  game_->StopMainEngine();
  game_->Cache = nullptr;
  cache_.reset();  // held writes of an ended integrity check are written first
  if (sounds_) sounds_->FreeSoundCues();
}

void MainForm::StartEngine() { game_->StartMainEngine(programFolder_ + "/corvantis"); }

// Creates and connects the widgets but leaves their captions empty: RetranslateDesign writes
// those. It has to run before BuildMenus, which ends with that call and so needs the buttons and
// tabs to exist.
void MainForm::BuildWindow() {
  // A fixed single border with only the system menu: no minimize or maximize.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  bvBoard = new BoardView(central);
  bvBoard->setObjectName("bvBoard");
  bvBoard->SetHost(game_.get());
  row->addWidget(bvBoard, 0, Qt::AlignTop | Qt::AlignLeft);

  pnControl = new QFrame(central);
  pnControl->setObjectName("pnControl");
  pnControl->setFixedWidth(CONTROL_PANEL_WIDTH);
  auto* col = new QVBoxLayout(pnControl);
  col->setContentsMargins(3, 3, 3, 3);
  col->setSpacing(3);
  row->addWidget(pnControl);

  pnVariant = new QLabel(pnControl);
  pnVariant->setObjectName("pnVariant");
  pnVariant->setAlignment(Qt::AlignCenter);
  pnVariant->setFrameShape(QFrame::Panel);
  pnVariant->setFrameShadow(QFrame::Raised);
  pnVariant->setAutoFillBackground(true);
  QFont bold = pnVariant->font();
  bold.setBold(true);
  pnVariant->setFont(bold);
  pnVariant->setWordWrap(true);
  pnVariant->setMinimumHeight(34);
  col->addWidget(pnVariant);

  auto* pnPlayers = new QFrame(pnControl);
  pnPlayers->setFixedHeight(44);
  auto* players = new QHBoxLayout(pnPlayers);
  players->setContentsMargins(0, 0, 0, 0);
  players->setSpacing(2);
  // The pointers come in by reference, so this one lambda lays out both players' panels and stores
  // the widgets in the members of Cho and of Han.
  auto makePlayer = [&](QFrame*& panel, QLabel*& king, QLabel*& name, QLabel*& clock, QLabel*& score) {
    panel = new QFrame(pnPlayers);
    panel->setFrameShape(QFrame::Panel);
    auto* grid = new QHBoxLayout(panel);
    grid->setContentsMargins(3, 2, 3, 2);
    king = new QLabel(panel);
    king->setFixedSize(32, 32);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    name = new ElidedLabel(panel);
    name->setFont(bold);
    auto* line = new QHBoxLayout();
    clock = new QLabel("15:00", panel);
    clock->setFont(bold);
    score = new QLabel(panel);
    score->setFont(bold);
    score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(clock);
    line->addWidget(score);
    texts->addWidget(name);
    texts->addLayout(line);
    grid->addWidget(king);
    grid->addLayout(texts, 1);
    players->addWidget(panel, 1);
  };
  makePlayer(pnCho, imgChoKing, laChoPlayer, laChoClock, laChoScore);
  makePlayer(pnHan, imgHanKing, laHanPlayer, laHanClock, laHanScore);
  laChoPlayer->setObjectName("laChoPlayer");
  laHanPlayer->setObjectName("laHanPlayer");
  pnCho->setObjectName("pnCho");
  pnHan->setObjectName("pnHan");
  laChoClock->setObjectName("laChoClock");
  laHanClock->setObjectName("laHanClock");
  laChoScore->setObjectName("laChoScore");
  laHanScore->setObjectName("laHanScore");
  col->addWidget(pnPlayers);

  auto* pnButtons = new QFrame(pnControl);
  pnButtons->setFixedHeight(139);
  auto* buttons = new QGridLayout(pnButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(3);
  auto makeButton = [&](const char* name, int r, int c, int span = 1) {
    auto* b = new QPushButton(pnButtons);
    b->setObjectName(name);
    buttons->addWidget(b, r, c, 1, span);
    return b;
  };
  bnSetup = makeButton("bnSetup", 0, 0, 2);
  bnEditSetup = makeButton("bnEditSetup", 0, 2, 2);
  bnBeginGame = makeButton("bnBeginGame", 1, 0, 2);
  bnResetGame = makeButton("bnResetGame", 1, 2, 2);
  bnCmdPass = makeButton("bnCmdPass", 2, 0, 2);
  bnPrevMove = makeButton("bnPrevMove", 2, 2);
  laGameIndex = new QLabel("0/0", pnButtons);
  laGameIndex->setObjectName("laGameIndex");
  laGameIndex->setAlignment(Qt::AlignCenter);
  buttons->addWidget(laGameIndex, 2, 3);
  bnNextMove = makeButton("bnNextMove", 2, 4);
  bnBackHere = makeButton("bnBackHere", 3, 0, 2);
  bnCmdMoveNow = makeButton("bnCmdMoveNow", 3, 2, 1);
  bnSwitchPlayers = makeButton("bnSwitchPlayers", 3, 3, 2);
  // The buttons of the first rows span two of five columns.
  buttons->removeWidget(bnEditSetup);
  // Put in again over three columns, so that 2 + 3 fill the five of the grid. The removal before
  // it takes out the narrower entry made by makeButton.
  buttons->addWidget(bnEditSetup, 0, 2, 1, 3);
  buttons->removeWidget(bnResetGame);
  buttons->addWidget(bnResetGame, 1, 2, 1, 3);
  buttons->removeWidget(bnCmdMoveNow);
  buttons->addWidget(bnCmdMoveNow, 3, 2);
  col->addWidget(pnButtons);

  // The replay panel covers the lower game buttons while a record is shown.
  pnReplay = new QFrame(pnButtons);
  pnReplay->setObjectName("pnReplay");
  pnReplay->setFrameShape(QFrame::Panel);
  pnReplay->setAutoFillBackground(true);
  // Placed by hand and not by the grid, so that it can lie over the buttons. Its top at 139 - 100
  // = 39 leaves the first button row in view, and its width of 321 - 6 = 315 is the panel without
  // its two margins of 3.
  pnReplay->setGeometry(0, 139 - 100, CONTROL_PANEL_WIDTH - 6, 100);
  auto* replay = new QGridLayout(pnReplay);
  laReplayMode = new QLabel(pnReplay);
  QFont replayFont = laReplayMode->font();
  replayFont.setBold(true);
  replayFont.setItalic(true);
  replayFont.setPixelSize(16);
  laReplayMode->setFont(replayFont);
  QPalette olive = laReplayMode->palette();
  olive.setColor(QPalette::WindowText, QColor(128, 128, 0));
  laReplayMode->setPalette(olive);
  laIndex = new QLabel("0/0", pnReplay);
  laIndex->setObjectName("laIndex");
  laIndex->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  replay->addWidget(laReplayMode, 0, 0, 1, 3);
  replay->addWidget(laIndex, 0, 3);
  bnFirst = new QPushButton(pnReplay);
  bnPrev = new QPushButton(pnReplay);
  bnNext = new QPushButton(pnReplay);
  bnLast = new QPushButton(pnReplay);
  bnFirst->setObjectName("bnFirst");
  bnPrev->setObjectName("bnPrev");
  bnNext->setObjectName("bnNext");
  bnLast->setObjectName("bnLast");
  replay->addWidget(bnFirst, 1, 0);
  replay->addWidget(bnPrev, 1, 1);
  replay->addWidget(bnNext, 1, 2);
  replay->addWidget(bnLast, 1, 3);
  pnReplay->hide();

  pcLog = new QTabWidget(pnControl);
  auto* tsGame = new QWidget();
  auto* gameCol = new QVBoxLayout(tsGame);
  gameCol->setContentsMargins(0, 0, 0, 0);
  mGame = MakeMemo(tsGame);
  mGame->setObjectName("mGame");
  mLogAnal = MakeMemo(tsGame);
  mLogAnal->setObjectName("mLogAnal");
  mLogAnal->setFixedHeight(161);
  // Stays hidden until ClearAnalysisMemo is called with true.
  mLogAnal->hide();
  gameCol->addWidget(mGame);
  gameCol->addWidget(mLogAnal);
  auto* tsProtocol = new QWidget();
  auto* protoCol = new QVBoxLayout(tsProtocol);
  protoCol->setContentsMargins(0, 0, 0, 0);
  pnProtoCmd = new QFrame(tsProtocol);
  pnProtoCmd->setObjectName("pnProtoCmd");
  pnProtoCmd->setFixedHeight(34);
  auto* cmdRow = new QHBoxLayout(pnProtoCmd);
  cmdRow->setContentsMargins(2, 2, 2, 2);
  eCommand = new QLineEdit("go", pnProtoCmd);
  eCommand->setObjectName("eCommand");
  bnCommandSend = new QPushButton(pnProtoCmd);
  bnCommandSend->setObjectName("bnCommandSend");
  bnAuto = new QPushButton(pnProtoCmd);
  bnAuto->setObjectName("bnAuto");
  bnKorean = new QPushButton(pnProtoCmd);
  bnKorean->setObjectName("bnKorean");
  cmdRow->addWidget(eCommand, 1);
  cmdRow->addWidget(bnCommandSend);
  cmdRow->addWidget(bnAuto);
  cmdRow->addWidget(bnKorean);
  protoCol->addWidget(pnProtoCmd);
  pnProtoCmd->hide();  // the language switch is on the File menu
  mLog = MakeMemo(tsProtocol);
  mLog->setObjectName("mLog");
  protoCol->addWidget(mLog);
  pcLog->addTab(tsGame, QString());
  pcLog->addTab(tsProtocol, QString());
  col->addWidget(pcLog, 1);

  setCentralWidget(central);

  for (int i = 0; i < 2; ++i) {
    statusPanel_[i] = new QLabel(this);
    statusPanel_[i]->setObjectName(QString("barStatusPanel%1").arg(i));
    statusPanel_[i]->setFixedWidth(i == 0 ? 200 : 600);
    statusBar()->addWidget(statusPanel_[i], i);
  }
  statusBar()->setSizeGripEnabled(false);

  // None of the three timers starts here. UpdateControls starts and stops timerGame with the
  // clock; timerDepth and timerAuto belong to the self-play series, the first stepping from game
  // to game and the second sending commands within one.
  timerGame = new QTimer(this);
  timerGame->setInterval(1000);
  connect(timerGame, &QTimer::timeout, this, &MainForm::timerGameTimer);
  timerAuto = new QTimer(this);
  timerAuto->setInterval(1000);
  connect(timerAuto, &QTimer::timeout, this, &MainForm::timerAutoTimer);
  timerDepth = new QTimer(this);
  timerDepth->setInterval(3000);
  connect(timerDepth, &QTimer::timeout, this, &MainForm::timerDepthTimer);

  connect(bnFirst, &QPushButton::clicked, this, &MainForm::bnFirstClick);
  connect(bnPrev, &QPushButton::clicked, this, &MainForm::bnPrevClick);
  connect(bnNext, &QPushButton::clicked, this, &MainForm::bnNextClick);
  connect(bnLast, &QPushButton::clicked, this, &MainForm::bnLastClick);
  connect(bnCommandSend, &QPushButton::clicked, this, &MainForm::bnCommandSendClick);
  connect(eCommand, &QLineEdit::returnPressed, this, &MainForm::bnCommandSendClick);
  connect(bnAuto, &QPushButton::clicked, this, &MainForm::bnAutoClick);
  connect(bnKorean, &QPushButton::clicked, this, &MainForm::miLanguageClick);

  // These buttons run the slots of the menu entries, so a change to a command's handler reaches
  // both.
  connect(bnSetup, &QPushButton::clicked, this, &MainForm::miSetupClick);
  connect(bnEditSetup, &QPushButton::clicked, this, &MainForm::miEditSetupClick);
  connect(bnBeginGame, &QPushButton::clicked, this, &MainForm::miBeginGameClick);
  connect(bnResetGame, &QPushButton::clicked, this, &MainForm::miResetGameClick);
  connect(bnCmdPass, &QPushButton::clicked, this, &MainForm::miCmdPassClick);
  connect(bnPrevMove, &QPushButton::clicked, this, &MainForm::miPrevMoveClick);
  connect(bnNextMove, &QPushButton::clicked, this, &MainForm::miNextMoveClick);
  connect(bnBackHere, &QPushButton::clicked, this, &MainForm::miBackHereClick);
  connect(bnCmdMoveNow, &QPushButton::clicked, this, &MainForm::miCmdMoveNowClick);
  connect(bnSwitchPlayers, &QPushButton::clicked, this, &MainForm::miSwitchPlayersClick);

  // Player names and tags of a record, engine lines and file names reach
  // these labels: none of them is ever read as markup.
  for (QLabel* label : findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

void MainForm::BuildMenus() {
  const QString icons = programFolder_ + "/images/menu_";
  // The action is made without a text, and its object name is what Action() finds it by. A new
  // entry also needs a line in the picture list below and one in RetranslateDesign.
  auto add = [this](QMenu* menu, QAction*& action, void (MainForm::*slot)(), const char* name) {
    action = menu->addAction(QString());
    action->setObjectName(name);
    if (slot) connect(action, &QAction::triggered, this, slot);
  };
  miFile = menuBar()->addMenu(QString());
  add(miFile, miSettings, &MainForm::miSettingsClick, "miSettings");
  add(miFile, miLanguage, &MainForm::miLanguageClick, "miLanguage");
  add(miFile, miQuit, &MainForm::miQuitClick, "miQuit");
  miGame = menuBar()->addMenu(QString());
  add(miGame, miSetup, &MainForm::miSetupClick, "miSetup");
  add(miGame, miEditSetup, &MainForm::miEditSetupClick, "miEditSetup");
  add(miGame, miBeginGame, &MainForm::miBeginGameClick, "miBeginGame");
  add(miGame, miAnalyze, &MainForm::miAnalyzeClick, "miAnalyze");
  add(miGame, miCmdPass, &MainForm::miCmdPassClick, "miCmdPass");
  add(miGame, miResetGame, &MainForm::miResetGameClick, "miResetGame");
  add(miGame, miPrevMove, &MainForm::miPrevMoveClick, "miPrevMove");
  add(miGame, miNextMove, &MainForm::miNextMoveClick, "miNextMove");
  add(miGame, miBackHere, &MainForm::miBackHereClick, "miBackHere");
  add(miGame, miCmdMoveNow, &MainForm::miCmdMoveNowClick, "miCmdMoveNow");
  add(miGame, miSwitchPlayers, &MainForm::miSwitchPlayersClick, "miSwitchPlayers");
  miPGN = menuBar()->addMenu(QString());
  add(miPGN, miSavePGN, &MainForm::miSavePGNClick, "miSavePGN");
  add(miPGN, miLoadPGN, &MainForm::miLoadPGNClick, "miLoadPGN");
  miView = menuBar()->addMenu(QString());
  add(miView, miEvalGraph, &MainForm::miEvalGraphClick, "miEvalGraph");
  add(miView, miRotate180, &MainForm::miRotate180Click, "miRotate180");
  miHelp = menuBar()->addMenu(QString());
  add(miHelp, miAbout, &MainForm::miAboutClick, "miAbout");
  const std::pair<QAction*, const char*> pictures[] = {
      {miSettings, "settings"}, {miQuit, "quit"}, {miSetup, "setup"}, {miEditSetup, "editsetup"},
      {miBeginGame, "begingame"}, {miAnalyze, "analyze"}, {miCmdPass, "pass"}, {miResetGame, "resetgame"},
      {miPrevMove, "prevmove"}, {miNextMove, "nextmove"}, {miBackHere, "backhere"}, {miCmdMoveNow, "movenow"},
      {miSwitchPlayers, "switchplayers"}, {miSavePGN, "savepgn"}, {miLoadPGN, "loadpgn"},
      {miEvalGraph, "evalgraph"}, {miRotate180, "rotate180"}, {miAbout, "about"}};
  for (const auto& [action, name] : pictures) action->setIcon(QIcon(icons + name + ".png"));
  // Possible only now: it writes to the menus made here as well as to the widgets of BuildWindow.
  RetranslateDesign();
}

// Writes the captions that do not depend on the game, at the start and again at each change of
// language. Texts that follow the game's state belong to ApplyTexts, which SwitchLanguage calls
// right after this.
void MainForm::RetranslateDesign() {
  miFile->setTitle(Tr("umain", "&File"));
  miSettings->setText(Tr("umain", "&Settings"));
  miLanguage->setText(Tr("umain", "&Language: 한국어 / English"));
  miQuit->setText(Tr("umain", "&Quit"));
  miGame->setTitle(Tr("umain", "&Game"));
  miSetup->setText(Tr("umain", "&New Game"));
  miEditSetup->setText(Tr("umain", "&Edit Setup"));
  miBeginGame->setText(Tr("umain", "&Begin"));
  miAnalyze->setText(Tr("umain", "&Analysis Mode"));
  miCmdPass->setText(Tr("umain", "&Pass"));
  miResetGame->setText(Tr("umain", "&Reset Game"));
  miPrevMove->setText(Tr("umain", "Prev Move"));
  miNextMove->setText(Tr("umain", "Next Move"));
  miBackHere->setText(Tr("umain", "Back &Here"));
  miCmdMoveNow->setText(Tr("umain", "&Move Now"));
  miSwitchPlayers->setText(Tr("umain", "&Switch Players"));
  miPGN->setTitle(Tr("umain", "&PGN"));
  miSavePGN->setText(Tr("umain", "&Save PGN"));
  miLoadPGN->setText(Tr("umain", "&Load PGN"));
  miView->setTitle(Tr("umain", "&View"));
  miEvalGraph->setText(Tr("umain", "&Eval Graph"));
  miRotate180->setText(Tr("umain", "Rotate 180°"));
  miHelp->setTitle(Tr("umain", "&Help"));
  miAbout->setText(Tr("umain", "&About"));
  bnSetup->setText(Tr("umain", "&New Game"));
  bnEditSetup->setText(Tr("umain", "&Edit Setup"));
  bnBeginGame->setText(Tr("umain", "&Begin"));
  bnResetGame->setText(Tr("umain", "&Reset Game"));
  bnCmdPass->setText(Tr("umain", "&Pass"));
  bnPrevMove->setText("<");
  bnNextMove->setText(">");
  bnBackHere->setText(Tr("umain", "Back"));
  bnCmdMoveNow->setText(Tr("umain", "&Move Now"));
  bnSwitchPlayers->setText(Tr("umain", "&Switch Players"));
  bnFirst->setText(Tr("umain", "<< First"));
  bnPrev->setText(Tr("umain", "< Prev"));
  bnNext->setText(Tr("umain", "Next >"));
  bnLast->setText(Tr("umain", "Last >>"));
  laReplayMode->setText(Tr("umain", "Tovel PGN Replay"));
  bnCommandSend->setText(Tr("umain", "Send"));
  bnAuto->setText(Tr("umain", "Auto"));
  pcLog->setTabText(0, Tr("umain", "Game"));
  pcLog->setTabText(1, Tr("umain", "Protocol"));
}

void MainForm::ApplyBoardSize() {
  // A lifted piece belongs to the old board size, so the lift ends before the board changes.
  game_->CancelLift(false);
  const BoardGeometry g = GeometryOf(settings_.BoardSize);
  const int cell = g.Cell;
  // For a cell of 48 the board is 432 + 16 + 18 = 466 wide and 480 + 16 + 12 = 508 high. The
  // window is then 802 wide: the board, the panel's 321 and 15 more. cell / 3 is a whole-number
  // division, and both lines have to use it alike.
  bvBoard->setFixedSize(9 * cell + cell / 3 + 18, 10 * cell + cell / 3 + 12);
  setFixedSize(9 * cell + cell / 3 + CONTROL_PANEL_WIDTH + 15 + 18,
               10 * cell + cell / 3 + 55 + menuBar()->sizeHint().height() / 2);
}

// Loads by the current settings, so settings_ must already hold the new values. The kings are
// scaled to the 32 pixels of their labels, and the board is drawn again at the end because its
// position was painted with the old pictures.
void MainForm::LoadBoardImages() {
  pictures_.LoadBoardImages(programFolder_ + "/images", settings_.BoardImage, settings_.PiecesImage,
                            settings_.BoardSize);
  bvBoard->SetPictures(pictures_);
  imgChoKing->setPixmap(QPixmap::fromImage(pictures_.SmallPieceImage(CHO_KING).scaled(
      32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  imgHanKing->setPixmap(QPixmap::fromImage(pictures_.SmallPieceImage(HAN_KING).scaled(
      32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  RedrawViewedPly();
}

void MainForm::RedrawViewedPly() {
  const Game& g = game_->Game_;
  if (g.State == GAME_REPLAY) {
    // A replay shows the record's ply, never the game behind it.
    ShowReplayPosition(pgn_->ViewPly);
    return;
  }
  bvBoard->DrawPosition(g.Boards[g.ViewPly]);
  // Boards[n] is the position after n plies and Moves[n] the move that led to it, so the arrow is
  // drawn from Boards[n - 1]. At ViewPly 3 the move was made at ply 2, an even one, so the side is
  // 1 for Cho. At FirstPly there is no move to show, and an older arrow is cleared.
  if (g.FirstPly < g.ViewPly)
    bvBoard->ShowMoveArrow(g.Boards[g.ViewPly - 1], g.Moves[g.ViewPly], (g.ViewPly - 1) % 2 == 0 ? 1 : 0, true,
                           QColor(GREY_ARROW));
  else
    bvBoard->ClearArrowLayer();
  // The analysis move belongs to the newest position, so earlier plies go without its yellow
  // arrow. The side here is the one to move now, hence ViewPly and not ViewPly - 1.
  if (g.AnalysisBestMove.size() == 4 && g.ViewPly == g.PlyCount)
    bvBoard->ShowMoveArrow(g.Boards[g.ViewPly], g.AnalysisBestMove, g.ViewPly % 2 == 0 ? 1 : 0, false,
                           QColor(YELLOW_ARROW));
  if (helper_) helper_->UpdateRecommendationArrow();
  bvBoard->update();
}

// ---------------------------------------------------------------------------
// Texts, labels and commands

void MainForm::ApplyTexts() {
  // Words again what depends on the engine, the game or the record, and passes the change on to
  // the dialogs that exist.
  if (game_->Engine_.Connected)
    setWindowTitle(Tr("umain", "Tovel Janggi for \"%1\"").arg(game_->Engine_.Name));
  else
    setWindowTitle(Tr("umain", "Tovel Janggi"));
  pnVariant->setToolTip(Tr("ucommon",
                           "janggicasual = decisive play, without bigjang\r\njanggitraditional = decisive play, with "
                           "bigjang\r\njanggimodern = point-based play, without bigjang\r\njanggi = point-based play, "
                           "with bigjang"));
  // The language in use is read off a translation: if "Cho" comes back unchanged, the interface is
  // English and the button names Korean. miLanguageClick uses the same test.
  bnKorean->setText(Tr("umain", "Cho") == "Cho" ? QString("한국어") : QString("English"));
  if (game_->Game_.State == GAME_REPLAY && replayIsGib_)
    pnVariant->setText(Tr("umain", "Janggi Vebra Replay"));
  else
    pnVariant->setText(
        RuleHintOf(VariantIndexOf(game_->Game_.State == GAME_REPLAY ? pgn_->Variant : game_->Game_.Variant)));
  ApplyStatus(0);
  ApplyStatus(1);
  if (fmSettings) fmSettings->ApplyTexts();
  if (fmSelectSetup) fmSelectSetup->ApplyTexts();
  if (fmMakeSetup) fmMakeSetup->ApplyTexts();
  if (fmAbout) fmAbout->ApplyTexts();
  if (fmEvalGraph) fmEvalGraph->ApplyTexts();
  if (fmSelectGib) fmSelectGib->ApplyTexts();
  if (fmGameOver) fmGameOver->ApplyTexts();
  UpdateInfoLabels();
  // In a replay UpdateInfoLabels sets only the names and the side to move; the clocks, the points
  // and the step buttons come from this call.
  if (game_->Game_.State == GAME_REPLAY) ShowReplayPosition(pgn_->ViewPly);
}

// status_ keeps the StatusText and not the finished words, so that ApplyTexts can word the same
// status in a new language.
void MainForm::ApplyStatus(int panel) { statusPanel_[panel]->setText(status_[panel].Text()); }

QString MainForm::StatusPanelText(int panel) const { return statusPanel_[panel]->text(); }
QAction* MainForm::Action(const QString& name) const { return findChild<QAction*>(name); }

QString MainForm::LogText() const { return mLog->toPlainText(); }
QString MainForm::GameMemoText() const { return mGame->toPlainText(); }

// 1 highlights Cho and 0 Han. Another value, such as the 2 that UpdateInfoLabels passes for a
// finished game, leaves both panels plain.
void MainForm::ShowSideToMove(int side) {
  const QColor blue(0, 0, 255), red(255, 0, 0), white(255, 255, 255), black(0, 0, 0);
  SetPanelColours(pnCho, blue, side == 1 ? white : black, side != 1);
  SetPanelColours(pnHan, red, side == 0 ? white : black, side != 0);
}

void MainForm::UpdateInfoLabels() {
  const Game& g = game_->Game_;
  if (g.State == GAME_REPLAY) {
    // The replay shows the record's players; its clocks, points and side
    // to move follow the replayed ply.
    laChoPlayer->setText(pgn_->White);
    laHanPlayer->setText(pgn_->Black);
    ShowSideToMove(pgn_->ViewPly % 2 == 0 ? 1 : 0);
    return;
  }
  laChoPlayer->setText(g.HumanIsCho ? settings_.Name : QString("Pellu-Corvantis"));
  laHanPlayer->setText(g.HumanIsCho ? QString("Pellu-Corvantis") : settings_.Name);
  laChoClock->setText(FormatClock(g.ChoClock));
  laHanClock->setText(FormatClock(g.HanClock));
  // The points, like the clocks, are those of the newest position, PlyCount, even while the board
  // shows an earlier ply.
  laChoScore->setText(FormatPoints(MaterialPointsCho(g.Boards[g.PlyCount])));
  laHanScore->setText(FormatPoints(MaterialPointsHan(g.Boards[g.PlyCount])));
  const bool active = g.State == GAME_PLAYING || g.State == GAME_ANALYSIS;
  QPalette pal = QApplication::palette(pnVariant);
  if (active) pal.setColor(QPalette::Window, QColor(255, 255, 0));
  pnVariant->setPalette(pal);
  const bool choToMove = g.PlyCount % 2 == 0;
  if (active) {
    ShowSideToMove(choToMove ? 1 : 0);
    // A lost or silent engine keeps saying so until the game is reset.
    const bool engineSaysWhy = !game_->Engine_.Connected || game_->EngineSilent();
    if (engineSaysWhy) {
    } else if (choToMove) {
      SetStatus(0, g.HumanIsCho ? StatusText::Resource("umain", "Cho to move")
                                : StatusText::Resource("umain", "Cho is thinking ..."));
    } else {
      SetStatus(0, g.HumanIsCho ? StatusText::Resource("umain", "Han is thinking ...")
                                : StatusText::Resource("umain", "Han to move"));
    }
  } else if (g.State == GAME_IDLE) {
    ShowSideToMove(choToMove ? 1 : 0);
    if (game_->Engine_.Connected) SetStatus(0, StatusText::Resource("umain", "Click [Begin] to play"));
  } else {
    ShowSideToMove(2);
  }
}

// Brings the command states to the menu entries, the buttons, the replay panel and the timers.
// Call it after a change of the game's state, the viewed ply or the engine's condition, or the
// window keeps offering the commands of the state before.
void MainForm::UpdateControls() {
  MainGame& game = *game_;
  const bool ready = game.IsEngineReady();
  // A reply from the cache that is yet to be played counts as thinking, so the human cannot step
  // or pass ahead of it.
  commands_ = ComputeCommandStates(game.Game_, ready, game.Engine_.Thinking || game.CachedReplyPending,
                                   game.Engine_.PendingRequestId != 0, game.EngineSilent());
  const CommandStates& s = commands_;
  auto both = [](QAction* item, QPushButton* button, bool on) {
    item->setEnabled(on);
    if (button) button->setEnabled(on);
  };
  miSetup->setEnabled(s.NewGame);
  miEditSetup->setEnabled(s.EditSetup);
  both(miBeginGame, bnBeginGame, s.Begin);
  both(miAnalyze, nullptr, s.Analyze);
  both(miCmdPass, bnCmdPass, s.Pass);
  both(miPrevMove, bnPrevMove, s.PrevMove);
  both(miNextMove, bnNextMove, s.NextMove);
  both(miBackHere, bnBackHere, s.BackHere);
  both(miResetGame, bnResetGame, s.ResetGame);
  both(miSwitchPlayers, bnSwitchPlayers, s.SwitchPlayers);
  both(miCmdMoveNow, bnCmdMoveNow, s.MoveNow);
  miSavePGN->setEnabled(s.SavePGN);
  miLoadPGN->setEnabled(s.LoadPGN);
  pnReplay->setVisible(s.ReplayShown);
  // The panel shares its parent with the buttons it covers, so it has to be raised above them.
  if (s.ReplayShown) pnReplay->raise();
  // A self-play series cannot go on without the engine, so both of its timers end here.
  if (!ready) {
    timerAuto->stop();
    timerDepth->stop();
  }
  // The timer is touched only when its state has to change: starting a running QTimer begins its
  // interval anew, and calls coming faster than once a second would hold back the clock's tick.
  if (s.ClockRunning != timerGame->isActive()) {
    if (s.ClockRunning)
      timerGame->start();
    else
      timerGame->stop();
  }
  game.CheckLiftStillValid();
}

void MainForm::timerGameTimer() { game_->ClockTick(); }

// ---------------------------------------------------------------------------
// GameView

namespace {

// Appends a line to a memo that is cleared when it passes LOG_CLEAR_LINES
// lines; lines counts what it holds.
void AppendBounded(QPlainTextEdit* memo, int& lines, const QString& line) {
  if (++lines > LOG_CLEAR_LINES) {
    memo->clear();
    lines = 1;
  }
  memo->appendPlainText(line);
}

}  // namespace

void MainForm::AppendLog(const QString& line) { AppendBounded(mLog, logLines_, line); }

void MainForm::ClearLog() {
  mLog->clear();
  logLines_ = 0;
}

void MainForm::SetStatus(int panel, const StatusText& text) {
  // Only panels 0 and 1 exist, and other numbers are ignored. The text is stored before it is
  // shown, because ApplyStatus reads it from status_.
  if (panel < 0 || panel > 1) return;
  status_[panel] = text;
  ApplyStatus(panel);
}

void MainForm::SetCaption(const QString& text) { setWindowTitle(text); }

// Line ends become single newlines, and the view goes to the end, where the latest moves stand.
void MainForm::ShowGameMemo(const QString& text) {
  mGame->setPlainText(QString(text).replace("\r\n", "\n"));
  mGame->verticalScrollBar()->setValue(mGame->verticalScrollBar()->maximum());
}

void MainForm::ClearAnalysisMemo(bool show) {
  mLogAnal->clear();
  analysisLines_ = 0;
  mLogAnal->setVisible(show);
}

void MainForm::AppendAnalysisMemo(const QString& line) {
  // An engine thinks as fast as it likes: the memo is bounded as the log is.
  AppendBounded(mLogAnal, analysisLines_, line);
}

void MainForm::ShowBoard(const Board& board) { bvBoard->DrawPosition(board); }

void MainForm::ShowLastMoveArrow(const Board& board, const QString& move, int side) {
  bvBoard->ShowMoveArrow(board, move, side, true, QColor(GREY_ARROW));
}

void MainForm::ClearArrows() { bvBoard->ClearArrowLayer(); }

void MainForm::AddAnalysisArrow(const Board& board, const QString& move, int side) {
  bvBoard->ShowMoveArrow(board, move, side, false, QColor(YELLOW_ARROW));
}

void MainForm::ShowReplayedPly() { bvBoard->ShowReplayPosition(*pgn_, pgn_->ViewPly); }

void MainForm::RepaintBoard() { bvBoard->update(); }

void MainForm::RefreshPlyLabel() {
  laGameIndex->setText(QString("%1/%2").arg(game_->Game_.ViewPly).arg(game_->Game_.PlyCount));
}

// A hidden graph is left alone. miEvalGraphClick refreshes it before showing it, so it does not
// open with old values.
void MainForm::RefreshEvalGraph() {
  if (fmEvalGraph && fmEvalGraph->isVisible()) fmEvalGraph->RefreshEvalGraph(game_->Game_, *pgn_);
}

void MainForm::miEvalGraphClick() {
  fmEvalGraph->RefreshEvalGraph(game_->Game_, *pgn_);
  if (fmEvalGraph->isVisible()) return;
  const QRect main = frameGeometry();
  fmEvalGraph->resize(main.width(), fmEvalGraph->height());
  fmEvalGraph->show();
  // Moved only after show(), because the size with the window frame is dependable only once the
  // window is shown. The wanted place is 24 pixels below the main window, and PlaceOnScreen pulls
  // it back if the screen ends sooner.
  fmEvalGraph->move(PlaceOnScreen(QRect(QPoint(main.left() - 5, main.top() + main.height() + 24),
                                        fmEvalGraph->frameGeometry().size()),
                                  screen()->availableGeometry()));
  // The main window's corner at this moment; moveEvent measures later moves from it.
  graphAnchor_ = main.topLeft();
}

// A shown evaluation graph follows the main window, as far as the screen
// lets it.
void MainForm::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (fmEvalGraph && fmEvalGraph->isVisible()) {
    // The graph moves by the difference from the anchor: a main window going from (100, 80) to
    // (130, 80) shifts it by 30 to the right. The anchor then moves up, so that the next event
    // adds only its own step.
    const QPoint now = frameGeometry().topLeft();
    fmEvalGraph->move(PlaceOnScreen(fmEvalGraph->frameGeometry().translated(now - graphAnchor_),
                                    screen()->availableGeometry()));
    graphAnchor_ = now;
  }
}

// ---------------------------------------------------------------------------
// Record files

QString MainForm::SaveRecordFile(const QString& fileName) {
  // An empty string means success here and for the caller. savedPlyCount_ notes how many plies the
  // saved finished game had, and GameAtStake compares it with the present count before it asks
  // about discarding.
  const QString error = WritePgnFile(*game_, fileName);
  if (error.isEmpty()) {
    // Only a finished game stays as it was saved.
    savedPlyCount_ = game_->Game_.State == GAME_FINISHED ? game_->Game_.PlyCount : -1;
    SetStatus(1, StatusText::Resource("umain", "%1 saved.").With({fileName}));
  } else {
    ShowMessageBox(error);
  }
  return error;
}

void MainForm::miSavePGNClick() {
  const int state = game_->Game_.State;
  if (state != GAME_PLAYING && state != GAME_FINISHED && state != GAME_ANALYSIS) return;
  const QString folder = RecordFolder();
  // mkpath also succeeds when the folder is already there, so the message appears only if it
  // cannot be made.
  if (!QDir().mkpath(folder)) {
    ShowMessageBox(Tr("umain", "Failed to create save directory"));
    return;
  }
  const QString name = GetSaveFileName(folder, ProposedPgnFileName(QDateTime::currentDateTime()));
  if (!name.isEmpty()) SaveRecordFile(name);
}

void MainForm::miLoadPGNClick() {
  const QString name = GetOpenFileName(RecordOpenFolder(programFolder_));
  if (!name.isEmpty()) LoadRecordFile(name);
  RefreshEvalGraph();
}

// Reads into a scratch record, so a file that fails to load, or a player who keeps the game,
// leaves the present game and replay as they are. The question about discarding comes after a
// successful load and is thus not asked for an unreadable file. The suffix is compared in lower
// case: "A.PGN" is taken too.
bool MainForm::LoadRecordFile(const QString& fileName) {
  const QString extension = QFileInfo(fileName).suffix().toLower();
  if (extension != "pgn" && extension != "gib") return false;
  auto scratch = std::make_unique<PGN>();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RecordLoad load;
  if (extension == "pgn") {
    load = LoadPgnFile(fileName, *scratch);
  } else {
    // The callback lets the player choose one of the file's games and answers -1 for a cancelled
    // choice. The wait cursor is lifted for the dialog and set again afterwards, because override
    // cursors stack and the restore after the load expects one to be there.
    load = LoadGibFile(fileName, [this](const std::vector<GIB>& games) {
      QApplication::restoreOverrideCursor();
      fmSelectGib->SetGames(games);
      const int32_t chosen = fmSelectGib->exec() == QDialog::Accepted ? fmSelectGib->SelectedGame() : -1;
      QApplication::setOverrideCursor(Qt::WaitCursor);
      return chosen;
    }, *scratch);
  }
  QApplication::restoreOverrideCursor();
  const auto showLoadLog = [this, &load] {
    if (load.Log.isEmpty()) return;
    ClearLog();
    for (const QString& line : load.Log) AppendLog(line);
  };
  if (!load.Ok) {
    showLoadLog();
    if (!load.Message.isEmpty()) ShowMessageBox(load.Message);
    return false;
  }
  // A game the player keeps keeps its log too.
  if (!MayDiscardGame()) return false;
  showLoadLog();
  // The loaded record replaces the replay; the game itself is left idle.
  MainGame& game = *game_;
  // Has to come before the state is set to GAME_REPLAY: the test would no longer see that an
  // analysis was running, and the engine would not be told to leave it.
  if (game.Game_.State == GAME_ANALYSIS) game.SendEngineCommand("exit");
  game.CancelLift(false);
  ResetHelperState();
  // From here on pgn_ is the loaded record, and the new state below makes the display methods read
  // it in place of the game.
  pgn_ = std::move(scratch);
  replayIsGib_ = load.IsGib;
  game.Engine_.Thinking = false;
  game.Game_.State = GAME_REPLAY;
  ShowGameMemo(load.MemoText);
  laChoPlayer->setText(pgn_->White);
  laHanPlayer->setText(pgn_->Black);
  pnVariant->setText(replayIsGib_ ? Tr("umain", "Janggi Vebra Replay") : RuleHintOf(VariantIndexOf(pgn_->Variant)));
  UpdateControls();
  ShowReplayPosition(pgn_->ViewPly);
  SetStatus(0, StatusText::Resource("umain", "Tovel PGN replay mode"));
  SetStatus(1, StatusText::Plain(fileName));
  return true;
}

void MainForm::StopTimers() { timerGame->stop(); }

void MainForm::PlayCue(Cue cue) {
  if (sounds_) sounds_->PlaySoundCue(static_cast<int32_t>(cue));
}

void MainForm::ShowOutcome(int outcomeCode) { ShowOutcomeWindow(outcomeCode); }
void MainForm::ShowMessage(const QString& text) { ShowMessageBox(text); }

// With this window as the context object, Qt drops the call if the window is destroyed before the
// time is up.
void MainForm::After(int ms, std::function<void()> fn) { QTimer::singleShot(ms, this, std::move(fn)); }

// ---------------------------------------------------------------------------
// Commands

void MainForm::miSetupClick() {
  if (!game_->IsEngineReady()) return;
  fmSelectSetup->SetSettings(settings_);
  // The question comes only after the dialog was accepted, so backing out of the dialog asks
  // nothing. Nothing of the game has been touched up to this point.
  if (fmSelectSetup->exec() != QDialog::Accepted || !MayDiscardGame()) return;
  Game& g = game_->Game_;
  if (g.State == GAME_ANALYSIS) {
    ClearAnalysisMemo(false);
    game_->SendEngineCommand("exit");
  }
  PlayCue(Cue::READY);
  game_->ResetGameState(true);
  const SetupChoices choices = fmSelectSetup->Choices();
  // The human's side goes to the bottom: choosing Cho sets both flags, choosing Han clears both.
  g.HumanIsCho = g.ChoAtBottom = fmSelectSetup->HumanPlaysCho();
  StartPreparedGame(fmSelectSetup->ChosenFen(), choices);
}

void MainForm::miEditSetupClick() {
  if (!game_->IsEngineReady()) return;
  Game& g = game_->Game_;
  fmMakeSetup->SetSettings(settings_);
  fmMakeSetup->SetChoAtBottom(g.ChoAtBottom);
  // The editor starts from the position on the screen: the replayed ply of a record, or the viewed
  // ply of the game. An even ply means that Cho is to move.
  if (g.State == GAME_REPLAY)
    fmMakeSetup->SetPosition(pgn_->Boards[pgn_->ViewPly], pgn_->ViewPly % 2 == 0);
  else
    fmMakeSetup->SetPosition(g.Boards[g.ViewPly], g.ViewPly % 2 == 0);
  fmMakeSetup->BuildEditorBackground();
  if (fmMakeSetup->exec() != QDialog::Accepted || !MayDiscardGame()) return;
  if (g.State == GAME_ANALYSIS) {
    ClearAnalysisMemo(false);
    game_->SendEngineCommand("exit");
  }
  PlayCue(Cue::READY);
  game_->ResetGameState(true);
  g.HumanIsCho = fmMakeSetup->HumanPlaysCho();
  g.ChoAtBottom = fmMakeSetup->ChoAtBottom();
  if (!fmMakeSetup->ChoToMove()) {
    // Han moves first: ply 0 is Cho's recorded pass.
    game_->Engine_.ForceMode = true;
    // Starting at ply 1 keeps the parity rule whole, as odd plies are Han's, and FirstPly 1 stops
    // stepping short of the pass. It must be set before StartPreparedGame, which shows the counts
    // and the side to move from it.
    g.FirstPly = g.ViewPly = g.PlyCount = 1;
  }
  StartPreparedGame(fmMakeSetup->Fen(), fmMakeSetup->Choices());
}

// The common end of New Game and Edit Setup. It expects a game that is already reset, with the
// sides and the first ply set, and it adds the clocks, position, rules and engine values.
void MainForm::StartPreparedGame(const QString& fen, const SetupChoices& choices) {
  Game& g = game_->Game_;
  savedPlyCount_ = -1;
  g.Minutes = TimerIndexToMinutes(choices.TimerIndex);
  // Minutes in hundredths of a second: 15 minutes are 90000, which FormatClock shows as "15:00".
  g.ChoClock = g.HanClock = g.Minutes * 6000;
  RefreshPlyLabel();
  g.StartFen = fen;
  game_->SetPositionFromFen(g.StartFen);
  UpdateControls();
  g.Variant = VariantNameOf(choices.VariantIndex);
  pnVariant->setText(RuleHintOf(choices.VariantIndex));
  game_->Engine_.MemoryMB = MemoryIndexToMB(choices.MemoryIndex);
  game_->Engine_.Cores = choices.Cores;
  game_->Engine_.Depth = choices.Depth;
  // Sent last, when the variant, memory, cores and depth chosen for this game are in place.
  game_->SendNewGameSequence();
  RedrawViewedPly();
  UpdateInfoLabels();
  RefreshPlyLabel();
  RefreshEvalGraph();
}

void MainForm::miBeginGameClick() { game_->BeginGame(); }

void MainForm::miAnalyzeClick() { game_->StartAnalysis(); }

void MainForm::miCmdPassClick() {
  MainGame& game = *game_;
  bool confirmed = true;
  // Only a human who is behind on points is asked; otherwise the pass goes through at once.
  if (game.HumanIsBehindOnPoints())
    confirmed = Confirm(Tr("umain", "Your score is lower than your opponent's. Pass anyway?"));
  if (!confirmed) return;
  game.PassMove(true);
  RedrawViewedPly();
}

void MainForm::miResetGameClick() {
  if (!game_->IsEngineReady()) return;
  if (!Confirm(Tr("umain", "Do you really want to reset this game?"))) return;
  PlayCue(Cue::READY);
  // Resets to the game's own beginning: StartFen and Minutes are kept and used again, so the same
  // setup returns with full clocks.
  game_->ResetGameState(false);
  game_->RestoreStartSide();
  // No ply count equals -1, so the note of an earlier saved game cannot match the new one.
  savedPlyCount_ = -1;
  Game& g = game_->Game_;
  g.ChoClock = g.HanClock = g.Minutes * 6000;
  RefreshPlyLabel();
  game_->SetPositionFromFen(g.StartFen);
  UpdateControls();
  game_->SendNewGameSequence();
  RedrawViewedPly();
  UpdateInfoLabels();
}

void MainForm::miPrevMoveClick() {
  Game& g = game_->Game_;
  // Only the view moves: PlyCount and the moves stay, and Next Move can return. FirstPly is the
  // lower end, which is 1 when Han began.
  if ((g.State != GAME_PLAYING && g.State != GAME_ANALYSIS) || g.ViewPly <= g.FirstPly) return;
  game_->CancelLift(false);
  PlayCue(Cue::MOVE);
  --g.ViewPly;
  ShowGameMemo(RemoveBasisTagLines(game_->MemoTextAt(g.ViewPly)));
  RedrawViewedPly();
  RefreshPlyLabel();
  RefreshEvalGraph();
  // Comes after the new ViewPly, on which the open step commands and Back Here depend.
  UpdateControls();
}

void MainForm::miNextMoveClick() {
  Game& g = game_->Game_;
  // PlyCount itself can be viewed: it is the position after the last move.
  if ((g.State != GAME_PLAYING && g.State != GAME_ANALYSIS) || g.ViewPly >= g.PlyCount) return;
  game_->CancelLift(false);
  PlayCue(Cue::MOVE);
  ++g.ViewPly;
  ShowGameMemo(RemoveBasisTagLines(game_->MemoTextAt(g.ViewPly)));
  RedrawViewedPly();
  RefreshPlyLabel();
  RefreshEvalGraph();
  UpdateControls();
}

// ---------------------------------------------------------------------------
// Replay stepping

void MainForm::ShowReplayPosition(int32_t n) {
  // n picks the board, the points and the side to move, while the buttons and the label read
  // r.ViewPly. Callers therefore set ViewPly first and pass that same value.
  const PGN& r = *pgn_;
  bvBoard->ShowReplayPosition(r, n);
  laChoClock->setText("--:--");
  laHanClock->setText("--:--");
  laChoScore->setText(FormatPoints(MaterialPointsCho(r.Boards[n])));
  laHanScore->setText(FormatPoints(MaterialPointsHan(r.Boards[n])));
  ShowSideToMove(n % 2 == 0 ? 1 : 0);
  bnFirst->setEnabled(r.ViewPly > r.FirstPly);
  bnPrev->setEnabled(r.ViewPly > r.FirstPly);
  // LastIndex is the last ply's index, and the position after it has the number LastIndex + 1.
  // With LastIndex 9 a step from 9 to 10 is still allowed; at 10 the label reads "10/10" and Next
  // and Last are off.
  bnNext->setEnabled(r.ViewPly <= r.LastIndex);
  bnLast->setEnabled(r.ViewPly <= r.LastIndex);
  laIndex->setText(QString("%1/%2").arg(r.ViewPly).arg(r.LastIndex + 1));
  bvBoard->update();
  RefreshEvalGraph();
}

void MainForm::bnFirstClick() {
  if (game_->Game_.State != GAME_REPLAY) return;
  PlayCue(Cue::READY);
  pgn_->ViewPly = pgn_->FirstPly;
  ShowReplayPosition(pgn_->ViewPly);
}

// The board before a record's first ply is never shown: a record that Han
// began has Cho's pass as ply 0, and stepping stops at it.
void MainForm::bnPrevClick() {
  if (game_->Game_.State != GAME_REPLAY || pgn_->ViewPly <= pgn_->FirstPly) return;
  PlayCue(Cue::MOVE);
  --pgn_->ViewPly;
  ShowReplayPosition(pgn_->ViewPly);
}

void MainForm::bnNextClick() {
  if (game_->Game_.State != GAME_REPLAY || pgn_->ViewPly > pgn_->LastIndex) return;
  PlayCue(Cue::MOVE);
  ++pgn_->ViewPly;
  ShowReplayPosition(pgn_->ViewPly);
}

void MainForm::bnLastClick() {
  if (game_->Game_.State != GAME_REPLAY) return;
  PlayCue(Cue::GAME_OVER);
  // One past the last ply's index: the position after the final move.
  pgn_->ViewPly = pgn_->LastIndex + 1;
  ShowReplayPosition(pgn_->ViewPly);
}

// ---------------------------------------------------------------------------
// The command panel and the self-play series

void MainForm::ShowCommandPanel(bool show) { pnProtoCmd->setVisible(show); }
void MainForm::SetCommandText(const QString& text) { eCommand->setText(text); }
// timerDepth runs for the whole series, also between two games, while timerAuto runs only during
// one.
bool MainForm::SeriesRunning() const { return timerDepth->isActive(); }

void MainForm::bnCommandSendClick() {
  MainGame& game = *game_;
  if (!game.IsEngineReady()) return;
  const QString command = eCommand->text().trimmed();
  if (command == "go" && game.Game_.State == GAME_PLAYING && game.Game_.ViewPly == game.Game_.PlyCount) {
    // A typed "go" hands the side to move to the engine, as Switch Players
    // does; the human becomes the other side.
    game.CancelLift(false);
    // At an even PlyCount Cho is to move and goes to the engine, so the human becomes Han: 4 % 2
    // != 0 is false. At 5 Han goes to the engine and the human becomes Cho.
    game.Game_.HumanIsCho = game.Game_.PlyCount % 2 != 0;
    game.Engine_.Thinking = true;
    game.Engine_.LastThink.Depth = 0;
    game.Engine_.ForceMode = false;
    game.SendEngineCommand(command);
    UpdateInfoLabels();
    UpdateControls();
    return;
  }
  // Other commands go out as they were typed; the trimmed text serves only for the comparison with
  // "go".
  game.SendEngineCommand(eCommand->text());
}

void MainForm::bnAutoClick() {
  if (!game_->IsEngineReady()) return;
  // The button is a switch: a second click stops both timers and leaves the current game as it
  // stands. A first click only sets the start values, and the first game begins at timerDepth's
  // next tick, three seconds later.
  if (timerDepth->isActive()) {
    timerDepth->stop();
    timerAuto->stop();
    return;
  }
  seriesDepth_ = SeriesFirstDepth;
  seriesSetup_ = 0;
  timerDepth->start();
}

void MainForm::timerDepthTimer() {
  // While timerAuto runs, a game of the series is still being played and this tick has nothing to
  // do.
  if (timerAuto->isActive()) return;
  if (seriesGameLive_) {
    seriesGameLive_ = false;
    if (OnSeriesGameDone) OnSeriesGameDone(game_->Game_);
  }
  // Tested only after the finished game was reported above, so the last game of the series reaches
  // OnSeriesGameDone as well.
  if (seriesDepth_ > SeriesLastDepth) {
    timerDepth->stop();
    return;
  }
  game_->Engine_.Depth = seriesDepth_;
  Game& g = game_->Game_;
  g.StartFen = SetupFen(seriesSetup_);
  // Prepares the values for the game after this one; depth and setup for this game were taken
  // above. The setups go round before the depth rises by 2: with three setups and depth 4, games
  // 0, 1 and 2 are played at 4, then the same three at 6.
  if (seriesSetup_ < SeriesSetups - 1) {
    ++seriesSetup_;
  } else {
    seriesSetup_ = 0;
    seriesDepth_ += 2;
  }
  game_->ResetGameState(false);
  savedPlyCount_ = -1;
  g.ChoClock = g.HanClock = g.Minutes * 6000;
  RefreshPlyLabel();
  game_->SetPositionFromFen(g.StartFen);
  UpdateControls();
  game_->SendNewGameSequence();
  RedrawViewedPly();
  game_->BeginGame();
  // The Send button's enabled state doubles as the sign that the engine has answered. It is set
  // here so that the first tick of timerAuto can send.
  bnCommandSend->setEnabled(true);
  autoCounter_ = SeriesSends;
  seriesGameLive_ = true;
  timerAuto->start();
}

void MainForm::timerAutoTimer() {
  if (game_->Game_.State == GAME_PLAYING && autoCounter_ > 0) {
    if (bnCommandSend->isEnabled()) {
      --autoCounter_;
      // Disabled before the command goes out, so that an answer coming at once can enable it again
      // through EngineMoved. With "go" in the field each send hands the side to move to the
      // engine, which thus plays both sides in turn.
      bnCommandSend->setEnabled(false);
      bnCommandSendClick();
    }
    return;
  }
  // Reached when the game has ended or SeriesSends commands have gone out. Stopping this timer is
  // what lets timerDepthTimer go on to the next game.
  autoCounter_ = 0;
  timerAuto->stop();
}

void MainForm::EngineMoved() {
  // In a series the command goes out again once the engine has answered.
  if (timerAuto->isActive()) bnCommandSend->setEnabled(true);
}

void MainForm::miBackHereClick() {
  game_->BackHere();
  RedrawViewedPly();
}

void MainForm::miCmdMoveNowClick() { game_->MoveNow(); }

void MainForm::miSwitchPlayersClick() {
  // Read before the switch, which changes whose turn it is. The board turns only if the human was
  // to move and AutoRotate is set.
  const bool wasHuman = game_->IsHumanTurn();
  game_->SwitchPlayers();
  if (wasHuman && settings_.AutoRotate) miRotate180Click();
}

void MainForm::miRotate180Click() {
  game_->CancelLift(false);
  game_->Game_.ChoAtBottom = !game_->Game_.ChoAtBottom;
  RedrawViewedPly();
}

void MainForm::miSettingsClick() {
  fmSettings->SetSettings(settings_);
  if (fmSettings->exec() != QDialog::Accepted) return;
  // The old values are kept to find out what changed, so that only those parts are built again.
  // settings_ is replaced first because ApplyBoardSize and LoadBoardImages read it.
  const Settings old = settings_;
  settings_ = fmSettings->GetSettings();
  game_->Choices = ChoicesOf(settings_);
  if (settings_.Name != old.Name) game_->RefreshRecordHeader();
  if (settings_.HelperEnabled != old.HelperEnabled) helper_->SetHelperEnabled(settings_.HelperEnabled);
  if (settings_.BoardImage != old.BoardImage || settings_.BoardSize != old.BoardSize ||
      settings_.PiecesImage != old.PiecesImage) {
    ApplyBoardSize();
    LoadBoardImages();
    if (fmEvalGraph->isVisible()) {
      // The window has a new size: the graph goes below it again.
      fmEvalGraph->hide();
      // The graph was hidden first because miEvalGraphClick returns early for a visible graph and
      // would not place it again.
      miEvalGraphClick();
    }
  }
  // Written even if nothing changed. If writing fails, the player gets a message and the new
  // settings still hold until the program ends.
  const QString error = SaveSettings(settings_, configFolder_);
  if (!error.isEmpty()) ShowMessageBox(error);
  UpdateInfoLabels();
}

void MainForm::miAboutClick() { fmAbout->exec(); }

void MainForm::miQuitClick() { close(); }

void MainForm::miLanguageClick() {
  // If the translation cannot be loaded, SwitchLanguage falls back to English and language_ says
  // so; what is saved below is thus the language really in use.
  SwitchLanguage(Tr("umain", "Cho") == "Cho" ? "ko" : "en");
  // Kept for the next start, which would otherwise follow the system.
  settings_.Language = language_;
  const QString error = SaveSettings(settings_, configFolder_);
  if (!error.isEmpty()) AppendLog("! " + error);
}

void MainForm::SwitchLanguage(const QString& code) {
  // The old translators are taken out of the application before they are deleted. English needs
  // nothing in their place, since the source texts are English.
  for (auto* t : {&translator_, &qtTranslator_}) {
    if (*t) QCoreApplication::removeTranslator(t->get());
    t->reset();
  }
  if (code != "en") {
    auto t = std::make_unique<QTranslator>();
    if (t->load("tovel_" + code, programFolder_ + "/languages")) {
      QCoreApplication::installTranslator(t.get());
      translator_ = std::move(t);
      // Qt's own texts: the buttons of the message boxes, the file dialogs.
      auto qt = std::make_unique<QTranslator>();
      // Qt's own translation is optional: if it is missing, Qt's buttons stay untranslated while
      // the program's texts still change.
      if (qt->load("qtbase_" + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        qtTranslator_ = std::move(qt);
      }
    } else {
      AppendLog("! " + Tr("umain", "No translation for %1 in the languages folder.").arg(code));
    }
  }
  // Follows the translator that was really loaded and not the wish: a failed "ko" leaves "en"
  // here.
  language_ = translator_ ? code : "en";
  RetranslateDesign();
  ApplyTexts();
}

bool MainForm::GameAtStake() const {
  const Game& g = game_->Game_;
  // A finished game counts as saved only while its ply count is the one noted at saving.
  return GameWouldBeLost(g, g.State == GAME_FINISHED && savedPlyCount_ == g.PlyCount);
}

bool MainForm::MayDiscardGame() { return !GameAtStake() || Confirm(Tr("umain", "Discard the current game?")); }

void MainForm::closeEvent(QCloseEvent* event) {
  // One question: a game that would be lost is asked about whether the
  // engine still runs or not; else the engine's end.
  const bool allowed = GameAtStake() ? MayDiscardGame()
                                     : !game_->Engine_.Connected ||
                                           Confirm(Tr("umain", "Are you sure you want to quit?"));
  if (!allowed) {
    // Ignoring the event keeps the window open, with game and engine untouched.
    event->ignore();
    return;
  }
  if (game_->Game_.State == GAME_ANALYSIS) game_->SendEngineCommand("exit");
  event->accept();
}

void MainForm::changeEvent(QEvent* event) {
  // This event comes both when the window becomes active and when it stops being so; only the
  // second ends a lift.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) game_->CancelLift(true);
  QMainWindow::changeEvent(event);
}

}  // namespace Tovel
