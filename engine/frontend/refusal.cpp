/*
 * Picks one of three line forms for a refusal or failure. The command-line flag is tested first
 * and so overrides the dialect.
 */
#include "frontend/refusal.h"

#include <iostream>

#include "position/notation.h"
#include "system/output_lock.h"

namespace Corvantis {

namespace {

// Written and read only on the command loop's thread.
bool commandFromArguments = false;

// For the text "no file", a failure reads "info string ERROR: no file" in UCI; XBoard drops the
// prefix and shows the kind instead.
void report(const std::string& kind, const std::string& text, const char* plainPrefix) {
  if (commandFromArguments) {
    std::cerr << plainPrefix << text << std::endl;
    return;
  }
  if (active_dialect.load(std::memory_order_relaxed) == DIALECT_XBOARD)
    write_line("Error (" + kind + "): " + text);
  else
    write_line(std::string("info string ") + plainPrefix + text);
}

}  // namespace

void report_refusal(const std::string& kind, const std::string& text) { report(kind, text, ""); }

void report_failure(const std::string& kind, const std::string& text) { report(kind, text, "ERROR: "); }

void set_command_from_arguments(bool fromArguments) { commandFromArguments = fromArguments; }

}  // namespace Corvantis
