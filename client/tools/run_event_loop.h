// Waiting inside the event loop, for the measurement programs: the loop runs
// as in the program itself, so that what they measure (stalls, CPU use) is
// not made by the waiting.
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace Tovel {

// Runs the event loop for ms milliseconds, or until done() holds (looked at
// every 5 ms, so the wait itself costs next to nothing); gives done().
inline bool RunEventLoop(int ms, const std::function<bool()>& done = [] { return false; }) {
  if (done()) return true;
  QEventLoop loop;
  QTimer limit, poll;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  limit.start(ms);
  poll.start(5);
  loop.exec();
  return done();
}

}  // namespace Tovel
