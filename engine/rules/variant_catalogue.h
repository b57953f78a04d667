// The catalogue of variants: every Variant record the engine knows, by name.
//
// One process-wide instance, `variant_catalogue`, exists empty from static
// initialisation; main fills it with the built-in variants at start-up and
// clears it at shut-down. Configuration files add further records later, on
// the command thread, while no search runs. Records are never changed or
// freed while the engine runs (positions keep plain pointers to them); only
// the configuration checker removes again the records it added itself.
// Names compare byte by byte, so iteration and list_names are in plain text
// order, not in registration order.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rules/variant.h"

namespace Corvantis {

class VariantCatalogue {
 public:
  // Finalises the record and stores it under `name`. A name that is already
  // present keeps its entry; the new record is then destroyed and the result
  // is false.
  bool add(const std::string& name, std::unique_ptr<Variant> variant);
  // The record of exactly this name (case-sensitive), or nullptr.
  const Variant* find(const std::string& name) const;
  bool contains(const std::string& name) const { return find(name) != nullptr; }
  // Destroys the record of this name; used only by the configuration checker
  // for records it added itself. False when the name is absent.
  bool remove(const std::string& name);
  // Destroys every record.
  void clear();
  // All names in ascending byte order.
  std::vector<std::string> list_names() const;
  std::size_t size() const { return records.size(); }

  // Adds the 119 built-in variants (builtin_variants.cpp). Called once by
  // main, before any configuration file is read.
  void register_builtin_variants();

  // ---- configuration text (variant_file.cpp)
  // They test contains() before add(), since add() destroys a record whose
  // name is taken. Every line they write goes to standard error.

  // Adds every section of the text that has no rule conflict and fits the
  // grid; reports only dropped sections.
  void parse_stream(std::istream& in);
  // parse_stream on a file; nothing for "" or "<empty>", "Unable to open
  // file " + path when it cannot be read.
  void load_file(const std::string& path);
  // Reads every section in checking mode, reporting each problem, and removes
  // again what it added: the catalogue ends as it began. True when no problem
  // was reported.
  bool parse_stream_checked(std::istream& in);
  // parse_stream_checked on a file; false when it cannot be opened.
  bool check_file(const std::string& path);
  // ---- end of configuration text

 private:
  std::map<std::string, std::unique_ptr<Variant>> records;
};

extern VariantCatalogue variant_catalogue;

}  // namespace Corvantis
