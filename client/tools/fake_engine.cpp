// tovel_fake_engine: a scripted stand-in for the engine, used by the client's
// tests to play exact dialogues over the pipes and to prove what the client
// wrote.
//
//   tovel_fake_engine --script FILE [--log FILE]
//
// Every line received on standard input is appended to the log file at once,
// one line each, before any reply is written, so a test that sees a line in
// the log knows the engine has it. The engine ends on "quit" (after the rules
// for that line have fired) and at the end of its input.
//
// The script holds one directive per line; blank lines and lines whose first
// non-blank character is '#' are ignored.
//
//   @start TEXT         print TEXT at start (repeatable, in script order)
//   @start-delay N      wait N ms before printing the start lines
//   @no-auto-pong       do not answer "ping N" with "pong N" by itself
//   @ignore-quit        keep running after "quit" (end of input still ends it)
//   @log-exit           append the line "(exit)" to the log when the engine
//                       ends by itself (quit, end of input, @exit), so a test
//                       can tell such an end from being killed
//   @log-pid            write "(pid N)" to the log at start, N the process id
//   @fork-child [stubborn]
//                       at start, fork a child that sleeps until a signal ends
//                       it, and write "(child N)" to the log, N its process
//                       id; a stubborn one ignores SIGTERM, any other writes
//                       "(child ended on SIGTERM)" when SIGTERM ends it
//                       (repeatable)
//   @once               the next rule fires only the first time it matches
//   REGEX -> REPLY      for every received line that fully matches REGEX
//                       (ECMAScript), perform REPLY
//
// Every rule whose pattern matches a received line fires, in script order;
// the automatic "pong" comes after them. A REPLY is either text, printed as
// lines, or one of:
//
//   @sleep N            wait N ms before the next reply for this line
//   @exit [STATUS]      end at once with STATUS (default 0)
//   @flood N            write N bytes of 'x' with no line feed
//   @raw TEXT           write TEXT with no line feed added
//   @features N         print one line "feature f1=1 f2=1 ... fN=1"
//   @deaf               once this line's rules have fired, read nothing more
//                       and never end by itself (only a signal ends it)
//   @close-output       close standard output and error output and go on
//                       reading; what would be printed afterwards is dropped
//
// In TEXT (of @start, replies and @raw) "\n" separates lines, "\r", "\t",
// "\\" and "\xHH" stand for their bytes; in replies "$1".."$9" insert the
// pattern's groups and "$$" a dollar sign. A rule is split at the first
// " -> " of its line. Blanks at either end of a script line are dropped:
// write "\x20" where one matters. A script that cannot be read or holds a
// bad pattern ends the program with status 2 and a message on standard error.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

enum class ReplyKind { TEXT, SLEEP, EXIT, FLOOD, RAW, FEATURES, DEAF, CLOSE_OUTPUT };

struct Rule {
  std::string pattern;
  std::regex regex;
  ReplyKind kind = ReplyKind::TEXT;
  std::string text;   // TEXT and RAW, escapes still unresolved for TEXT
  long number = 0;    // SLEEP, EXIT, FLOOD, FEATURES
  bool once = false;
  bool fired = false;
};

struct Script {
  std::vector<std::string> startLines;
  long startDelayMs = 0;
  bool autoPong = true;
  bool ignoreQuit = false;
  bool logExit = false;
  bool logPid = false;
  std::vector<bool> children;  // one per @fork-child: whether it ignores SIGTERM
  bool deaf = false;  // a @deaf rule fired
  std::vector<Rule> rules;
};

int logFd = -1;
bool logExitMark = false;

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "tovel_fake_engine: " << message << std::endl;
  std::exit(2);
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Resolves the backslash escapes; with groups, also "$1".."$9" and "$$".
std::string Expand(const std::string& text, const std::smatch* groups) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      const char n = text[i + 1];
      if (n == 'n') { out += '\n'; ++i; continue; }
      if (n == 'r') { out += '\r'; ++i; continue; }
      if (n == 't') { out += '\t'; ++i; continue; }
      if (n == '\\') { out += '\\'; ++i; continue; }
      if (n == 'x' && i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
        out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
        i += 3;
        continue;
      }
    }
    if (c == '$' && groups != nullptr && i + 1 < text.size()) {
      const char n = text[i + 1];
      if (n == '$') { out += '$'; ++i; continue; }
      if (n >= '1' && n <= '9') {
        const size_t g = static_cast<size_t>(n - '0');
        if (g < groups->size()) out += (*groups)[g].str();
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

long ParseNumber(const std::string& text, const std::string& line) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || errno != 0 || end == nullptr || *end != '\0' || value < 0)
    Fail("bad number in script line: " + line);
  return value;
}

