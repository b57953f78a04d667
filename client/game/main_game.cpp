/*
 * Runs a janggi game against an engine process and keeps its record. Engine text comes in through
 * Listener and is sorted by HandleEngineLine into pongs, thinking, moves, highlights, results and
 * refusals, while commands pass the checks of SendEngineCommand. Moves of both sides end in
 * RecordMove, which advances ViewPly and PlyCount together and expects the caller to have filled
 * the next board. Boards[n] is the position after n plies, Moves[n] the move that led to it and
 * Evals[n] the evaluation of the move played from it; Cho is to move at even plies.
 */
#include "main_game.h"

#include "engine_lines.h"
#include "pgn_file.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace Tovel {

namespace {

constexpr int CACHE_PLY_LIMIT = 30;      // the cache answers and learns up to this ply
constexpr int CACHED_REPLY_PAUSE_MS = 500;
// Taken from the engine's clock for a cached reply: 50 centiseconds, the same time as the 500 ms
// pause above.
constexpr int CACHED_REPLY_COST_CS = 50;
// Tested when an engine line arrives. The whole log is then cleared, so it can exceed the limit by
// whatever the client logged in between.
constexpr int LOG_LINE_LIMIT = 2000;
// Belongs to the record's header text; ShowGameMemoText strips it before the memo is shown.
constexpr const char* BASIS_TAG_LINE = "[TovelEvaluationBasis \"after-move\"]";

QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

// The engine's move as the record keeps it, or empty when the board does not
// allow it: the record reader's test (the side to move moves its own piece to
// another square not held by its own pieces), so that a saved game always
// reads back. The engine may write a pass as its general's square twice; the
// record writes it "@@@@".
QString RecordableEngineMove(const Board& board, bool choToMove, const QString& move) {
  if (move == QLatin1String(PASS_MOVE)) return move;  // before the square test: "@@@@" is two equal halves
  // With the general on e1 and Cho to move, "e1e1" becomes "@@@@"; with another piece on e1, or
  // none, it becomes empty and the caller treats the move as impossible.
  if (move.size() == 4 && move.left(2) == move.mid(2)) {
    int32_t row, column;
    if (!SquareOf(move, row, column)) return {};
    return board[row][column] == (choToMove ? CHO_KING : HAN_KING) ? QString(PASS_MOVE) : QString();
  }
  return IsRecordMoveValid(board, choToMove ? 1 : 0, move) ? move : QString();
}

// Any other result, such as the "*" of a full record, gives -1, and FinishGame then says that the
// game is unfinished instead of showing an outcome.
int OutcomeOf(const QString& result) {
  if (result == "1-0") return OUTCOME_CHO_WON;
  if (result == "0-1") return OUTCOME_HAN_WON;
  if (result == "1/2-1/2") return OUTCOME_DRAW;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Listener

void Listener::HandleLine() {
  if (IsStopping()) return;
  static const QRegularExpression lineEnds(R"([\r\n])");
  const QStringList pieces = PendingText.split(lineEnds, Qt::SkipEmptyParts);
  for (const QString& piece : pieces) {
    // Tested again before each piece, because handling one can end the link, and the rest of the
    // same batch must not reach the game after that.
    if (IsStopping()) return;
    // Leading spaces are cut because HandleEngineLine compares prefixes from the first character.
    // A piece made of spaces alone is dropped.
    int b = 0;
    while (b < piece.size() && piece[b] == ' ') ++b;
    const QString line = piece.mid(b);
    if (line.isEmpty()) continue;
    game_->HandleEngineLine(line);
  }
}

void Listener::HandleError(const QString& message) { game_->OnLinkError(message); }
void Listener::HandleReady() { game_->OnReady(); }
void Listener::HandlePong(int32_t requestId) { game_->OnPong(requestId); }

// ---------------------------------------------------------------------------
// Engine link and dialogue

MainGame::MainGame(GameView* view, QObject* parent) : QObject(parent), view_(view) {
  Engine_.Name = "Pellu-Corvantis WG";
  // New-game pings count up from 1 while lift pings carry a minus sign, so the two kinds of pong
  // cannot be taken for each other.
  Engine_.NewGamePing = 1;
}

// The listener holds a pointer to this object, so it has to be gone before the members are
// destroyed.
MainGame::~MainGame() { StopMainEngine(); }

// Replaces any running engine. The old listener is freed before its process because it works on
// that process; the new one is made in the opposite order. The game itself is not prepared here
// but in OnReady, once the engine has answered.
bool MainGame::StartMainEngine(const QString& executable) {
  CancelLift(true);
  view_->ResetHelperState();
  FreeEngineListener(Engine_.Listener);
  StopEngineProcess(Engine_.Process);
  QString whyNot;
  if (!QFileInfo(executable).exists())
    whyNot = Tr("uconnect", "%1 was not found.").arg(executable);
  else
    StartEngineProcess(Engine_.Process, executable, &whyNot);
  Engine_.Connected = Engine_.Process != nullptr;
  if (Engine_.Connected) {
    Engine_.Listener = std::make_unique<Listener>(Engine_.Process.get(), this);
    // Set before start(), since from then on the listener's thread runs beside this code.
    Engine_.Listener->StartTick = EngineListener::Now();
    Engine_.Listener->start();
    SendEngineCommand("xboard");
    SendEngineCommand("protover 2");
  } else {
    view_->SetStatus(0, StatusText::Resource("umain", "Engine not connected"));
    view_->SetStatus(1, StatusText::Plain(whyNot));
    LogLine("! " + whyNot);
  }
  view_->RefreshControls();
  return Engine_.Connected;
}

// Connected is cleared first, so that SendEngineCommand refuses whatever is still tried while the
// listener and the process are taken down.
void MainGame::StopMainEngine() {
  Engine_.Connected = false;
  FreeEngineListener(Engine_.Listener);
  StopEngineProcess(Engine_.Process);
}

bool MainGame::IsEngineReady() const {
  return Engine_.Connected && Engine_.Listener && Engine_.Listener->Ready.load();
}

void MainGame::LogLine(const QString& line) {
  ++logLines_;
  view_->AppendLog(line);
}

// What goes out is the text rebuilt by the validation, not the argument. False means that the
// command did not go out: a refused text leaves the link alone, while a failed send is reported to
// the listener as a link error.
bool MainGame::SendEngineCommand(const QString& command) {
  if (!Engine_.Connected) return false;
  // SendNewGameSequence raises sendingCores_ around its own "cores" command; from anywhere else
  // the command stops here.
  if (SplitFields(command).value(0) == "cores" && !sendingCores_) {
    LogLine(Tr("umain", "! Direct cores commands are blocked. Change CPU cores in the new game settings."));
    return false;
  }
  QString rebuilt;
  bool needsIntermediate = false;
  if (!ValidateEngineCommand(command, rebuilt, needsIntermediate)) {
    // A bad text from a file or the command field is refused here; the engine
    // never saw it, so the link stays.
    const QString message = Tr("umain", "The engine command or FEN is invalid.");
    LogLine("! " + message);
    view_->SetStatus(1, StatusText::Resource("umain", "The engine command or FEN is invalid."));
    return false;
  }
  // Some commands need another position set up in between. If that line cannot be sent, the
  // command itself is not tried.
  if (needsIntermediate) {
    LogLine(QString("> ") + INTERMEDIATE_SETBOARD);
    if (!SendEngineLine(Engine_.Process.get(), INTERMEDIATE_SETBOARD)) {
      if (Engine_.Listener)
        Engine_.Listener->ReportListenerError(
            WithSendFailure(Engine_.Process.get(), Tr("umain", "Could not set the intermediate engine position.")));
      return false;
    }
  }
  LogLine("> " + rebuilt);
  // Both values feed CheckEngineSilence: each command restarts the silent time and notes the
  // engine's clock at that moment.
  lastExchangeTick_ = EngineListener::Now();
  clockGivenCs_ = EngineClock();
  if (!SendEngineLine(Engine_.Process.get(), rebuilt)) {
    if (Engine_.Listener)
      Engine_.Listener->ReportListenerError(
          WithSendFailure(Engine_.Process.get(), Tr("umain", "Could not send the engine command.")));
    return false;
  }
  return true;
}

void MainGame::NewGameFromSettings() {
  if (!IsEngineReady()) return;
  Engine_.MemoryMB = MemoryIndexToMB(Choices.MemoryIndex);
  Engine_.Cores = Choices.Cores;
  Engine_.Depth = Choices.Depth;
  Game_.Minutes = TimerIndexToMinutes(Choices.TimerIndex);
  Game_.Variant = VariantNameOf(Choices.VariantIndex);
  Game_.StartFen = STANDARD_START_FEN;
  SendNewGameSequence();
}

// Brings the engine from any state to a prepared game. "exit" and "force" come first so that it
// neither analyses nor moves while the settings change, and it is left in force mode: nothing is
// searched until BeginGame, StartAnalysis or a human move asks for it.
void MainGame::SendNewGameSequence() {
  if (!Engine_.Connected) return;
  view_->ClearLog();
  logLines_ = 0;
  SendEngineCommand("exit");
  SendEngineCommand("force");
  SendEngineCommand("memory " + QString::number(Engine_.MemoryMB));
  sendingCores_ = true;
  SendEngineCommand("cores " + QString::number(Engine_.Cores));
  sendingCores_ = false;
  SendEngineCommand("new");
  SendEngineCommand("variant " + Game_.Variant);
  SendEngineCommand("level 40 " + QString::number(Game_.Minutes) + " 0");
  SendEngineCommand("sd " + QString::number(Engine_.Depth));
  SendEngineCommand("easy");
  SendEngineCommand("force");
  Engine_.ForceMode = true;
  if (!Game_.StartFen.isEmpty()) SendEngineCommand("setboard " + Game_.StartFen);
  SendEngineCommand("ping " + QString::number(Engine_.NewGamePing));
  ++Engine_.NewGamePing;

  // The empty last entry makes the joined text end in a line break.
  GameMemo = (HeaderTagLines() << QString()).join("\r\n");
  view_->ShowGameMemo(GameMemo);
  Game_.MemoText[0] = GameMemo;
  if (Game_.FirstPly == 1) {
    Game_.Moves[1] = PASS_MOVE;
    Game_.Evals[0] = MoveEval{};
    // The start was shown at the ply it is viewed at (0, or 1 when the
    // caller already counted Cho's pass); both plies hold it.
    Game_.Boards[0] = Game_.Boards[Game_.ViewPly];
    Game_.Boards[1] = Game_.Boards[0];
    Game_.ViewPly = Game_.PlyCount = 1;
    AppendGameMemoLine("1. @@@@");
    Game_.MemoText[1] = GameMemo;
  }
  // Remembered for RestoreStartSide, which puts the game back to this point. It has to follow the
  // handling of Cho's pass and the change to force mode above.
  startFirstPly_ = Game_.FirstPly;
  startForceMode_ = Engine_.ForceMode;
  startHumanIsCho_ = Game_.HumanIsCho;
}

// The human's name goes to White when the human plays Cho and to Black otherwise, so the lines
// have to be built again whenever HumanIsCho changes.
QStringList MainGame::HeaderTagLines() const {
  const QString player = EscapePgnTagValue(Choices.PlayerName);
  const QString engine = EscapePgnTagValue(Engine_.Name);
  return {QString("[White \"%1\"] {plays Cho}").arg(Game_.HumanIsCho ? player : engine),
          QString("[Black \"%1\"] {plays Han}").arg(Game_.HumanIsCho ? engine : player),
          QString("[Variant \"%1\"]").arg(EscapePgnTagValue(Game_.Variant)),
          QString("[FEN \"%1\"]").arg(EscapePgnTagValue(Game_.StartFen))};
}

QString MainGame::RecordHeaderText() const {
  return HeaderTagLines().join("\r\n") + "\r\n" + BASIS_TAG_LINE + "\r\n";
}

// Brings the names in the memo in line with the sides after a switch. While recording, the texts
// are emptied and MemoTextAt builds the one on view; the others follow when they are shown.
// Outside recording, a memo that has moves in it is left as it is.
void MainGame::RefreshRecordHeader() {
  if (Game_.State == GAME_REPLAY) return;  // the memo shows the loaded record
  if (Game_.Recording) {
    Game_.HeaderText = RecordHeaderText();
    // Every ply's text begins with the header: building them all would cost
    // the square of the game's length on every switch.
    for (int k = 0; k <= Game_.PlyCount && k <= MAX_PLIES; ++k) Game_.MemoText[k].clear();
    GameMemo = MemoTextAt(Game_.ViewPly);
    ShowGameMemoText(GameMemo);
  } else if (Game_.State == GAME_IDLE && !Game_.MemoText[0].isEmpty()) {
    // A prepared game: the memo is the header, and Cho's opening pass when
    // Han begins.
    GameMemo = (HeaderTagLines() << QString()).join("\r\n");
    Game_.MemoText[0] = GameMemo;
    if (Game_.FirstPly == 1) {
      GameMemo += "\r\n1. @@@@";
      Game_.MemoText[1] = GameMemo;
    }
    view_->ShowGameMemo(GameMemo);
  }
}

// The order of the tests matters: lift pongs and thinking lines return early, and the rest is
// matched from the most specific form down. Any line counts as a sign of life and ends the "not
// answering" state.
void MainGame::HandleEngineLine(const QString& line) {
  if (logLines_ >= LOG_LINE_LIMIT) {
    view_->ClearLog();
    logLines_ = 0;
  }
  LogLine("< " + line);
  view_->SetStatus(1, StatusText::Plain("< " + line));
  lastExchangeTick_ = EngineListener::Now();
  if (engineSilent_) {
    engineSilent_ = false;
    view_->RefreshLabels();
    view_->RefreshControls();
  }

  if (line.startsWith("pong -")) {
    // The number is stored without comparing it to the current lift. A late pong does no harm,
    // because ParseHighlight and MakeHumanMove ask for equality with LiftId.
    const int32_t n = ParseLiftPong(line);
    if (n > 0) Lift_.ConfirmedLiftId = n;
    return;
  }
  ThinkRes think;
  switch (ParseThinkingLine(line, think)) {
    case ThinkingParse::OK:
      HandleThinkingLine(think);
      return;
    case ThinkingParse::OUT_OF_RANGE:
      LogLine("! " + Tr("umain", "A number of the thinking line is out of range."));
      return;
    case ThinkingParse::NO_MATCH:
      break;
  }
  QString move, marks, result, reason;
  if (ParseMoveLine(line, move)) {
    // Thinking is true only while a reply is expected, so a move that crosses a "force" or arrives
    // after the end of the game is logged and dropped.
    if (!Engine_.Thinking || Game_.State != GAME_PLAYING) {
      // A move nobody asked for (the engine was told to stop, or the game is
      // over): the client's board must not take it.
      LogLine("! " + Tr("umain", "Move ignored: the engine was not asked to move."));
      return;
    }
    const QString played = RecordableEngineMove(Game_.Boards[Game_.ViewPly], IsChoToMove(Game_.ViewPly), move);
    if (played.isEmpty()) {
      // The board and the engine no longer agree: nothing it says can be
      // played on from here.
      if (Engine_.Listener)
        Engine_.Listener->ReportListenerError(Tr("umain", "The engine played an impossible move: %1").arg(move));
      return;
    }
    ApplyEngineMove(played);
  } else if (ParseHighlightLine(line, marks)) {
    ParseHighlight(marks);
  } else if (ParseResultLine(line, result, reason)) {
    FinishGame(result, reason);
  } else if (line.startsWith("info string ")) {
    if (Game_.State == GAME_ANALYSIS) {
      // With the best move forgotten, the next thinking line counts as a change and draws its
      // arrow again, even if the move is the same as before.
      Game_.AnalysisBestMove.clear();
      view_->ClearAnalysisMemo(true);
    }
  } else if (line.startsWith("Illegal move: ")) {
    // The refusal of a pass arrives before the pong of its request. With PassPending cleared here,
    // OnPong finds no pass to record.
    if (Engine_.PassPending) {
      view_->PlayCue(Cue::ILLEGAL);
      Engine_.PassPending = false;
    } else {
      // 14 is the length of "Illegal move: ", so "Illegal move: a3a4" leaves "a3a4". The cached
      // reply is compared first, since it was sent after the human's move and sits on top of it.
      const QString refused = TrimControls(line.mid(14));
      if (!lastCachedMove_.isEmpty() && refused == lastCachedMove_)
        TakeBackRefusedCachedReply();
      else
        TakeBackRefusedMove(refused);
    }
  } else if (line.startsWith("feature ")) {
    HandleFeatureLine(line);
  }
}

// Features are acknowledged one by one, except "option". The name arrives in quotes, which are cut
// off; the size test keeps a value too short for two quotes from being cut.
void MainGame::HandleFeatureLine(const QString& line) {
  for (const auto& [name, value] : ParseFeatures(line)) {
    Engine_.Features.append(name + "=" + value);
    if (name != "option") SendEngineCommand("accepted " + name);
    if (name == "myname" && value.size() >= 2) {
      Engine_.Name = value.mid(1, value.size() - 2);
      view_->SetCaption(Tr("umain", "Tovel Janggi for \"%1\"").arg(Engine_.Name));
    }
  }
}

void MainGame::HandleThinkingLine(const ThinkRes& think) {
  // Each thinking line replaces the one before, so when the move arrives LastThink holds the final
  // depth and score that ApplyEngineMove and RecordMove use.
  Engine_.LastThink = think;
  const QString text = QString("%1 %2 %3").arg(think.Depth).arg(FormatScore(think.Score), think.Pv);
  if (Game_.State == GAME_ANALYSIS) {
    view_->AppendAnalysisMemo(text);
    const QString best = think.Pv.left(4);
    // The arrows are redrawn only when the first move of the line changes and the newest ply is on
    // view; otherwise the analysis arrow would be drawn on a board it does not belong to.
    if (best != Game_.AnalysisBestMove && Game_.ViewPly == Game_.PlyCount) {
      const int v = Game_.ViewPly;
      if (v > Game_.FirstPly)
        view_->ShowLastMoveArrow(Game_.Boards[v - 1], Game_.Moves[v], (v - 1) % 2 == 0 ? 1 : 0);
      else
        view_->ClearArrows();
      Game_.AnalysisBestMove = best;
      view_->AddAnalysisArrow(Game_.Boards[v], best, v % 2 == 0 ? 1 : 0);
      view_->RepaintBoard();
    }
  }
  view_->SetStatus(1, StatusText::Plain(text));
}

void MainGame::OnReady() {
  NewGameFromSettings();
  view_->RefreshLabels();
  view_->RefreshControls();
}

// The first report clears Connected, so later ones return at once and the message is shown a
// single time. The listener is asked to end but not freed here, because this call can come from
// one of its own methods; StartMainEngine and StopMainEngine free it.
void MainGame::OnLinkError(const QString& message) {
  if (!Engine_.Connected) return;
  CancelLift(true);
  Engine_.Connected = false;
  Engine_.Thinking = false;
  Engine_.PassPending = false;
  Engine_.PendingRequestId = 0;
  CachedReplyPending = false;
  engineSilent_ = false;
  view_->StopTimers();
  view_->SetStatus(0, StatusText::Resource("umain", "Engine not connected"));
  view_->SetStatus(1, StatusText::Plain(message));
  LogLine("! " + message);
  view_->RefreshControls();
  if (Engine_.Listener) Engine_.Listener->requestInterruption();
}

// ---------------------------------------------------------------------------
// Game flow

void MainGame::SendMoveWithClocks(int32_t engineClock, int32_t humanClock, const QString& move) {
  // The clocks go out before the move, so that the engine has the current times when it starts on
  // its reply.
  SendEngineCommand("time " + QString::number(engineClock));
  SendEngineCommand("otim " + QString::number(humanClock));
  SendEngineCommand("usermove " + move);
  // A pass has not been accepted yet, so its sound and its change of side wait for OnPong. In
  // analysis the human plays both sides, which is why HumanIsCho turns with each move.
  if (!Engine_.PassPending) {
    if (Game_.State == GAME_ANALYSIS) Game_.HumanIsCho = !Game_.HumanIsCho;
    view_->PlayCue(Cue::MOVE);
  }
}

// Plays the lifted piece to a square the engine highlighted. Nothing is recorded unless the lift
// belongs to the current ply, its number was confirmed by the engine, and the piece still stands
// where it was lifted.
void MainGame::MakeHumanMove(int32_t row, int32_t column) {
  if (!IsHumanTurn() || Lift_.LiftedPiece == 0 || !IsOnBoard(row, column, 9)) return;
  if (Game_.PlyCount != Lift_.LiftPly || Lift_.ConfirmedLiftId != Lift_.LiftId) return;
  const QString target = SquareName(row, column);
  if (!Lift_.LiftTargets.contains(target)) return;
  const int v = Game_.ViewPly;
  if (Game_.Boards[v][Lift_.LiftRow][Lift_.LiftColumn] != Lift_.LiftedPiece) return;

  const QString move = SquareName(Lift_.LiftRow, Lift_.LiftColumn) + target;
  Game_.Boards[v + 1] = BoardAfterMove(Game_.Boards[v], move);
  view_->ShowBoard(Game_.Boards[v + 1]);
  // Tells the engine where the piece was put down. If the link is lost by this, the counters have
  // not moved yet, and cancelling the lift shows the old board again.
  SendEngineCommand("put " + target);
  if (!Engine_.Connected) {
    CancelLift(true);
    return;
  }
  // RecordMove asks for the advice given at this ply, so the advice frozen during the lift is
  // brought back before the lift is dropped.
  view_->ShowRecommendation();
  CancelLift(false);
  RecordMove(move);
  lastHumanMove_ = move;
  lastHumanMovePly_ = Game_.PlyCount;

  CachedMove cached;
  // A cached reply must come from a search at least as deep as the chosen depth, so with depth 12
  // a row of depth 10 is passed over. It is also tested against the board before it is trusted
  // with a turn.
  const bool useCache = Game_.State == GAME_PLAYING && Game_.ViewPly <= CACHE_PLY_LIMIT && Cache &&
                        Cache->CacheLookup(PositionKey(Game_.Boards[Game_.ViewPly], IsChoToMove(Game_.ViewPly), Game_.Variant),
                                           cached) &&
                        cached.Depth >= Engine_.Depth &&
                        IsRecordMoveValid(Game_.Boards[Game_.ViewPly], IsChoToMove(Game_.ViewPly) ? 1 : 0, cached.Move);
  if (useCache) {
    // In force mode the engine takes the human's move and later the cached reply without searching
    // an answer of its own.
    SendEngineCommand("force");
    Engine_.ForceMode = true;
    SendMoveWithClocks(EngineClock(), HumanClock(), move);
    view_->RefreshLabels();
    view_->RefreshControls();
    CachedReplyPending = true;
    // The game can change during the pause. If the ply count differs when the time is up, for
    // instance after a refused move was taken back, the reply is dropped.
    const int32_t plyAtMove = Game_.PlyCount;
    view_->After(CACHED_REPLY_PAUSE_MS, [this, cached, plyAtMove]() {
      CachedReplyPending = false;
      if (!Engine_.Connected || Game_.PlyCount != plyAtMove || Game_.State != GAME_PLAYING) {
        view_->RefreshControls();
        return;
      }
      LogLine("cached best move " + cached.Move);
      view_->SetStatus(1, StatusText::Resource("ucommon", "Cached move: %1").With({cached.Move}));
      // The cached depth and score take the place of a search result, so that the evaluation due
      // for the human's move and the one for the reply are both stored from them.
      Engine_.LastThink.Depth = cached.Depth;
      Engine_.LastThink.Score = cached.Score;
      StorePendingEval(EVAL_ORIGIN_CACHE);
      Engine_.Thinking = true;  // the reply is the engine's move
      ApplyEngineMove(cached.Move, EVAL_ORIGIN_CACHE);
      // Has to follow ApplyEngineMove, which clears lastCachedMove_. HandleEngineLine needs it to
      // recognise a refusal of this reply.
      lastCachedMove_ = cached.Move;
      lastCachedMovePly_ = Game_.PlyCount;
      EngineClock() -= CACHED_REPLY_COST_CS;
      SendMoveWithClocks(EngineClock(), HumanClock(), cached.Move);
      view_->RefreshLabels();
      view_->RefreshControls();
      view_->RepaintBoard();
    });
    return;
  }
  Engine_.Thinking = true;
  // Depth 0 means that there is no search result yet; the old score must not be stored for the new
  // move.
  Engine_.LastThink.Depth = 0;
  SendMoveWithClocks(EngineClock(), HumanClock(), move);
  view_->RefreshLabels();
  view_->RefreshControls();
  view_->RepaintBoard();
  // In force mode, as after a cached reply, the engine takes the move silently and has to be told
  // to search.
  if (Engine_.ForceMode) StartEngineThinking("go");
}

// The engine refused the human's last move: take the ply back so the game
// does not wait for a reply that never comes, and leave the engine in force
// mode (the next accepted move is followed by "go").
void MainGame::TakeBackRefusedMove(const QString& move) {
  // A record loaded meanwhile replaced the game on the board: nothing to take back.
  if (Game_.State == GAME_REPLAY) return;
  // The move can be taken back only while it is still the last ply; once the engine has replied,
  // lastHumanMove_ is empty and the refusal is ignored.
  if (lastHumanMove_.isEmpty() || Game_.PlyCount != lastHumanMovePly_ || Game_.PlyCount <= Game_.FirstPly) return;
  // A refusal that names no move is taken to mean the last one.
  if (!move.isEmpty() && move != lastHumanMove_) return;
  SendEngineCommand("force");
  Engine_.ForceMode = true;
  Engine_.Thinking = false;
  Engine_.LastThink.Depth = 0;
  CachedReplyPending = false;
  // An evaluation still due for the move taken back is dropped.
  if (PendingEvalPly >= Game_.PlyCount - 1) PendingEvalPly = -1;
  // Undoes the change of side that SendMoveWithClocks made when the move went out.
  if (Game_.State == GAME_ANALYSIS) Game_.HumanIsCho = !Game_.HumanIsCho;
  lastHumanMove_.clear();
  lastHumanMovePly_ = -1;
  TakeBackLastPly();
  if (Game_.ViewPly > Game_.FirstPly)
    view_->ShowLastMoveArrow(Game_.Boards[Game_.ViewPly - 1], Game_.Moves[Game_.ViewPly], (Game_.ViewPly - 1) % 2 == 0 ? 1 : 0);
  else
    view_->ClearArrows();
  view_->PlayCue(Cue::ILLEGAL);
  view_->SetStatus(1, StatusText::Resource("umain", "The engine refused the move %1; play another move.").With({move}));
  view_->RefreshPlyLabel();
  view_->RefreshLabels();
  view_->RefreshControls();
  view_->RepaintBoard();
}

// A cached reply the engine refused (the cache held a move this position does
// not allow): take it back and let the engine search its own reply.
void MainGame::TakeBackRefusedCachedReply() {
  // Does nothing unless the refused reply is still the last ply of a game in progress.
  if (Game_.PlyCount != lastCachedMovePly_ || Game_.State != GAME_PLAYING) return;
  lastCachedMove_.clear();
  lastCachedMovePly_ = -1;
  TakeBackLastPly();
  LogLine("! " + Tr("umain", "The cached move was refused; the engine searches its reply."));
  // The engine already holds the human's move, so "go" makes it search the reply to the right
  // position and also ends force mode.
  StartEngineThinking("go");
  view_->RefreshPlyLabel();
  view_->RefreshLabels();
  view_->RefreshControls();
  view_->RepaintBoard();
}

// Needs at least one ply to take back. After the decrement PlyCount is the index of the removed
// move's evaluation: going from 6 plies to 5 clears Evals[5].
void MainGame::TakeBackLastPly() {
  --Game_.PlyCount;
  Game_.ViewPly = Game_.PlyCount;
  Game_.Evals[Game_.PlyCount] = MoveEval{};
  GameMemo = MemoTextAt(Game_.PlyCount);
  ShowGameMemoText(GameMemo);
  view_->ShowBoard(Game_.Boards[Game_.ViewPly]);
}

// Used for both "go" and "analyze", which each take the engine out of force mode. The flags are
// changed before the command goes out, so they are in place when the answer comes.
void MainGame::StartEngineThinking(const QString& command) {
  Engine_.Thinking = true;
  Engine_.LastThink.Depth = 0;
  Engine_.ForceMode = false;
  SendEngineCommand(command);
}

void MainGame::ApplyEngineMove(const QString& move, int32_t origin) {
  // Runs before the new ply is counted, while the human's move is still the last one and LastThink
  // belongs to the search that answered it. After a cached reply the evaluation was already
  // stored, and this does nothing.
  StorePendingEval(EVAL_ORIGIN_ENGINE_REPLY);
  CancelLift(false);
  Engine_.Thinking = false;
  lastHumanMove_.clear();
  lastCachedMove_.clear();
  const int v = Game_.ViewPly;
  // The move would need Boards[v + 1], so a full record ends the game before anything is written.
  if (v >= MAX_PLIES) {
    FinishGame("*", Tr("umain", "The game record is full (1000 plies)"));
    return;
  }
  const bool pass = move == PASS_MOVE;
  if (v <= CACHE_PLY_LIMIT && !pass && Cache) {
    const QString key = PositionKey(Game_.Boards[v], IsChoToMove(v), Game_.Variant);
    CachedMove stored;
    if (Cache->CacheLookup(key, stored)) {
      // A known position is overwritten only by a deeper search; at equal depth the older row
      // stays.
      if (Engine_.LastThink.Depth > stored.Depth)
        Cache->CacheWriteDeeper(key, Engine_.LastThink.Depth, Engine_.LastThink.Score, move);
    } else {
      Cache->CacheWriteNew(key, Engine_.LastThink.Depth, Engine_.LastThink.Score, move);
    }
  }
  LogLine("applying move " + move);
  if (pass) {
    view_->PlayCue(Cue::PASS);
    view_->SetStatus(1, Game_.HumanIsCho ? StatusText::Resource("umain", "Han passed...")
                                         : StatusText::Resource("umain", "Cho passed..."));
    Game_.Boards[v + 1] = Game_.Boards[v];
  } else {
    view_->PlayCue(Cue::MOVE);
    Game_.Boards[v + 1] = BoardAfterMove(Game_.Boards[v], move);
  }
  view_->ShowBoard(Game_.Boards[v + 1]);
  RecordMove(move, origin);
  view_->RefreshLabels();
  view_->RefreshControls();
  view_->RepaintBoard();
  CheckGameEnd();
  // Cleared after CheckGameEnd, which still reads the depth and score of this move. From here on
  // the result counts as used up.
  Engine_.LastThink.Depth = 0;
  if (Game_.State == GAME_PLAYING && Game_.PlyCount >= MAX_PLIES)
    FinishGame("*", Tr("umain", "The game record is full (1000 plies)"));
  // Advice for the new position is asked for straight away instead of at the next timer tick.
  view_->EngineMoved();
  view_->HelperTimerTick();
}

// Judges the position after the engine's move from the last two moves and from LastThink, whose
// score is seen from the engine. The pass rules come first, and scores count only with a depth
// above 0.
void MainGame::CheckGameEnd() {
  const int n = Game_.PlyCount;
  const int32_t score = Engine_.LastThink.Score;
  const int32_t depth = Engine_.LastThink.Depth;
  const bool lastIsPass = n > Game_.FirstPly && Game_.Moves[n] == PASS_MOVE;
  if (lastIsPass && n - 1 >= 1 && Game_.Moves[n - 1] == PASS_MOVE) {
    // Under the point-counting rules two passes in a row end the game on
    // points (the engine passes second when that wins it the game); under the
    // others it is a draw.
    if (RuleHasPointCounting(Game_.Variant)) {
      // Han wins when the totals are equal, since Cho has to be strictly ahead.
      const bool choAhead = MaterialPointsCho(Game_.Boards[n]) > MaterialPointsHan(Game_.Boards[n]);
      FinishGame(choAhead ? "1-0" : "0-1", choAhead ? Tr("umain", "Cho wins on points after successive pass moves")
                                                    : Tr("umain", "Han wins on points after successive pass moves"));
    } else {
      FinishGame("1/2-1/2", Tr("umain", "Draw by successive pass moves"));
    }
  } else if (lastIsPass && depth > 0 && score == 0 && RuleDrawsOnZeroPass(Game_.Variant)) {
    FinishGame("1/2-1/2", Tr("umain", "Draw by Bigjang or by Repetition"));
  } else if (depth > 0 && score == 100001) {
    // A score of 100001 ends the game in the engine's favour, so the result goes to the side the
    // human does not play.
    FinishGame(Game_.HumanIsCho ? "0-1" : "1-0", Tr("umain", "Engine wins"));
  } else if (depth > 0 && score > 100001) {
    // The distance is what exceeds 100000: a score of 100003 is shown as mate in 3 moves, and
    // -100002 below as mated in 2.
    view_->SetStatus(0, StatusText::Resource("umain", "Mate in %1 moves").With({QString::number(score - 100000)}));
  } else if (depth > 0 && score < -100000) {
    view_->SetStatus(0, StatusText::Resource("umain", "Mated in %1 moves").With({QString::number(-100000 - score)}));
  }
}

// The lift and the advice are dropped in any state, but the rest runs once per game: after the
// first call the state is GAME_FINISHED and a second result is ignored.
void MainGame::FinishGame(const QString& result, const QString& reason) {
  CancelLift(true);
  view_->ResetHelperState();
  if (Game_.State != GAME_PLAYING && Game_.State != GAME_ANALYSIS) return;
  if (Game_.State == GAME_ANALYSIS) SendEngineCommand("exit");
  if (Engine_.Thinking || Game_.PlyCount >= MAX_PLIES) {
    // The client ends this game itself: stop the engine from moving on.
    SendEngineCommand("force");
    Engine_.ForceMode = true;
  }
  Game_.State = GAME_FINISHED;
  view_->SetStatus(0, StatusText::Resource("umain", "Game Over"));
  Engine_.Thinking = false;
  CachedReplyPending = false;
  view_->PlayCue(Cue::GAME_OVER);
  view_->RefreshLabels();
  view_->RefreshControls();
  LogLine("Result is " + result + " for " + reason);
  const QString resultLine = QString("[Result \"%1\"] {%2}").arg(result, reason);
  if (Game_.Recording) {
    // Set before the text is built, because BuildRecordText adds the result line to the text of
    // the last ply.
    Game_.ResultLine = resultLine;
    Game_.MemoText[Game_.PlyCount] = BuildRecordText(Game_.PlyCount);
    GameMemo = Game_.MemoText[Game_.PlyCount];
    ShowGameMemoText(GameMemo);
  } else {
    AppendGameMemoLine(QString());
    AppendGameMemoLine(resultLine);
  }
  const int outcome = OutcomeOf(result);
  if (outcome >= 0)
    view_->ShowOutcome(outcome);
  else
    view_->ShowMessage(Tr("ucommon", "The game is unfinished."));
}

// Completes a request made at RequestPly. A pong with another number, or one that finds the game
// at another ply or no longer running, changes nothing in the record.
void MainGame::OnPong(int32_t n) {
  if (n != Engine_.PendingRequestId) return;
  Engine_.PendingRequestId = 0;
  const bool pass = Engine_.PassPending;
  Engine_.PassPending = false;
  if (Game_.PlyCount != Engine_.RequestPly || (Game_.State != GAME_PLAYING && Game_.State != GAME_ANALYSIS)) {
    view_->RefreshControls();
    return;
  }
  // The pass enters the record only here, after the engine had its chance to refuse it. The board
  // is copied unchanged, because a pass moves nothing but still counts as a ply.
  if (pass) {
    if (Game_.ViewPly >= MAX_PLIES) {
      FinishGame("*", Tr("umain", "The game record is full (1000 plies)"));
      return;
    }
    Game_.Boards[Game_.ViewPly + 1] = Game_.Boards[Game_.ViewPly];
    RecordMove(PASS_MOVE);
    view_->PlayCue(Cue::PASS);
    if (Game_.State == GAME_ANALYSIS) Game_.HumanIsCho = !Game_.HumanIsCho;
    view_->RefreshLabels();
  }
  if (Game_.State == GAME_ANALYSIS) {
    // PassMove stopped the analysis, so it is started again even when the pass was refused.
    Engine_.ForceMode = false;
    Engine_.Thinking = true;
    SendEngineCommand("analyze");
  } else if (pass) {
    // In a game a refused pass sends no "go": the turn stays with the human.
    StartEngineThinking("go");
  }
  view_->RefreshControls();
}

// ---------------------------------------------------------------------------
// Lift exchange

bool MainGame::IsHumanTurn() const {
  // A request still open or a cached reply still due blocks the board, since either can change the
  // ply count. The newest ply must be on view, and in analysis moves are allowed while the engine
  // is thinking.
  if (!IsEngineReady() || Engine_.PendingRequestId != 0 || CachedReplyPending) return false;
  if (Game_.ViewPly != Game_.PlyCount || Game_.PlyCount >= MAX_PLIES) return false;
  return (Game_.State == GAME_PLAYING && !Engine_.Thinking) || Game_.State == GAME_ANALYSIS;
}

void MainGame::LiftPiece(int32_t row, int32_t column) {
  // Gives this lift a new number, at least 1, which the "ping -" below sends. The advice is frozen
  // after the cancellation and before LiftedPiece is set.
  CancelLift(false);
  view_->FreezeRecommendation();
  Lift_.LiftedPiece = Game_.Boards[Game_.ViewPly][row][column];
  Lift_.LiftRow = row;
  Lift_.LiftColumn = column;
  Lift_.LiftPly = Game_.PlyCount;
  // The ping goes before the lift, so the pong comes back ahead of the marks. If piece 7 is lifted
  // while the marks for lift 6 are on their way, they arrive with 6 confirmed and are dropped by
  // ParseHighlight.
  SendEngineCommand("ping -" + QString::number(Lift_.LiftId));
  SendEngineCommand("lift " + SquareName(row, column));
}

// The new number makes answers to the old lift stale, including those of the helper. LiftedPiece 0
// marks that nothing is lifted; the old row and column stay and mean nothing then. Callers that
// draw the board themselves pass false.
void MainGame::CancelLift(bool repaint) {
  ++Lift_.LiftId;
  view_->CancelHelperRequest();
  Lift_.ThreatTargets.clear();
  Lift_.ThreatsValid = false;
  Lift_.MouseIsDown = Lift_.Dragging = Lift_.ReClick = false;
  Lift_.LiftedPiece = 0;
  Lift_.LiftTargets.clear();
  if (repaint) {
    // A replay shows the record's ply, never the game behind it.
    if (Game_.State == GAME_REPLAY)
      view_->ShowReplayedPly();
    else
      view_->ShowBoard(Game_.Boards[Game_.ViewPly]);
    view_->RepaintBoard();
  }
}

void MainGame::ParseHighlight(const QString& marks) {
  if (Lift_.LiftedPiece == 0 || !IsHumanTurn() || Lift_.ConfirmedLiftId != Lift_.LiftId ||
      Lift_.LiftPly != Game_.PlyCount)
    return;
  QStringList targets;
  // Marks that cannot be read leave the targets as they were and start no helper request.
  if (!ParseHighlightMarks(marks, targets)) return;
  Lift_.LiftTargets = targets;
  view_->SetStatus(1, StatusText::Plain(targets.join(",")));
  view_->RepaintBoard();
  view_->RequestThreats(targets);
}

// Puts the piece back once the turn has ended or the ply count has moved on since the lift.
void MainGame::CheckLiftStillValid() {
  if (Lift_.LiftedPiece != 0 && (!IsHumanTurn() || Lift_.LiftPly != Game_.PlyCount)) CancelLift(true);
}

// ---------------------------------------------------------------------------
// Records

void MainGame::ShowGameMemoText(const QString& text) { view_->ShowGameMemo(RemoveBasisTagLines(text)); }

void MainGame::AppendGameMemoLine(const QString& line) {
  GameMemo = GameMemo.isEmpty() ? line : GameMemo + "\r\n" + line;
  view_->ShowGameMemo(GameMemo);
}

void MainGame::AppendToLastGameMemoLine(const QString& text) {
  GameMemo += text;
  view_->ShowGameMemo(GameMemo);
}

// While recording, an empty text means "not built yet" and is filled here on demand. Outside
// recording the stored text is returned as it is, empty or not.
const QString& MainGame::MemoTextAt(int32_t ply) {
  QString& text = Game_.MemoText[ply];
  if (Game_.Recording && text.isEmpty()) text = BuildRecordText(ply);
  return text;
}

// Writes the first plies of the game as text. After a3a4 and a6a5 the line is "1. a3a4 a6a5", with
// the evaluation from Evals[i] in braces behind the move from Moves[i + 1]. With no plies the
// result is the header alone.
QString MainGame::BuildRecordText(int32_t plies) const {
  ++RecordTextsBuilt;
  QString text = Game_.HeaderText;
  QStringList lines;
  // The header ends in a line break, so this empty first entry puts a blank line between it and
  // the moves.
  lines << QString();
  for (int i = 0; i < plies && i < MAX_PLIES; ++i) {
    QString m = Game_.Moves[i + 1];
    const MoveEval& e = Game_.Evals[i];
    // Cho's opening pass at index 0 lies before FirstPly when Han begins, so it gets no
    // evaluation.
    if (i >= Game_.FirstPly && e.Present) m += QString(" {%1/%2}").arg(FormatScore(e.Score)).arg(e.Depth);
    if (i % 2 == 0)
      lines << QString("%1. %2").arg(i / 2 + 1).arg(m);
    else
      lines.last() += " " + m;
  }
  // An earlier ply's text must not show how the game ended.
  if (plies == Game_.PlyCount && !Game_.ResultLine.isEmpty()) lines << QString() << Game_.ResultLine;
  return text + lines.join("\r\n");
}

void MainGame::RecordMove(const QString& move, int32_t engineOrigin) {
  const int p = Game_.ViewPly;
  if (p >= MAX_PLIES) return;
  // At ply 4 Cho moves, so it is a human ply exactly when the human plays Cho; at ply 5 it is the
  // other way round.
  const bool humanPly = (p % 2 == 0) == Game_.HumanIsCho;
  if (Game_.Recording) {
    MoveEval e;
    QString recMove;
    int recScore = 0, recDepth = 0;
    // The helper's score describes its own recommended move, so it is taken over only if the human
    // played that very move.
    if (humanPly && view_->RecommendationFor(p, recMove, recScore, recDepth) && recMove == move)
      e = RecommendationEval(recScore, recDepth);
    // The engine's own move keeps the score of the search (or cached row)
    // that chose it, seen from the engine; the helper's search of the next
    // position replaces it when the helper runs.
    if (!humanPly && Engine_.LastThink.Depth >= 1)
      e = MoveEval{true, Engine_.LastThink.Score, Engine_.LastThink.Depth, engineOrigin};
    Game_.Moves[p + 1] = move;
    Game_.Evals[p] = e;
    view_->ShowLastMoveArrow(Game_.Boards[p], move, p % 2 == 0 ? 1 : 0);
    Game_.ViewPly = Game_.PlyCount = p + 1;
    // Comes after RecommendationFor has been read above, since the reset forgets the advice.
    view_->ResetHelperState();
    // A human move without a score waits for the engine's answer: a move from ply 4 makes PlyCount
    // 5 and leaves 4 pending, and StorePendingEval fills it from the search of the reply.
    if (humanPly && !e.Present) PendingEvalPly = Game_.PlyCount - 1;
    Game_.MemoText[Game_.PlyCount] = BuildRecordText(Game_.PlyCount);
    GameMemo = Game_.MemoText[Game_.PlyCount];
    ShowGameMemoText(GameMemo);
  } else {
    Game_.Moves[p + 1] = move;
    const ThinkRes& t = Engine_.LastThink;
    // Outside recording, analysis gives the latest thinking result to moves of both sides;
    // otherwise only the engine's moves carry one.
    const bool withEval = t.Depth >= 1 && (Game_.State == GAME_ANALYSIS || !humanPly);
    Game_.Evals[p] = withEval ? MoveEval{true, t.Score, t.Depth, EVAL_ORIGIN_NONE} : MoveEval{};
    const QString comment = withEval ? " " + FormatEvalComment(t) : QString();
    // Cho's move opens a numbered line, so ply 4 begins "3. ", and Han's move is added to the same
    // line.
    if (p % 2 == 0)
      AppendGameMemoLine(QString("%1. %2%3").arg(FloorDiv(p, 2) + 1).arg(move, comment));
    else
      AppendToLastGameMemoLine(" " + move + comment);
    view_->ShowLastMoveArrow(Game_.Boards[p], move, p % 2 == 0 ? 1 : 0);
    Game_.ViewPly = Game_.PlyCount = p + 1;
    Game_.MemoText[Game_.ViewPly] = GameMemo;
  }
  view_->RefreshPlyLabel();
  view_->RefreshEvalGraph();
}

// Accepts plies already played from FirstPly on. The evaluation of ply 1 first shows in the text
// of ply 2, so with 20 plies the texts 2 to 20 are emptied and those before stay.
void MainGame::StoreMoveEval(int32_t ply, const MoveEval& eval) {
  if (!Game_.Recording || ply < Game_.FirstPly || ply >= Game_.PlyCount) return;
  Game_.Evals[ply] = eval;
  // The later plies' texts show this evaluation: each is built again when shown.
  for (int k = ply + 1; k <= Game_.PlyCount; ++k) Game_.MemoText[k].clear();
  GameMemo = MemoTextAt(Game_.ViewPly);
  ShowGameMemoText(GameMemo);
  view_->RefreshEvalGraph();
}

void MainGame::StorePendingEval(int32_t origin) {
  // PendingEvalPly is -1 when nothing is due. With PlyCount 0 the comparison alone would match
  // that, and the test against FirstPly turns it away.
  if (!Game_.Recording || PendingEvalPly != Game_.PlyCount - 1 || PendingEvalPly < Game_.FirstPly) return;
  // Without a search result the evaluation stays pending.
  if (Engine_.LastThink.Depth < 1) return;
  // The engine scores the position for itself, so the sign is turned to get the value for the
  // human who made the move: 35 for the engine is stored as -35.
  StoreMoveEval(PendingEvalPly, MoveEval{true, -Engine_.LastThink.Score, Engine_.LastThink.Depth, origin});
  PendingEvalPly = -1;
}

double MaterialPointsCho(const Board& board) {
  // Cho's piece codes lie 8 above Han's, so 8 is taken off before the lookup here and not in the
  // table for Han. Columns count from 1.
  static const double values[8] = {0, 0, 13, 7, 5, 3, 3, 2};
  double sum = 0;
  for (int r = 0; r < 10; ++r)
    for (int c = 1; c <= 9; ++c)
      if (IsChoPiece(board[r][c], true)) sum += values[board[r][c] - 8];
  return sum;
}

double MaterialPointsHan(const Board& board) {
  // The 1.5 at index 1 has no counterpart in Cho's table. With one such piece on the board Han's
  // total ends in .5 while Cho's is whole, so the two cannot be equal.
  static const double values[8] = {0, 1.5, 13, 7, 5, 3, 3, 2};
  double sum = 0;
  for (int r = 0; r < 10; ++r)
    for (int c = 1; c <= 9; ++c)
      if (IsHanPiece(board[r][c], true)) sum += values[board[r][c]];
  return sum;
}

// ---------------------------------------------------------------------------
// Game commands

void MainGame::ResetGameState(bool choAtBottom) {
  // Returns to an idle, empty game but leaves the engine running. Old boards and moves are not
  // wiped; with PlyCount at 0 they are out of reach.
  view_->ResetHelperState();
  Game_.Recording = false;
  Game_.HeaderText.clear();
  Game_.ResultLine.clear();
  // The request is forgotten on both sides, in the listener and in PendingRequestId, so that a
  // pong still on its way cannot act on the new game.
  if (Engine_.Listener) Engine_.Listener->ClearPendingRequest();
  Engine_.PendingRequestId = 0;
  Engine_.LastThink.Depth = 0;
  Engine_.Thinking = Engine_.PassPending = Engine_.ForceMode = false;
  engineSilent_ = false;
  CachedReplyPending = false;
  Game_.HumanIsCho = true;
  if (choAtBottom) Game_.ChoAtBottom = true;
  Game_.State = GAME_IDLE;
  // Clocks count centiseconds: 10 minutes are 60000.
  Game_.ChoClock = Game_.HanClock = TimerIndexToMinutes(Choices.TimerIndex) * 6000;
  Game_.FirstPly = Game_.ViewPly = Game_.PlyCount = 0;
  Game_.AnalysisBestMove.clear();
  Game_.Evals.fill(MoveEval{});
  lastHumanMove_.clear();
  CancelLift(false);
}

// Puts back what SendNewGameSequence noted. When Han began, the counters return to 1 and not 0,
// because Cho's pass is part of the start.
void MainGame::RestoreStartSide() {
  Game_.FirstPly = Game_.ViewPly = Game_.PlyCount = startFirstPly_;
  Game_.HumanIsCho = startHumanIsCho_;
  Engine_.ForceMode = startForceMode_;
}

void MainGame::SetPositionFromFen(const QString& fen) {
  FenPosition pos;
  // An unreadable FEN leaves the board, the lift and the advice as they were.
  if (!ParseFen(fen, pos)) return;
  CancelLift(false);
  view_->ResetHelperState();
  Game_.Boards[Game_.ViewPly] = pos.Board;
  view_->ShowBoard(pos.Board);
  view_->RefreshLabels();
}

void MainGame::BeginGame() {
  if (!IsEngineReady() || Game_.State != GAME_IDLE) return;
  view_->PlayCue(Cue::BEGIN);
  Game_.State = GAME_PLAYING;
  view_->ResetHelperState();
  // From here on RecordMove writes the full record; the header is fixed now, with the sides as
  // they stand.
  Game_.Recording = true;
  Game_.HeaderText = RecordHeaderText();
  Game_.MemoText[Game_.PlyCount] = BuildRecordText(Game_.PlyCount);
  GameMemo = Game_.MemoText[Game_.PlyCount];
  ShowGameMemoText(GameMemo);
  // When the engine has the first move, it has to be told, since the prepared game left it in
  // force mode.
  if (!IsHumanToMoveAt(Game_.PlyCount)) StartEngineThinking("go");
  view_->RefreshLabels();
  view_->RefreshControls();
  view_->HelperTimerTick();
}

void MainGame::MoveNow() {
  if (Game_.State == GAME_PLAYING && Engine_.Thinking) SendEngineCommand("?");
}

bool MainGame::HumanIsBehindOnPoints() const {
  if (!RuleHasPointCounting(Game_.Variant)) return false;
  const Board& b = Game_.Boards[Game_.PlyCount];
  const double cho = MaterialPointsCho(b), han = MaterialPointsHan(b);
  // Equal totals do not count as behind.
  return Game_.HumanIsCho ? cho < han : cho > han;
}

void MainGame::PassMove(bool confirmedBehindOnPoints) {
  if (!IsEngineReady() || Engine_.PendingRequestId != 0 || CachedReplyPending) return;
  if (!((Game_.State == GAME_PLAYING && !Engine_.Thinking) || Game_.State == GAME_ANALYSIS)) return;
  if (Game_.ViewPly != Game_.PlyCount || Game_.PlyCount >= MAX_PLIES) return;
  // Returns without a word when the human is behind; the caller has to ask and call again with the
  // confirmation.
  if (HumanIsBehindOnPoints() && !confirmedBehindOnPoints) return;
  view_->ShowRecommendation();
  CancelLift(false);
  view_->ShowBoard(Game_.Boards[Game_.ViewPly]);
  if (Game_.State == GAME_ANALYSIS) SendEngineCommand("exit");
  SendEngineCommand("force");
  Engine_.ForceMode = true;
  // Set before the move is sent, because SendMoveWithClocks looks at it to leave out the sound and
  // the change of side.
  Engine_.PassPending = true;
  Engine_.RequestPly = Game_.PlyCount;
  SendMoveWithClocks(EngineClock(), HumanClock(), PASS_MOVE);
  // The request follows the move, so its pong arrives after any refusal of the pass. Until then
  // IsHumanTurn is false.
  if (Engine_.Connected && Engine_.Listener) Engine_.PendingRequestId = Engine_.Listener->BeginEngineRequest();
  view_->RefreshControls();
}

void MainGame::SwitchPlayers() {
  if (Game_.State != GAME_PLAYING || Game_.ViewPly != Game_.PlyCount || !IsHumanTurn()) return;
  CancelLift(false);
  view_->ResetHelperState();
  Game_.HumanIsCho = !Game_.HumanIsCho;
  RefreshRecordHeader();
  // "go" makes the engine play the side to move, which was the human's a moment ago.
  StartEngineThinking("go");
  view_->RefreshLabels();
  view_->RefreshControls();
}

void MainGame::BackHere() {
  view_->PlayCue(Cue::READY);
  // Takes the engine back as many plies as the client: viewing ply 6 of 9 sends "undo" three times
  // and leaves PlyCount at 6.
  while (Game_.ViewPly < Game_.PlyCount) {
    SendEngineCommand("undo");
    --Game_.PlyCount;
  }
  view_->ResetHelperState();
  Game_.ResultLine.clear();
  view_->RefreshPlyLabel();
  // In analysis the human plays whichever side is to move, Cho at even plies.
  if (Game_.State == GAME_ANALYSIS) Game_.HumanIsCho = Game_.PlyCount % 2 == 0;
  view_->RefreshControls();
}

void MainGame::StartAnalysis() {
  if (!IsEngineReady() || Game_.State != GAME_IDLE) return;
  Game_.HumanIsCho = true;
  view_->PlayCue(Cue::BEGIN);
  Game_.State = GAME_ANALYSIS;
  // Recording stays off in analysis, so RecordMove extends the memo instead of building record
  // texts.
  StartEngineThinking("analyze");
  view_->RefreshLabels();
  view_->RefreshControls();
}

void MainGame::ClockTick() {
  if (Game_.State != GAME_PLAYING && Game_.State != GAME_ANALYSIS) return;
  // Each tick takes one second, 100 centiseconds, from the side to move.
  if (Game_.PlyCount % 2 == 0)
    Game_.ChoClock -= 100;
  else
    Game_.HanClock -= 100;
  if (Game_.ChoClock < 0 || Game_.HanClock < 0) {
    // When either clock drops below zero both gain five minutes, so the difference between them is
    // kept: 50 against 4000 becomes 29950 against 34000.
    Game_.ChoClock += 30000;
    Game_.HanClock += 30000;
  }
  view_->RefreshLabels();
  CheckEngineSilence();
}

void MainGame::CheckEngineSilence() {
  const uint64_t silentMs = EngineListener::Now() - lastExchangeTick_;
  // The clock is in centiseconds, hence the factor 10: 6000 left allows 60000 ms plus the grace
  // time. A clock below zero counts as zero, which keeps the unsigned sum from wrapping around.
  const uint64_t allowedMs =
      static_cast<uint64_t>(std::max(clockGivenCs_, 0)) * 10 + static_cast<uint64_t>(SilenceGraceMs);
  const bool silent = Game_.State == GAME_PLAYING && Engine_.Thinking && IsEngineReady() && silentMs > allowedMs;
  if (!silent) {
    engineSilent_ = false;
    return;
  }
  const QString seconds = QString::number(silentMs / 1000);
  const StatusText detail = StatusText::Resource(
      "umain", "The engine has sent nothing for %1 seconds. Reset Game or New Game starts again.").With({seconds});
  // The log gets one line per silence, while the status is renewed at each tick with the growing
  // number of seconds. The link is kept, and the next engine line ends the state.
  if (!engineSilent_) {
    engineSilent_ = true;
    LogLine("! " + detail.Text());
    view_->RefreshControls();
  }
  view_->SetStatus(0, StatusText::Resource("umain", "Engine not answering"));
  view_->SetStatus(1, detail);
}

}  // namespace Tovel
