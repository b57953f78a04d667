// DirectionMap: an ordered map from a grid step to a signed 32-bit value, and
// the ten constant maps the attack tables are built from.
//
// The map is a small sorted array of fixed capacity rather than a node-based
// container: a piece's movement has at most 48 distinct steps (every atom
// with both components at most 3), the constant maps are then compile-time
// constants with no start-up order to worry about, and copying a piece
// definition never allocates.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "rules/types.h"

namespace Corvantis {

class DirectionMap {
 public:
  struct Entry {
    Direction direction;
    std::int32_t value;
  };
  // All steps with |delta file| <= 3 and |delta rank| <= 3 except the null step.
  static constexpr int CAPACITY = 48;

  constexpr DirectionMap() = default;
  constexpr DirectionMap(std::initializer_list<Direction> directions, std::int32_t value) {
    for (Direction d : directions) set(d, value);
  }

  // Writes d -> value; an existing entry for d takes the new value. A step
  // beyond the capacity (impossible for steps of length 3 or less) is dropped.
  constexpr void set(Direction d, std::int32_t value) {
    int i = 0;
    while (i < count_ && entries_[i].direction < d) ++i;
    if (i < count_ && entries_[i].direction == d) {
      entries_[i].value = value;
      return;
    }
    if (count_ == CAPACITY) return;
    for (int j = count_; j > i; --j) entries_[j] = entries_[j - 1];
    entries_[i] = {d, value};
    ++count_;
  }

  constexpr bool contains(Direction d) const { return find(d) != nullptr; }
  // The entry for d, or null when there is none.
  constexpr const Entry* find(Direction d) const {
    for (int i = 0; i < count_; ++i)
      if (entries_[i].direction == d) return &entries_[i];
    return nullptr;
  }
  constexpr int size() const { return count_; }
  constexpr bool empty() const { return count_ == 0; }
  constexpr void clear() { count_ = 0; }

  constexpr const Entry* begin() const { return entries_; }
  constexpr const Entry* end() const { return entries_ + count_; }

  friend constexpr bool operator==(const DirectionMap& a, const DirectionMap& b) {
    if (a.count_ != b.count_) return false;
    for (int i = 0; i < a.count_; ++i)
      if (a.entries_[i].direction != b.entries_[i].direction || a.entries_[i].value != b.entries_[i].value)
        return false;
    return true;
  }

 private:
  Entry entries_[CAPACITY] = {};
  int count_ = 0;
};

// Every map holds each step together with its reverse, so the tables built
// from them are symmetric. For sliders the value is the range (0 = no limit);
// for hoppers 0 lands anywhere behind the hurdle up to the next piece, 1 only
// directly behind it.
inline constexpr DirectionMap FILE_LINES{{+12, -12}, 0};
inline constexpr DirectionMap RANK_LINES{{+1, -1}, 0};
inline constexpr DirectionMap DIAGONAL_LINES{{+13, -11, -13, +11}, 0};
inline constexpr DirectionMap DABBABA_STEPS{{+24, +2, -24, -2}, 0};
inline constexpr DirectionMap KNIGHT_STEPS{{-25, -23, -14, -10, +10, +14, +23, +25}, 0};
inline constexpr DirectionMap ALFIL_STEPS{{+26, -22, -26, +22}, 0};
inline constexpr DirectionMap ZEBRA_STEPS{{+38, +27, -21, -34, -38, -27, +21, +34}, 0};
inline constexpr DirectionMap FILE_LINES_1{{+12, -12}, 1};
inline constexpr DirectionMap RANK_LINES_1{{+1, -1}, 1};
inline constexpr DirectionMap DIAGONAL_LINES_1{{+13, -11, -13, +11}, 1};

}  // namespace Corvantis
