/*
 * Keeps one compiled definition per piece type in a static array indexed by type. A build empties
 * the array, compiles the fixed notations of the named pieces and then the variant's custom texts,
 * and passes each result to add, which fills only empty slots. Lookups by type or by name read
 * that same array, so what they find depends on the last build.
 */
#include "rules/piece_catalogue.h"

#include "rules/variant.h"

namespace Corvantis {

namespace {

struct NamedPiece {
  PieceType type;
  const char* name;
  const char* notation;
};

constexpr NamedPiece NAMED_PIECES[] = {
    {PAWN, "pawn", "fmWfceF"},
    {KNIGHT, "knight", "N"},
    {BISHOP, "bishop", "B"},
    {ROOK, "rook", "R"},
    {QUEEN, "queen", "Q"},
    {FERS, "fers", "F"},
    {ALFIL, "alfil", "A"},
    {FERS_ALFIL, "fersAlfil", "FA"},
    {SILVER, "silver", "FfW"},
    {AIWOK, "aiwok", "RNF"},
    {BERS, "bers", "RF"},
    {ARCHBISHOP, "archbishop", "BN"},
    {CHANCELLOR, "chancellor", "RN"},
    {AMAZON, "amazon", "QN"},
    {KNIBIS, "knibis", "mNcB"},
    {BISKNI, "biskni", "mBcN"},
    {KNIROO, "kniroo", "mNcR"},
    {ROOKNI, "rookni", "mRcN"},
    {SHOGI_PAWN, "shogiPawn", "fW"},
    {LANCE, "lance", "fR"},
    {SHOGI_KNIGHT, "shogiKnight", "fN"},
    {GOLD, "gold", "WfF"},
    {DRAGON_HORSE, "dragonHorse", "BW"},
    {CLOBBER_PIECE, "clobber", "cW"},
    {BREAKTHROUGH_PIECE, "breakthrough", "fmWfF"},
    {IMMOBILE_PIECE, "immobile", ""},
    {CANNON, "cannon", "mRcpR"},
    {JANGGI_CANNON, "janggiCannon", "pR"},
    {SOLDIER, "soldier", "fsW"},
    {HORSE, "horse", "nN"},
    {ELEPHANT, "elephant", "nA"},
    {JANGGI_ELEPHANT, "janggiElephant", "nZ"},
    {BANNER, "banner", "RcpRnN"},
    {WAZIR, "wazir", "W"},
    {COMMONER, "commoner", "K"},
    {CENTAUR, "centaur", "KN"},
    {KING, "king", "K"},
};

// The Janggi elephant is compiled from its lame (3,2) leap, but interfaces
// are shown the equivalent step-by-step form.
constexpr const char* JANGGI_ELEPHANT_SHOWN = "mafsmafW";

// Null for a type outside the table, such as a custom slot; the two text functions below turn that
// into an empty view.
const NamedPiece* find_named(PieceType type) {
  for (const NamedPiece& p : NAMED_PIECES)
    if (p.type == type) return &p;
  return nullptr;
}

}  // namespace

std::array<std::unique_ptr<PieceDefinition>, PIECE_TYPE_NB> PieceCatalogue::definitions_;

std::string_view builtin_piece_name(PieceType type) {
  const NamedPiece* p = find_named(type);
  return p ? p->name : "";
}

std::string_view builtin_piece_notation(PieceType type) {
  const NamedPiece* p = find_named(type);
  return p ? p->notation : "";
}

void PieceCatalogue::build(const Variant* variant) {
  // Needed before refilling: add keeps an existing definition, so without this the custom pieces
  // of the previous variant would survive.
  clear();
  for (const NamedPiece& p : NAMED_PIECES) {
    if (p.type == KING) continue;
    add(p.type, compile_betza_notation(p.notation, p.name));
  }
  // Only the text is replaced. The direction maps compiled from "nZ" stay, so this has to come
  // after the loop that fills the slot.
  if (definitions_[JANGGI_ELEPHANT]) definitions_[JANGGI_ELEPHANT]->notation = JANGGI_ELEPHANT_SHOWN;
  add(KING, compile_betza_notation(find_named(KING)->notation, find_named(KING)->name));
  for (PieceType t = CUSTOM_PIECE_FIRST; t <= CUSTOM_KING; ++t) {
    // Type 37 reads entry 0 and type 62 entry 25. Without a variant the empty text is still
    // compiled, so the slot holds a piece without moves rather than null.
    std::string_view text = variant ? std::string_view(variant->customPiece[t - CUSTOM_PIECE_FIRST]) : "";
    add(t, compile_betza_notation(text, ""));
  }
}

void PieceCatalogue::add(PieceType type, std::unique_ptr<PieceDefinition> definition) {
  // Slot 0 is never filled. A definition that is refused here or below is freed when the parameter
  // goes out of scope.
  if (type < 1 || type >= PIECE_TYPE_NB || !definition) return;
  if (!definitions_[type]) definitions_[type] = std::move(definition);
}

void PieceCatalogue::clear() {
  for (auto& d : definitions_) d.reset();
}

// The catalogue keeps ownership; the pointer dangles after the next clear or build.
const PieceDefinition* PieceCatalogue::get(PieceType type) {
  return type >= 1 && type < PIECE_TYPE_NB ? definitions_[type].get() : nullptr;
}

int PieceCatalogue::size() {
  int n = 0;
  for (const auto& d : definitions_) n += d != nullptr;
  return n;
}

PieceType PieceCatalogue::find_by_name(std::string_view name) {
  // Custom slots have empty names, so an empty text would otherwise match the first of them.
  if (name.empty()) return NO_PIECE_TYPE;
  for (PieceType t = 1; t < PIECE_TYPE_NB; ++t)
    if (definitions_[t] && definitions_[t]->name == name) return t;
  return NO_PIECE_TYPE;
}

}  // namespace Corvantis
