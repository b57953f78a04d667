// The built-in variants.
#include "rules/variant_catalogue.h"

namespace Corvantis {

void VariantCatalogue::register_builtin_variants() {
  add("chess", std::make_unique<Variant>());
}

}  // namespace Corvantis
