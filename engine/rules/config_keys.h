// The configuration keys of a variant, read into a Variant in one fixed order.
//
// Piece keys come first, so that every later piece letter resolves against
// the section's own letters; where a shared key and its per-colour keys both
// exist, the one read later wins. After the keys, combinations of rules that
// cannot be played, and values that would break the engine later (castling
// rank above the board, integers out of range), are recorded in the store's
// `errors`, which makes the section reader reject the section.
#pragma once

#include <string>

#include "rules/config_store.h"
#include "rules/types.h"
#include "rules/variant.h"

namespace Corvantis {

// Reads every known key of the store into `variant` silently; records rule
// conflicts in store.errors. Never prints.
Variant& read_variant_config(ConfigStore& store, Variant& variant);

// The same keys and fields, reporting on standard error each invalid value,
// deprecated key, unknown key, doubled letter, rejected start position,
// mismatched letter table and inconsistent setting; finalises the record.
// Records the same rule conflicts as read_variant_config. Never stops early.
Variant& check_variant_config(ConfigStore& store, Variant& variant);

// The key text of a piece type: its catalogue name for types 1-36 and the
// king (63), "customPiece" + (t - 36) for 37..62 (62 is a key nobody reads).
std::string piece_config_key(PieceType t);

// Whether the board of the record lies on the 12 x 10 grid with at least one
// file and one rank; records off the grid are dropped by the section reader.
bool board_fits_grid(const Variant& variant);

}  // namespace Corvantis
