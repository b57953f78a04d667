// Test helpers for the configuration readers: standard-error capture and a
// catalogue holding the built-in variants, apart from the global one.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "rules/piece_catalogue.h"
#include "rules/variant_catalogue.h"

namespace Corvantis {

// What `body` wrote on standard error.
inline std::string captured_stderr(const std::function<void()>& body) {
  testing::internal::CaptureStderr();
  body();
  return testing::internal::GetCapturedStderr();
}

// A catalogue with the built-in variants, for tests that must not change the
// global one.
inline std::unique_ptr<VariantCatalogue> builtin_catalogue() {
  if (PieceCatalogue::size() == 0) PieceCatalogue::build(nullptr);
  auto catalogue = std::make_unique<VariantCatalogue>();
  catalogue->register_builtin_variants();
  return catalogue;
}

// Loads configuration text; the standard-error output.
inline std::string load_text(VariantCatalogue& catalogue, const std::string& text) {
  std::istringstream in(text);
  return captured_stderr([&] { catalogue.parse_stream(in); });
}

// Checks configuration text; the standard-error output.
inline std::string check_text(VariantCatalogue& catalogue, const std::string& text, bool* clean = nullptr) {
  std::istringstream in(text);
  bool result = false;
  std::string out = captured_stderr([&] { result = catalogue.parse_stream_checked(in); });
  if (clean) *clean = result;
  return out;
}

}  // namespace Corvantis
