// Movement notation compiler.
//
// The text is read left to right. Modifiers (modes, direction codes, initial,
// lame, hop) accumulate until an atom letter writes its steps into the maps
// they select, and are then reset. Anything else is skipped with the pending
// state carried over, so that decorations such as the "e" of "fmWfceF" do
// not disturb the piece.
#include <string_view>

#include "rules/piece_catalogue.h"

namespace Corvantis {

namespace {

struct StepPair {
  int along;   // long component
  int across;  // short component
};

struct Atom {
  char letter;
  bool rider;  // always a rider (R, B, Q)
  int pairCount;
  StepPair pairs[2];
};

constexpr Atom ATOMS[] = {
    {'W', false, 1, {{1, 0}}}, {'F', false, 1, {{1, 1}}}, {'D', false, 1, {{2, 0}}},
    {'N', false, 1, {{2, 1}}}, {'A', false, 1, {{2, 2}}}, {'H', false, 1, {{3, 0}}},
    {'L', false, 1, {{3, 1}}}, {'C', false, 1, {{3, 1}}}, {'J', false, 1, {{3, 2}}},
    {'Z', false, 1, {{3, 2}}}, {'G', false, 1, {{3, 3}}}, {'K', false, 2, {{1, 0}, {1, 1}}},
    {'R', true, 1, {{1, 0}}},  {'B', true, 1, {{1, 1}}},  {'Q', true, 2, {{1, 0}, {1, 1}}},
};

const Atom* find_atom(char c) {
  for (const Atom& a : ATOMS)
    if (a.letter == c) return &a;
  return nullptr;
}

// Orientation o (1..8) of a pair as a grid step, forward towards rank 10.
Direction orient(const StepPair& p, int o) {
  int a = p.along, b = p.across, df = 0, dr = 0;
  switch (o) {
    case 1: df = +b; dr = +a; break;
    case 2: df = -b; dr = -a; break;
    case 3: df = +a; dr = -b; break;
    case 4: df = -a; dr = +b; break;
    case 5: df = +a; dr = +b; break;
    case 6: df = -a; dr = -b; break;
    case 7: df = +b; dr = -a; break;
    default: df = -b; dr = +a; break;
  }
  return df + FILE_NB * dr;
}

bool is_vertical_letter(char c) { return c == 'f' || c == 'b' || c == 'v' || c == 'h'; }
bool is_horizontal_letter(char c) { return c == 'r' || c == 'l' || c == 's' || c == 'h'; }

// Orientation bits (bit o for orientation o) selected by a code of two
// letters; 0 for a code that selects nothing.
unsigned code_orientations(char first, char second) {
  auto bits = [](std::initializer_list<int> os) {
    unsigned m = 0;
    for (int o : os) m |= 1u << o;
    return m;
  };
  switch (first) {
    case 'f':
      switch (second) {
        case 'f': return bits({1, 8});
        case 'r': return bits({5});
        case 'l': return bits({4});
        case 's': return bits({4, 5});
        case 'h': return bits({1, 4, 5, 8});
      }
      break;
    case 'b':
      switch (second) {
        case 'b': return bits({2, 7});
        case 'r': return bits({3});
        case 'l': return bits({6});
        case 's': return bits({3, 6});
        case 'h': return bits({2, 3, 6, 7});
      }
      break;
    case 'v':
      if (second == 'v') return bits({1, 2, 7, 8});
      break;
    case 'r':
      switch (second) {
        case 'f': return bits({1});
        case 'b': return bits({7});
        case 'v': return bits({1, 7});
        case 'r': return bits({3, 5});
        case 'h': return bits({1, 3, 5, 7});
      }
      break;
    case 'l':
      switch (second) {
        case 'f': return bits({8});
        case 'b': return bits({2});
        case 'v': return bits({2, 8});
        case 'l': return bits({4, 6});
        case 'h': return bits({2, 4, 6, 8});
      }
      break;
    case 's':
      if (second == 's') return bits({3, 4, 5, 6});
      break;
    case 'h':
      if (second == 'r') return bits({1, 2, 3, 4});
      if (second == 'l') return bits({5, 6, 7, 8});
      break;
  }
  return 0;
}

struct Code {
  char first, second;
};

// Pending modifiers. Repeating a mode or a direction code adds nothing, so
// each is kept once: two modes and at most 7 x 7 distinct codes, however
// long the run of modifiers before an atom.
constexpr int MAX_CODES = 49;

struct Pending {
  bool modes[MOVE_MODE_NB] = {false, false};
  int codeCount = 0;
  Code codes[MAX_CODES];
  bool initial = false, lame = false, hop = false;
  int hopValue = 0;

