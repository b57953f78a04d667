// Which network the engine uses, and the check before every search.
//
// Design note. The selection state is process-wide and written only by
// init() on the command thread (start-up and changes of "Use NNUE",
// "EvalFile" and "UCI_Variant"); search threads read it without locks.
// network_enabled means a network was matched to the current variant AND is
// in memory for it. A matched file that cannot be loaded does not stop the
// engine: the network already in memory stays in use when it was chosen for
// this variant too, else the variant is evaluated classically. init() prints
// nothing; it says what it found and the front end tells the user.
// loaded_network_name always names the network in memory.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "system/line_sink.h"

namespace Corvantis {
struct Variant;
}

namespace Corvantis::Eval::NNUE {

// The network inside the embedded build, and its pseudo-directory.
inline constexpr const char* DEFAULT_NETWORK_NAME = "janggi-9991472750de.nnue";
inline constexpr const char* INTERNAL_DIRECTORY = "<internal>";

// Whether the network evaluates positions of the current variant.
bool network_enabled();
// The "EvalFile" entry whose file was last loaded ("None" before any).
const std::string& loaded_network_name();
// The variant the network was last selected for (null before any).
const Variant* network_variant();

// The bytes of the network built into the program (empty outside the
// embedded build).
const unsigned char* embedded_network_data();
std::size_t embedded_network_size();

// What init() found for the current variant.
enum NetworkOutcome : int {
  NETWORK_OFF = 0,          // "Use NNUE" is false
  NETWORK_NO_VARIANT,       // "UCI_Variant" names no variant
  NETWORK_NO_MATCH,         // no "EvalFile" entry names the variant: classical
  NETWORK_IN_MEMORY,        // the selected network was in memory already
  NETWORK_LOADED,           // the selected file was read
  NETWORK_LAYOUT_TOO_LARGE, // the variant's features do not fit the network block
  NETWORK_FILE_MISSING,     // the selected file was found in no source
  NETWORK_NOT_A_NETWORK,    // a file was found, but the loader refused it
};

struct NetworkChoice {
  NetworkOutcome outcome = NETWORK_OFF;
  std::string variantName;  // the current variant
  std::string alias;        // its network name alias ("" when none)
  std::string entry;        // the selected "EvalFile" entry ("" without a match)
  bool keptPrevious = false;  // after a failed load: the network in memory stays in use
};

// The options the choice reads, filled by the front end.
struct NetworkSettings {
  bool useNnue = true;       // "Use NNUE"
  std::string evalFile;      // "EvalFile": ";"-separated file names
  std::string variantName;   // "UCI_Variant"
};

// Chooses the network for the settings and loads it when it is not in memory
// yet. A failed load keeps the previous network.
NetworkChoice init(const NetworkSettings& settings);

// At every search start and on the UCI "eval": outside XBoard, one
// "info string" line naming the evaluation in use, written to `out`.
void verify_network(const LineSink& out);

// Whether the base name of an "EvalFile" entry selects the variant (its name
// or its network alias as prefix, exact letter case).
bool entry_matches(const std::string& entry, const std::string& variantName, const std::string& alias);

}  // namespace Corvantis::Eval::NNUE
