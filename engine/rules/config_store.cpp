/*
 * Turns the text of a section's keys into typed fields. Each reader first calls lookup, which
 * notes the key and finds its text, then passes the text to a parser and leaves the field alone
 * when the key is absent. Most silent and checking readers are thin wrappers around the same
 * private helpers and differ only in a flag, which keeps their results equal. The functions at the
 * end create a blank record and run one of the two key walkers over it with this store.
 */
#include "rules/config_store.h"

#include <atomic>
#include <iostream>

#include "rules/config_keys.h"
#include "rules/config_values.h"

namespace Corvantis {

namespace {

// Shared by the whole process and never reset, so a caller interested in one check has to compare
// the count before and after it. It is atomic so that reports from several threads are all
// counted.
std::atomic<std::size_t> problemLines{0};

// Appended straight to the key, hence the leading space.
const char* const DEPRECATED = " - Deprecated option might be removed in future version.";

}  // namespace

void write_config_line(const std::string& line) {
  // One write per line keeps lines whole when other output shares the stream.
  std::cerr << (line + '\n') << std::flush;
}

void report_config_problem(const std::string& line) {
  // Relaxed order is enough, because no other data is published through this counter.
  problemLines.fetch_add(1, std::memory_order_relaxed);
  write_config_line(line);
}

std::size_t config_problem_count() { return problemLines.load(std::memory_order_relaxed); }

// The pointer leads into entries and stays valid while that entry exists, even if others are
// added. A reader that searched entries directly would leave its key out of askedKeys, and the
// checker would then list it as unknown.
const std::string* ConfigStore::lookup(const std::string& key) {
  askedKeys.insert(key);
  const auto it = entries.find(key);
  return it == entries.end() ? nullptr : &it->second;
}

// For the key nMoveRule with the text x this prints "nMoveRule - Invalid value x for type int".
void ConfigStore::report_invalid(const std::string& key, const std::string& value, const char* typeName) {
  report_config_problem(key + " - Invalid value " + value + " for type " + typeName);
}

// The parser writes to the field itself and returns whether the text was valid, so what an invalid
// text leaves behind is decided by the parser.
template <typename T, typename Parse>
void ConfigStore::read_parsed(const std::string& key, T& field, Parse parse, const char* typeName, bool checking) {
  const std::string* value = lookup(key);
  if (!value) return;
  // The parse must stay on the left of &&. With checking on the left, the silent readers would
  // skip the parser and store nothing.
  if (!parse(*value, field) && checking) report_invalid(key, *value, typeName);
}

// Serves both ranks and files, which works because both bind to an int reference. It parses into a
// local first, so a failed parse cannot touch the field.
void ConfigStore::read_grid_index(const std::string& key, int& field, bool isRank, bool checking) {
  const std::string* value = lookup(key);
  if (!value) return;
  int index = 0;
  const bool ok = isRank ? parse_rank_text(*value, index) : parse_file_text(*value, index);
  // A valid text is always on the grid; an invalid one keeps the old index.
  if (ok) field = index;
  else if (checking) report_invalid(key, *value, isRank ? "Rank" : "File");
}

// Exactly one of set and type must be given: a non-null set is used, otherwise type is
// dereferenced unchecked. The letters table decides which piece each letter of the value means.
void ConfigStore::read_pieces(const std::string& key, PieceSet* set, PieceType* type, const std::string& letters,
                              bool checking) {
  const std::string* value = lookup(key);
  if (!value) return;
  const PieceLetterRead read =
      set ? parse_piece_set_text(*value, letters, *set) : parse_piece_type_text(*value, letters, *type);
  // A read that stops at "-" is not reported, so a value can use it without counting as a problem.
  // For other stops only the offending character is printed, not the whole value.
  if (checking && !read.complete() && read.stop != '-')
    report_config_problem(key + " - Invalid piece type: " + std::string(1, read.stop));
}

// ---------------------------------------------------------------- plain readers

void ConfigStore::read_int_key(const std::string& key, int& field) {
  // With the last argument false nothing is printed, so the type name goes unused.
  read_parsed(key, field, parse_int_text, "int", false);
}
void ConfigStore::read_rank_key(const std::string& key, Rank& field) { read_grid_index(key, field, true, false); }
void ConfigStore::read_file_key(const std::string& key, File& field) { read_grid_index(key, field, false, false); }
// Any text other than exactly "true" stores false, "True" and "1" included, so a misspelt value
// overrides a true inherited from a template.
void ConfigStore::read_bool_key(const std::string& key, bool& field) {
  if (const std::string* value = lookup(key)) field = *value == "true";
}
void ConfigStore::read_bitboard_key(const std::string& key, Bitboard& field) {
  read_parsed(key, field, parse_bitboard_text, "Bitboard", false);
}
void ConfigStore::read_piece_set_key(const std::string& key, PieceSet& field, const std::string& letters) {
  read_pieces(key, &field, nullptr, letters, false);
}
void ConfigStore::read_piece_type_key(const std::string& key, PieceType& field, const std::string& letters) {
  read_pieces(key, nullptr, &field, letters, false);
}
void ConfigStore::read_deprecated_piece_set_key(const std::string& key, PieceSet& field, const std::string& letters) {
  read_pieces(key, &field, nullptr, letters, false);
}
void ConfigStore::read_value_key(const std::string& key, Value& field) {
  read_parsed(key, field, parse_value_text, "Value", false);
}
// Every text is acceptable here, so there is no checking counterpart.
void ConfigStore::read_text_key(const std::string& key, std::string& field) {
  if (const std::string* value = lookup(key)) field = *value;
}
void ConfigStore::read_walling_rule_key(const std::string& key, WallingRule& field) {
  read_parsed(key, field, parse_walling_rule_text, "WallingRule", false);
}
void ConfigStore::read_enclosing_rule_key(const std::string& key, EnclosingRule& field) {
  read_parsed(key, field, parse_enclosing_rule_text, "EnclosingRule", false);
}
void ConfigStore::read_counting_rule_key(const std::string& key, CountingRule& field) {
  read_parsed(key, field, parse_counting_rule_text, "CountingRule", false);
}
void ConfigStore::read_material_counting_key(const std::string& key, MaterialCounting& field) {
  read_parsed(key, field, parse_material_counting_text, "MaterialCounting", false);
}
// A text other than "axf" does not keep the old rule but sets CHASING_NONE.
void ConfigStore::read_chasing_rule_key(const std::string& key, ChasingRule& field) {
  if (const std::string* value = lookup(key)) field = *value == "axf" ? CHASING_AXF : CHASING_NONE;
}
void ConfigStore::read_castling_rights_key(const std::string& key, CastlingRights& field) {
  read_parsed(key, field, parse_castling_rights_text, "CastlingRights", false);
}

// ---------------------------------------------------------------- checking readers

void ConfigStore::check_int_key(const std::string& key, int& field) {
  read_parsed(key, field, parse_int_text, "int", true);
}
void ConfigStore::check_rank_key(const std::string& key, Rank& field) { read_grid_index(key, field, true, true); }
void ConfigStore::check_file_key(const std::string& key, File& field) { read_grid_index(key, field, false, true); }
// The field is stored before the text is judged, so "yes" gives false as in the silent reader and
// is reported as well.
void ConfigStore::check_bool_key(const std::string& key, bool& field) {
  const std::string* value = lookup(key);
  if (!value) return;
  field = *value == "true";
  if (*value != "true" && *value != "false") report_invalid(key, *value, "bool");
}
void ConfigStore::check_bitboard_key(const std::string& key, Bitboard& field) {
  read_parsed(key, field, parse_bitboard_text, "Bitboard", true);
}
void ConfigStore::check_piece_set_key(const std::string& key, PieceSet& field, const std::string& letters) {
  read_pieces(key, &field, nullptr, letters, true);
}
void ConfigStore::check_piece_type_key(const std::string& key, PieceType& field, const std::string& letters) {
  read_pieces(key, nullptr, &field, letters, true);
}
void ConfigStore::check_deprecated_piece_set_key(const std::string& key, PieceSet& field, const std::string& letters) {
  read_pieces(key, &field, nullptr, letters, true);
}
void ConfigStore::check_value_key(const std::string& key, Value& field) {
  read_parsed(key, field, parse_value_text, "Value", true);
}
void ConfigStore::check_enclosing_rule_key(const std::string& key, EnclosingRule& field) {
  read_parsed(key, field, parse_enclosing_rule_text, "EnclosingRule", true);
}
void ConfigStore::check_walling_rule_key(const std::string& key, WallingRule& field) {
  read_parsed(key, field, parse_walling_rule_text, "WallingRule", true);
}
void ConfigStore::check_counting_rule_key(const std::string& key, CountingRule& field) {
  read_parsed(key, field, parse_counting_rule_text, "CountingRule", true);
}
void ConfigStore::check_material_counting_key(const std::string& key, MaterialCounting& field) {
  read_parsed(key, field, parse_material_counting_text, "MaterialCounting", true);
}
// "none" and a misspelling store the same rule; only the misspelling is reported.
void ConfigStore::check_chasing_rule_key(const std::string& key, ChasingRule& field) {
  const std::string* value = lookup(key);
  if (!value) return;
  field = *value == "axf" ? CHASING_AXF : CHASING_NONE;
  if (*value != "axf" && *value != "none") report_invalid(key, *value, "ChasingRule");
}
void ConfigStore::check_castling_rights_key(const std::string& key, CastlingRights& field) {
  read_parsed(key, field, parse_castling_rights_text, "CastlingRights", true);
}

// The result of the parse is held back so that the deprecation line comes out before the
// invalid-value line.
void ConfigStore::check_deprecated_bitboard_key(const std::string& key, Bitboard& field) {
  const std::string* value = lookup(key);
  if (!value) return;
  const bool ok = parse_bitboard_text(*value, field);
  report_config_problem(key + DEPRECATED);
  if (!ok) report_invalid(key, *value, "Bitboard");
}

// False covers both an absent key and an invalid rank, so a caller can use the field as freshly
// read only after true. Rank 11, for example, prints both lines, leaves the field alone and
// returns false.
bool ConfigStore::check_deprecated_rank_key(const std::string& key, Rank& field) {
  const std::string* value = lookup(key);
  if (!value) return false;
  // Parsed apart from the field, so that a bad text cannot overwrite the rank already there.
  Rank r = 0;
  const bool ok = parse_rank_text(*value, r);
  if (ok) field = r;
  report_config_problem(key + DEPRECATED);
  if (!ok) report_invalid(key, *value, "Rank");
  return ok;
}

// ---------------------------------------------------------------- fresh records

std::unique_ptr<Variant> make_fresh_variant() {
  auto v = std::make_unique<Variant>();
  // Must happen before any key is read, since a later reset would wipe the letters set by the
  // piece keys.
  v->reset_piece_letters();
  return v;
}

// The record is returned even when rule conflicts were found. These are only noted in this store's
// errors, which the caller has to look at before using the record.
std::unique_ptr<Variant> ConfigStore::read_fresh_variant() {
  auto v = make_fresh_variant();
  read_variant_config(*this, *v);
  return v;
}

// Conflicts land in errors here too, while invalid values are printed and counted as problem
// lines, so the two have to be looked at separately.
std::unique_ptr<Variant> ConfigStore::check_fresh_variant() {
  auto v = make_fresh_variant();
  check_variant_config(*this, *v);
  return v;
}

}  // namespace Corvantis
