// What the game flow needs of the best-move cache: look a position up, store
// a new reply, deepen a stored one. The SQLite cache implements it; a cache
// that is off finds nothing and stores nothing.
#pragma once

#include "common.h"

#include <QString>

#include <cstdint>

namespace Tovel {

struct CachedMove {
  int32_t Depth = 0;   // search depth of the stored reply
  int32_t Score = 0;   // XBoard score of that search
  QString Move;
};

// The key of a position: the board part of its FEN, the side to move and the
// rule set, so that a reply learnt under one rule is never played under
// another.
inline QString PositionKey(const Board& board, bool choToMove, const QString& variant) {
  return BoardToFen(board, choToMove, 0, 1).section(' ', 0, 1) + " " + variant;
}

class MoveCache {
 public:
  virtual ~MoveCache() = default;
  virtual bool CacheLookup(const QString& key, CachedMove& found) = 0;
  virtual void CacheWriteNew(const QString& key, int32_t depth, int32_t score, const QString& move) = 0;
  virtual void CacheWriteDeeper(const QString& key, int32_t depth, int32_t score, const QString& move) = 0;
};

}  // namespace Tovel
