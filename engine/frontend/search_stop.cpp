/*
 * Stops the search through the pool and turns the depth it returns into a refusal line; depth 0
 * means no perft was cut short and reports nothing.
 */
#include "frontend/search_stop.h"

#include "frontend/refusal.h"
#include "search/thread_pool.h"

namespace Corvantis {

void stop_search_for(const std::string& cause) {
  if (const int depth = thread_pool.stop_search_and_wait())
    report_refusal("perft stopped", "go perft " + std::to_string(depth) +
                                        " was stopped before its count was complete, to carry out " + cause +
                                        "; no total was given");
}

}  // namespace Corvantis
