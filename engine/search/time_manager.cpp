#include "search/time_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace Corvantis {

SearchLimits search_limits;
TimeManager time_manager;
PartnerClock (*partner_clock_source)() = nullptr;

namespace {

// Clocks, increments and node budgets are 64-bit values from outside; their
// products with the moves to go, the overhead, "Slow Mover" and "nodestime"
// are formed in 128 bits, where they cannot wrap, and then held to 64 bits.
using Wide = __int128;

std::int64_t saturate(Wide x) {
  if (x > Wide(INT64_MAX)) return INT64_MAX;
  if (x < Wide(INT64_MIN)) return INT64_MIN;
  return std::int64_t(x);
}

}  // namespace

std::int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TimeManager::plan(SearchLimits& limits, Color us, int ply, const TimeOptions& options,
                       const PartnerClock& partner) {
  const std::int64_t overhead = options.moveOverhead;

  // Under nodestime the clock becomes a node budget that lives across the
  // searches of a game: the first search seeds it from the clock, later ones
  // keep the running budget whatever clock they are given.
  if (options.nodestime != 0) {
    if (availableNodes == 0) availableNodes = saturate(Wide(options.nodestime) * limits.time[us]);
    limits.time[us] = availableNodes;
    limits.inc[us] = saturate(Wide(limits.inc[us]) * options.nodestime);
    limits.nodesPerMs = options.nodestime;
  }

  startTime = limits.startTime;

  const std::int64_t mtg = limits.movesToGo ? std::min(limits.movesToGo, 50) : 50;
  std::int64_t timeLeft = std::max<std::int64_t>(
      1, saturate(Wide(limits.time[us]) + Wide(limits.inc[us]) * (mtg - 1) - Wide(overhead) * (2 + mtg)));

  if (partner.twoBoards) {
    const std::int64_t opp = partner.partnerOpponentTime;
    if (partner.partnerDead && opp != 0) {
      timeLeft = std::max<std::int64_t>(1, saturate(Wide(timeLeft) - opp));
    } else {
      Wide apart = Wide(limits.time[us]) - opp;
      if (apart < 0) apart = -apart;
      timeLeft = std::min(timeLeft, saturate(std::min(Wide(opp), apart) + 5000));
      if (partner.partnerAskedFast || partner.partnerDead) timeLeft /= 4;
    }
  }

  timeLeft = saturate(Wide(options.slowMover) * timeLeft / 100);

  const double t = double(limits.time[us]);
  const double p = double(ply);
  double optScale, maxScale;
  if (limits.movesToGo == 0) {
    optScale = std::min(0.0084 + std::pow(p + 3.0, 0.5) * 0.0042, 0.2 * t / double(timeLeft));
    maxScale = std::min(7.0, 4.0 + p / 12.0);
  } else {
    optScale = std::min((0.8 + p * 0.0078125) / double(mtg), 0.8 * t / double(timeLeft));
    maxScale = std::min(6.3, 1.5 + 0.11 * double(mtg));
  }

  optimumTime = std::int64_t(optScale * double(timeLeft));
  maximumTime = std::int64_t(std::min(maxScale * double(optimumTime), 0.8 * t - double(overhead)));

  if (options.ponder) optimumTime += optimumTime / 4;
}

int limit_check_interval(const SearchLimits& limits) {
  return limits.nodes ? int(std::min<std::uint64_t>(1024, limits.nodes / 1024)) : 1024;
}

bool limits_reached(const SearchLimits& limits, const TimeManager& tm, std::int64_t elapsed,
                    std::uint64_t nodes, bool pondering, bool stopOnPonderhit) {
  if (pondering) return false;
  return (limits.uses_time_management() && (elapsed > tm.maximumTime - STOP_RESERVE_MS || stopOnPonderhit)) ||
         (limits.moveTime && elapsed >= limits.moveTime) || (limits.nodes && nodes >= limits.nodes);
}

}  // namespace Corvantis
