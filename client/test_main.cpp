// The client's test programs run GoogleTest inside an application object, so
// that threads can hand work to the main thread and widgets can be made
// (on the display when one is set, else offscreen).
//
// Each run works in a fresh temporary folder of its own, named in TMPDIR to
// the tests and the engines they start; it also holds Qt's runtime folder
// when the session has none (else Qt makes /tmp/runtime-<user> and leaves
// it). The folder goes when every test passed; when one failed it stays for
// a look, named on standard error.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  std::signal(SIGPIPE, SIG_IGN);

  QTemporaryDir run(QDir::tempPath() + "/tovel-tests-XXXXXX");
  if (!run.isValid()) {
    std::cerr << "Cannot make the tests' temporary folder: " << run.errorString().toStdString() << std::endl;
    return 1;
  }
  run.setAutoRemove(false);
  qputenv("TMPDIR", run.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString runtime = run.filePath("runtime");
    QDir().mkdir(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  }

  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  if (status == 0)
    QDir(run.path()).removeRecursively();
  else
    std::cerr << "The tests' temporary files are kept in " << run.path().toStdString() << std::endl;
  return status;
}
