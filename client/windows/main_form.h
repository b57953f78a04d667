// The main window: the board, the players' panels with clocks and points,
// the game buttons, the game record and protocol tabs, the status bar and the
// menus. It shows the game that MainGame plays and enables its commands by
// the game's state.
#pragma once

#include "board_pictures.h"
#include "board_view.h"
#include "game_view.h"
#include "helper_side.h"
#include "main_game.h"
#include "settings.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QFrame;
class QTranslator;

namespace Tovel {

class SoundCues;
class BestMoveCache;
class AboutForm;
class GameOverForm;
class SettingsForm;
class SelectSetupForm;
class MakeSetupForm;
class EvalGraphForm;
class SelectGibForm;
struct RecordLoad;

// The enabled state of the game commands for one state of the game.
struct CommandStates {
  bool Begin = false, Analyze = false, Pass = false, PrevMove = false, NextMove = false, BackHere = false;
  bool ResetGame = false, SwitchPlayers = false, MoveNow = false, SavePGN = false, LoadPGN = true;
  bool NewGame = true, EditSetup = true;
  bool ReplayShown = false, ClockRunning = false;
  bool operator==(const CommandStates&) const = default;
};
// The table of the main window: by the game's state, the engine's readiness
// and a pending request; an engine that thinks but has gone silent for good
// leaves Reset Game open.
CommandStates ComputeCommandStates(const Game& game, bool engineReady, bool engineThinking, bool requestPending,
                                   bool engineSilent = false);

QString FormatClock(int32_t centiseconds);
// "72", "73.5": the shortest decimal text.
QString FormatPoints(double points);
// True when starting another game or a replay, or closing, throws away a
// game the person may want: one with moves that is being played or analysed,
// or that is finished and not saved since.
bool GameWouldBeLost(const Game& game, bool finishedGameSaved);
// The top left that puts a window of wanted's size nearest to wanted's place
// inside the available area (its top left edge when it is larger).
QPoint PlaceOnScreen(const QRect& wanted, const QRect& available);

class MainForm : public QMainWindow, public GameView {
  Q_OBJECT
 public:
  // programFolder holds the engines and the run-time folders; configFolder
  // the settings file (empty: the user's configuration folder).
  explicit MainForm(const QString& programFolder, const QString& configFolder = QString(),
                    QWidget* parent = nullptr);
  ~MainForm() override;

  // Starts the main engine ("corvantis" beside the program).
  void StartEngine();
  // Once the window is up: tells the player of a settings file that could
  // not be read at the start, in a message box that waits for the event loop.
  void ShowStartMessage();
  void ApplyTexts();
  void UpdateControls();
  void UpdateInfoLabels();
  void ApplyBoardSize();
  void LoadBoardImages();

  MainGame& Core() { return *game_; }
  PGN& Replay() { return *pgn_; }
  // Shows the loaded record's ply n on the board with its clocks, points,
  // side to move and stepping buttons.
  void ShowReplayPosition(int32_t n);
  // Shows the hidden command panel of the protocol tab (the free command
  // field, the self-play series and the language button).
  void ShowCommandPanel(bool show);
  void SetCommandText(const QString& text);
  // The self-play series: depths first..last in steps of 2 over the first
  // `setups` standard arrangements; each game sends the command text at most
  // `sends` times (once after every engine move).
  int SeriesFirstDepth = 6;
  int SeriesLastDepth = 30;
  int SeriesSetups = 16;
  int SeriesSends = 30;
  bool SeriesRunning() const;
  // Called when a game of the series has stopped playing, with its record.
  std::function<void(const Game& game)> OnSeriesGameDone;
  BoardView* BoardArea() { return bvBoard; }
  const Settings& CurrentSettings() const { return settings_; }
  CommandStates Commands() const { return commands_; }
  QString StatusPanelText(int panel) const;
  // A menu command by its design name ("miBeginGame").
  QAction* Action(const QString& name) const;
  GameOverForm* GameOverWindow() const { return fmGameOver.get(); }
  EvalGraphForm* EvalGraphWindow() const { return fmEvalGraph.get(); }
  SelectSetupForm* SetupWindow() const { return fmSelectSetup.get(); }
  MakeSetupForm* EditorWindow() const { return fmMakeSetup.get(); }
  QString LogText() const;
  QString GameMemoText() const;

