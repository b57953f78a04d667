// The measurement programs' start of the main window beside the real engines.
#pragma once

#include "main_form.h"
#include "run_event_loop.h"

#include <cstdio>

namespace Tovel {

// Shows the window and starts its engine; true once the engine is ready (its
// first pong), false with the protocol log on standard error when it is not
// within 15 seconds.
inline bool StartMainWindow(MainForm& form) {
  form.show();
  form.StartEngine();
  form.ApplyTexts();
  if (RunEventLoop(15000, [&] { return form.Core().IsEngineReady() && form.LogText().contains("< pong 1"); }))
    return true;
  std::fprintf(stderr, "the engine did not get ready\n%s\n", qPrintable(form.LogText()));
  return false;
}

}  // namespace Tovel
