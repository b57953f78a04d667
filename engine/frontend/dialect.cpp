// Option names as each dialect spells them.
#include "frontend/dialect.h"

#include <cctype>

#include "frontend/options.h"
#include "position/notation.h"

namespace Corvantis {

std::string protocol_option_name(const std::string& name) {
  // Loaded once, so a switch of dialect during the call cannot mix two spellings in one name.
  const ProtocolDialect d = active_dialect.load(std::memory_order_relaxed);
  std::string out = name;
  if (d == DIALECT_UCCI && name == "Hash") return "hashsize";
  if (d == DIALECT_USI && (name == "Hash" || name == "Ponder" || name == "MultiPV")) return "USI_" + name;
  // rfind from position 0 tests the prefix alone: "UCI_Variant" becomes "USI_Variant".
  if (d == DIALECT_USI && name.rfind("UCI_", 0) == 0) out = "USI_" + name.substr(4);
  if (d == DIALECT_USI || d == DIALECT_UCCI)
    for (char& c : out)
      if (c == ' ') c = '_';
  return out;
}

// Lowers both spellings and compares them entry by entry, so "usi_hash" finds "Hash" under USI.
// The first match in table order wins.
bool canonical_option_name(const OptionTable& table, std::string& name) {
  auto lower = [](std::string t) {
    for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  const std::string wanted = lower(name);
  for (const auto& entry : table)
    if (lower(protocol_option_name(entry.first)) == wanted) {
      name = entry.first;
      return true;
    }
  return false;
}

}  // namespace Corvantis