  // Answers for the confirmation boxes and the modal windows; tests replace
  // them so nothing waits for a person.
  std::function<bool(const QString& question)> Confirm;
  std::function<void(int outcomeCode)> ShowOutcomeWindow;
  std::function<void(const QString& text)> ShowMessageBox;
  // The file dialogs: the chosen name, empty when cancelled.
  std::function<QString(const QString& folder, const QString& proposed)> GetSaveFileName;
  std::function<QString(const QString& folder)> GetOpenFileName;
  // Loads a record file (".pgn" or ".gib") into the replay; false when it
  // was not loaded (the message was shown, the game is unchanged).
  bool LoadRecordFile(const QString& fileName);
  // Saves the game's record; empty on success, else the message shown.
  QString SaveRecordFile(const QString& fileName);

  // GameView.
  void AppendLog(const QString& line) override;
  void ClearLog() override;
  void SetStatus(int panel, const StatusText& text) override;
  void SetCaption(const QString& text) override;
  void ShowGameMemo(const QString& text) override;
  void ClearAnalysisMemo(bool show) override;
  void AppendAnalysisMemo(const QString& line) override;
  void ShowBoard(const Board& board) override;
  void ShowLastMoveArrow(const Board& board, const QString& move, int side) override;
  void ClearArrows() override;
  void AddAnalysisArrow(const Board& board, const QString& move, int side) override;
  void ShowReplayedPly() override;
  void RepaintBoard() override;
  void RefreshLabels() override { UpdateInfoLabels(); }
  void RefreshControls() override { UpdateControls(); }
  void RefreshPlyLabel() override;
  void RefreshEvalGraph() override;
  void StopTimers() override;
  void PlayCue(Cue cue) override;
  void ShowOutcome(int outcomeCode) override;
  void ShowMessage(const QString& text) override;
  void After(int ms, std::function<void()> fn) override;
  void EngineMoved() override;
  void ResetHelperState() override { if (helper_) helper_->ResetHelperState(); }
  void CancelHelperRequest() override { if (helper_) helper_->CancelHelperRequest(); }
  void HelperTimerTick() override { if (helper_) helper_->HelperTimerTick(); }
  void RequestThreats(const QStringList&) override { if (helper_) helper_->RequestThreats(); }
  void FreezeRecommendation() override { if (helper_) helper_->FreezeRecommendation(); }
  bool RecommendationFor(int ply, QString& move, int& score, int& depth) override {
    return helper_ && helper_->RecommendationFor(ply, move, score, depth);
  }
  void ShowRecommendation() override { if (helper_) helper_->ShowRecommendation(); }
  HelperSide* Helper() { return helper_.get(); }

 public slots:
  void miSetupClick();
  void miEditSetupClick();
  void miBeginGameClick();
  void miAnalyzeClick();
  void miCmdPassClick();
  void miResetGameClick();
  void miPrevMoveClick();
  void miNextMoveClick();
  void miBackHereClick();
  void miCmdMoveNowClick();
  void miSwitchPlayersClick();
  void miRotate180Click();
  void miEvalGraphClick();
  void miSavePGNClick();
  void miLoadPGNClick();
  void miSettingsClick();
  void miAboutClick();
  void miQuitClick();
  void miLanguageClick();
  void timerGameTimer();
  // Replay stepping.
  void bnFirstClick();
  void bnPrevClick();
  void bnNextClick();
  void bnLastClick();
  // The command panel of the protocol tab and the self-play series.
  void bnCommandSendClick();
  void bnAutoClick();
  void timerDepthTimer();
  void timerAutoTimer();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void BuildWindow();
  void BuildMenus();
  void RetranslateDesign();
  void ShowSideToMove(int side);
  void RedrawViewedPly();
  void ApplyStatus(int panel);
  void SwitchLanguage(const QString& code);
  // GameWouldBeLost for the present game; MayDiscardGame asks about it,
  // true to go on.
  bool GameAtStake() const;
  bool MayDiscardGame();
  // The common end of New Game and Edit Setup.
  void StartPreparedGame(const QString& fen, const struct SetupChoices& choices);

  QString programFolder_;
  QString configFolder_;
  Settings settings_;
  BoardPictures pictures_;
  std::unique_ptr<SoundCues> sounds_;
  std::unique_ptr<BestMoveCache> cache_;
  std::unique_ptr<HelperSide> helper_;
  std::unique_ptr<MainGame> game_;
  std::unique_ptr<PGN> pgn_;
  CommandStates commands_;
  StatusText status_[2];
  std::unique_ptr<QTranslator> translator_;
  std::unique_ptr<QTranslator> qtTranslator_;
  QString language_ = "en";
  QString startMessage_;  // for ShowStartMessage; empty when there is none
  int logLines_ = 0;
  int analysisLines_ = 0;