Script ReadScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail("cannot read script " + path);
  Script script;
  bool nextOnce = false;
  std::string raw;
  while (std::getline(in, raw)) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (StartsWith(line, "@start-delay")) {
      script.startDelayMs = ParseNumber(Trim(line.substr(12)), line);
    } else if (StartsWith(line, "@start ") || line == "@start") {
      script.startLines.push_back(line.size() > 7 ? line.substr(7) : std::string());
    } else if (line == "@no-auto-pong") {
      script.autoPong = false;
    } else if (line == "@ignore-quit") {
      script.ignoreQuit = true;
    } else if (line == "@log-exit") {
      script.logExit = true;
    } else if (line == "@log-pid") {
      script.logPid = true;
    } else if (line == "@fork-child" || line == "@fork-child stubborn") {
      script.children.push_back(line != "@fork-child");
    } else if (line == "@once") {
      nextOnce = true;
    } else {
      const size_t arrow = line.find(" -> ");
      if (arrow == std::string::npos) Fail("unknown script line: " + line);
      Rule rule;
      rule.pattern = Trim(line.substr(0, arrow));
      const std::string reply = line.substr(arrow + 4);
      try {
        rule.regex = std::regex(rule.pattern, std::regex::ECMAScript);
      } catch (const std::regex_error& e) {
        Fail("bad pattern \"" + rule.pattern + "\": " + e.what());
      }
      if (StartsWith(reply, "@sleep")) {
        rule.kind = ReplyKind::SLEEP;
        rule.number = ParseNumber(Trim(reply.substr(6)), line);
      } else if (StartsWith(reply, "@exit")) {
        rule.kind = ReplyKind::EXIT;
        const std::string status = Trim(reply.substr(5));
        rule.number = status.empty() ? 0 : ParseNumber(status, line);
      } else if (StartsWith(reply, "@flood")) {
        rule.kind = ReplyKind::FLOOD;
        rule.number = ParseNumber(Trim(reply.substr(6)), line);
      } else if (StartsWith(reply, "@features")) {
        rule.kind = ReplyKind::FEATURES;
        rule.number = ParseNumber(Trim(reply.substr(9)), line);
      } else if (reply == "@deaf") {
        rule.kind = ReplyKind::DEAF;
      } else if (reply == "@close-output") {
        rule.kind = ReplyKind::CLOSE_OUTPUT;
      } else if (StartsWith(reply, "@raw ")) {
        rule.kind = ReplyKind::RAW;
        rule.text = reply.substr(5);
      } else {
        rule.kind = ReplyKind::TEXT;
        rule.text = reply;
      }
      rule.once = nextOnce;
      nextOnce = false;
      script.rules.push_back(std::move(rule));
    }
  }
  return script;
}

[[noreturn]] void End(int status) {
  if (logExitMark && logFd >= 0) {
    const char mark[] = "(exit)\n";
    (void)!write(logFd, mark, sizeof mark - 1);
  }
  std::exit(status);
}

// Writes every byte to standard output; a closed pipe ends the program.
void WriteOut(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::exit(3);
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void WriteOut(const std::string& text) { WriteOut(text.data(), text.size()); }

void PrintLines(const std::string& text) { WriteOut(text + "\n"); }

void LogLine(const std::string& line) {
  if (logFd < 0) return;
  const std::string text = line + "\n";
  (void)!write(logFd, text.data(), text.size());
}

// The output pipe is closed for good: both descriptors now lead nowhere, so
// later replies are dropped instead of failing.
void CloseOutput() {
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) Fail(std::string("cannot open /dev/null: ") + std::strerror(errno));
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  close(null);
}

// A child that waits for a signal and keeps no pipe of the engine's; the
// engine logs its id. Only async-signal-safe calls after fork: the engine
// has threads.
// A polite child's answer to SIGTERM: it says so in the log and ends.
void EndChildOnTerm(int) {
  static constexpr char TEXT[] = "(child ended on SIGTERM)\n";
  if (logFd >= 0) (void)!write(logFd, TEXT, sizeof TEXT - 1);
  _exit(0);
}

