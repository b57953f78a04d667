// Commands that start a search or change what a search reads end the
// running one first. An infinite or ponder search never ends by itself: a
// command that only waited for it would leave "stop", "isready" and "quit"
// unread for good.
#pragma once

#include <string>

namespace Corvantis {

// Stops the running search (it still prints its result) and waits until the
// main search thread is idle. A perft whose count this cut short is named in
// one line, with `cause`: what stopped it ("\"ucinewgame\"", "the change of
// Hash").
void stop_search_for(const std::string& cause);

}  // namespace Corvantis