  // Controls, named as the window's design names them.
  BoardView* bvBoard = nullptr;
  QFrame* pnControl = nullptr;
  QLabel* pnVariant = nullptr;
  QFrame* pnCho = nullptr;
  QFrame* pnHan = nullptr;
  QLabel* imgChoKing = nullptr;
  QLabel* imgHanKing = nullptr;
  QLabel* laChoPlayer = nullptr;
  QLabel* laHanPlayer = nullptr;
  QLabel* laChoClock = nullptr;
  QLabel* laHanClock = nullptr;
  QLabel* laChoScore = nullptr;
  QLabel* laHanScore = nullptr;
  QPushButton* bnSetup = nullptr;
  QPushButton* bnEditSetup = nullptr;
  QPushButton* bnBeginGame = nullptr;
  QPushButton* bnResetGame = nullptr;
  QPushButton* bnCmdPass = nullptr;
  QPushButton* bnPrevMove = nullptr;
  QLabel* laGameIndex = nullptr;
  QPushButton* bnNextMove = nullptr;
  QPushButton* bnBackHere = nullptr;
  QPushButton* bnCmdMoveNow = nullptr;
  QPushButton* bnSwitchPlayers = nullptr;
  QFrame* pnReplay = nullptr;
  QPushButton* bnFirst = nullptr;
  QPushButton* bnPrev = nullptr;
  QPushButton* bnNext = nullptr;
  QPushButton* bnLast = nullptr;
  QLabel* laReplayMode = nullptr;
  QLabel* laIndex = nullptr;
  QFrame* pnProtoCmd = nullptr;
  QLineEdit* eCommand = nullptr;
  QPushButton* bnCommandSend = nullptr;
  QPushButton* bnAuto = nullptr;
  QPushButton* bnKorean = nullptr;
  QTimer* timerAuto = nullptr;
  QTimer* timerDepth = nullptr;
  int seriesDepth_ = 6;
  int seriesSetup_ = 0;
  int autoCounter_ = 0;
  bool seriesGameLive_ = false;
  QTabWidget* pcLog = nullptr;
  QPlainTextEdit* mGame = nullptr;
  QPlainTextEdit* mLogAnal = nullptr;
  QPlainTextEdit* mLog = nullptr;
  QLabel* statusPanel_[2] = {nullptr, nullptr};
  QTimer* timerGame = nullptr;

  QAction* miSettings = nullptr;
  QAction* miQuit = nullptr;
  QAction* miSetup = nullptr;
  QAction* miEditSetup = nullptr;
  QAction* miBeginGame = nullptr;
  QAction* miAnalyze = nullptr;
  QAction* miCmdPass = nullptr;
  QAction* miResetGame = nullptr;
  QAction* miPrevMove = nullptr;
  QAction* miNextMove = nullptr;
  QAction* miBackHere = nullptr;
  QAction* miCmdMoveNow = nullptr;
  QAction* miSwitchPlayers = nullptr;
  QAction* miSavePGN = nullptr;
  QAction* miLoadPGN = nullptr;
  QAction* miEvalGraph = nullptr;
  QAction* miRotate180 = nullptr;
  QAction* miLanguage = nullptr;
  QAction* miAbout = nullptr;
  QMenu* miFile = nullptr;
  QMenu* miGame = nullptr;
  QMenu* miPGN = nullptr;
  QMenu* miView = nullptr;
  QMenu* miHelp = nullptr;

  std::unique_ptr<SettingsForm> fmSettings;
  std::unique_ptr<GameOverForm> fmGameOver;
  std::unique_ptr<AboutForm> fmAbout;
  std::unique_ptr<SelectSetupForm> fmSelectSetup;
  std::unique_ptr<MakeSetupForm> fmMakeSetup;
  std::unique_ptr<EvalGraphForm> fmEvalGraph;
  std::unique_ptr<SelectGibForm> fmSelectGib;
  bool replayIsGib_ = false;
  // The ply count of the finished game when its record was saved, -1 when
  // it has not been saved since it finished.
  int32_t savedPlyCount_ = -1;
  QPoint graphAnchor_;
};

}  // namespace Tovel
