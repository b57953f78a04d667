// The window tests run GoogleTest inside an application object, so
// that threads can hand work to the main thread and widgets can be made
// (on the display when one is set, else offscreen). Each run works in a
// fresh temporary folder of its own (test_support.h).
#include "test_support.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  std::signal(SIGPIPE, SIG_IGN);
  const Tovel::Test::TestRunFolder run;
  if (!run.IsValid()) return 1;
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return run.Finish(RUN_ALL_TESTS());
}
