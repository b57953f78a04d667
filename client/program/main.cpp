// The Janggi client: the splash, the main window with its engine, and the
// message loop.
#include "application_names.h"
#include "main_form.h"
#include "splash_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <memory>

int main(int argc, char** argv) {
  // A dead engine must not take the client with it when a line is written.
  std::signal(SIGPIPE, SIG_IGN);
  QApplication app(argc, argv);
  Tovel::SetApplicationNames();
  const QString programFolder = QCoreApplication::applicationDirPath();

  auto splash = std::make_unique<Tovel::SplashForm>(programFolder + "/images");
  splash->show();
  splash->repaint();
  QCoreApplication::processEvents();

  Tovel::MainForm mainForm(programFolder);
  mainForm.StartEngine();
  mainForm.ApplyTexts();

  while (!splash->DisplayTimeOver() && !QCoreApplication::closingDown()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  splash->hide();
  splash.reset();
  mainForm.show();
  return app.exec();
}
