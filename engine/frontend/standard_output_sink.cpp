/*
 * Wraps a plain function as a LineSink; the context pointer is null because the writer ignores it.
 */
#include "frontend/standard_output_sink.h"

#include <iostream>

#include "system/output_lock.h"

namespace Corvantis {

namespace {

void write_to_standard_output(void*, std::string_view line) {
  lock_output(std::cout, OUTPUT_LOCK) << line << '\n';
  lock_output(std::cout, OUTPUT_UNLOCK);
}

}  // namespace

LineSink standard_output_sink() { return LineSink{write_to_standard_output, nullptr}; }

}  // namespace Corvantis
