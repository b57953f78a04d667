// Conversations with the engine program: each test starts the baseline build
// as a child process with pipes on its standard streams, writes commands and
// reads the replies line by line.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "eval/nnue/test_network.h"
#include "search/thread_pool.h"
#include "system/identity.h"
#include "system/test_child_engine.h"

namespace {

using Engine = Corvantis::Testing::ChildEngine;
using Corvantis::Testing::lines_beginning;

// Built by the same function that the engine uses, so the expected text follows a change of
// identity by itself. The fixed parts of the line are pinned separately in the start-up test.
std::string startup_line() { return Corvantis::engine_identity(); }

// Stops reading at the "Fen: " line, so the rest of the board text stays in the pipe. Follow it
// with a read that skips ahead, such as until or until_prefix; a plain line() would get leftovers.
// The result is empty when no such line arrives.
std::string fen_of_board(Engine& e) {
  e.send("d");
  for (const auto& l : e.until_prefix("Fen: "))
    if (l.rfind("Fen: ", 0) == 0) return l.substr(5);
  return "";
}

// End of input ends the engine without a "quit": the loop turns a failed read into "quit" itself,
// so the exit status is 0 and nothing more is written.
TEST(Conversation, StartUpLineThenEndOfInputQuits) {
  Engine e;
  EXPECT_EQ(e.line(), startup_line());
  EXPECT_EQ(startup_line().rfind("Pellu-Corvantis ", 0), 0u);
  EXPECT_NE(startup_line().find(" WG by the Corvantis developers"), std::string::npos);
  e.close_input();
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_EQ(e.rest_of_output(), "");
}

TEST(Conversation, ProtocolWordsListEveryOption) {
  struct Case {
    const char* word;
    const char* optionPrefix;
    const char* hashLine;
  };
  // The same hash option has a different spelling in each dialect, and UCCI also drops the word
  // "name", hence a separate prefix for counting its option lines.
  const Case cases[] = {
      {"uci", "option name ", "option name Hash type spin default 16 min 1 max 33554432"},
      {"usi", "option name ", "option name USI_Hash type spin default 16 min 1 max 33554432"},
      {"ucci", "option ", "option hashsize type spin default 16 min 1 max 33554432"},
  };
  for (const Case& c : cases) {
    Engine e;
    e.line();
    e.send(c.word);
    const auto lines = e.until(std::string(c.word) + "ok");
    // The checks below index the first two lines, so a short reply has to end the test here.
    ASSERT_GE(lines.size(), 4u) << c.word;
    EXPECT_EQ(lines[0], "id name " + Corvantis::engine_identity(false, true)) << c.word;
    EXPECT_EQ(lines[1], "id author the Corvantis developers") << c.word;
    // The count covers the whole option table and is the same in the three dialects; adding or
    // removing an option means changing it here.
    EXPECT_EQ(lines_beginning(lines, c.optionPrefix).size(), 25u) << c.word;
    EXPECT_EQ(lines_beginning(lines, c.hashLine).size(), 1u) << c.word;
    const auto variants = lines_beginning(lines, std::string(c.optionPrefix) +
                                                     (std::string(c.word) == "usi" ? "USI_Variant" : "UCI_Variant"));
    ASSERT_EQ(variants.size(), 1u) << c.word;
    EXPECT_NE(variants[0].find(" var janggi"), std::string::npos) << c.word;
    e.send("isready");
    EXPECT_EQ(e.line(), "readyok");
  }
}

// The FEN of the board that "d" prints, with the whole board text read.
std::string board_fen(Engine& e) {
  e.send("d");
  std::string found;
  // Reading on to the last line of the board leaves the pipe empty for the next exact comparison.
  // With fen_of_board, a following reply_to would return the rest of the board as part of its
  // answer.
  for (const auto& l : e.until_prefix("Chased:"))
    if (l.rfind("Fen: ", 0) == 0) found = l.substr(5);
  return found;
}

// The lines the engine writes in answer to `command`, up to the next
// "readyok".
std::vector<std::string> reply_to(Engine& e, const std::string& command) {
  e.send(command);
  // The loop runs commands one after another, so whatever the command itself writes comes before
  // "readyok". This does not hold for a search, which goes on after "go" has returned, nor in
  // XBoard mode, where "isready" goes to the session.
  e.send("isready");
  auto lines = e.until("readyok");
  if (!lines.empty()) lines.pop_back();
  return lines;
}

// The cases share one engine and run in table order, so an accepted value stays in force for the
// later ones. Refusals repeat the option name as it was typed ("hash", "HASH"), although both
// spellings reach the same option.
TEST(Conversation, SettingOptionsOfEveryType) {
  Engine e;
  e.line();
  e.send("uci");
  e.until("uciok");
  // Accepted values answer nothing; a refused value gets one line that names
  // it and what the option takes, and changes nothing.
  const std::string UNKNOWN_VARIANT =
      "no such variant; the known variants are listed by \"uci\" (UCI_Variant) and \"protover 2\" (variants=)";
  const struct {
    const char* command;
    std::string reply;  // "" for none
  } cases[] = {
      {"setoption name Hash value 32", ""},
      {"setoption name hash value 0", "info string hash value \"0\" refused: out of range; allowed: 1 to 33554432"},
      {"setoption name HASH value abc", "info string HASH value \"abc\" refused: not a number; allowed: 1 to 33554432"},
      {"setoption name Threads value 513", "info string Threads value \"513\" refused: out of range; allowed: 1 to 512"},
      {"setoption name Threads value", "info string Threads value \"\" refused: a value is needed; allowed: 1 to 512"},
      {"setoption name Ponder value true", ""},
      {"setoption name Ponder value TRUE", "info string Ponder value \"TRUE\" refused: must be true or false (lower case)"},
      {"setoption name Skill Level value -21",
       "info string Skill Level value \"-21\" refused: out of range; allowed: -20 to 20"},
      {"setoption name Clear Hash", ""},
      {"setoption name SyzygyPath value /nonexistent", ""},
      {"setoption name UCI_Variant value Janggi",
       "info string UCI_Variant value \"Janggi\" refused: no such variant (names are case-sensitive): did you mean "
       "janggi?"},
      {"setoption name UCI_Variant value nosuchvariant",
       "info string UCI_Variant value \"nosuchvariant\" refused: " + UNKNOWN_VARIANT},
      {"setoption name UCI_Variant value var", "info string UCI_Variant value \"var\" refused: " + UNKNOWN_VARIANT},
      {"setoption name UCI_Variant value xiangqi", ""},  // a standard XBoard variant: not announced
      {"setoption name Skill Level value 1e99",
       "info string Skill Level value \"1e99\" refused: out of range; allowed: -20 to 20"},
      {"setoption name Hash value", "info string Hash value \"\" refused: a value is needed; allowed: 1 to 33554432"},
      {"setoption name VariantPath value", "info string VariantPath value \"\" refused: a value is needed"},
  };
  for (const auto& c : cases) {
    const auto lines = reply_to(e, c.command);
    // No reply is compared as an empty list, not as a list with one empty string, so an unexpected
    // line fails the case even if it is blank.
    EXPECT_EQ(lines, c.reply.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.reply}) << c.command;
  }
  // The refused variants left xiangqi in force.
  EXPECT_EQ(board_fen(e).rfind("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", 0), 0u);
  // A line without a name names the empty option.
  e.send("setoption");
  EXPECT_EQ(e.line(), "No such option: ");
  e.send("setoption name");
  EXPECT_EQ(e.line(), "No such option: ");
  e.send("setoption name NoSuchThing value 3");
  EXPECT_EQ(e.line(), "No such option: NoSuchThing");
  e.send("setoption name UCI_Variant value janggi");
  const auto announce = e.line();
  // A read can come back without a line; the test has to end here before the value is
  // dereferenced.
  ASSERT_TRUE(announce);
  EXPECT_EQ(announce->rfind("info string variant janggi files 9 ranks 10 pocket 0 template janggi startpos ", 0), 0u)
      << *announce;
  // "readyok" as the very next line shows that the variant change wrote its announcement and
  // nothing else.
  e.send("isready");
  EXPECT_EQ(e.line(), "readyok");
  e.send("position startpos");
  EXPECT_EQ(fen_of_board(e).rfind("rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w", 0), 0u);
}

