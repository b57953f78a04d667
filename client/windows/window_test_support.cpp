/*
 * Polls every 5 ms while the caller's function blocks in its modal message box, copies the box's
 * text and format, then rejects it so that the blocked call can return.
 */
#include "window_test_support.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace Tovel::Test {

CaughtBox CatchMessageBox(const std::function<void()>& show) {
  CaughtBox caught;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&caught, &poll] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    caught.Shown = true;
    caught.PlainText = box->textFormat() == Qt::PlainText;
    caught.Text = box->text();
    poll.stop();
    box->reject();
  });
  poll.start();
  show();
  return caught;
}

}  // namespace Tovel::Test
