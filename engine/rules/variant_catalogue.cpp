/*
 * Keeps variant records in an ordered map that owns them, finalising each on the way in and
 * handing out plain pointers that last until the entry is removed or cleared.
 */
#include "rules/variant_catalogue.h"

namespace Corvantis {

VariantCatalogue variant_catalogue;

bool VariantCatalogue::add(const std::string& name, std::unique_ptr<Variant> variant) {
  if (!variant) return false;
  variant->finalise();
  // try_emplace leaves its argument unmoved when the name exists, so the rejected record dies with
  // the parameter.
  return records.try_emplace(name, std::move(variant)).second;
}

const Variant* VariantCatalogue::find(const std::string& name) const {
  const auto it = records.find(name);
  return it == records.end() ? nullptr : it->second.get();
}

bool VariantCatalogue::remove(const std::string& name) { return records.erase(name) != 0; }

void VariantCatalogue::clear() { records.clear(); }

std::vector<std::string> VariantCatalogue::list_names() const {
  std::vector<std::string> names;
  names.reserve(records.size());
  for (const auto& entry : records) names.push_back(entry.first);
  return names;
}

}  // namespace Corvantis
