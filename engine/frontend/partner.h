// Bughouse partner talk: the XBoard commands "partner" and "ptell" read into
// the partner record (search/partner_link.h), which the search consults.
#pragma once

#include <string>

#include "search/partner_link.h"

namespace Corvantis {

class Position;

// "partner [name]": introduces this engine to a new partner; without a name
// the partnership has ended and the partner is no longer known as an engine.
void handle_partner(PartnerLink& link, const std::string& rest);
// "ptell <message>": the partner's message, read against the game position.
void handle_ptell(PartnerLink& link, const std::string& rest, const Position& pos);

}  // namespace Corvantis
