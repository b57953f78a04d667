#include "quit_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace Tovel {

namespace {

constexpr int QUIT_SIGNALS[] = {SIGTERM, SIGHUP};

// Written by the handler, read by the main thread.
int wakeRead = -1;
int wakeWrite = -1;
volatile sig_atomic_t requested = 0;
struct sigaction previous[2];

void OnQuitSignal(int) {
  const int saved = errno;
  requested = 1;
  const char byte = 'q';
  // A full pipe already holds a wake-up; the byte is not needed then.
  (void)!write(wakeWrite, &byte, 1);
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit, QObject* parent) : QObject(parent), onQuit_(std::move(onQuit)) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the default end then stays
  wakeRead = fds[0];
  wakeWrite = fds[1];
  notifier_ = new QSocketNotifier(wakeRead, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::Drain);
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 2; ++i) sigaction(QUIT_SIGNALS[i], &action, &previous[i]);
}

QuitSignals::~QuitSignals() {
  if (wakeRead < 0) return;
  for (int i = 0; i < 2; ++i) sigaction(QUIT_SIGNALS[i], &previous[i], nullptr);
  delete notifier_;
  close(wakeRead);
  close(wakeWrite);
  wakeRead = wakeWrite = -1;
}

bool QuitSignals::Requested() { return requested != 0; }

void QuitSignals::Drain() {
  char bytes[64];
  while (read(wakeRead, bytes, sizeof bytes) > 0) {
  }
  if (onQuit_) onQuit_();
}

}  // namespace Tovel
