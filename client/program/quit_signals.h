// SIGTERM and SIGHUP (a session that ends, a service manager, a plain kill)
// end the client as its Quit command does, without the question: the
// program then stops its engines the usual way ("quit", a short wait, kill)
// instead of leaving them behind.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace Tovel {

// The signal handler only writes a byte to a pipe (all a handler may safely
// do); the pipe's notifier wakes the main thread, which runs onQuit. One
// object at a time; it puts the previous handlers back when it goes.
class QuitSignals : public QObject {
  Q_OBJECT
 public:
  explicit QuitSignals(std::function<void()> onQuit, QObject* parent = nullptr);
  ~QuitSignals() override;
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // True once one of the signals arrived, also before onQuit has run (for
  // loops that run before the main event loop).
  static bool Requested();

 private:
  void Drain();

  std::function<void()> onQuit_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace Tovel
