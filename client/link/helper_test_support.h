// What the helper engine's tests and the helper side's share: the fake
// helper's script and boards from FEN.
#pragma once

#include "common.h"

#include <QString>

#include <gtest/gtest.h>

namespace Tovel::Test {

// The position after Cho's a3a4, as the engine shows it.
constexpr const char* AFTER_A3A4_FEN =
    "Fen: rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/P8/2P1P1P1P/1C5C1/4K4/RNBA1ABNR b - - 1 1";

// A fake helper that finishes the start-up exchange (the first feature line
// is not the last), shows the position after a3a4, and answers "analyze"
// with thinking lines of which only some are usable.
inline QString BaseScript() {
  return QStringLiteral(
             "@start Pellu-Corvantis fake helper\n"
             "protover 2 -> feature setboard=1 ping=1 done=0\\nfeature usermove=1 done=1\n"
             "d -> \\n +---+\\n%1\\nSfen: ignored\n"
             // Depth 0, a score that is no number, a bad move, too few fields,
             // a depth that is no number: all ignored. Of the rest the
             // deepest wins, the last of equal depth.
             "analyze -> 0 500 0 1 0 0 0\\t a0a1\\n5 x 0 1 0 0 0\\t a0a1\\n6 10 0 1 0 0 0\\t z9z9\\n"
             "7 10 0 1\\ninfo 8 9 0 1 0 0 0 a0a1\\n1 10 0 46 1 23000 0\\t b9c7 @@@@\\n"
             "3 25 0 171 3 85500 0\\t h9g7 a0a1\\n3 30 0 180 3 85500 0\\t i9i8\\n2 99 0 20 2 1000 0\\t a9a8\n")
      .arg(AFTER_A3A4_FEN);
}

// The board of a FEN the test gives (a failure of the test when it is not one).
inline Board BoardOf(const QString& fen) {
  FenPosition p;
  EXPECT_TRUE(ParseFen(fen, p)) << fen.toStdString();
  return p.Board;
}

}  // namespace Tovel::Test
