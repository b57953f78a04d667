// Variant configuration text: sections of "key = value" lines.
//
// A section opens with a line beginning "[": the variant's name, optionally
// followed by ":" and the name of a variant to copy, up to the next "]". Its
// body lines are "key = value" pairs; lines beginning ";" or "#" are comments;
// text before the first section is ignored. The catalogue's parse_stream,
// load_file, parse_stream_checked and check_file (variant_catalogue.h) read
// such text through the section reader below.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "rules/config_store.h"

namespace Corvantis {

struct ConfigSection {
  std::string name;
  std::string templateName;  // empty: start from a fresh record
  ConfigStore store;
  // Body lines that are neither empty, comments nor "key = value" (as read,
  // carriage return removed); only the checker reports them.
  std::vector<std::string> syntaxErrors;
};

// Cuts a stream into sections, one at a time, in the order of the text.
class ConfigSectionReader {
 public:
  explicit ConfigSectionReader(std::istream& in) : in_(in) {}
  // The next section; false when the text is exhausted.
  bool next(ConfigSection& section);

 private:
  std::istream& in_;
  std::string pendingHeader_;  // a header line read while finishing the previous section
  bool hasPending_ = false;
};

// Splits one body line into key and value; false for a line that stores
// nothing (comment, no "=", no key text, nothing after the "=").
bool split_config_line(const std::string& line, std::string& key, std::string& value);

}  // namespace Corvantis
