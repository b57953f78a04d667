// The best-move cache: the main engine's replies to early positions, kept in
// the SQLite database "tovel.sqlite3" in the per-user configuration folder,
// so that a later game can answer a known position at once.
//
// Design note. One connection, opened read-write without the create flag, and
// three prepared statements (look-up, insert-or-ignore, deeper-only update)
// with named parameters. The per-user copy is installed from the template in
// the program's folder through a temporary file, and every copy is checked
// (the bestmoves table and its columns, a unique index on pos, no stored SQL)
// before use, and its integrity too (see Threads). Each write is one short transaction, so the file is never left
// with an open write transaction between operations. The SQL stored in the
// file never runs: every connection is defensive (no triggers, no views, no
// schema functions with side effects, no writes to the schema), and a file
// that holds triggers or views counts as broken.
//
// Threads: everything runs on the main thread except the integrity check of
// an installed file larger than IntegrityWaitBytes, which runs on a worker
// with a read-only connection of its own, so that the start stays quick
// whatever the file's size. While it runs, look-ups go ahead (two readers)
// and writes are held in memory, looked up from there, and written once the
// check has passed; so the worker never meets a lock of ours. The main
// thread acts on the result at the next look-up or write.
//
// Failures: the first one of a run switches the cache off with one log line
// ("! SQLite cache disabled: " + the reason); the game goes on without it. An
// installed file found broken is renamed aside (never overwritten, never
// deleted) and replaced by the template. A database that another running
// client keeps busy beyond the busy time-out only costs that one look-up or
// write; the cache stays on. Busy while it is opened, the open is tried
// again at the next look-up or write.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "move_cache.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Tovel {

// Name of the cache database, both of the installed copy and of the template.
constexpr const char* CACHE_FILE_NAME = "tovel.sqlite3";
// How long a statement waits for another connection's lock.
constexpr int32_t CACHE_BUSY_TIMEOUT_MS = 100;
// The same for the integrity check on its worker, which blocks no one.
constexpr int32_t CACHE_CHECK_BUSY_TIMEOUT_MS = 2000;
// Installed files up to this size are checked in full before OpenMoveCache
// returns (a few milliseconds); larger ones on the worker.
constexpr int64_t CACHE_CHECK_WAIT_BYTES = 4 * 1024 * 1024;
// Writes held while the check runs, at most (a game makes one per engine
// move up to ply 30); later ones are dropped.
constexpr int32_t CACHE_HELD_WRITES_MAX = 1000;

struct CacheFailure;

// Receives each log line of the cache (the protocol log).
using CacheLogSink = std::function<void(const QString&)>;

class BestMoveCache : public MoveCache {
 public:
  explicit BestMoveCache(CacheLogSink log);
  // Writes held for an integrity check that has ended, then CloseMoveCache
  // (held writes of a check still running are dropped with it).
  ~BestMoveCache() override;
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
  // Files larger than this are checked on the worker.
  int64_t IntegrityWaitBytes = CACHE_CHECK_WAIT_BYTES;
  // The integrity check of the open file is under way on its worker.
  bool IntegrityCheckRunning() const { return check_ != nullptr; }
  // Its worker has ended; the result is taken at the next access.
  bool IntegrityCheckEnded() const;
  // For the tests: run on the worker before it checks; it returns when the
  // check may begin or when stop is set (the cache closes), so a test can
  // hold the check while it writes.
  std::function<void(const std::atomic<bool>& stop)> BeforeIntegrityCheck;
  // Waits for a running integrity check and acts on its result: held writes
  // are written, a broken file is moved aside and replaced. Every look-up
  // and write does this once the worker has ended.
  void FinishIntegrityCheck();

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
  using Failure = CacheFailure;
  struct IntegrityCheck;
  struct HeldWrite {
    QString Key;
    int32_t Depth = 0;
    int32_t Score = 0;
    QString Move;
    bool WithInsert = false;
  };

  std::optional<Failure> Connect(const QString& path);
  std::optional<Failure> Validate(bool withIntegrity);
  std::optional<Failure> ConnectAndValidate(const QString& path, bool withIntegrity);
  // The open proper, on the paths OpenMoveCache was given.
  void OpenInstalled();
  // Replaces a broken installed file by the template and opens the copy;
  // false (the cache off) when that fails.
  bool ReplaceBroken(const Failure& failure);
  // Acts on what is pending (a busy open, a finished check); gives
  // CacheEnabled.
  bool Ready();
  void StartIntegrityCheck();
  void StopIntegrityCheck();
  bool LookupStored(const QString& key, CachedMove& found);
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
  QString installedPath_;
  QString templatePath_;
  bool openDeferred_ = false;  // the file was busy when opened: try again
  std::unique_ptr<IntegrityCheck> check_;
  std::vector<HeldWrite> held_;  // writes waiting for the check
};

}  // namespace Tovel
