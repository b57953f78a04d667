// The default network inside the program. Compiled twice: with
// CORVANTIS_NETWORK_FILE (the embedded build) it assembles the file's bytes
// straight into read-only data (no generated source), so the 11 MB file
// costs no compile time; without it the program carries nothing.
#include <cstddef>

#include "eval/nnue/selection.h"

#ifdef CORVANTIS_NETWORK_FILE
asm(".section .rodata\n"
    ".balign 64\n"
    ".global corvantis_embedded_network_begin\n"
    "corvantis_embedded_network_begin:\n"
    ".incbin \"" CORVANTIS_NETWORK_FILE "\"\n"
    ".global corvantis_embedded_network_end\n"
    "corvantis_embedded_network_end:\n"
    ".previous\n");
extern "C" const unsigned char corvantis_embedded_network_begin[];
extern "C" const unsigned char corvantis_embedded_network_end[];
#endif

namespace Corvantis::Eval::NNUE {

const unsigned char* embedded_network_data() {
#ifdef CORVANTIS_NETWORK_FILE
  return corvantis_embedded_network_begin;
#else
  return nullptr;
#endif
}

std::size_t embedded_network_size() {
#ifdef CORVANTIS_NETWORK_FILE
  return std::size_t(corvantis_embedded_network_end - corvantis_embedded_network_begin);
#else
  return 0;
#endif
}

}  // namespace Corvantis::Eval::NNUE
