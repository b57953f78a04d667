/*
 * Builds the engine's identification texts from what is known at compile time: the date, the
 * compiler's predefined macros and the USE_ switches. engine_identity() can pass the date through
 * date_as_ddmmyy(), and compiler_identity() takes in instruction_set_words().
 */
#include "system/identity.h"

#include <cstring>

namespace Corvantis {

namespace {

// Empty: the build date stands in for a version.
constexpr const char* VERSION_TEXT = "";

// Keeps the last two decimal digits: 7 gives "07" and 123 gives "23".
std::string two_digits(int n) {
  std::string s;
  s += char('0' + (n / 10) % 10);
  s += char('0' + n % 10);
  return s;
}

}  // namespace

std::string date_as_ddmmyy(const char* compilerDate) {
  static const char* const MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec";
  // The code below reads up to index 10, so a null or shorter text gets zeros instead.
  if (!compilerDate || std::strlen(compilerDate) < 11) return "000000";
  const std::string date(compilerDate);
  // Each month takes four characters in the list: "Mar" is found at 8, and 8 / 4 + 1 gives 3. An
  // unknown name gives month 00.
  const std::size_t at = std::string(MONTHS).find(date.substr(0, 3));
  const int month = at == std::string::npos ? 0 : int(at / 4) + 1;
  // A blank counts as zero tens, so "Mar  7 2021" becomes "070321".
  const int dayTens = date[4] == ' ' ? 0 : date[4] - '0';
  const int day = dayTens * 10 + (date[5] - '0');
  const int year = (date[9] - '0') * 10 + (date[10] - '0');
  return two_digits(day) + two_digits(month) + two_digits(year);
}

std::string engine_identity(bool uci, bool xboard) {
  std::string text = "Pellu-Corvantis ";
  text += *VERSION_TEXT ? std::string(VERSION_TEXT) : date_as_ddmmyy(__DATE__);
  text += " WG";
  if (!xboard) text += std::string(uci ? "\nid author " : " by ") + ENGINE_AUTHOR;
  return text;
}

std::string instruction_set_words() {
  std::string words = " 64bit";
#ifdef USE_PEXT
  words += " BMI2";
#endif
#ifdef USE_AVX2
  words += " AVX2";
#endif
#ifdef USE_SSE41
  words += " SSE41";
#endif
#ifdef USE_SSSE3
  words += " SSSE3";
#endif
  words += " SSE2";
#ifdef USE_POPCNT
  words += " POPCNT";
#endif
  return words;
}

std::string compiler_identity() {
  std::string text = "\nCompiled by ";
#if defined(__clang__)
  // Clang also defines __GNUC__, so it has to be tested first or it would be reported as g++.
  text += "clang++ " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
          std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
  text += "g++ (GNUC) " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
          std::to_string(__GNUC_PATCHLEVEL__);
#else
  text += "unknown compiler";
#endif
#if defined(__linux__)
  text += " on Linux";
#elif defined(__APPLE__)
  text += " on Apple";
#else
  text += " on unknown system";
#endif
  text += "\nCompilation settings include: ";
  text += instruction_set_words();
  text += "\n__VERSION__ macro expands to: ";
#ifdef __VERSION__
  text += __VERSION__;
#else
  text += "(undefined macro)";
#endif
  text += "\n";
  return text;
}

}  // namespace Corvantis
