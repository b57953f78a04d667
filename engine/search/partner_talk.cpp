/*
 * Turns the search value and the clocks into short messages to the partner, and decides whether
 * the search must wait for the partner. Flags in the link remember what was said, so a message
 * goes out when a state begins or ends and not at each decision.
 */
#include "search/partner_talk.h"

#include <string>

#include "position/position.h"
#include "rules/variant.h"
#include "search/partner_link.h"
#include "search/time_manager.h"

namespace Corvantis {

namespace {

// Values beyond the mate bound mean a forced mate; the band just below 3,000
// is a decisive material edge without a mate in sight.
constexpr Value MATING = 31753;
constexpr Value DECISIVE_LOW = 2754;
// Both ends of the band count: 3000 is decisive, 3001 is not.
constexpr Value DECISIVE_HIGH = 3000;

}  // namespace

bool partner_holds_move(const PartnerLink& link) {
  return link.partnerAsksSit.load() || (link.toldDead.load() && !link.partnerIsDead.load());
}

bool partner_defers_stop(const PartnerLink& link) { return partner_holds_move(link) || link.toldFast.load(); }

void talk_at_time_decision(PartnerLink& link, const LineSink& out, Value best, std::int64_t clock,
                           std::int64_t opponentClock, std::int64_t elapsed) {
  const std::int64_t remaining = clock - elapsed;
  // Clocks are in milliseconds and are sent in hundredths of a second: 60000 less 10000 searched
  // gives "time 5000".
  if (clock) link.tell_engine_partner(out, "time " + std::to_string(remaining / 10));
  if (opponentClock) link.tell_engine_partner(out, "otim " + std::to_string(opponentClock / 10));

  // Read once, so all the tests below use the same values even if the command thread updates the
  // clocks meanwhile.
  const std::int64_t partnerTime = link.partnerTime.load();
  const std::int64_t partnerOpponentTime = link.partnerOpponentTime.load();

  // The states are checked in order of urgency, and each change returns at once. A state that
  // stays as it is falls through to the next check.
  if (link.toldDead.load()) {
    if (best >= -MATING) {
      PartnerLink::tell_partner(out, "x");
      link.toldDead.store(false);
      return;
    }
  } else if (best < -MATING) {
    PartnerLink::tell_partner(out, "dead");
    link.toldDead.store(true);
    return;
  }

  // Sitting helps while our opponent's clock is below the partner's. Equal clocks neither start
  // nor end the request, so it does not flicker.
  if (link.askedSitMating.load()) {
    if (best <= MATING || opponentClock > partnerTime) {
      PartnerLink::tell_partner(out, "x");
      link.askedSitMating.store(false);
      return;
    }
  } else if (best > MATING && opponentClock < partnerTime) {
    PartnerLink::tell_partner(out, "sit");
    link.askedSitMating.store(true);
    return;
  }

  const bool decisive = best >= DECISIVE_LOW && best <= DECISIVE_HIGH;
  if (link.toldFast.load()) {
    if (!decisive || remaining < partnerOpponentTime) {
      PartnerLink::tell_partner(out, "slow");
      link.toldFast.store(false);
      return;
    }
  } else if (decisive && remaining > partnerOpponentTime) {
    PartnerLink::tell_partner(out, "fast");
    link.toldFast.store(true);
    return;
  }

  const bool losing = best >= -DECISIVE_HIGH && best <= -DECISIVE_LOW;
  if (link.askedSitLosing.load()) {
    if (!losing || opponentClock < partnerTime) {
      PartnerLink::tell_partner(out, "x");
      link.askedSitLosing.store(false);
      link.partnerAsksFast.store(false);
    }
  } else if (losing && opponentClock > partnerTime) {
    // partnerAsksFast is raised as well, so our own time planning sees a call for speed; ending
    // the request clears both flags.
    PartnerLink::tell_partner(out, "sit");
    link.askedSitLosing.store(true);
    link.partnerAsksFast.store(true);
  }
}

bool drops_missing_piece(const Position& pos, Move m) {
  return m != NO_MOVE && move_type(m) == MOVE_DROP && !pos.variant->unlimitedHand &&
         pos.in_hand(pos.side_to_move(), hand_piece_type(m)) <= 0;
}

Move settle_partner_drop(const Position& pos, const RootCandidates& candidates, PartnerLink& link,
                         const LineSink& out, std::int64_t clock, const std::atomic<bool>& abort) {
  // With no candidates this is NO_MOVE, which never counts as a missing drop, so the line below
  // returns it.
  const Move best = candidates.empty() ? NO_MOVE : candidates[0].pv[0];
  if (!pos.variant->twoBoards || !drops_missing_piece(pos, best)) return best;

  // With a clock of 60000 and the partner's opponent at 45000, the wait lasts until 15000 ms have
  // been searched, unless a flag ends it sooner.
  PartnerLink::tell_partner(out, "fast");
  // Spins on purpose: the partner's piece may arrive any moment, and the
  // command thread that delivers it never waits for this thread.
  while (!abort.load() && !link.partnerIsDead.load() && !link.partnerAsksFast.load() &&
         link.partnerOpponentTime.load() < clock - elapsed_time()) {
  }
  PartnerLink::tell_partner(out, "x");

  for (const RootCandidate& c : candidates)
    if (!drops_missing_piece(pos, c.pv[0])) return c.pv[0];
  return best;
}

}  // namespace Corvantis
