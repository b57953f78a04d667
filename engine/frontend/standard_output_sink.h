// The sink the front ends give every search (SearchSettings::output): the
// search's lines go to standard output, as every other protocol line does.
#pragma once

#include "system/line_sink.h"

namespace Corvantis {

// Writes each line and a line end to standard output under the output lock
// and flushes it before the lock is let go, so lines from several threads
// stay whole and a controller reading the pipe sees each line at once.
LineSink standard_output_sink();

}  // namespace Corvantis
