// Identification and compiler texts of the engine program.
#pragma once

#include <string>

namespace Corvantis {

// The author named in the identification texts.
inline constexpr const char* ENGINE_AUTHOR = "the Corvantis developers";

// "Pellu-Corvantis ddmmyy WG" followed, unless `xboard`, by the author:
// "\nid author <author>" in the uci form, " by <author>" otherwise.
std::string engine_identity(bool uci = false, bool xboard = false);

// A compiler date text "Mmm dd yyyy" (day possibly blank-padded) as ddmmyy.
std::string date_as_ddmmyy(const char* compilerDate);

// "\nCompiled by ...\nCompilation settings include: <words>\n__VERSION__ macro
// expands to: ...\n", the words naming the instruction sets of this build.
std::string compiler_identity();

// The instruction-set words of this build, each with a leading blank.
std::string instruction_set_words();

}  // namespace Corvantis
