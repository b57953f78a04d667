// The bughouse partner record: what the engine knows about its team-mate on
// the other board and what it has told it.
//
// Design note. One process-wide record, `partner_link`. The controller
// delivers the partner's messages as the XBoard commands "partner" and
// "ptell" (command thread); the engine's own messages go out as
// "tellics ptell <text>" lines through the sink the caller names (the search's
// sink, or the front end's own on the command thread). The command thread
// writes the partner's fields while a search may run; the main search thread
// reads them for its time decisions and writes its own "told" fields. Every
// field is an atomic of its own, changed by exchange; no lock groups them, so
// a reader may see one field of a message before the next (harmless: each is
// a separate hint).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "rules/types.h"
#include "system/line_sink.h"

namespace Corvantis {

// The name by which two instances of this engine recognise each other.
inline constexpr const char* PARTNER_ENGINE_NAME = "Pellu-Corvantis";

struct PartnerLink {
  std::atomic<bool> partnerIsEngine{false};   // the partner introduced itself as this engine
  std::atomic<bool> partnerAsksFast{false};   // "fast" .. "slow" (also set by our own "sit" when losing)
  std::atomic<bool> partnerAsksSit{false};    // "sit" .. "go" / "x"
  std::atomic<bool> partnerIsDead{false};     // "dead" .. "x"
  std::atomic<bool> toldDead{false};          // we told the partner we are dead
  std::atomic<bool> askedSitMating{false};    // we asked the partner to sit because we mate
  std::atomic<bool> toldFast{false};          // we told the partner we play fast
  std::atomic<bool> askedSitLosing{false};    // we asked the partner to sit because we lose
  std::atomic<std::int64_t> partnerTime{0};          // partner's clock, ms; 0 = unknown
  std::atomic<std::int64_t> partnerOpponentTime{0};  // partner's opponent's clock, ms; 0 = unknown
  std::atomic<Move> requestedMove{NO_MOVE};   // a legal move the partner asked us to play

  // New game: clears everything except partnerIsEngine and requestedMove.
  void reset();

  // "tellics ptell <text>" to `out`, for any partner / only for an engine
  // partner / only for a human partner.
  static void tell_partner(const LineSink& out, const std::string& text);
  void tell_engine_partner(const LineSink& out, const std::string& text) const;
  void tell_human_partner(const LineSink& out, const std::string& text) const;
};

extern PartnerLink partner_link;

// Makes the search's time planning see the partner's state (the XBoard
// session does, when it starts).
void install_partner_clock_source();

}  // namespace Corvantis
