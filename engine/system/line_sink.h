// Where the search writes its lines: analysis lines, "currmove" lines, perft
// counts, the best move or the result, the messages to a bughouse partner and
// the evaluation's announcement at the start of a search. It lives here, at
// the bottom, because the evaluation writes to it as well as the search.
//
// Design note. A sink is a plain function with a context pointer, copied by
// value into the settings of each search (SearchSettings::output), so writing
// a line costs one indirect call and allocates nothing beyond the line the
// caller built. The function gets one whole line without its line end (a
// multi-line analysis report comes as one text with line feeds inside) and
// writes it whole, line end included: the main search thread, a pondering
// thread and the command thread may write at the same moment, so the front
// end's sink takes the process-wide output lock and flushes, as controllers
// read the pipe line by line. The search layer knows no stream of its own; a
// default sink drops every line, so a search launched without one (a test, a
// tool) stays silent.
#pragma once

#include <string_view>

namespace Corvantis {

struct LineSink {
  using WriteFn = void (*)(void* context, std::string_view line);

  // Drops the line: the default.
  static void discard(void*, std::string_view) {}

  WriteFn fn = discard;
  void* context = nullptr;

  // Hands one whole line, without its line end, to the sink.
  void write(std::string_view line) const { fn(context, line); }
};

}  // namespace Corvantis
