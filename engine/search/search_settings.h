// The option values a search reads, and where it writes its lines, as one
// record.
//
// Design note. The front end fills a SearchSettings from its options table
// when it launches a search and hands it to ThreadPool::launch_search, which
// keeps a copy in the pool for the length of the search (`thread_pool.
// settings`); the search threads read only that copy. The defaults are the
// options' defaults, so a search launched with a default record (tests,
// benchmarks) plays as a freshly started engine; its default sink drops the
// lines (system/line_sink.h).
#pragma once

#include <cstdint>

#include "system/line_sink.h"

namespace Corvantis {

struct SearchSettings {
  double multiPV = 1;             // "MultiPV"
  double skillLevel = 20;         // "Skill Level"
  bool limitStrength = false;     // "UCI_LimitStrength"
  double elo = 1350;              // "UCI_Elo"
  bool showWdl = false;           // "UCI_ShowWDL"
  bool ponder = false;            // "Ponder"
  std::int64_t moveOverhead = 10; // "Move Overhead", ms
  std::int64_t slowMover = 100;   // "Slow Mover", per cent
  std::int64_t nodestime = 0;     // "nodestime"
  bool chessSelected = true;      // "UCI_Variant" is "chess" (letter case ignored)
  bool tsumeMode = false;         // "TsumeMode": the root copies keep it
  bool syzygy50MoveRule = true;   // "Syzygy50MoveRule"
  int syzygyProbeDepth = 1;       // "SyzygyProbeDepth"
  int syzygyProbeLimit = 7;       // "SyzygyProbeLimit"
  LineSink output;                // every line the search writes
};

}  // namespace Corvantis