  void add_mode(MoveMode m) { modes[m] = true; }
  bool has_modes() const { return modes[MODE_QUIET] || modes[MODE_CAPTURE]; }
  void add_code(char a, char b) {
    for (int k = 0; k < codeCount; ++k)
      if (codes[k].first == a && codes[k].second == b) return;
    if (codeCount < MAX_CODES) codes[codeCount++] = {a, b};
  }
  void reset() { *this = Pending(); }
};

}  // namespace

std::unique_ptr<PieceDefinition> compile_betza_notation(std::string_view notation, std::string_view name) {
  auto def = std::make_unique<PieceDefinition>();
  def->name = std::string(name);
  def->notation = std::string(notation);

  Pending p;
  const std::size_t n = notation.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = notation[i];
    const char next = i + 1 < n ? notation[i + 1] : '\0';

    if (c == 'm') { p.add_mode(MODE_QUIET); continue; }
    if (c == 'c') { p.add_mode(MODE_CAPTURE); continue; }
    if (c == 'p') { p.hop = true; continue; }
    if (c == 'g') { p.hop = true; p.hopValue = 1; continue; }
    if (c == 'n') { p.lame = true; continue; }
    if (c == 'i') { p.initial = true; continue; }

    if (is_vertical_letter(c) || is_horizontal_letter(c)) {
      bool pairs = next == c || (is_vertical_letter(c) && is_horizontal_letter(next)) ||
                   (is_horizontal_letter(c) && is_vertical_letter(next));
      if (pairs) {
        p.add_code(c, next);
        ++i;
      } else {
        p.add_code(c, c);
      }
      continue;
    }

    const Atom* atom = find_atom(c);
    if (!atom) continue;

    const bool digitNext = next >= '0' && next <= '9';
    const bool rider = atom->rider || digitNext || next == c;
    if (digitNext || next == c) ++i;

    int value;
    if (digitNext) value = next - '0';
    else if (!rider && p.lame) value = -1;
    else value = p.hopValue;

    DirectionMap (*maps)[MOVE_MODE_NB] = p.hop ? def->hops : rider ? def->slides : def->steps;
    DirectionMap* row = maps[p.initial ? 1 : 0];

    // Orientations selected by the pending codes. An orthogonal single-pair
    // atom (W, D, H, R) reads a mixed code such as "fr" as its two letters
    // apart, since a purely orthogonal step cannot be forward and right at once.
    unsigned orientations = 0;
    if (p.codeCount == 0) {
      orientations = 0x1FE;
    } else {
      const bool orthogonal = atom->pairCount == 1 && atom->pairs[0].across == 0;
      for (int k = 0; k < p.codeCount; ++k) {
        const Code& code = p.codes[k];
        if (orthogonal && code.first != code.second) {
          orientations |= code_orientations(code.first, code.first);
          orientations |= code_orientations(code.second, code.second);
        } else {
          orientations |= code_orientations(code.first, code.second);
        }
      }
    }

    for (int k = 0; k < atom->pairCount; ++k)
      for (int o = 1; o <= 8; ++o) {
        if (!(orientations & (1u << o))) continue;
        Direction d = orient(atom->pairs[k], o);
        for (int m = 0; m < MOVE_MODE_NB; ++m)
          if (!p.has_modes() || p.modes[m]) row[m].set(d, value);
      }
    p.reset();
  }
  return def;
}

}  // namespace Corvantis
