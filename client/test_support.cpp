/*
 * Gives tests throwaway folders, text files and a scripted engine, and keeps the event loop
 * turning while they wait. MakeFakeEngine writes its files through WriteTextFile, and ReadLines
 * can read back the log. Engine paths start from compile-time definitions.
 */
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace Tovel::Test {

QString FakeEnginePath() { return QStringLiteral(TOVEL_FAKE_ENGINE); }

QString RealEnginePath(const QString& name) {
  const QString dir = qEnvironmentVariable("TOVEL_ENGINE_DIR", QStringLiteral(TOVEL_BIN_DIR));
  return dir + "/" + name;
}

bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!pred()) {
    // One last test, since pred may have come true since the loop's check.
    if (timer.elapsed() > timeoutMs) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

TempDir::TempDir() {
  QTemporaryDir dir(QDir::tempPath() + "/tovel-test-XXXXXX");
  // Otherwise the local object would delete the folder as the constructor returns.
  dir.setAutoRemove(false);
  path_ = dir.path();
}

TempDir::~TempDir() {
  // An empty path means creation failed; QDir("") would be the current folder.
  if (!path_.isEmpty()) QDir(path_).removeRecursively();
}

QString ScreenshotPath(const QString& name) {
  const QString dir = QStringLiteral(TOVEL_TEST_OUTPUT_DIR) + "/screenshots";
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

bool WriteTextFile(const QString& path, const QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray bytes = text.toUtf8();
  return file.write(bytes) == bytes.size();
}

QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  // "a\nb\n" splits into "a", "b" and ""; only that last empty piece goes.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString MakeFakeEngine(const QString& dir, const QString& script, const QString& name) {
  const QString scriptPath = dir + "/" + name + ".script";
  WriteTextFile(scriptPath, script);
  const QString exe = dir + "/" + name;
  // With exec the engine replaces the shell and keeps its process id, so signals reach it
  // directly.
  WriteTextFile(exe, QString("#!/bin/sh\nexec \"%1\" --script \"%2\" --log \"%3\"\n")
                         .arg(FakeEnginePath(), scriptPath, dir + "/" + name + ".log"));
  QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return exe;
}

}  // namespace Tovel::Test
