// The best-move cache: the main engine's replies to early positions, kept in
// the SQLite database "tovel.sqlite3" in the per-user configuration folder,
// so that a later game can answer a known position at once.
//
// Design note. One connection, opened read-write without the create flag, and
// three prepared statements (look-up, insert-or-ignore, deeper-only update)
// with named parameters. The per-user copy is installed from the template in
// the program's folder through a temporary file, and every copy is checked
// (integrity, the bestmoves table and its columns, a unique index on pos)
// before use. Each write is one short transaction, so the file is never left
// with an open write transaction between operations. Everything runs on the
// main thread.
//
// Failures: the first one of a run switches the cache off with one log line
// ("! SQLite cache disabled: " + the reason); the game goes on without it. An
// installed file found broken is renamed aside (never overwritten, never
// deleted) and replaced by the template. A database that another running
// client keeps busy beyond the busy time-out only costs that one look-up or
// write; the cache stays on.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "move_cache.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Tovel {

// Name of the cache database, both of the installed copy and of the template.
constexpr const char* CACHE_FILE_NAME = "tovel.sqlite3";
// How long a statement waits for another connection's lock.
constexpr int32_t CACHE_BUSY_TIMEOUT_MS = 100;

// Receives each log line of the cache (the protocol log).
using CacheLogSink = std::function<void(const QString&)>;

class BestMoveCache : public MoveCache {
 public:
  explicit BestMoveCache(CacheLogSink log);
  ~BestMoveCache() override;  // CloseMoveCache
  BestMoveCache(const BestMoveCache&) = delete;
  BestMoveCache& operator=(const BestMoveCache&) = delete;

  // Installs installedPath from templatePath when it is missing (or broken),
  // checks it and opens it; on failure the cache is off for the run with one
  // log line. Never throws.
  void OpenMoveCache(const QString& installedPath, const QString& templatePath);
  // Switches the cache off and closes the statements and the connection.
  void CloseMoveCache();
  // CloseMoveCache, then logs "! SQLite cache disabled: " + message unless a
  // failure line was already logged since the last OpenMoveCache.
  void DisableMoveCache(const QString& message);

  bool CacheEnabled() const { return CacheEnabled_; }

  // True with the stored depth, score and move when a valid row exists;
  // false with cleared outputs otherwise. A row that is not valid switches
  // the cache off.
  bool CacheLookup(const QString& key, CachedMove& found) override;
  // Inserts the row unless the key exists, then replaces it when its stored
  // depth is smaller. A depth below 1 or a move that is not two different
  // squares is not written.
  void CacheWriteNew(const QString& key, int32_t depth, int32_t score, const QString& move) override;
  // Replaces the row's depth, score and move when its stored depth is smaller.
  void CacheWriteDeeper(const QString& key, int32_t depth, int32_t score, const QString& move) override;

 private:
  struct Failure;

  std::optional<Failure> Connect(const QString& path);
  std::optional<Failure> Validate();
  std::optional<Failure> ConnectAndValidate(const QString& path);
  std::optional<Failure> Install(const QString& installed, const QString& templatePath);
  std::optional<Failure> Prepare();
  std::optional<QString> MoveAside(const QString& installed);
  void CacheWrite(const QString& key, int32_t depth, int32_t score, const QString& move, bool withInsert);
  void SkipBusy(const QString& message);
  void RollBackIfActive();
  void Log(const QString& line) const;

  CacheLogSink log_;
  sqlite3* dbSQLite3 = nullptr;
  sqlite3_stmt* tqBMSelect = nullptr;
  sqlite3_stmt* tqBMInsert = nullptr;
  sqlite3_stmt* tqBMUpdate = nullptr;
  bool CacheEnabled_ = false;
  bool CacheFailureReported = false;
  bool CacheBusyReported = false;  // the one busy line of this run
};

}  // namespace Tovel
