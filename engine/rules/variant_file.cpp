#include "rules/variant_file.h"

#include <fstream>
#include <istream>
#include <memory>

#include "rules/config_keys.h"
#include "rules/config_values.h"
#include "rules/variant_catalogue.h"

namespace Corvantis {

namespace {

void strip_carriage_return(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

void read_header(const std::string& line, ConfigSection& section) {
  std::string header = line.substr(1);
  strip_carriage_return(header);
  // Everything after the closing bracket is ignored; a header without one
  // runs to the end of its line.
  header = header.substr(0, header.find(']'));
  const std::size_t colon = header.find(':');
  section.name = header.substr(0, colon);
  section.templateName = colon == std::string::npos ? std::string() : header.substr(colon + 1);
}

// The catalogue reading of one section, shared by loading and checking.
class SectionLoader {
 public:
  SectionLoader(VariantCatalogue& catalogue, bool checking) : catalogue(catalogue), checking(checking) {}

  // True when the record joined the catalogue.
  bool load(ConfigSection& section);

 private:
  VariantCatalogue& catalogue;
  const bool checking;
};

bool SectionLoader::load(ConfigSection& section) {
  if (checking)
    for (const std::string& line : section.syntaxErrors) report_config_problem("Invalid syntax: '" + line + "'.");

  const std::string& name = section.name;
  if (catalogue.contains(name)) {
    report_config_problem("Variant '" + name + "' already exists.");
    return false;
  }
  const Variant* base = nullptr;
  if (!section.templateName.empty()) {
    base = catalogue.find(section.templateName);
    if (!base) {
      report_config_problem("Variant template '" + section.templateName + "' does not exist.");
      return false;
    }
  }
  if (checking) write_config_line("Parsing variant: " + name);

  std::unique_ptr<Variant> record;
  if (base) {
    record = std::make_unique<Variant>(*base);
    record->networkNameAlias.clear();
    record->endgameFamily = 1;
    checking ? check_variant_config(section.store, *record) : read_variant_config(section.store, *record);
  } else {
    record = checking ? section.store.check_fresh_variant() : section.store.read_fresh_variant();
  }

  for (const std::string& error : section.store.errors)
    report_config_problem("Variant '" + name + "' rejected: " + error);
  // A board off the 12 x 10 grid (or without a single file or rank) would
  // index outside every board table: it is dropped like a rejected one.
  if (!section.store.errors.empty() || !board_fits_grid(*record)) return false;
  return catalogue.add(name, std::move(record));
}

}  // namespace

bool split_config_line(const std::string& line, std::string& key, std::string& value) {
  if (line.empty() || line[0] == ';' || line[0] == '#') return false;
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  key = line.substr(0, equals);
  key.erase(key.find_last_not_of(' ') + 1);  // npos + 1 == 0 empties an all-blank key
  std::size_t start = equals + 1;
  while (start < line.size() && is_blank_char(line[start])) ++start;
  if (start >= line.size()) return false;
  value = line.substr(start);
  return true;
}

bool ConfigSectionReader::next(ConfigSection& section) {
  section = ConfigSection();
  std::string line;
  if (hasPending_) {
    line = pendingHeader_;
    hasPending_ = false;
  } else {
    // Text before the first section is not read.
    for (;;) {
      if (!std::getline(in_, line)) return false;
      if (!line.empty() && line[0] == '[') break;
    }
  }
  read_header(line, section);
  while (std::getline(in_, line)) {
    if (!line.empty() && line[0] == '[') {
      pendingHeader_ = line;
      hasPending_ = true;
      break;
    }
    strip_carriage_return(line);
    std::string key, value;
    if (split_config_line(line, key, value)) section.store.entries[key] = value;
    else if (!line.empty() && line[0] != ';' && line[0] != '#' && line.find('=') == std::string::npos)
      section.syntaxErrors.push_back(line);
  }
  return true;
}

void VariantCatalogue::parse_stream(std::istream& in) {
  ConfigSectionReader reader(in);
  SectionLoader loader(*this, false);
  for (ConfigSection section; reader.next(section);) loader.load(section);
}

void VariantCatalogue::load_file(const std::string& path) {
  if (path.empty() || path == "<empty>") return;
  std::ifstream file(path);
  if (!file) {
    report_config_problem("Unable to open file " + path);
    return;
  }
  parse_stream(file);
}

bool VariantCatalogue::parse_stream_checked(std::istream& in) {
  const std::size_t problemsBefore = config_problem_count();
  ConfigSectionReader reader(in);
  SectionLoader loader(*this, true);
  std::vector<std::string> added;
  for (ConfigSection section; reader.next(section);)
    if (loader.load(section)) added.push_back(section.name);
  // Later sections could use the checked ones as templates; now the
  // catalogue goes back to what it was.
  for (const std::string& name : added) remove(name);
  return config_problem_count() == problemsBefore;
}

bool VariantCatalogue::check_file(const std::string& path) {
  if (path.empty() || path == "<empty>") return true;
  std::ifstream file(path);
  if (!file) {
    report_config_problem("Unable to open file " + path);
    return false;
  }
  return parse_stream_checked(file);
}

}  // namespace Corvantis
