// Shared help for the window tests: message boxes read and closed without a
// person.
#pragma once

#include <QString>

#include <functional>

namespace Tovel::Test {

// What a message box showed.
struct CaughtBox {
  bool Shown = false;
  bool PlainText = false;  // its text format is plain text
  QString Text;
};
// Runs show(), which opens a modal message box; the box is read and closed
// (as with Escape) as soon as it is up, so nothing waits for a person.
CaughtBox CatchMessageBox(const std::function<void()>& show);

}  // namespace Tovel::Test
