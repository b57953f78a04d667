/*
 * Passes front-end requests on to the network, evaluation, tablebase and variant catalogue code.
 * The functions keep no state of their own: they work on the shared option table and variant
 * catalogue. Choosing a network therefore depends on the option values at the moment of the call,
 * so options must be set first.
 */
#include "frontend/engine_hooks.h"

#include <istream>

#include "eval/nnue/network.h"
#include "eval/nnue/selection.h"
#include "eval/trace.h"
#include "frontend/options.h"
#include "rules/variant_catalogue.h"
#include "search/tablebase/tablebase.h"

namespace Corvantis::EngineHooks {

std::string default_network_name() {
  return Eval::NNUE::embedded_network_size() != 0 ? Eval::NNUE::DEFAULT_NETWORK_NAME : "<empty>";
}

Eval::NNUE::NetworkChoice init_network() {
  Eval::NNUE::NetworkSettings settings;
  settings.useNnue = option_table["Use NNUE"].as_number() != 0;
  settings.evalFile = option_table["EvalFile"].as_text();
  settings.variantName = option_table["UCI_Variant"].as_text();
  return Eval::NNUE::init(settings);
}
void verify_network() { Eval::NNUE::verify_network(); }
void save_network(const std::string& fileName) { Eval::NNUE::save_network(fileName); }

std::string trace_evaluation(const Position& pos) { return Corvantis::trace_evaluation(pos); }

// The qualifier is needed: inside EngineHooks the bare name would find this function again and
// recurse without end.
void reset_tablebases(const std::string& path) { Corvantis::reset_tablebases(path); }

// Variant configuration: the catalogue's readers (rules/variant_file.cpp).
void load_variant_file(const std::string& fileName) { variant_catalogue.load_file(fileName); }
// Unlike the loading call above, this one hands the catalogue's verdict back to the caller.
bool check_variant_file(const std::string& fileName) { return variant_catalogue.check_file(fileName); }
void parse_variant_stream(std::istream& in) { variant_catalogue.parse_stream(in); }
bool check_variant_stream(std::istream& in) { return variant_catalogue.parse_stream_checked(in); }

void init_king_pawn_bitbase() {}

}  // namespace Corvantis::EngineHooks