void ForkChild(bool stubborn) {
  // The child's answer to SIGTERM is set before fork, so that a signal sent
  // at once already meets it; the engine keeps its own.
  struct sigaction answer {}, before {};
  answer.sa_handler = stubborn ? SIG_IGN : EndChildOnTerm;
  sigemptyset(&answer.sa_mask);
  sigaction(SIGTERM, &answer, &before);
  const pid_t pid = fork();
  if (pid != 0) sigaction(SIGTERM, &before, nullptr);
  if (pid < 0) Fail(std::string("cannot fork: ") + std::strerror(errno));
  if (pid > 0) {
    LogLine("(child " + std::to_string(pid) + ")");
    return;
  }
  const int null = open("/dev/null", O_RDWR);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) dup2(null, fd);
  for (;;) pause();
}

void SleepMs(long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void Flood(long count) {
  const std::string chunk(4096, 'x');
  while (count > 0) {
    const size_t n = static_cast<size_t>(std::min<long>(count, static_cast<long>(chunk.size())));
    WriteOut(chunk.data(), n);
    count -= static_cast<long>(n);
  }
}

// Fires the rules for one received line; false when the line ends the engine.
bool Answer(Script& script, const std::string& line) {
  for (Rule& rule : script.rules) {
    if (rule.once && rule.fired) continue;
    std::smatch groups;
    if (!std::regex_match(line, groups, rule.regex)) continue;
    rule.fired = true;
    switch (rule.kind) {
      case ReplyKind::TEXT: PrintLines(Expand(rule.text, &groups)); break;
      case ReplyKind::RAW: WriteOut(Expand(rule.text, &groups)); break;
      case ReplyKind::SLEEP: SleepMs(rule.number); break;
      case ReplyKind::FLOOD: Flood(rule.number); break;
      case ReplyKind::FEATURES: {
        std::string text = "feature";
        for (long i = 1; i <= rule.number; ++i) text += " f" + std::to_string(i) + "=1";
        PrintLines(text);
        break;
      }
      case ReplyKind::DEAF: script.deaf = true; break;
      case ReplyKind::CLOSE_OUTPUT: CloseOutput(); break;
      case ReplyKind::EXIT: End(static_cast<int>(rule.number));
    }
  }
  if (script.autoPong && StartsWith(line, "ping ")) PrintLines("pong " + line.substr(5));
  return !(line == "quit" && !script.ignoreQuit);
}

[[noreturn]] void Run(int argc, char** argv) {
  std::string scriptPath, logPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--script" && i + 1 < argc) scriptPath = argv[++i];
    else if (arg == "--log" && i + 1 < argc) logPath = argv[++i];
    else Fail("usage: tovel_fake_engine --script FILE [--log FILE]");
  }
  if (scriptPath.empty()) Fail("usage: tovel_fake_engine --script FILE [--log FILE]");
  Script script = ReadScript(scriptPath);
  if (!logPath.empty()) {
    logFd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFd < 0) Fail("cannot open log " + logPath + ": " + std::strerror(errno));
  }
  logExitMark = script.logExit;
  if (script.logPid) LogLine("(pid " + std::to_string(getpid()) + ")");
  for (const bool stubborn : script.children) ForkChild(stubborn);

  if (script.startDelayMs > 0) SleepMs(script.startDelayMs);
  for (const std::string& text : script.startLines) PrintLines(Expand(text, nullptr));

  // Reads raw bytes, so that nothing waits in a stream buffer and a line of
  // any length is taken whole.
  std::string pending;
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(chunk, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t lf = pending.find('\n'); lf != std::string::npos; lf = pending.find('\n', start)) {
      std::string line = pending.substr(start, lf - start);
      start = lf + 1;
      LogLine(line);
      if (!Answer(script, line)) End(0);
      // The lines read after this one are never answered: the engine has
      // stopped taking input, as a hung one does.
      while (script.deaf) pause();
    }
    pending.erase(0, start);
  }
  if (!pending.empty()) {
    LogLine(pending);
    Answer(script, pending);
  }
  End(0);
}

struct Arguments {
  int argc;
  char** argv;
};

void* RunThread(void* arguments) {
  const auto* a = static_cast<const Arguments*>(arguments);
  Run(a->argc, a->argv);
}

}  // namespace

// std::regex matches by recursion, about one frame per character, so a
// pattern such as "(.*)" over a line of 65,536 characters needs a stack far
// beyond the usual 8 MiB: the engine runs on a thread with a large one (only
// the pages touched are ever used).
constexpr size_t RUN_STACK_BYTES = size_t{1} << 30;

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  Arguments arguments{argc, argv};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_t thread;
  if (pthread_attr_setstacksize(&attr, RUN_STACK_BYTES) != 0 ||
      pthread_create(&thread, &attr, RunThread, &arguments) != 0) {
    Run(argc, argv);
  }
  pthread_join(thread, nullptr);
  return 0;
}
