// The test programs below the windows run GoogleTest inside a core
// application object, so that threads can hand work to the main thread.
// They make no widget and link no window library. Each run works in a fresh
// temporary folder of its own (test_support.h).
#include "test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  const Tovel::Test::TestRunFolder run;
  if (!run.IsValid()) return 1;
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return run.Finish(RUN_ALL_TESTS());
}
