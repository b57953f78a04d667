// Option names as the active dialect spells them.
#pragma once

#include <string>

namespace Corvantis {

class OptionTable;

// An option name as the active dialect spells it (USI_Hash, Skill_Level,
// hashsize, ...).
std::string protocol_option_name(const std::string& name);

// When some option's dialect spelling equals `name` ignoring case, replace
// `name` by the option's own name and return true.
bool canonical_option_name(const OptionTable& table, std::string& name);

}  // namespace Corvantis
