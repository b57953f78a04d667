// The Janggi client: the splash, the main window with its engine, and the
// message loop.
#include "application_names.h"
#include "main_form.h"
#include "quit_signals.h"
#include "splash_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// Without a display the window system layer ends the program with an abort
// and advice to reinstall it; the player is told instead, in one line, what
// is missing.
constexpr const char* NO_DISPLAY_TEXT =
    "tovel: no graphical display could be opened; tovel needs one (the engine corvantis plays in a console).\n";

[[noreturn]] void NoDisplay() {
  std::fputs(NO_DISPLAY_TEXT, stderr);
  std::fflush(stderr);
  _exit(1);
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// No platform named and no display to reach: nothing could open a window.
bool LacksDisplay() { return !IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"); }

// While the application object is made, the window system's messages are
// held back: a fatal one (the display cannot be opened after all) gives the
// one line above, and the others are passed on once the start succeeded.
QStringList heldMessages;
QtMessageHandler passOn = nullptr;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) NoDisplay();
  (void)context;
  heldMessages << text;
}

}  // namespace

int main(int argc, char** argv) {
  // A dead engine must not take the client with it when a line is written.
  std::signal(SIGPIPE, SIG_IGN);
  if (LacksDisplay()) NoDisplay();
  passOn = qInstallMessageHandler(HoldStartMessage);
  QApplication app(argc, argv);
  qInstallMessageHandler(passOn);
  for (const QString& text : heldMessages) qWarning("%s", qPrintable(text));
  heldMessages.clear();

  // SIGTERM and SIGHUP end the main loop as Quit does, and the main window's
  // end stops the engines; before the loop runs, the loops below look.
  Tovel::QuitSignals quitSignals([] { QCoreApplication::exit(0); });
  Tovel::SetApplicationNames();
  const QString programFolder = QCoreApplication::applicationDirPath();

  auto splash = std::make_unique<Tovel::SplashForm>(programFolder + "/images");
  splash->show();
  splash->repaint();
  QCoreApplication::processEvents();

  Tovel::MainForm mainForm(programFolder);
  mainForm.StartEngine();
  mainForm.ApplyTexts();

  while (!splash->DisplayTimeOver() && !QCoreApplication::closingDown() && !Tovel::QuitSignals::Requested()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  splash->hide();
  splash.reset();
  if (Tovel::QuitSignals::Requested()) return 0;
  mainForm.show();
  mainForm.ShowStartMessage();
  return app.exec();
}
