// The option values the search reads, in one place.
//
// The search reads options by name at the start of a search (and the pool
// when it resizes); these helpers keep the names and their defaults together.
#pragma once

#include <string>

namespace Corvantis {

// The option's value as a number (check options: 1 for true, else 0).
double option_number(const char* name);
// The option's current text.
std::string option_text(const char* name);
// Whether the option's text equals `text` ignoring letter case.
bool option_matches(const char* name, const char* text);

}  // namespace Corvantis
