/*
 * Exercises the engine link from plain text functions up to a running process and its reader
 * thread. The text tests compare return values. The process tests start a scripted fake engine in
 * a temporary folder and judge the link mainly by the log that engine writes: what it received, in
 * which order, and whether it got as far as a normal exit. The listener tests put a recording
 * listener on such a process. Its handlers run while the main thread serves events, so waiting
 * there also delivers the lines, and at teardown the listener goes before the process it reads
 * from.
 */
#include "connect.h"

#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace Tovel {
namespace {

using Test::HasEnded;
using Test::LoggedChildren;
using Test::MakeFakeEngine;
using Test::ReadLines;
using Test::TempDir;
using Test::WaitUntil;
using Test::WriteTextFile;

// Ten ranks of nine squares, with h/H and e/E for horses and elephants. WithEngineLetters turns it
// into the n and b form that the tests below expect.
const QString START_BOARD = "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR";
// These messages are compared as whole strings, so a change of wording in the link has to be made
// here as well.
const QString EXITED = "The engine process exited.";
const QString READY_TIMEOUT = "The engine readiness check timed out (10 seconds).";
const QString REQUEST_TIMEOUT = "The engine request timed out (5 seconds).";
const QString LINE_LIMIT = "An engine response line exceeded the length limit.";
const QString REQUEST_PENDING = "A new engine request was sent before the previous request completed.";
const QString CONFIRMATION_FAILED = "Could not send the engine request confirmation.";
const QString INPUT_FULL = "The engine left more than 4 MiB of its input unread.";
const QString OUTPUT_CLOSED = "The engine closed its output.";

// True when no process (not even a zombie) has the id any more.
bool IsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// ---------------------------------------------------------------------------
// Command check and line framing

struct CommandCase {
  QString command;
  bool valid;
  QString rebuilt;  // empty: the command unchanged
  // Expected true for the start array with b to move, however its empty squares or pieces are
  // written and whatever its counters say. The same array with w to move gives false.
  bool intermediate;
};

TEST(ValidateEngineCommand, ChecksAndRebuildsCommands) {
  const QString sb = "setboard ";
  // Eight empty ranks. With one rank put before them and one after, the board has the ten ranks
  // the check demands.
  const QString emptyRanks = "9/9/9/9/9/9/9/9";
  // A four-field setboard is rebuilt with six: "w 0 1" becomes "w - - 0 1". Digits in a rank add
  // up, so "54" stands for 5 + 4 = 9 empty squares, and "1C311C1" also makes 9. The first counter
  // may be 0 and the move number must be at least 1; both may reach 2147483647.
  const std::vector<CommandCase> cases = {
      {"xboard", true, "", false},
      {"usermove c3c4", true, "", false},
      {sb + START_BOARD + " w 0 1", true, sb + START_BOARD + " w - - 0 1", false},
      {sb + START_BOARD + " b 0 1", true, sb + START_BOARD + " b - - 0 1", true},
      // The engine's own letters, six fields, tabs and runs of blanks.
      {sb + "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR\tb - -  3 7", true,
       sb + "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR b - - 3 7", true},
      // The start array with its empty squares written another way.
      {sb + "rhea1aehr/4k4/1c5c1/p1p1p1p1p/54/9/P1P1P1P1P/1C311C1/4K4/RHEA1AEHR b 0 1", true,
       sb + "rhea1aehr/4k4/1c5c1/p1p1p1p1p/54/9/P1P1P1P1P/1C311C1/4K4/RHEA1AEHR b - - 0 1", true},
      {INTERMEDIATE_SETBOARD, true, "", false},
      {sb + "4k4/" + emptyRanks + "/4K4 w 2147483647 2147483647", true,
       sb + "4k4/" + emptyRanks + "/4K4 w - - 2147483647 2147483647", false},
      {sb + START_BOARD + " w 0 0", false, "", false},             // move number 0
      {sb + START_BOARD + " w -1 1", false, "", false},            // negative counter
      {sb + START_BOARD + " w 2147483648 1", false, "", false},    // counter beyond 32 bits
      {sb + START_BOARD + " w x 1", false, "", false},
      {sb + START_BOARD + " w KQ - 0 1", false, "", false},        // six fields, not "- -"
      {sb + START_BOARD + " w 1", false, "", false},               // three fields
      {sb + START_BOARD + " w - 0 1", false, "", false},           // five fields
      {sb + START_BOARD + " x 0 1", false, "", false},
      {sb + "4k4/9/9/9/9/9/9/9/4K4/3K5 w 0 1", false, "", false},  // two Cho kings
      {sb + "9/" + emptyRanks + "/4K4 w 0 1", false, "", false},   // no Han king
      {sb + "4k5/" + emptyRanks + "/4K4 w 0 1", false, "", false}, // a rank of 10 squares
      {sb + "4k4/" + emptyRanks + "/3K05 w 0 1", false, "", false},// the digit 0
      {sb + "4k4/9/9/9/9/9/9/9/4K4 w 0 1", false, "", false},      // nine ranks
      {sb + "4k4/" + emptyRanks + "/4K4/9 w 0 1", false, "", false}, // eleven ranks
      {sb + "4k4/" + emptyRanks + "/4Q4 w 0 1", false, "", false}, // a letter Janggi lacks
      {"usermove c3c4\r", false, "", false},
      {"usermove\nquit", false, "", false},
      {QString("usermove c3") + QChar(0) + "c4", false, "", false},
      {QString(ENGINE_LINE_LIMIT, 'x'), true, "", false},
      {QString(ENGINE_LINE_LIMIT + 1, 'x'), false, "", false},
  };
  for (const CommandCase& c : cases) {
    QString rebuilt;
    // Starts as true so that a check which forgets to set the flag fails on the cases that expect
    // false.
    bool intermediate = true;
    // The text is cut to 120 characters because two cases are longer than 65,000 and would swamp
    // the failure message.
    EXPECT_EQ(ValidateEngineCommand(c.command, rebuilt, intermediate), c.valid) << c.command.left(120).toStdString();
    // A refused command promises nothing about the two output values, so they are not looked at.
    if (!c.valid) continue;
    EXPECT_EQ(rebuilt, c.rebuilt.isEmpty() ? c.command : c.rebuilt) << c.command.left(120).toStdString();
    EXPECT_EQ(intermediate, c.intermediate) << c.command.left(120).toStdString();
  }
}

// Each change swaps one letter for another and keeps its case. Letters already in the engine's
// form stay, so a "b" that names the side to move survives and a second pass would change nothing.
TEST(EngineText, WithEngineLettersTurnsOnlyHorsesAndElephants) {
  const std::pair<QString, QString> cases[] = {
      {"", ""},
      {START_BOARD, "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR"},
      {"hHeE nNbB w", "nNbB nNbB w"},
      {"rcakp RCAKP 0 1", "rcakp RCAKP 0 1"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(WithEngineLetters(text), expected) << text.toStdString();
}

// "done=1" has to stand as a word of its own after the leading word "feature", so "done=10" and
// "mydone=1" do not count. A leading blank also spoils the match, which is why the line has to be
// trimmed first.
TEST(EngineText, IsFeaturesDoneLineWantsDoneOneAmongTheFeatures) {
  const std::pair<QString, bool> cases[] = {
      {"feature done=1", true},
      {"feature ping=1 setboard=1 done=1", true},
      {"feature done=1 myname=\"x\"", true},
      {"feature done=0", false},
      {"feature done=10", false},
      {"feature mydone=1", false},
      {"feature ping=1 setboard=1", false},
      {"features done=1", false},
      {" feature done=1", false},
      {"done=1", false},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(IsFeaturesDoneLine(line), expected) << line.toStdString();
}

// One feed may finish several lines and begin another: the second feed returns two lines and keeps
// "fea" for the next one. A carriage return passes through unchanged here; trimming happens later,
// in the listener.
TEST(EngineLineBuffer, GivesLinesOnlyWhenTheirLineFeedArrives) {
  EngineLineBuffer buffer;
  EXPECT_EQ(buffer.TakeCompleteLines("feature my"), "");
  EXPECT_EQ(buffer.TakeCompleteLines("name=\"x\"\nfeature done=1\nfea"), "feature myname=\"x\"\nfeature done=1\n");
  EXPECT_EQ(buffer.Buffer, "fea");
  EXPECT_EQ(buffer.TakeCompleteLines("ture\r\n"), "feature\r\n");
  EXPECT_EQ(buffer.Buffer, "");
  EXPECT_EQ(buffer.TakeCompleteLines(""), "");
}

// The line feed is not counted but a carriage return is: 65,535 characters plus "\r\n" pass,
// 65,536 plus "\r\n" fail. The count starts again after each line feed, and an unfinished line
// fails as soon as it is too long, so an endless line cannot grow the buffer without bound.
TEST(EngineLineBuffer, LimitsLinesTo65536CharactersFinishedOrNot) {
  const int n = ENGINE_LINE_LIMIT;
  const QString x(n, 'x');
  struct Case {
    const char* name;
    QStringList feeds;
    bool fails;
  };
  const std::vector<Case> cases = {
      {"longest line", {x + "\n"}, false},
      {"longest line in pieces", {x.left(40000), x.mid(40000), "\nok\n"}, false},
      {"longest unfinished line waits", {x}, false},
      {"carriage return counts", {x.left(n - 1) + "\r\n"}, false},
      {"one more", {x + "x\n"}, true},
      {"one more with carriage return", {x + "\r\n"}, true},
      {"one more before its line feed", {x + "x"}, true},
      {"one more in pieces", {x.left(30000), x.mid(30000) + "x"}, true},
      {"after a short line", {"ok\n" + x + "x"}, true},
  };
  for (const Case& c : cases) {
    // A new buffer for each case keeps the unfinished rest of one from adding to the length of the
    // next.
    EngineLineBuffer buffer;
    // Without this flag, a case that should fail but throws nothing would pass unnoticed.
    bool failed = false;
    try {
      for (const QString& feed : c.feeds) buffer.TakeCompleteLines(feed);
    } catch (const EngineLinkError& e) {
      failed = true;
      EXPECT_EQ(e.Message, LINE_LIMIT);
    }
    EXPECT_EQ(failed, c.fails) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Process services

class ProcessTest : public ::testing::Test {
 protected:
  // Runs after failed assertions too, so a test that stops early leaves no engine behind. An
  // already emptied reference is accepted.
  void TearDown() override { StopEngineProcess(process); }

  QString Start(const QString& script) {
    const QString exe = MakeFakeEngine(dir.Path(), script);
    QString whyNot;
    // A fatal assertion cannot be used in a function that returns a value, so after a failed start
    // the test goes on with an empty reference.
    EXPECT_TRUE(StartEngineProcess(process, exe, &whyNot)) << whyNot.toStdString();
    return exe;
  }
  // Reads the file anew at each call, so it can be polled while the engine is still writing.
  QStringList Log() const { return ReadLines(dir.File("corvantis.log")); }
  // Waits until the engine has received a line, so it surely runs.
  bool Ping() {
    // A successful send shows only that the link took the line. The log entry shows that the
    // engine has read it and is past its start-up.
    return SendEngineLine(process.get(), "ping 1") && WaitUntil([&] { return Log().contains("ping 1"); }, 10000);
  }

  // Declared before the process reference, and so destroyed after it: the folder outlives the
  // engine that logs into it.
  TempDir dir;
  EngineProcessRef process;
};

TEST_F(ProcessTest, SendEngineLineWritesOnlyCheckedLines) {
  Start("(y+) -> seen");  // a pattern over the longest line must not upset the engine
  EngineProcess* p = process.get();
  const QString longest(ENGINE_LINE_LIMIT, 'y');
  // The four refused lines must leave nothing in the stream, not even a part. The exact comparison
  // of the log further down proves that.
  EXPECT_FALSE(SendEngineLine(p, "a\rb"));
  EXPECT_FALSE(SendEngineLine(p, "a\nb"));
  EXPECT_FALSE(SendEngineLine(p, QString("a") + QChar(0) + "b"));
  EXPECT_FALSE(SendEngineLine(p, longest + "y"));
  EXPECT_TRUE(SendEngineLine(p, "hello"));
  EXPECT_TRUE(SendEngineLine(p, longest));
  // A marker: lines arrive in the order sent, so once "done" is logged the earlier ones are there
  // too.
  EXPECT_TRUE(SendEngineLine(p, "done"));
  ASSERT_TRUE(WaitUntil([&] { return Log().contains("done"); }, 10000));
  EXPECT_EQ(Log(), QStringList({"hello", longest, "done"}));
  EXPECT_FALSE(SendEngineLine(nullptr, "hello"));
  EXPECT_TRUE(ReadAvailableOutput(nullptr).isEmpty());
  EXPECT_FALSE(IsProcessRunning(nullptr));
}

TEST_F(ProcessTest, AnEngineThatQuitsAtOnceIsNotKilled) {
  // With this directive the engine logs "(exit)" when it ends by itself. A killed engine cannot
  // write it, and that is how the tests tell the two endings apart.
  Start("@log-exit");
  ASSERT_TRUE(Ping());
  // Taken before the stop, which empties the reference.
  const pid_t pid = process->Pid();
  StopEngineProcess(process);
  EXPECT_EQ(process, nullptr);
  EXPECT_EQ(Log(), QStringList({"ping 1", "quit", "(exit)"}));
  // The id is free only after the ended process has been waited for, so this also checks that no
  // zombie is left.
  EXPECT_TRUE(IsGone(pid));
  StopEngineProcess(process);  // an empty reference is fine
}

TEST_F(ProcessTest, AnEngineThatIgnoresQuitIsKilledAfterItsGrace) {
  Start("@ignore-quit\n@log-exit");
  ASSERT_TRUE(Ping());
  const pid_t pid = process->Pid();
  QElapsedTimer timer;
  timer.start();
  StopEngineProcess(process);
  const qint64 elapsed = timer.elapsed();
  EXPECT_EQ(process, nullptr);
  // The lower bound shows that the engine gets time to obey before it is killed. The upper one is
  // wide to allow for a busy machine.
  EXPECT_GE(elapsed, 290);
  EXPECT_LT(elapsed, 5000);
  EXPECT_EQ(Log(), QStringList({"ping 1", "quit"}));  // no "(exit)": it was killed
  EXPECT_TRUE(IsGone(pid));
}

// What the engine starts (a child that ends on SIGTERM and one that ignores
// it) lives in the engine's own group and ends with the engine, whether the
// engine quits or has to be killed; the client's own group is never signalled.
TEST_F(ProcessTest, WhatTheEngineStartsEndsWithIt) {
  // The first round lets the engine quit by itself, the second forces the kill; both must clear
  // away the children.
  for (const char* stop : {"", "@ignore-quit\n"}) {
    SCOPED_TRACE(stop);
    // A folder for each round, so that the children logged in the first are not counted in the
    // second.
    TempDir folder;
    const QString exe = MakeFakeEngine(folder.Path(), QString(stop) + "@fork-child\n@fork-child stubborn\n");
    QString whyNot;
    ASSERT_TRUE(StartEngineProcess(process, exe, &whyNot)) << whyNot.toStdString();
    QList<qint64> children;
    // Refills the list at each poll, so it holds both ids once the wait succeeds.
    const auto logged = [&] { return (children = LoggedChildren(ReadLines(folder.File("corvantis.log")))).size(); };
    // Stopping earlier could hit the engine before it has started its children, and the test would
    // then prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return logged() == 2; }, 10000));
    const pid_t pid = process->Pid();
    // A group whose id equals the engine's pid is led by the engine. The next check makes sure the
    // test itself is outside it, as a signal to the group would otherwise hit the test too.
    EXPECT_EQ(getpgid(pid), pid);
    EXPECT_NE(getpgrp(), pid);
    for (const qint64 child : children) EXPECT_EQ(getpgid(static_cast<pid_t>(child)), pid);
    StopEngineProcess(process);
    EXPECT_TRUE(IsGone(pid));
    for (const qint64 child : children) {
      // These are children of the engine, not of the test, which cannot wait for them and has to
      // poll.
      EXPECT_TRUE(WaitUntil([&] { return HasEnded(child); }, 5000)) << child;
      // Keeps a failed run from leaving a process behind.
      if (!HasEnded(child)) kill(static_cast<pid_t>(child), SIGKILL);
    }
    // The polite child had its chance to end by itself.
    EXPECT_EQ(ReadLines(folder.File("corvantis.log")).count("(child ended on SIGTERM)"), 1);
  }
}

// An engine that has stopped reading: what is sent waits in the queue and
// the sender goes on at once; the queue has its limit, after which nothing
// more is taken; and stopping the engine does not wait on the full pipe.
TEST_F(ProcessTest, SendingAndStoppingNeverWaitForAnEngineThatStopsReading) {
  Start("ping 1 -> @deaf\n@log-exit");
  ASSERT_TRUE(Ping());
  const QString line(1000, 'z');
  // 300 lines of 1,001 bytes with their line feeds make 300,300 bytes. A Linux pipe usually holds
  // 65,536, so roughly 235,000 stay in the queue, well above the 100,000 checked below.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(SendEngineLine(process.get(), line)) << i;
  EXPECT_TRUE(WaitUntil([&] { return process->InputStalledMs() >= 200; }, 5000));
  EXPECT_GT(process->QueuedInputBytes(), 100000);
  EXPECT_TRUE(process->SendFailure().isEmpty());
  const QString big(60000, 'q');
  // 4 MiB are 4,194,304 bytes. With about 235,000 already queued, some 65 more lines of 60,001
  // bytes fit, hence the bounds 60 and 70. The cap of 1,000 ends the loop should the limit ever
  // stop working.
  int accepted = 0;
  while (SendEngineLine(process.get(), big) && accepted < 1000) ++accepted;
  EXPECT_GT(accepted, 60);
  EXPECT_LT(accepted, 70);
  EXPECT_EQ(process->SendFailure(), INPUT_FULL);
  EXPECT_FALSE(SendEngineLine(process.get(), "ping 2"));  // nothing after a lost line
  EXPECT_EQ(WithSendFailure(process.get(), "Could not send."), "Could not send. " + INPUT_FULL);
  const pid_t pid = process->Pid();
  QElapsedTimer timer;
  timer.start();
  StopEngineProcess(process);
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_TRUE(IsGone(pid));
  // "quit" is absent as well, because the engine no longer reads its input.
  EXPECT_EQ(Log(), QStringList({"ping 1"}));  // no "(exit)": it was killed
}

TEST_F(ProcessTest, RunsInItsFolderWithErrorOutputOnTheSamePipe) {
  QDir(dir.Path()).mkdir("engine");
  const QString folder = dir.File("engine");
  const QString exe = folder + "/corvantis";
  // The script is named by a relative path on the engine's command line, so it is found only if
  // the engine runs in its own folder.
  WriteTextFile(folder + "/script", "");
  // The shell writes one line to error output and one to standard output, then exec replaces it
  // with the fake engine, which keeps the same process id and pipes.
  WriteTextFile(exe, QString("#!/bin/sh\necho \"cwd $(pwd -P)\" >&2\necho out\nexec \"%1\" --script script\n")
                         .arg(Tovel::Test::FakeEnginePath()));
  QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A relative path is taken from the client's working folder.
  const QString before = QDir::currentPath();
  // The working folder belongs to the whole test program, so it is put back right after the start,
  // before an assertion can leave the test.
  QDir::setCurrent(dir.Path());
  const bool started = StartEngineProcess(process, "engine/corvantis");
  QDir::setCurrent(before);
  ASSERT_TRUE(started);
  QByteArray output;
  // "pwd -P" prints the path with symbolic links resolved, so the expected path has to be
  // canonical too.
  const QByteArray expected = "cwd " + QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + "\nout\n";
  // Output may come in pieces, so each poll appends what has arrived. Lines in the wrong order or
  // extra output would never match and would run into the time-out.
  EXPECT_TRUE(WaitUntil([&] { return (output += ReadAvailableOutput(process.get())) == expected; }, 10000))
      << output.toStdString();
}

TEST_F(ProcessTest, TheEngineInheritsNoOtherPipes) {
  // One pipe made without close-on-exec, as a careless library might, and
  // a first engine whose pipes the second must not hold.
  int loose[2];
  ASSERT_EQ(pipe(loose), 0);
  EngineProcessRef first;
  // The name "first" gives this engine a program file of its own, apart from the one the fixture
  // makes next.
  ASSERT_TRUE(StartEngineProcess(first, MakeFakeEngine(dir.Path(), "", "first")));
  Start("");
  // Between fork and exec a child still holds the client's descriptors. The logged ping shows that
  // the engine program itself is running before its descriptors are listed.
  ASSERT_TRUE(Ping());
  const QString fdDir = QString("/proc/%1/fd").arg(process->Pid());
  QStringList pipes;
  // Links to pipes lead to no regular file, and QDir leaves such entries out unless System is
  // asked for.
  for (const QFileInfo& fd : QDir(fdDir).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
    // Descriptors 0, 1 and 2 are the engine's own input and output.
    if (fd.fileName().toInt() <= 2) continue;
    // Qt returns the target as an absolute path, with the folder in front of "pipe:[...]", so the
    // test below looks for the text anywhere in it.
    const QString target = QFile::symLinkTarget(fd.absoluteFilePath());
    if (target.contains("pipe:")) pipes << fd.fileName() + " " + target;
  }
  EXPECT_TRUE(pipes.isEmpty()) << pipes.join(", ").toStdString();
  close(loose[0]);
  close(loose[1]);
  // Not the fixture's reference, so TearDown would not stop this engine.
  StopEngineProcess(first);
}

TEST_F(ProcessTest, AFailedStartSaysWhy) {
  QDir(dir.Path()).mkdir("folder");
  WriteTextFile(dir.File("plain"), "#!/bin/sh\nexit 0\n");
  // Sets the execute permission so that the start gets past the permission check and fails in the
  // exec itself.
  const auto executable = [&](const QString& name, const QString& text) {
    WriteTextFile(dir.File(name), text);
    QFile::setPermissions(dir.File(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir.File(name);
  };
  // A program that ends as soon as it runs.
  const QString quitter = dir.File("quitter");
  // Here the exec succeeds and the program then ends with status 1, so the start has to notice an
  // early exit as well as a failed exec.
  ASSERT_TRUE(QFile::link("/bin/false", quitter));
  struct Case {
    QString path;
    QString reason;
  };
  // The reasons are matched as parts of the message. A script whose interpreter is missing must
  // read "could not be started", not "was not found", because the file at the given path does
  // exist.
  const std::vector<Case> cases = {
      {dir.File("missing"), "was not found"},
      {"", "was not found"},
      {dir.File("plain"), "is not executable"},
      {dir.File("folder"), "is not executable"},
      {executable("garbage", "hello\n"), "could not be started: "},
      {executable("nointerpreter", "#!/no/such/interpreter\n"), "could not be started: "},
      {quitter, "exited at once (exit status 1)"},
  };
  for (const Case& c : cases) {
    QString whyNot;
    EXPECT_FALSE(StartEngineProcess(process, c.path, &whyNot)) << c.path.toStdString();
    EXPECT_EQ(process, nullptr);
    EXPECT_TRUE(whyNot.contains(c.reason)) << c.path.toStdString() << ": " << whyNot.toStdString();
  }
  // A filled reference is never replaced.
  Start("");
  // The refused start must keep this very process and still give a reason.
  EngineProcess* running = process.get();
  QString whyNot;
  EXPECT_FALSE(StartEngineProcess(process, MakeFakeEngine(dir.Path(), "", "other"), &whyNot));
  EXPECT_EQ(process.get(), running);
  EXPECT_FALSE(whyNot.isEmpty());
}

// ---------------------------------------------------------------------------
// The reader thread

class RecordingListener : public EngineListener {
 public:
  using EngineListener::EngineListener;

  QStringList Lines;
  QStringList Errors;
  // A count and not a flag, so that a second report of readiness would show.
  int ReadyCount = 0;
  QList<int32_t> Pongs;
  // Optional; called after the line has been recorded, so a test can answer the engine from inside
  // the hand-over as a real client would.
  std::function<void(const QString&)> OnLine;

 protected:
  void HandleLine() override {
    // Drops the last character, the line's end, so that tests can compare plain text.
    const QString line = PendingText.chopped(1);
    Lines << line;
    if (OnLine) OnLine(line);
  }
  void HandleError(const QString& message) override { Errors << message; }
  void HandleReady() override { ++ReadyCount; }
  void HandlePong(int32_t requestId) override { Pongs << requestId; }
};

// Answers the readiness check when automatic pongs are off.
const QString READINESS_ONLY = "@no-auto-pong\nping 2147483000 -> pong 2147483000\n";
// Printed at the start without being asked for, so the link can become ready although the test
// never sends "xboard".
const QString FEATURES_DONE = "@start feature done=1\n";

class ListenerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The listener reads through a plain pointer to the process, so it has to be gone before the
    // process is stopped.
    FreeEngineListener(owner);
    StopEngineProcess(process);
  }

  // Starts the fake engine and a listener on it; the thread starts unless
  // told not to.
  bool Start(const QString& script, bool run = true, const std::function<void(RecordingListener&)>& setUp = {}) {
    QString whyNot;
    // Taken before the start, so the time the start itself needs counts towards the readiness
    // limit.
    const uint64_t started = EngineListener::Now();
    if (!StartEngineProcess(process, MakeFakeEngine(dir.Path(), script), &whyNot)) {
      ADD_FAILURE() << whyNot.toStdString();
      return false;
    }
    listener = new RecordingListener(process.get());
    // The owner holds the listener; the typed pointer beside it dangles once FreeEngineListener
    // has run.
    owner.reset(listener);
    listener->StartTick = started;
    // Time-outs and the start tick are changed before the thread runs, so it sees the new values
    // from its first look.
    if (setUp) setUp(*listener);
    if (run) listener->start();
    return true;
  }
  bool StartReady(const QString& script) {
    // On success the engine has already received the readiness ping, which is why the logs
    // compared in later tests begin with "ping 2147483000".
    return Start(FEATURES_DONE + script) && WaitUntil([&] { return listener->ReadyCount == 1; }, 10000);
  }
  QStringList Log() const { return ReadLines(dir.File("corvantis.log")); }
  bool WaitForError(int timeoutMs = 10000) {
    return WaitUntil([&] { return !listener->Errors.isEmpty(); }, timeoutMs);
  }

  TempDir dir;
  EngineProcessRef process;
  std::unique_ptr<EngineListener> owner;
  RecordingListener* listener = nullptr;
};

TEST_F(ListenerTest, ChecksReadinessAfterTheFeaturesAreAnswered) {
  ASSERT_TRUE(Start("@start pong 2147483000\n"
                    "xboard -> feature myname=\"fake\" done=0\\nfeature setboard=1 done=1\n"));
  // Set in time although the thread already runs: no line is handed over until the wait below
  // serves events.
  listener->OnLine = [&](const QString& line) {
    if (line.startsWith("feature ") && line.contains("done=1")) SendEngineLine(process.get(), "accepted done");
  };
  // A pong before the check was sent proves nothing.
  ASSERT_TRUE(WaitUntil([&] { return listener->Lines.contains("pong 2147483000"); }, 10000));
  EXPECT_FALSE(listener->Ready);
  ASSERT_TRUE(SendEngineLine(process.get(), "xboard"));
  ASSERT_TRUE(WaitUntil([&] { return listener->ReadyCount == 1; }, 10000));
  EXPECT_TRUE(listener->Ready);
  EXPECT_FALSE(listener->ReadinessSent);
  // The answer given inside the line handler goes out before the readiness ping, so the engine's
  // pong proves that it has taken that answer too.
  EXPECT_EQ(Log(), QStringList({"xboard", "accepted done", "ping 2147483000"}));
  // The same pong appears twice: the early one is passed on as a line but does not make the link
  // ready.
  EXPECT_EQ(listener->Lines, QStringList({"pong 2147483000", "feature myname=\"fake\" done=0",
                                          "feature setboard=1 done=1", "pong 2147483000"}));
  EXPECT_TRUE(listener->Errors.isEmpty());
}

TEST_F(ListenerTest, JoinsPiecesOfLinesAcrossReads) {
  // One feature line in three writes, split inside the UTF-8 bytes of "é".
  ASSERT_TRUE(Start("xboard -> @raw feature myname=\"caf\\xc3\n"
                    "xboard -> @sleep 100\n"
                    "xboard -> @raw \\xa9\" do\n"
                    "xboard -> @sleep 100\n"
                    "xboard -> @raw ne=1\\n\n"));
  ASSERT_TRUE(SendEngineLine(process.get(), "xboard"));
  ASSERT_TRUE(WaitUntil([&] { return listener->ReadyCount == 1; }, 10000));
  // The first read ends with byte c3 and the next begins with a9. Decoding each read by itself
  // would break the letter, and "do" and "ne=1" must join before the line can count as the end of
  // the features.
  EXPECT_EQ(listener->Lines, QStringList({QString::fromUtf8("feature myname=\"caf\xc3\xa9\" done=1"),
                                          "pong 2147483000"}));
}

TEST_F(ListenerTest, TrimsLinesAndDropsBlankOnes) {
  // Once unescaped, "b\rc" holds a lone carriage return, which splits it into two lines. The empty
  // line and the one made of blanks and a tab vanish, leaving a, b, c and last.
  ASSERT_TRUE(Start("@start \\x20 a \\x20\\r\\n\\r\\n\\x20\\x20\\t\\nb\\rc\\r\\nlast"));
  ASSERT_TRUE(WaitUntil([&] { return listener->Lines.contains("last"); }, 10000));
  EXPECT_EQ(listener->Lines, QStringList({"a", "b", "c", "last"}));
}

TEST_F(ListenerTest, ReadinessTimesOutTenSecondsAfterTheStart) {
  // The engine answers, but never ends its features.
  QElapsedTimer timer;
  timer.start();
  // A start tick of 0 must not be taken as a start long ago, which would be overdue at once; the
  // link still allows the full ten seconds.
  ASSERT_TRUE(Start("xboard -> feature myname=\"slow\"\n", true,
                    [](RecordingListener& l) { l.StartTick = 0; }));
  ASSERT_TRUE(SendEngineLine(process.get(), "xboard"));
  ASSERT_TRUE(WaitForError(20000));
  const qint64 elapsed = timer.elapsed();
  EXPECT_GE(elapsed, 9900);
  EXPECT_LT(elapsed, 15000);
  EXPECT_EQ(listener->Errors, QStringList({READY_TIMEOUT}));
  EXPECT_EQ(listener->ErrorText, READY_TIMEOUT);
  // Shows that the engine did answer: output without the end of the features does not put off the
  // limit.
  EXPECT_TRUE(listener->Lines.contains("feature myname=\"slow\""));
  EXPECT_TRUE(WaitUntil([&] { return !IsProcessRunning(process.get()); }, 5000));
}

TEST_F(ListenerTest, ReadinessCountsFromTheEngineStart) {
  // Started "five seconds ago" with 5.5 s allowed: the limit is near.
  ASSERT_TRUE(Start("", true, [](RecordingListener& l) {
    // 5,500 ms allowed less 5,000 already gone leaves about 500. The wait of 3,000 ms below would
    // be too short if the limit ran from the thread's start.
    l.StartTick = EngineListener::Now() - 5000;
    l.ReadinessTimeoutMs = 5500;
  }));
  EXPECT_TRUE(WaitForError(3000));
  EXPECT_EQ(listener->Errors, QStringList({READY_TIMEOUT}));
}

TEST_F(ListenerTest, RequestsAreNumberedAndConfirmedByTheirPong) {
  ASSERT_TRUE(StartReady(""));
  EXPECT_EQ(listener->BeginEngineRequest(), 1000001);
  ASSERT_TRUE(WaitUntil([&] { return listener->Pongs.size() == 1; }, 10000));
  // The next request is allowed only after this has gone back to 0; asking earlier would end the
  // link.
  EXPECT_EQ(listener->PendingRequestId, 0);
  EXPECT_EQ(listener->BeginEngineRequest(), 1000002);
  ASSERT_TRUE(WaitUntil([&] { return listener->Pongs.size() == 2; }, 10000));
  EXPECT_EQ(listener->Pongs, QList<int32_t>({1000001, 1000002}));
  EXPECT_EQ(Log(), QStringList({"ping 2147483000", "ping 1000001", "ping 1000002"}));
  EXPECT_TRUE(listener->Errors.isEmpty());
}

TEST_F(ListenerTest, APongWithAnotherNumberIsIgnored) {
  ASSERT_TRUE(StartReady(READINESS_ONLY +
                         "ping 1000001 -> pong 1000002\n"
                         "ping 1000001 -> @sleep 200\n"
                         "ping 1000001 -> pong 1000001\n"));
  ASSERT_EQ(listener->BeginEngineRequest(), 1000001);
  ASSERT_TRUE(WaitUntil([&] { return listener->Lines.contains("pong 1000002"); }, 10000));
  // The engine sleeps 200 ms between the wrong pong and the right one, which leaves time to see
  // that the request is still pending.
  EXPECT_EQ(listener->PendingRequestId, 1000001);
  EXPECT_TRUE(listener->Pongs.isEmpty());
  ASSERT_TRUE(WaitUntil([&] { return !listener->Pongs.isEmpty(); }, 10000));
  EXPECT_EQ(listener->Pongs, QList<int32_t>({1000001}));
  EXPECT_EQ(listener->PendingRequestId, 0);
}

TEST_F(ListenerTest, RequestNumbersWrapToTheFirst) {
  ASSERT_TRUE(StartReady(""));
  // The counter holds the number used last, so the next request gets LAST_REQUEST_ID and the one
  // after it starts again at FIRST_REQUEST_ID.
  listener->RequestCounter = LAST_REQUEST_ID - 1;
  EXPECT_EQ(listener->BeginEngineRequest(), LAST_REQUEST_ID);
  ASSERT_TRUE(WaitUntil([&] { return listener->Pongs.size() == 1; }, 10000));
  EXPECT_EQ(listener->BeginEngineRequest(), FIRST_REQUEST_ID);
  ASSERT_TRUE(WaitUntil([&] { return listener->Pongs.size() == 2; }, 10000));
  EXPECT_EQ(listener->Pongs, QList<int32_t>({LAST_REQUEST_ID, FIRST_REQUEST_ID}));
}

TEST_F(ListenerTest, ARequestTimesOutAfterFiveSeconds) {
  ASSERT_TRUE(StartReady(READINESS_ONLY));
  QElapsedTimer timer;
  timer.start();
  ASSERT_EQ(listener->BeginEngineRequest(), 1000001);
  ASSERT_TRUE(WaitForError(15000));
  const qint64 elapsed = timer.elapsed();
  // The bound lies 100 ms under the limit to allow for the coarseness of the clocks; the upper one
  // allows for a slow machine.
  EXPECT_GE(elapsed, 4900);
  EXPECT_LT(elapsed, 10000);
  EXPECT_EQ(listener->Errors, QStringList({REQUEST_TIMEOUT}));
  EXPECT_EQ(listener->PendingRequestId, 0);
  EXPECT_FALSE(listener->Ready);
  EXPECT_TRUE(WaitUntil([&] { return !IsProcessRunning(process.get()); }, 5000));
}

TEST_F(ListenerTest, ASecondRequestWhileOneIsPendingEndsTheLink) {
  ASSERT_TRUE(StartReady(READINESS_ONLY));
  ASSERT_EQ(listener->BeginEngineRequest(), 1000001);
  // The second request gets the engine killed, so the first ping has to be in the log before that
  // for the final comparison to hold.
  ASSERT_TRUE(WaitUntil([&] { return Log().contains("ping 1000001"); }, 10000));
  // The error is reported inside this call, so the checks that follow need no waiting.
  EXPECT_EQ(listener->BeginEngineRequest(), 0);
  EXPECT_EQ(listener->Errors, QStringList({REQUEST_PENDING}));
  EXPECT_EQ(listener->ErrorText, REQUEST_PENDING);
  EXPECT_EQ(listener->PendingRequestId, 0);
  EXPECT_FALSE(listener->Ready);
  EXPECT_TRUE(listener->IsStopping());
  EXPECT_EQ(listener->BeginEngineRequest(), 0);  // no second error once ended
  EXPECT_EQ(listener->Errors.size(), 1);
  // The ended listener kills the engine.
  EXPECT_TRUE(WaitUntil([&] { return !IsProcessRunning(process.get()); }, 5000));
  EXPECT_EQ(Log(), QStringList({"ping 2147483000", "ping 1000001"}));
}

TEST_F(ListenerTest, RequestsNeedAReadyLinkAndAWritablePipe) {
  // The reader thread is not started, so nothing else notices the engine's exit and the error can
  // come only from the request itself.
  ASSERT_TRUE(Start("bye -> @exit", false));
  EXPECT_EQ(listener->BeginEngineRequest(), 0);  // not ready: nothing sent
  EXPECT_TRUE(listener->Errors.isEmpty());
  ASSERT_TRUE(SendEngineLine(process.get(), "bye"));
  ASSERT_TRUE(WaitUntil([&] { return !IsProcessRunning(process.get()); }, 10000));
  // Set by hand, as no thread runs to do the readiness check; it lets the request get as far as
  // the failing write.
  listener->Ready = true;
  EXPECT_EQ(listener->BeginEngineRequest(), 0);
  EXPECT_EQ(listener->Errors, QStringList({CONFIRMATION_FAILED + " " + EXITED}));
  EXPECT_EQ(Log(), QStringList({"bye"}));
}

TEST_F(ListenerTest, AnEngineThatDiesEndsTheLinkAfterItsLastLines) {
  // Both lines answer the same command in turn: the engine prints and then exits. The exit must
  // not overtake the output still in the pipe.
  ASSERT_TRUE(StartReady("xboard -> last words\nxboard -> @exit\n"));
  ASSERT_TRUE(SendEngineLine(process.get(), "xboard"));
  ASSERT_TRUE(WaitForError());
  EXPECT_EQ(listener->Errors, QStringList({EXITED}));
  EXPECT_TRUE(listener->Lines.contains("last words"));
}

TEST_F(ListenerTest, AnEngineThatExitsAfterItsFeaturesIsReportedAsExited) {
  ASSERT_TRUE(Start("xboard -> feature done=1\nxboard -> @exit\n"));
  // The features are answered as the main window answers them, once the
  // engine has surely gone.
  listener->OnLine = [&](const QString& line) {
    if (!IsFeaturesDoneLine(line)) return;
    // Waits up to 1,000 times 5 ms without serving events. The reader meanwhile waits for this
    // hand-over to finish, so the failed send is reported before the reader can report the exit.
    for (int i = 0; i < 1000 && IsProcessRunning(process.get()); ++i) QThread::msleep(5);
    if (!SendEngineLine(process.get(), "accepted done"))
      listener->ReportListenerError(WithSendFailure(process.get(), "Could not send the engine command."));
  };
  ASSERT_TRUE(SendEngineLine(process.get(), "xboard"));
  ASSERT_TRUE(WaitForError());
  // One error and no second: once the link has ended, the reader adds no report of its own about
  // the exit.
  EXPECT_EQ(listener->Errors, QStringList({"Could not send the engine command. " + EXITED}));
}

// Ready, nothing pending and nothing left unread: no time-out would ever end
// this link.
TEST_F(ListenerTest, AnEngineThatClosesItsOutputButRunsEndsTheLinkAtOnce) {
  ASSERT_TRUE(StartReady("@log-exit\nxboard -> @close-output\n"));
  ASSERT_TRUE(SendEngineLine(process.get(), "xboard"));
  // Shorter than the request and readiness limits, so neither of them could be what ended the
  // link.
  ASSERT_TRUE(WaitForError(3000));
  EXPECT_EQ(listener->Errors, QStringList({OUTPUT_CLOSED}));
  EXPECT_EQ(listener->ErrorText, OUTPUT_CLOSED);
  EXPECT_TRUE(WaitUntil([&] { return !IsProcessRunning(process.get()); }, 5000));
  EXPECT_FALSE(Log().contains("(exit)"));  // the ended link killed it
}

TEST_F(ListenerTest, AnEngineThatLeavesItsInputUntakenEndsTheLink) {
  // The stall limit is cut to 500 ms to keep the test short.
  ASSERT_TRUE(Start(FEATURES_DONE + "ping 5 -> @deaf\n", true,
                    [](RecordingListener& l) { l.InputStallTimeoutMs = 500; }));
  ASSERT_TRUE(WaitUntil([&] { return listener->ReadyCount == 1; }, 10000));
  ASSERT_TRUE(SendEngineLine(process.get(), "ping 5"));
  ASSERT_TRUE(WaitUntil([&] { return Log().contains("ping 5"); }, 10000));
  // Deaf, but with nothing left untaken: no fault yet.
  QThread::msleep(700);
  // Delivers an error that may be waiting; without this the list would be empty whether or not the
  // link had failed.
  QCoreApplication::processEvents();
  EXPECT_TRUE(listener->Errors.isEmpty());
  const QString line(1000, 'z');
  // 200 lines of 1,001 bytes are 200,200 bytes, more than a usual Linux pipe holds, so some stay
  // queued and the stall clock starts.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(SendEngineLine(process.get(), line));
  ASSERT_TRUE(WaitForError());
  EXPECT_EQ(listener->Errors, QStringList({"The engine has not read its input for 0.5 seconds."}));
  EXPECT_TRUE(WaitUntil([&] { return !IsProcessRunning(process.get()); }, 5000));
}

TEST_F(ListenerTest, AnEndlessLineEndsTheLinkAndTheEngine) {
  // 70,000 characters without a line feed are past the limit of 65,536, so the link ends without
  // waiting for the line to finish.
  ASSERT_TRUE(StartReady("xboard -> @flood 70000\n"));
  ASSERT_TRUE(SendEngineLine(process.get(), "xboard"));
  ASSERT_TRUE(WaitForError());
  EXPECT_EQ(listener->Errors, QStringList({LINE_LIMIT}));
  EXPECT_TRUE(WaitUntil([&] { return !IsProcessRunning(process.get()); }, 5000));
}

TEST_F(ListenerTest, TheLongestLinePasses) {
  // Exactly 65,536 characters, then the line feed in a write of its own: the full but unfinished
  // line has to wait and not fail.
  ASSERT_TRUE(Start("xboard -> @flood 65536\nxboard -> @raw \\n\nxboard -> feature done=1\n"));
  ASSERT_TRUE(SendEngineLine(process.get(), "xboard"));
  ASSERT_TRUE(WaitUntil([&] { return listener->ReadyCount == 1; }, 10000));
  ASSERT_FALSE(listener->Lines.isEmpty());
  EXPECT_EQ(listener->Lines.first(), QString(ENGINE_LINE_LIMIT, 'x'));
  EXPECT_TRUE(listener->Errors.isEmpty());
}

TEST_F(ListenerTest, ShutdownDoesNotWaitForAHandOverTheMainThreadNeverServes) {
  ASSERT_TRUE(Start("@start one\n@start two\n"));
  ASSERT_TRUE(SendEngineLine(process.get(), "ping 1"));
  // The main thread serves no events here, so once the engine has answered
  // the reader holds lines and waits for a hand-over that never runs.
  QElapsedTimer timer;
  timer.start();
  while (!Log().contains("ping 1") && timer.elapsed() < 10000) QThread::msleep(10);
  // Gives the reader time to take the answers and block in its hand-over. WaitUntil is avoided in
  // this test because it would serve events and let the hand-over run.
  QThread::msleep(200);
  EXPECT_TRUE(listener->Lines.isEmpty());
  // The main thread is the one that would have to serve the hand-over, so waiting for it here
  // would hang for good.
  FreeEngineListener(owner);
  EXPECT_EQ(owner, nullptr);
  QCoreApplication::processEvents();  // the abandoned hand-over went with the listener
  EXPECT_TRUE(IsProcessRunning(process.get()));  // a plain shutdown leaves the engine to its owner
}

TEST_F(ListenerTest, TheRealEngineBecomesReadyAndConfirmsARequest) {
  const QString exe = Tovel::Test::RealEnginePath("corvantis");
  // The test is skipped, not failed, on a machine without the engine.
  if (!QFileInfo(exe).isExecutable()) GTEST_SKIP() << "no engine at " << exe.toStdString();
  QString whyNot;
  const uint64_t started = EngineListener::Now();
  ASSERT_TRUE(StartEngineProcess(process, exe, &whyNot)) << whyNot.toStdString();
  listener = new RecordingListener(process.get());
  owner.reset(listener);
  listener->StartTick = started;
  listener->start();
  ASSERT_TRUE(SendEngineLine(process.get(), "xboard"));
  ASSERT_TRUE(SendEngineLine(process.get(), "protover 2"));
  // Also ends on an error, so a broken link shows its message at once and not after 15 seconds.
  ASSERT_TRUE(WaitUntil([&] { return listener->ReadyCount == 1 || !listener->Errors.isEmpty(); }, 15000));
  ASSERT_TRUE(listener->Errors.isEmpty()) << listener->Errors.join(" ").toStdString();
  const int32_t id = listener->BeginEngineRequest();
  EXPECT_EQ(id, FIRST_REQUEST_ID);
  EXPECT_TRUE(WaitUntil([&] { return listener->Pongs == QList<int32_t>({id}); }, 10000));
  const pid_t pid = process->Pid();
  // The order TearDown uses as well: first the reader, then the process it reads from. TearDown
  // then finds both references empty.
  FreeEngineListener(owner);
  StopEngineProcess(process);
  EXPECT_TRUE(IsGone(pid));
}

}  // namespace
}  // namespace Tovel
