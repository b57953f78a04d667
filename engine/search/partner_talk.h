// The search's side of bughouse partner talk: when it holds its move for the
// partner, what it tells the partner at its time decisions, and what it does
// with a best move that drops a piece it does not yet hold.
//
// The partner's state lives in `partner_link` (search/partner_link.h); these
// functions read it and write only the fields that record what this engine
// has told the partner. All of them run on the main search thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "rules/types.h"
#include "system/line_sink.h"
#include "search/search.h"

namespace Corvantis {

class Position;
struct PartnerLink;

// Whether the partner keeps this engine from moving: it asked us to sit, or
// we told it we are dead while it is not dead itself.
bool partner_holds_move(const PartnerLink& link);

// Whether the periodic limit check must leave the clock to the partner:
// holding the move, or having told the partner we play fast.
bool partner_defers_stop(const PartnerLink& link);

// The messages of one time decision, written to `out`. `clock` and
// `opponentClock` are the limits' clocks of the side to move and of the other
// side (0 = no clock), `elapsed` the time searched so far, `best` the best
// value of the completed iteration. Sends the clocks to an engine partner,
// then at most one change of state: dead / "x", sit because we mate, fast /
// slow, sit because we lose.
void talk_at_time_decision(PartnerLink& link, const LineSink& out, Value best, std::int64_t clock,
                           std::int64_t opponentClock, std::int64_t elapsed);

// Whether m drops a piece type the side to move holds none of, in a variant
// whose drops need the piece in hand.
bool drops_missing_piece(const Position& pos, Move m);

// The move to print when the best move may drop a piece the partner has yet
// to supply: tells the partner "fast" (through `out`), waits while the partner can still send
// the piece in time (until `abort` is raised, the partner is dead or asks for
// fast play, or our remaining time falls to the partner's opponent's clock),
// tells "x" and returns the first candidate that needs no missing piece (the
// first candidate when all do). Any other best move is returned at once.
Move settle_partner_drop(const Position& pos, const RootCandidates& candidates, PartnerLink& link,
                         const LineSink& out, std::int64_t clock, const std::atomic<bool>& abort);

}  // namespace Corvantis