TEST(Conversation, PositionNamesWhatItRefuses) {
  Engine e;
  e.line();
  // Order matters here: the last case is refused as a whole and expects the board that the case
  // before it set up. Moves are counted from 1, so in "e2e4 zz99 d2d4" the refused move is number
  // 2, the first move stays played and the third is dropped.
  const struct {
    const char* command;
    const char* reply;  // "" for none
    const char* fen;    // the board afterwards
  } cases[] = {
      {"position startpos moves e2e4 e7e5", "", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"},
      {"position startpos moves e2e4 zz99 d2d4",
       "info string position: move 2 \"zz99\" is not a legal move; it and the moves after it were ignored, so the "
       "position stands after move 1 (e2e4)",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
      {"position fen 4k3/8/8/8/8/8/8/R3K3 w Q - 0 1 moves a1a9",
       "info string position: move 1 \"a1a9\" is not a legal move; it and the moves after it were ignored, so no "
       "move was played",
       "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"},
      {"position startpos e2e4",
       "info string position: \"e2e4\" after startpos was ignored; moves follow the word \"moves\"",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"position nonsense",
       "info string position: \"nonsense\" refused; the position is \"startpos\", \"fen <FEN>\" or \"sfen <SFEN>\", "
       "then \"moves\" and the moves; nothing changed",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
  };
  for (const auto& c : cases) {
    const auto lines = reply_to(e, c.command);
    // An empty reply string begins with its terminating zero, so testing the first character tells
    // "no reply" from an expected line.
    EXPECT_EQ(lines, *c.reply ? std::vector<std::string>{c.reply} : std::vector<std::string>{}) << c.command;
    EXPECT_EQ(board_fen(e), c.fen) << c.command;
  }
}

// The variant change announces the new start position and sets it up, so
// "d" and the next search see the board of the chosen variant.
TEST(Conversation, VariantSwitchSetsUpItsStartPosition) {
  Engine e;
  e.line();
  const struct {
    const char* variant;
    const char* startFen;
  } switches[] = {
      {"janggi", "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 0 1"},
      {"chess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"janggimodern", "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 0 1"},
  };
  // Moves the board away from a start position, so that the first switch cannot pass just because
  // the engine was fresh. Later switches get the same effect from the best move played at the end
  // of each round.
  e.send("position startpos moves e2e4");
  for (const auto& s : switches) {
    const auto announced = reply_to(e, std::string("setoption name UCI_Variant value ") + s.variant);
    ASSERT_EQ(announced.size(), 1u) << s.variant;
    // " startpos " with its two spaces is 10 characters long; what follows, up to the end of the
    // line, is the FEN.
    EXPECT_EQ(announced[0].substr(announced[0].find(" startpos ") + 10), s.startFen);
    EXPECT_EQ(board_fen(e), s.startFen) << s.variant;
    e.send("go depth 1");
    const auto searched = e.until_prefix("bestmove ");
    ASSERT_FALSE(searched.empty());
    // "bestmove " takes 9 characters and the move runs to the next space. In "bestmove e2e4 ponder
    // e7e5" that space is at 13, which gives 4 characters. Without a ponder move the search for a
    // space finds nothing, the count becomes huge and substr cuts it at the end of the line.
    const std::string best = searched.back().substr(9, searched.back().find(' ', 9) - 9);
    // The move is one of this variant's start position: it is played.
    EXPECT_EQ(reply_to(e, "position startpos moves " + best), std::vector<std::string>{}) << s.variant << best;
    // An unchanged board would mean that the move had been dropped without a message.
    EXPECT_NE(board_fen(e), s.startFen) << s.variant << " " << best;
  }
}

// Network files that go unused are named with the reason, once, when they
// are set; the defaults and valid choices say nothing.
TEST(Conversation, NetworkFilesThatAreNotUsedAreNamed) {
  // The name has to begin with "janggi" so that the file is chosen for janggimodern and its
  // content gets examined; another beginning would be refused by name alone, as "nosuch.nnue" is
  // below.
  const std::string broken = ::testing::TempDir() + "janggi-broken-conversation.nnue";
  // The temporary stream closes at the end of this statement, so the content is on disk before the
  // engine opens the file.
  std::ofstream(broken) << "not a network";
  Engine e;
  e.line();
  EXPECT_EQ(reply_to(e, "setoption name EvalFile value <empty>"), std::vector<std::string>{});
  EXPECT_EQ(reply_to(e, "setoption name EvalFile value janggi-later.nnue"),
            std::vector<std::string>{"info string EvalFile \"janggi-later.nnue\" names no network for variant chess "
                                     "(the file name must begin with \"chess\" or \"nn-\"); the classical evaluation is used"});
  // The switch to Janggi selects the missing file.
  const auto switched = reply_to(e, "setoption name UCI_Variant value janggimodern");
  // Two lines in a fixed order: the missing network is reported first and the variant is announced
  // after it. Both are indexed below.
  ASSERT_EQ(switched.size(), 2u);
  EXPECT_EQ(switched[0].rfind("info string ERROR: network file janggi-later.nnue was not loaded successfully: no "
                              "such file in the working directory or in ", 0),
            0u)
      << switched[0];
  EXPECT_TRUE(switched[0].ends_with("; the classical evaluation is used")) << switched[0];
  EXPECT_EQ(switched[1].rfind("info string variant janggimodern ", 0), 0u);
  EXPECT_EQ(reply_to(e, "setoption name EvalFile value nosuch.nnue"),
            std::vector<std::string>{"info string EvalFile \"nosuch.nnue\" names no network for variant janggimodern "
                                     "(the file name must begin with \"janggimodern\" or \"janggi\"); the "
                                     "classical evaluation is used"});
  EXPECT_EQ(reply_to(e, "setoption name EvalFile value " + broken),
            std::vector<std::string>{"info string ERROR: network file " + broken +
                                     " was not loaded successfully: not a network file for variant janggimodern; the "
                                     "classical evaluation is used"});
  // The engine goes on with the classical evaluation.
  e.send("go depth 1");
  const auto searched = e.until_prefix("bestmove ");
  // One line in all: the search says which evaluation it uses and does not repeat the refusal of
  // the file.
  EXPECT_EQ(lines_beginning(searched, "info string ").size(), 1u);
  EXPECT_EQ(lines_beginning(searched, "info string ")[0], "info string classical evaluation enabled");
  std::remove(broken.c_str());
}

// The console example of the README, pasted as it stands: every line is
// taken, "d" shows the FEN the README gives and the search ends.
TEST(Conversation, TheReadmeConsoleExampleWorks) {
  // The path is joined by literal concatenation, so the build has to define the macro as a quoted
  // string.
  std::ifstream readme(CORVANTIS_SOURCE_DIR "/README.md");
  ASSERT_TRUE(readme);
  std::vector<std::string> example;
  std::string fen, l;
  // The loops find the example by its layout: the section heading, a line ending in "Paste:", one
  // blank line, then lines indented by four spaces. Changing that layout in the README means
  // changing these loops.
  while (std::getline(readme, l) && l.rfind("## Play Janggi in the console", 0) != 0) {
  }
  while (std::getline(readme, l) && !l.ends_with("Paste:")) {
  }
  std::getline(readme, l);  // the blank line before the block
  while (std::getline(readme, l) && l.rfind("    ", 0) == 0) example.push_back(l.substr(4));
  // Takes the quoted FEN from the rest of the section, up to the next heading. With the opening
  // quote at column 10 and the closing one at 30, the text is the 19 characters from column 11. It
  // keeps the "Fen: " prefix, because it is compared with the whole output line.
  while (std::getline(readme, l) && l.rfind("## ", 0) != 0)
    if (const std::size_t at = l.find("\"Fen: "); at != std::string::npos)
      fen = l.substr(at + 1, l.find('"', at + 1) - at - 1);
  // Without these checks a reshaped README would leave nothing to send, or a last command that
  // brings no "bestmove" to wait for.
  ASSERT_GE(example.size(), 3u);
  ASSERT_EQ(example.back().rfind("go ", 0), 0u);
  ASSERT_FALSE(fen.empty());

  Engine e;
  e.line();
  for (const std::string& command : example) e.send(command);
  const auto lines = e.until_prefix("bestmove ", 120000);
  EXPECT_EQ(lines_beginning(lines, "info string variant janggi ").size(), 1u);
  EXPECT_EQ(lines_beginning(lines, "Fen: "), std::vector<std::string>{fen});
  // A refused command would show up as some other "info string" line, so anything beyond these two
  // kinds means that the engine did not take the example as it stands.
  for (const auto& reply : lines_beginning(lines, "info string "))
    EXPECT_TRUE(reply.rfind("info string variant ", 0) == 0 || reply == "info string classical evaluation enabled")
        << reply;
}

// While a command from the arguments runs, the loop marks it as such; the refusal then goes to
// standard error and loses its "info string " prefix. The exit status is still 0, since just a
// failed "check" gives 1.
TEST(Conversation, RefusalsOfACommandFromTheArgumentsGoToStandardError) {
  Engine e({"setoption", "name", "Hash", "value", "abc"});
  e.line();
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_EQ(e.rest_of_output(), "");
  EXPECT_EQ(e.error_output(), "Hash value \"abc\" refused: not a number; allowed: 1 to 33554432\n");
}

TEST(Conversation, DialectSpellingsReachTheirOptions) {
  Engine e;
  e.line();
  e.send("usi");
  e.until("usiok");
  e.send("setoption name USI_Hash value 64");
  e.send("setoption name Skill_Level value 10");
  e.send("setoption name skill level value 10");
  e.send("setoption name Hash value 8");
  e.send("setoption name Bogus_Name value 1");
  // Also proves the four lines before it: had one of them been refused, its message would be read
  // here first. Both the dialect's spelling and the plain name are therefore accepted in USI.
  EXPECT_EQ(e.line(), "No such option: Bogus_Name");
  e.send("ucci");
  e.until("ucciok");
  // UCCI writes the option and its value directly, without the words "name" and "value".
  e.send("setoption hashsize 64");
  e.send("setoption nothing 64");
  EXPECT_EQ(e.line(), "No such option: nothing");
}

TEST(Conversation, DebugLogCopiesTheDialogueAndCloses) {
  const std::string path = ::testing::TempDir() + "corvantis_conversation_log.txt";
  // Removes the log of an earlier run, because the whole content is compared at the end.
  std::remove(path.c_str());
  Engine e;
  e.line();
  e.send("setoption name Debug Log File value " + path);
  e.send("isready");
  EXPECT_EQ(e.line(), "readyok");
  // An option line without a value closes the log. Refusing an empty value, as Hash does, would
  // leave no way to turn logging off.
  e.send("setoption name Debug Log File value");
  e.send("isready");
  EXPECT_EQ(e.line(), "readyok");
  e.send("setoption name Debug Log File value /nonexistent/dir/log.txt");
  e.send("isready");
  EXPECT_EQ(e.line(), "readyok");  // a log that cannot be opened does not end the engine
  e.close_input();
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_NE(e.error_output().find("Unable to open debug log file /nonexistent/dir/log.txt"), std::string::npos);

  std::ifstream log(path);
  std::stringstream content;
  content << log.rdbuf();
  // ">> " marks input and "<< " output. The line that opens the log is missing because the log was
  // not open when it was read; the line that closes it is still copied, and the "isready" after it
  // is not.
  EXPECT_EQ(content.str(), ">> isready\n<< readyok\n>> setoption name Debug Log File value\n");
}

TEST(Conversation, BoardFlipAndCompiler) {
  Engine e;
  e.line();
  e.send("position startpos moves e2e4 e7e5 g1f3");
  EXPECT_EQ(fen_of_board(e), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
  e.send("position startpos moves e2e4 x9x9 d2d4");
  // The refusal of "x9x9" is still unread at this point; the helper skips it while looking for the
  // FEN.
  EXPECT_EQ(fen_of_board(e), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  e.send("position fen 4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
  e.send("flip");
  // Flipping mirrors the ranks and swaps the colours: the white rook and king on rank 1 become
  // black on rank 8, Black is to move, and the castling right Q turns into q.
  EXPECT_EQ(fen_of_board(e), "r3k3/8/8/8/8/8/8/4K3 b q - 0 1");
  e.send("position nonsense");
  // A refused position changes nothing, so the flipped board is still there.
  EXPECT_EQ(fen_of_board(e), "r3k3/8/8/8/8/8/8/4K3 b q - 0 1");

  e.send("compiler");
  const auto lines = e.until_prefix("__VERSION__ macro expands to: ");
  EXPECT_EQ(lines_beginning(lines, "Compiled by ").size(), 1u);
  EXPECT_EQ(lines_beginning(lines, "Compilation settings include:  64bit SSE2").size(), 1u);
}

TEST(Conversation, UnknownCommandsCommentsAndEmptyLines) {
  Engine e;
  e.line();
  e.send("");
  e.send("# a comment");
  e.send("#");
  e.send("   ");
  e.send("Isready");
  // The first reply belongs to the fifth line sent, so the empty, blank and "#" lines before it
  // were passed over in silence. Command words are case-sensitive, which makes "Isready" unknown.
  EXPECT_EQ(e.line(), "Unknown command: Isready");
  e.send("frobnicate  twice\tnow");
  // The reply repeats the line as it was received, with the double space and the tab, not the
  // words it was split into.
  EXPECT_EQ(e.line(), "Unknown command: frobnicate  twice\tnow");
  e.send("quit\r");  // a CR LF line end still reads as quit
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_EQ(e.rest_of_output(), "");
}

TEST(Conversation, BareStartposSelectsTheCycloneDialect) {
  Engine e;
  e.line();
  // The switch to the cyclone dialect happens just when the dialect is UCI and the variant is
  // chess, which is the state of a new engine.
  e.send("startpos");
  EXPECT_EQ(fen_of_board(e).rfind("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", 0), 0u);
  // Squares now count ranks from 0, as xiangqi GUIs write them.
  e.send("position startpos moves h2e2");
  // Counting ranks from 0, h2 is the third rank from the bottom, where the cannons stand. Moving
  // from file h to file e turns 1C5C1 into 1C2C4. Counted from 1, h2 would be an empty square and
  // the move would be refused.
  EXPECT_EQ(fen_of_board(e).rfind("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b", 0), 0u);
  // "uci" keeps the cyclone dialect and its variant.
  e.send("uci");
  // The dialect word sets the start position again, so the same move can be played once more
  // below.
  const auto lines = e.until("uciok");
  EXPECT_EQ(lines_beginning(lines, "option name UCI_Variant type combo default xiangqi").size(), 1u);
  e.send("position startpos moves h2e2");
  EXPECT_EQ(fen_of_board(e).rfind("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b", 0), 0u);
}

TEST(Conversation, BareStartposInOtherDialectsKeepsTheVariant) {
  Engine e;
  e.line();
  e.send("usi");
  e.until("usiok");
  // The dialect is USI here, so the bare word does not trigger the switch to xiangqi and is read
  // as an ordinary "position startpos".
  e.send("startpos");
  const std::string fen = fen_of_board(e);
  EXPECT_EQ(fen.rfind("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL", 0), 0u) << fen;
}

TEST(Conversation, CommandLineForms) {
  {
    Engine e({"isready"});
    EXPECT_EQ(e.line(), startup_line());
    EXPECT_EQ(e.line(), "readyok");
    // Input is left open on purpose: after a command from the arguments the program has to end
    // without waiting for standard input.
    EXPECT_EQ(e.wait_exit(), 0);
  }
  {
    Engine e({"frobnicate"});
    e.line();
    // The loop joins the arguments with a space after each one, hence the space at the end.
    EXPECT_EQ(e.line(), "Unknown command: frobnicate ");
    EXPECT_EQ(e.wait_exit(), 0);
  }
  {
    // "noautoload" drops the rest of the arguments and reads standard input.
    Engine e({"noautoload", "uci"});
    e.line();
    e.send("isready");
    // Had "uci" been run, its option list would come before this line.
    EXPECT_EQ(e.line(), "readyok");
    e.close_input();
    EXPECT_EQ(e.wait_exit(), 0);
  }
  {
    // A dialect word on the command line goes on with standard input.
    Engine e({"uci"});
    e.line();
    e.until("uciok");
    e.send("isready");
    EXPECT_EQ(e.line(), "readyok");
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
  }
  {
    // "load" goes on with standard input and skips the environment variable.
    Engine e({"load", "/nonexistent/variants.ini"}, {"PELLU_CORVANTIS_VARIANT_PATH=/nonexistent/env.ini"});
    e.line();
    e.send("isready");
    // The missing file is not reported on standard output, and the engine carries on reading
    // commands.
    EXPECT_EQ(e.line(), "readyok");
    e.close_input();
    EXPECT_EQ(e.wait_exit(), 0);
  }
  {
    // Two paths separated by a semicolon, neither of which exists: a bad environment variable must
    // not keep the engine from starting.
    Engine e({}, {"PELLU_CORVANTIS_VARIANT_PATH=/nonexistent/a.ini;/nonexistent/b.ini"});
    e.line();
    e.send("isready");
    EXPECT_EQ(e.line(), "readyok");
  }
  {
    Engine e({"position", "startpos", "moves", "e2e4"});
    e.line();
    EXPECT_EQ(e.wait_exit(), 0);
    EXPECT_EQ(e.rest_of_output(), "");
  }
}

TEST(Conversation, CommandLineSearchesEnd) {
  // "go infinite" and a bare "go" have no limit of their own; the loop stops them because no later
  // input could. The best move is still written before the exit. The first list spells out its
  // type so that the type of the others can be deduced from it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"go", "depth", "3"}, {"go", "infinite"}, {"go"}}) {
    Engine e(args);
    e.line();
    const auto lines = e.until_prefix("bestmove ");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(e.wait_exit(), 0) << args.back();
  }
}

TEST(Conversation, LinesArriveWholeUnderConcurrentOutput) {
  Engine e;
  e.line();
  e.send("setoption name Threads value 4");
  // Three lines of play and four threads make the search write more while the main thread answers
  // the pings.
  e.send("setoption name MultiPV value 3");
  e.send("position startpos");
  e.send("go movetime 1500");
  constexpr int PINGS = 300;
  for (int i = 0; i < PINGS; ++i) e.send("isready");
  int ready = 0;
  bool bestmove = false;
  // The last "readyok" and the best move may come in either order, so the loop waits for both.
  while (!bestmove || ready < PINGS) {
    const auto l = e.line();
    ASSERT_TRUE(l) << "after " << ready << " readyok";
    if (*l == "readyok") {
      ++ready;
      continue;
    }
    // A line that contains "readyok" without being equal to it is two outputs mixed together.
    EXPECT_EQ(l->find("readyok"), std::string::npos) << *l;
    EXPECT_TRUE(l->rfind("info ", 0) == 0 || l->rfind("bestmove ", 0) == 0) << *l;
    bestmove = bestmove || l->rfind("bestmove ", 0) == 0;
  }
  EXPECT_EQ(ready, PINGS);
}

// A change that rebuilds the variant tables or the network ends a running
// search first, so no search thread reads tables that are being rebuilt.
TEST(Conversation, VariantAndNetworkChangesStopTheSearchFirst) {
  for (const char* change : {"setoption name UCI_Variant value janggi", "setoption name Use NNUE value false",
                             "setoption name EvalFile value other.nnue"}) {
    Engine e;
    e.line();
    e.send("setoption name Threads value 2");
    e.send("position startpos");
    e.send("go infinite");
    e.send(change);
    e.send("isready");
    // No "stop" was sent, so a best move ahead of "readyok" can come just from the change itself
    // ending the search.
    const auto lines = e.until("readyok");
    const auto best = lines_beginning(lines, "bestmove ");
    EXPECT_EQ(best.size(), 1u) << change;
    const auto firstOf = [&](const std::string& prefix) {
      return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    const auto announced = firstOf("info string variant");
    // The two network changes announce no variant; the order is checked where there is an
    // announcement. The iterators come from one vector, so comparing them compares line positions.
    if (announced != lines.end()) {
      EXPECT_LT(firstOf("bestmove "), announced) << "announced before the search ended";
    }
    e.send("position startpos");
    // The pool has to take a new search after the forced stop.
    e.send("go depth 2");
    EXPECT_FALSE(e.until_prefix("bestmove ").empty()) << change;
  }
}

TEST(Conversation, VariantDefinitionsFromInputAndEnvironment) {
  const std::string file = ::testing::TempDir() + "corvantis_env_variants.ini";
  std::ofstream(file) << "[envchess:chess]\ncastling = false\n";
  Engine e({}, {"PELLU_CORVANTIS_VARIANT_PATH=" + file});
  e.line();
  // The definition follows on standard input, and the load command itself takes those lines up to
  // the word after "<<". With no word after "<<", as in the check below, an empty line ends the
  // text. A missing end mark would make it swallow the commands that follow.
  e.send("load <<END");
  e.send("[heredocchess:chess]");
  e.send("castling = false");
  e.send("END");
  e.send("check <<");
  e.send("[checkedchess:chess]");
  e.send("");
  e.send("setoption name UCI_Variant value heredocchess");
  // The announcement is the first line read since start-up, so neither loading nor checking wrote
  // to standard output.
  const auto announced = e.line();
  ASSERT_TRUE(announced);
  EXPECT_EQ(announced->rfind("info string variant heredocchess files 8 ranks 8 pocket 0 ", 0), 0u) << *announced;
  e.send("uci");
  const auto lines = e.until("uciok");
  const auto variants = lines_beginning(lines, "option name UCI_Variant type combo");
  ASSERT_EQ(variants.size(), 1u);
  EXPECT_NE(variants[0].find(" var envchess"), std::string::npos);
  EXPECT_NE(variants[0].find(" var heredocchess"), std::string::npos);
  EXPECT_EQ(variants[0].find("checkedchess"), std::string::npos);  // checking adds nothing
}

TEST(Conversation, BenchReportsOnStandardError) {
  {
    Engine e;
    e.line();
    e.send("bench chess 16 1 1 default depth classical");
    // The benchmark runs inside the command loop, so "readyok" comes after its last position has
    // been searched.
    e.send("isready");
    e.until("readyok", 120000);
    e.close_input();
    EXPECT_EQ(e.wait_exit(), 0);
    const std::string err = e.error_output();
    EXPECT_NE(err.find("\nPosition: 1/"), std::string::npos) << err;
    EXPECT_NE(err.find("\n===========================\nTotal time (ms) : "), std::string::npos) << err;
    EXPECT_EQ(err.find("Nodes searched  : 0\n"), std::string::npos) << err;
  }
  {
    // No positions at all: the statistics still come, with no nodes.
    Engine e({"bench", "chess", "16", "1", "1", "/dev/null", "depth", "classical"});
    e.line();
    EXPECT_EQ(e.wait_exit(), 0);
    // An empty script has no searches. The speed is still defined, because one millisecond is
    // added to the elapsed time and the divisor cannot be zero.
    EXPECT_NE(e.error_output().find("Nodes searched  : 0\nNodes/second    : 0\n"), std::string::npos)
        << e.error_output();
  }
}

TEST(Conversation, XBoardModeKeepsTheLoopWords) {
  Engine e;
  e.line();
  e.send("xboard");
  // Dialect words are tested before a line is handed to the XBoard session, so "uci" leads back
  // out of that mode. "quit" is tested earlier still.
  e.send("uci");
  const auto lines = e.until("uciok");
  EXPECT_EQ(lines_beginning(lines, "option name UCI_Variant type combo default chess").size(), 1u);
  e.send("xboard");
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
}

TEST(Conversation, ABrokenOutputPipeDoesNotKillTheEngine) {
  Engine e;
  e.line();
  // Once the reading end is closed, a write raises SIGPIPE, which by default ends the process.
  // Each "uci" writes a whole option list, so the engine meets the broken pipe many times and
  // still has to reach "quit" with status 0.
  e.close_output();
  for (int i = 0; i < 300; ++i) e.send("uci");
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
}

TEST(Conversation, BanmovesAndGoPerft) {
  Engine e;
  e.line();
  e.send("position startpos");
  e.send("go perft 2");
  const auto lines = e.until_prefix("Nodes searched");
  // Twenty first moves with twenty replies each make 400.
  EXPECT_EQ(lines.back(), "Nodes searched: 400");
  // The bans last until the next "position" command. They take e2e4 and d2d4 out of the three
  // search moves, which leaves g1f3; the unreadable "zz" must not spoil the others.
  e.send("banmoves e2e4 d2d4 zz");
  e.send("go depth 2 searchmoves e2e4 d2d4 g1f3");
  const auto searched = e.until_prefix("bestmove ");
  EXPECT_EQ(searched.back().rfind("bestmove g1f3", 0), 0u) << searched.back();
}

// A network whose layer-3 bias could carry a layer sum past 32 bits is
// refused with the loader's error line, not evaluated with a wrapped sum.
TEST(Conversation, ANetworkWhoseSumsCouldWrapIsRefused) {
  namespace NNUE = Corvantis::Eval::NNUE;
  std::string bytes = NNUE::Testing::random_network_bytes(10530, 6);
  for (int b = 1; b <= NNUE::BUCKET_COUNT; ++b) {  // each bucket's layer-3 bias sits 36 bytes before its end
    // Counts the buckets from the end of the file: b = 1 addresses the last one, b = 2 lies one
    // bucket size before it.
    const std::size_t at = bytes.size() - std::size_t(b - 1) * NNUE::BUCKET_NETWORK_FILE_BYTES - 36;
    // Writes the value in little-endian order, as the bytes 00 FF FF 7F. It is 2147483392, just
    // 255 below the largest signed 32-bit number, so a further sum of 256 would overflow.
    for (int k = 0; k < 4; ++k) bytes[at + k] = char(((0x7FFFFF00u) >> (8 * k)) & 0xFF);
  }
  const std::string name = ::testing::TempDir() + "janggi-wrapping.nnue";
  std::ofstream(name, std::ios::binary) << bytes;
  Engine e;
  e.line();
  // The engine still plays chess here, so the file is merely set; the switch to janggi on the next
  // line is what loads it.
  e.send("setoption name EvalFile value " + name);
  e.send("setoption name UCI_Variant value janggi");
  e.send("position startpos");
  e.send("eval");
  e.send("isready");
  const auto lines = e.until("readyok");
  // "readyok" has been read, so the engine is done with the file.
  std::remove(name.c_str());
  EXPECT_EQ(lines_beginning(lines, "info string ERROR: network file " + name + " was not loaded successfully").size(), 1u);
  EXPECT_EQ(lines_beginning(lines, "info string classical evaluation enabled").size(), 1u);
}

// Resident memory of a process, in bytes (0 when unknown).
std::size_t resident_bytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  // The kernel gives this figure in kilobytes: "VmRSS: 2048 kB" becomes 2097152 bytes. The
  // conversion skips the leading blanks and stops before the unit.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::size_t(std::stoull(line.substr(6))) * 1024;
  return 0;
}

// Memory that new work could use without swapping, in bytes. The result is 0 when the figure
// cannot be read, which the test below takes as a reason to skip.
std::size_t available_bytes() {
  std::ifstream meminfo("/proc/meminfo");
  for (std::string line; std::getline(meminfo, line);)
    if (line.rfind("MemAvailable:", 0) == 0) return std::size_t(std::stoull(line.substr(13))) * 1024;
  return 0;
}

// Idle threads hold only the pages their tables have used, and a thread
// count whose tables the machine could not hold is refused: the pool stays
// and the engine goes on searching.
TEST(Conversation, ThreadsTakeOnlyTheMemoryTheyUseAndTooManyAreRefused) {
  Engine e;
  e.line();
  e.send("isready");
  e.until("readyok");
  const std::size_t one = resident_bytes(e.pid());
  e.send("setoption name Threads value 17");
  e.send("isready");
  e.until("readyok");
  const std::size_t seventeen = resident_bytes(e.pid());
  ASSERT_GT(one, 0u);
  // Allows 8 MB for each of the 16 added threads, 128 MB in all. Tables that were written in full
  // when a thread starts would go past this.
  EXPECT_LT(seventeen - one, 16 * (std::size_t(8) << 20)) << "16 idle threads hold " << ((seventeen - one) >> 20)
                                                          << " MB";

  // 512 threads may come to need 27 GB: more than a machine of this size has.
  const std::size_t available = available_bytes();
  // The pool already has 17 threads, so 495 more would be needed to reach 512.
  const std::size_t needed = 495 * Corvantis::ThreadPool::thread_footprint();
  e.send("setoption name Threads value 512");
  e.send("position startpos");
  e.send("go depth 5");
  const auto lines = e.until_prefix("bestmove ");
  // Holds whether the request was granted or refused: either way there must be a pool that
  // searches.
  EXPECT_FALSE(lines.empty());
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
  // The skip comes last so that the checks above run on every machine; just the refusal message
  // depends on how much memory there is.
  if (available == 0 || needed <= available) GTEST_SKIP() << "this machine has room for 512 threads";
  EXPECT_NE(e.error_output().find("Not enough memory for 512 search threads ("), std::string::npos)
      << e.error_output();
  EXPECT_NE(e.error_output().find("MB available); keeping 17."), std::string::npos) << e.error_output();
}

// A perft of many hours ends with the program, and "stop" ends it without
// a partial total: the next search starts at once.
TEST(Conversation, StopQuitAndEndOfInputEndARunningPerft) {
  {
    Engine e;
    e.line();
    e.send("position startpos");
    e.send("go perft 12");
    e.send("stop");
    e.send("go perft 1");
    const auto lines = e.until_prefix("Nodes searched", 10000);
    ASSERT_FALSE(lines.empty());
    // The start position has 20 moves. A total left over from the stopped perft would end the
    // reading earlier and show a different number.
    EXPECT_EQ(lines.back(), "Nodes searched: 20");
    // Only the new perft's lines: twenty moves of one leaf each, an empty
    // line and the total.
    ASSERT_EQ(lines.size(), 22u);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(lines[i].substr(lines[i].size() - 3), ": 1") << lines[i];
  }
  for (const bool closeInput : {false, true}) {
    Engine e;
    e.line();
    e.send("position startpos");
    e.send("go perft 12");
    e.send("isready");
    // An answer while the perft is running shows that it does not hold up the command loop, which
    // has to stay free to read "quit".
    EXPECT_EQ(e.line(), "readyok");
    if (closeInput)
      e.close_input();
    else
      e.send("quit");
    EXPECT_EQ(e.wait_exit(10000), 0) << (closeInput ? "end of input" : "quit");
    // A perft that is cut short must not print a total, since a partial count would look like a
    // result.
    EXPECT_EQ(e.rest_of_output().find("Nodes searched"), std::string::npos);
  }
}

}  // namespace
