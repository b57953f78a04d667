/*
 * Answers option reads by name from the live option table, then from the built-in defaults, and
 * last with 0 or an empty text when neither knows the name.
 */
#include "search/option_reads.h"

#include <cstring>
#include <strings.h>

#include "frontend/options.h"

namespace Corvantis {

namespace {

// One default in both forms. The two must be changed together, as with Syzygy50MoveRule, which is
// 1 and "true".
struct Default {
  const char* name;
  double number;
  const char* text;
};

// Used for options the table does not define (unit tests of the search run
// without defining the table).
constexpr Default DEFAULTS[] = {
    {"Threads", 1, "1"},          {"Hash", 16, "16"},           {"Ponder", 0, "false"},
    {"MultiPV", 1, "1"},          {"Skill Level", 20, "20"},    {"Move Overhead", 10, "10"},
    {"Slow Mover", 100, "100"},   {"nodestime", 0, "0"},        {"UCI_Chess960", 0, "false"},
    {"UCI_LimitStrength", 0, "false"}, {"UCI_Elo", 1350, "1350"}, {"UCI_ShowWDL", 0, "false"},
    {"SyzygyPath", 0, "<empty>"}, {"SyzygyProbeDepth", 1, "1"}, {"Syzygy50MoveRule", 1, "true"},
    {"SyzygyProbeLimit", 7, "7"}, {"UCI_Variant", 0, "chess"},
};

// Names are compared with their letter case, unlike the values in option_matches.
const Default* find_default(const char* name) {
  for (const Default& d : DEFAULTS)
    if (std::strcmp(d.name, name) == 0) return &d;
  return nullptr;
}

}  // namespace

double option_number(const char* name) {
  if (const EngineOption* o = option_table.find(name)) return o->as_number();
  const Default* d = find_default(name);
  return d ? d->number : 0;
}

std::string option_text(const char* name) {
  if (const EngineOption* o = option_table.find(name)) return o->as_text();
  const Default* d = find_default(name);
  return d ? d->text : "";
}

bool option_matches(const char* name, const char* text) {
  // The temporary string lives until the comparison is done, so its character pointer stays valid.
  return strcasecmp(option_text(name).c_str(), text) == 0;
}

}  // namespace Corvantis
