// How the front ends answer input they refuse.
//
// Every refused command, option value, move or network file gets exactly one
// line that names the input and says why, in the form of the active dialect:
// "info string <text>" in the UCI family (GUIs show or ignore such lines) and
// "Error (<kind>): <text>" in XBoard. While the command loop runs the command
// given as program arguments no controller is listening, so the plain text
// goes to standard error instead.
#pragma once

#include <string>

namespace Corvantis {

// A refused input: `kind` is the XBoard error type ("bad option value"),
// `text` the explanation that every form carries.
void report_refusal(const std::string& kind, const std::string& text);
// The same for a failure the engine met carrying out a request (a network
// file that did not load): the UCI and command-line forms say "ERROR: ".
void report_failure(const std::string& kind, const std::string& text);

// Set by the command loop (its own thread only) while it runs the command
// given as program arguments.
void set_command_from_arguments(bool fromArguments);

}  // namespace Corvantis
