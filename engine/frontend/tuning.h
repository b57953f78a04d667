// The registry of tunable parameters.
//
// Each entry would publish one internal parameter as a spin option and read
// the option's value back into it. The engine registers no entry, so the
// registry adds no option and changes nothing; main still walks it once
// right after the options are defined, which is where a tuning session would
// hook in its entries.
#pragma once

#include <vector>

namespace Corvantis {

struct TuningEntry {
  virtual ~TuningEntry() = default;
  virtual void create_option() = 0;  // defines the entry's spin option
  virtual void read_option() = 0;    // copies the option's value into the parameter
};

using TuningList = std::vector<TuningEntry*>;

// The process-wide list, created empty on first use.
TuningList& tuning_list();

// Creates the list when needed, then lets every entry define its option and
// read its value back. With no entries nothing happens.
void init_tuning_entries();

}  // namespace Corvantis
