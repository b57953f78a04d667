/*
 * Holds the one partner record, clears it for a new game and sends chat lines to the partner
 * through the caller's sink. It also supplies the function through which time planning reads the
 * record.
 */
#include "search/partner_link.h"

#include "search/time_manager.h"

namespace Corvantis {

PartnerLink partner_link;

namespace {

// Copies the fields one by one, so the result may mix values from before and after a partner
// message.
PartnerClock partner_clock() {
  PartnerClock c;
  c.partnerDead = partner_link.partnerIsDead.load();
  c.partnerAskedFast = partner_link.partnerAsksFast.load();
  c.partnerOpponentTime = partner_link.partnerOpponentTime.load();
  return c;
}

}  // namespace

void PartnerLink::reset() {
  partnerAsksFast.store(false);
  partnerAsksSit.store(false);
  partnerIsDead.store(false);
  toldDead.store(false);
  askedSitMating.store(false);
  toldFast.store(false);
  askedSitLosing.store(false);
  partnerTime.store(0);
  partnerOpponentTime.store(0);
}

void PartnerLink::tell_partner(const LineSink& out, const std::string& text) { out.write("tellics ptell " + text); }

void PartnerLink::tell_engine_partner(const LineSink& out, const std::string& text) const {
  if (partnerIsEngine.load()) tell_partner(out, text);
}

void PartnerLink::tell_human_partner(const LineSink& out, const std::string& text) const {
  if (!partnerIsEngine.load()) tell_partner(out, text);
}

// Time planning reads the record through this function only after this call.
void install_partner_clock_source() { partner_clock_source = partner_clock; }

}  // namespace Corvantis
