// The keys and values of one configuration section, and the key readers.
//
// A ConfigStore lives for the reading of one section: the section reader
// (variant_file.cpp) fills `entries` from the section's lines, the key walker
// (config_keys.cpp) asks for every key it knows through the readers below,
// and the checker afterwards lists the keys nobody asked for. The plain
// readers are silent; the check_* readers store exactly what the plain ones
// store and also print one line on standard error per invalid value.
//
// Rank and File readers never store an index outside the 12 x 10 grid: an
// invalid text leaves the field as it was (the board-size keys are read apart,
// in config_keys.cpp, so that an oversized board can be told and dropped).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rules/bitboard.h"
#include "rules/types.h"
#include "rules/variant.h"

namespace Corvantis {

// Writes one line on standard error and flushes it. Every line of the
// configuration readers, the checker and the FEN validator goes through here.
void write_config_line(const std::string& line);
// The same for a line that reports a problem; such lines are counted, so a
// caller can tell whether a check found anything.
void report_config_problem(const std::string& line);
// Number of problem lines reported since the process started.
std::size_t config_problem_count();

class ConfigStore {
 public:
  // Keys compare byte by byte (case-sensitive); one value per key.
  std::map<std::string, std::string> entries;
  // Every key a reader asked for, present or not.
  std::set<std::string> askedKeys;
  // Rule conflicts recorded while reading; a section with any is rejected.
  std::vector<std::string> errors;

  // Records the key as asked for; its value, or nullptr when absent.
  const std::string* lookup(const std::string& key);

  // ---- plain readers: absent keys leave the field; nothing is printed
  void read_int_key(const std::string& key, int& field);
  void read_rank_key(const std::string& key, Rank& field);
  void read_file_key(const std::string& key, File& field);
  void read_bool_key(const std::string& key, bool& field);
  void read_bitboard_key(const std::string& key, Bitboard& field);
  void read_piece_set_key(const std::string& key, PieceSet& field, const std::string& letters);
  void read_piece_type_key(const std::string& key, PieceType& field, const std::string& letters);
  void read_deprecated_piece_set_key(const std::string& key, PieceSet& field, const std::string& letters);
  void read_value_key(const std::string& key, Value& field);
  void read_text_key(const std::string& key, std::string& field);
  void read_walling_rule_key(const std::string& key, WallingRule& field);
  void read_enclosing_rule_key(const std::string& key, EnclosingRule& field);
  void read_counting_rule_key(const std::string& key, CountingRule& field);
  void read_material_counting_key(const std::string& key, MaterialCounting& field);
  void read_chasing_rule_key(const std::string& key, ChasingRule& field);
  void read_castling_rights_key(const std::string& key, CastlingRights& field);

  // ---- checking readers: the same stores, plus one line per invalid value
  void check_int_key(const std::string& key, int& field);
  void check_rank_key(const std::string& key, Rank& field);
  void check_file_key(const std::string& key, File& field);
  void check_bool_key(const std::string& key, bool& field);
  void check_bitboard_key(const std::string& key, Bitboard& field);
  void check_piece_set_key(const std::string& key, PieceSet& field, const std::string& letters);
  void check_piece_type_key(const std::string& key, PieceType& field, const std::string& letters);
  void check_deprecated_piece_set_key(const std::string& key, PieceSet& field, const std::string& letters);
  void check_value_key(const std::string& key, Value& field);
  void check_enclosing_rule_key(const std::string& key, EnclosingRule& field);
  void check_walling_rule_key(const std::string& key, WallingRule& field);
  void check_counting_rule_key(const std::string& key, CountingRule& field);
  void check_material_counting_key(const std::string& key, MaterialCounting& field);
  void check_chasing_rule_key(const std::string& key, ChasingRule& field);
  void check_castling_rights_key(const std::string& key, CastlingRights& field);
  // Always prints the deprecation line when present, then the invalid line.
  void check_deprecated_bitboard_key(const std::string& key, Bitboard& field);
  // Present: parses into the field, prints the deprecation line and, for an
  // invalid rank, the invalid-value line; returns whether the rank was valid.
  // Absent: false, nothing printed. An off-grid rank is not stored.
  bool check_deprecated_rank_key(const std::string& key, Rank& field);

  // A record for a section without a template (blank letter tables, no
  // pieces, otherwise the defaults) read by the plain key walker; or by the
  // checking walker. The caller owns the result.
  std::unique_ptr<Variant> read_fresh_variant();
  std::unique_ptr<Variant> check_fresh_variant();

 private:
  void report_invalid(const std::string& key, const std::string& value, const char* typeName);
  template <typename T, typename Parse>
  void read_parsed(const std::string& key, T& field, Parse parse, const char* typeName, bool checking);
  void read_grid_index(const std::string& key, int& field, bool isRank, bool checking);
  void read_pieces(const std::string& key, PieceSet* set, PieceType* type, const std::string& letters, bool checking);
};

// The fresh record of a section without a template.
std::unique_ptr<Variant> make_fresh_variant();

}  // namespace Corvantis
