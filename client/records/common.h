// Records the whole client shares (the game, a loaded record, one board, one
// thinking line, one per-move evaluation) and the small stateless routines
// every window uses for squares, piece codes, the client FEN, score texts,
// evaluation comments, rule names, PGN tag escaping and the trimming and
// field splitting of engine lines and commands.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace Tovel {

// A 10 x 9 board indexed [row 0..9][column 1..9]; column 0 is never used.
// Row 0 is rank 9 (Han's back rank), row 9 is rank 0 (Cho's back rank).
using Board = std::array<std::array<int32_t, 10>, 10>;

// Piece codes: Han 1..7, Cho = Han + 8 (9..15); 0 is an empty square.
enum PieceCode : int32_t {
  NO_PIECE = 0,
  HAN_KING = 1, HAN_CHARIOT, HAN_CANNON, HAN_HORSE, HAN_ELEPHANT, HAN_ADVISOR, HAN_SOLDIER,
  CHO_KING = 9, CHO_CHARIOT, CHO_CANNON, CHO_HORSE, CHO_ELEPHANT, CHO_ADVISOR, CHO_SOLDIER,
};

constexpr int MAX_PLIES = 1000;             // a game holds at most this many plies
constexpr const char* PASS_MOVE = "@@@@";
constexpr const char* STANDARD_START_FEN =
    "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w 0 1";

enum GameState : int32_t {
  GAME_IDLE = 0,
  GAME_PLAYING = 1,
  GAME_FINISHED = 2,
  GAME_REPLAY = 3,
  GAME_ANALYSIS = 4,
};

enum EvalOrigin : int32_t {
  EVAL_ORIGIN_NONE = 0,
  EVAL_ORIGIN_HELPER_RECOMMENDATION = 1,
  EVAL_ORIGIN_ENGINE_REPLY = 2,
  EVAL_ORIGIN_HELPER_POSITION = 3,
  EVAL_ORIGIN_CACHE = 4,
};

// The result of reading a client FEN.
struct FenPosition {
  std::array<std::array<int32_t, 10>, 10> Board{};
  int32_t ChoToMove = 1;
  int32_t HalfMoves = 0;
  int32_t FullMoves = 1;
};

// One per-move evaluation: XBoard units (centipawns, mate as +-(100000 + n)),
// seen from the side that made the move, for the position after it. All zero
// means no evaluation.
struct MoveEval {
  bool Present = false;
  int32_t Score = 0;
  int32_t Depth = 0;
  int32_t Origin = EVAL_ORIGIN_NONE;
  bool operator==(const MoveEval&) const = default;
};

// One thinking line of an engine. Depth and score are 32-bit as the protocol
// gives them; time, nodes, speed and tablebase hits are 64-bit because long
// analyses pass 2^31 nodes.
struct ThinkRes {
  int32_t Depth = 0;
  int32_t Score = 0;
  int64_t Time = 0;
  int64_t Nodes = 0;
  int32_t SelDepth = 0;
  int64_t Nps = 0;
  int64_t TbHits = 0;
  QString Pv;
};

// The game being played, analysed or recorded.
struct Game {
  bool Recording = false;
  QString HeaderText;
  QString ResultLine;
  QString Variant = "janggicasual";
  QString StartFen;
  int32_t State = GAME_IDLE;
  int32_t Minutes = 0;
  int32_t ChoClock = 0;   // centiseconds
  int32_t HanClock = 0;   // centiseconds
  int32_t FirstPly = 0;   // 1 when Han moves first and ply 0 is Cho's recorded pass
  int32_t ViewPly = 0;
  int32_t PlyCount = 0;
  std::array<Board, MAX_PLIES + 1> Boards{};
  std::array<QString, MAX_PLIES + 1> MemoText;
  std::array<QString, MAX_PLIES + 1> Moves;  // entries 1..1000: Moves[k] ends at Boards[k]
  std::array<MoveEval, MAX_PLIES> Evals{};   // Evals[i]: the move from Boards[i] to Boards[i+1]
  QString AnalysisBestMove;
  bool HumanIsCho = true;
  bool ChoAtBottom = true;
};

// A game loaded for replay.
struct PGN {
  bool BasisAfterMove = false;
  QString Event, Site, Date, Round, White, Black, Result, Variant, VariantFamily, Fen;
  int32_t FirstPly = 0;
  int32_t ViewPly = 0;
  int32_t LastIndex = -1;
  std::array<Board, MAX_PLIES + 1> Boards{};
  std::array<QString, MAX_PLIES> Moves;      // Moves[i] starts at Boards[i]
  std::array<MoveEval, MAX_PLIES> Evals{};
};

// Squares and pieces.
int32_t FloorDiv(int32_t a, int32_t b);
bool IsOnBoard(int32_t row, int32_t column, int32_t lastColumn);
int32_t FileIndex(const QString& text);
QString SquareName(int32_t row, int32_t column);
// Row and column of a square text such as "c3"; false (and -1, -1) when the
// text does not begin with a file a..i and a rank digit.
bool SquareOf(const QString& text, int32_t& row, int32_t& column);
int32_t PieceCodeOf(QChar letter);
QChar PieceLetterOf(int32_t code);
bool IsHanPiece(int32_t code, bool includeKing);
bool IsChoPiece(int32_t code, bool includeKing);
inline bool IsChoToMove(int32_t ply) { return ply % 2 == 0; }
inline bool IsHanToMove(int32_t ply) { return ply % 2 != 0; }

// The client FEN. ParseFen never writes outside the board, never throws, and
// refuses a board that is not ten ranks of nine squares or counters that do
// not fit 32 bits; the output is untouched when it gives false.
bool ParseFen(const QString& text, FenPosition& out);
QString BoardToFen(const Board& board, bool choToMove, int32_t halfMoves, int32_t fullMoves);
Board BoardAfterMove(const Board& board, const QString& move);
bool IsRecordMoveValid(const Board& board, int32_t side, const QString& move);

// Scores and evaluation comments.
QString FormatScore(int32_t score);
QString FormatEvalComment(const ThinkRes& think);
bool ParseEvalComment(const QString& text, MoveEval& out);
MoveEval RecommendationEval(int32_t score, int32_t depth);

// Settings tables and rule names.
int64_t MemoryIndexToMB(int32_t index);
int32_t TimerIndexToMinutes(int32_t index);
QString VariantNameOf(int32_t index);
int32_t VariantIndexOf(const QString& text);
QString RuleHintOf(int32_t index);
QString ResultTextOf(const QString& result);
// The rule sets that count points (the human is asked before passing when
// behind) and those in which an engine pass scored 0 means a bikjang or a
// repetition draw ("janggicasual" has neither).
bool RuleHasPointCounting(const QString& variant);
bool RuleDrawsOnZeroPass(const QString& variant);

// Engine lines and commands: blanks and control characters (every character
// up to U+0020) off both ends; the fields between blanks and tabs, a run of
// them separating once, so that no field is empty.
QString TrimControls(const QString& text);
QStringList SplitFields(const QString& text);

// A control character (below a blank, or DEL): one line of a file holds none.
inline bool IsControlCharacter(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }
// Text with each control character turned into a blank.
QString BlankControlCharacters(const QString& text);
// A PGN tag value: backslashes and quotes escaped, control characters
// written as blanks so that the tag stays on its line.
QString EscapePgnTagValue(const QString& text);
QString UnescapePgnTagValue(const QString& text);
int32_t InstalledMemoryKB();

}  // namespace Tovel
