#include "frontend/engine_hooks.h"

#include <istream>

#include "eval/trace.h"
#include "search/tablebase/tablebase.h"

namespace Corvantis::EngineHooks {

std::string default_network_name() {
#ifdef CORVANTIS_EMBEDDED_NETWORK
  return "janggi-9991472750de.nnue";
#else
  return "<empty>";
#endif
}

// HOOK(network): no network code yet; the classical evaluation is used.
void init_network() {}
void verify_network() {}
void save_network(const std::string&) {}

std::string trace_evaluation(const Position& pos) { return Corvantis::trace_evaluation(pos); }

void reset_tablebases(const std::string& path) { Corvantis::reset_tablebases(path); }

// HOOK(variant configuration): no reader yet; files add no variants.
void load_variant_file(const std::string&) {}
bool check_variant_file(const std::string&) { return true; }
void parse_variant_stream(std::istream&) {}
bool check_variant_stream(std::istream&) { return true; }

void init_king_pawn_bitbase() {}

}  // namespace Corvantis::EngineHooks
