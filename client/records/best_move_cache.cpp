#include "best_move_cache.h"

#include "bounded_file.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <atomic>
#include <exception>
#include <thread>

namespace Tovel {

namespace {

// For texts marked with QT_TRANSLATE_NOOP where they are written.
QString Translated(const char* marked) { return QCoreApplication::translate("umain", marked); }

// The statements, as the cache has always run them. Names are bound, never
// pasted: keys and moves come from the game, index names from the file.
constexpr const char* SQL_INTEGRITY_CHECK = "PRAGMA quick_check(1)";
constexpr const char* SQL_TABLE_CHECK = "SELECT type FROM sqlite_master WHERE name='bestmoves' COLLATE NOCASE";
constexpr const char* SQL_COLUMN_CHECK = "SELECT id,pos,ply,score,move FROM bestmoves LIMIT 0";
// The cache needs neither triggers nor views, and a file that brings some
// could run its own SQL on our writes.
constexpr const char* SQL_STORED_SQL_CHECK = "SELECT count(*) FROM sqlite_master WHERE type IN ('trigger','view')";
constexpr const char* SQL_INDEX_LIST = "PRAGMA index_list(bestmoves)";
// The table-valued form of "PRAGMA index_info(...)", so that the index name
// read from the file can be bound instead of quoted into the text.
constexpr const char* SQL_INDEX_COLUMNS = "SELECT name FROM pragma_index_info(:name)";
constexpr const char* SQL_LOOKUP =
    "select ply, score, move\n"
    "  from bestmoves\n"
    "  where pos = :pos";
constexpr const char* SQL_INSERT = "INSERT OR IGNORE INTO bestmoves(pos,ply,score,move) VALUES(:pos,:ply,:score,:move)";
constexpr const char* SQL_UPDATE = "UPDATE bestmoves SET ply=:ply,score=:score,move=:move WHERE pos=:pos AND ply<:ply";
// IMMEDIATE takes the write lock at the start, so a busy database shows at
// once (after the busy time-out) instead of halfway through the write.
constexpr const char* SQL_BEGIN = "BEGIN IMMEDIATE";
constexpr const char* SQL_COMMIT = "COMMIT";
constexpr const char* SQL_ROLLBACK = "ROLLBACK";

// Files SQLite keeps beside a database; they travel with it when it is moved.
constexpr const char* COMPANION_SUFFIXES[] = {"-journal", "-wal", "-shm"};
constexpr int32_t ASIDE_NAME_TRIES = 1000;

bool IsBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Errors that say the file's content is wrong (as opposed to a lock, the
// disk or the permissions): such a file is moved aside and replaced.
bool IsContentFault(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR || primary == SQLITE_FORMAT;
}

QString ErrorText(sqlite3* db, int rc) {
  return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// A statement finalized when it goes out of scope.
class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt** Out() { return &stmt_; }
  sqlite3_stmt* Get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

int BindText(sqlite3_stmt* stmt, const char* name, const QString& value) {
  const int index = sqlite3_bind_parameter_index(stmt, name);
  if (index == 0) return SQLITE_RANGE;
  const QByteArray bytes = value.toUtf8();
  return sqlite3_bind_text(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

int BindInt(sqlite3_stmt* stmt, const char* name, int32_t value) {
  const int index = sqlite3_bind_parameter_index(stmt, name);
  if (index == 0) return SQLITE_RANGE;
  return sqlite3_bind_int(stmt, index, value);
}

// Ready for the next run, and no read left open that would hold a lock.
void Rewind(sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
}

QString ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (!text) return {};
  return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

// A stored integer read back from its text: an optional minus sign and
// digits, within 32 bits. Anything else (a blank, a fraction, NULL) fails.
std::optional<int32_t> ParseStoredInt(const QString& text) {
  const int start = text.startsWith('-') ? 1 : 0;
  if (text.size() == start || text.size() - start > 10) return std::nullopt;
  int64_t value = 0;
  for (int i = start; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c.unicode() - '0');
  }
  if (start) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Two squares a0..i9, different from each other.
bool IsCoordinateMove(const QString& move) {
  if (move.size() != 4) return false;
  auto file = [](QChar c) { return c >= 'a' && c <= 'i'; };
  auto rank = [](QChar c) { return c >= '0' && c <= '9'; };
  return file(move[0]) && rank(move[1]) && file(move[2]) && rank(move[3]) && move.left(2) != move.mid(2);
}

bool PathTaken(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

}  // namespace

struct CacheFailure {
  QString Message;
  bool Broken = false;  // the file's content is wrong
  bool Busy = false;    // another connection held the lock too long
};

namespace {

CacheFailure SqlFailure(sqlite3* db, int rc) { return CacheFailure{ErrorText(db, rc), IsContentFault(rc), IsBusy(rc)}; }

// A statement whose first row's first column must read `expected`; else the
// file is broken with `message`.
std::optional<CacheFailure> FirstValueIs(sqlite3* db, const char* sql, const char* expected, const char* message) {
  Statement stmt;
  int rc = sqlite3_prepare_v2(db, sql, -1, stmt.Out(), nullptr);
  if (rc != SQLITE_OK) return SqlFailure(db, rc);
  rc = sqlite3_step(stmt.Get());
  if (rc == SQLITE_ROW && ColumnText(stmt.Get(), 0) == QLatin1String(expected)) return std::nullopt;
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) return CacheFailure{Translated(message), true, false};
  return SqlFailure(db, rc);
}

std::optional<CacheFailure> CheckIntegrity(sqlite3* db) {
  return FirstValueIs(db, SQL_INTEGRITY_CHECK, "ok", QT_TRANSLATE_NOOP("umain", "The database integrity check failed."));
}

// Opens a connection that runs none of the SQL stored in the file: no
// triggers, no views, no schema functions with side effects, no writes to
// the schema. Gives the error code; the connection (when there is one) is
// the caller's to close.
int OpenDefensive(const QString& path, int flags, int32_t busyTimeoutMs, sqlite3** db) {
  int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), db, flags, nullptr);
  const std::pair<int, int> settings[] = {{SQLITE_DBCONFIG_DEFENSIVE, 1},
                                          {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
                                          {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
                                          {SQLITE_DBCONFIG_ENABLE_VIEW, 0}};
  for (const auto& [option, value] : settings)
    if (rc == SQLITE_OK) rc = sqlite3_db_config(*db, option, value, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(*db, busyTimeoutMs);
  return rc;
}

}  // namespace

// The worker of one integrity check and its own read-only connection.
struct BestMoveCache::IntegrityCheck {
  sqlite3* Db = nullptr;
  std::thread Worker;
  std::atomic<bool> Stop{false};  // the worker ends its check at the next step
  std::atomic<bool> Done{false};
  std::optional<CacheFailure> Result;  // written by the worker before Done

  ~IntegrityCheck() {
    Stop = true;
    if (Worker.joinable()) Worker.join();
    if (Db) sqlite3_close_v2(Db);
  }
};

BestMoveCache::BestMoveCache(CacheLogSink log) : log_(std::move(log)) {}

BestMoveCache::~BestMoveCache() {
  if (check_ && check_->Done) FinishIntegrityCheck();
  CloseMoveCache();
}

void BestMoveCache::Log(const QString& line) const {
  if (log_) log_(line);
}

void BestMoveCache::RollBackIfActive() {
  if (dbSQLite3 && !sqlite3_get_autocommit(dbSQLite3)) sqlite3_exec(dbSQLite3, SQL_ROLLBACK, nullptr, nullptr, nullptr);
}

void BestMoveCache::CloseMoveCache() {
  CacheEnabled_ = false;
  openDeferred_ = false;
  StopIntegrityCheck();
  held_.clear();
  for (sqlite3_stmt** stmt : {&tqBMSelect, &tqBMInsert, &tqBMUpdate}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  RollBackIfActive();
  if (dbSQLite3) sqlite3_close_v2(dbSQLite3);
  dbSQLite3 = nullptr;
}

void BestMoveCache::DisableMoveCache(const QString& message) {
  CloseMoveCache();
  if (CacheFailureReported) return;
  CacheFailureReported = true;
  Log(QCoreApplication::translate("umain", "! SQLite cache disabled: ") + message);
}

void BestMoveCache::SkipBusy(const QString& message) {
  if (CacheBusyReported) return;
  CacheBusyReported = true;
  Log(QCoreApplication::translate("umain", "! SQLite cache busy, skipped: ") + message);
}

std::optional<BestMoveCache::Failure> BestMoveCache::Connect(const QString& path) {
  // Read-write without the create flag: a missing file is never created.
  const int rc = OpenDefensive(path, SQLITE_OPEN_READWRITE, CACHE_BUSY_TIMEOUT_MS, &dbSQLite3);
  if (rc == SQLITE_OK) return std::nullopt;
  Failure failure{ErrorText(dbSQLite3, rc), false, IsBusy(rc)};
  CloseMoveCache();
  return failure;
}

std::optional<BestMoveCache::Failure> BestMoveCache::Validate(bool withIntegrity) {
  sqlite3* db = dbSQLite3;
  auto sqlFailure = [db](int rc) { return SqlFailure(db, rc); };
  auto broken = [](const char* message) { return Failure{Translated(message), true, false}; };

  if (withIntegrity)
    if (auto f = CheckIntegrity(db)) return f;
  if (auto f = FirstValueIs(db, SQL_TABLE_CHECK, "table", QT_TRANSLATE_NOOP("umain", "The bestmoves table is missing.")))
    return f;
  if (auto f = FirstValueIs(db, SQL_STORED_SQL_CHECK, "0",
                            QT_TRANSLATE_NOOP("umain", "The cache database holds triggers or views.")))
    return f;
  {
    Statement stmt;
    int rc = sqlite3_prepare_v2(db, SQL_COLUMN_CHECK, -1, stmt.Out(), nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt.Get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return sqlFailure(rc);
  }

  // Candidates: unique, non-partial indexes of the table.
  QStringList candidates;
  {
    Statement stmt;
    int rc = sqlite3_prepare_v2(db, SQL_INDEX_LIST, -1, stmt.Out(), nullptr);
    if (rc != SQLITE_OK) return sqlFailure(rc);
    int nameColumn = -1, uniqueColumn = -1, partialColumn = -1;
    for (int c = 0; c < sqlite3_column_count(stmt.Get()); ++c) {
      const QLatin1String name(sqlite3_column_name(stmt.Get(), c));
      if (name == QLatin1String("name")) nameColumn = c;
      if (name == QLatin1String("unique")) uniqueColumn = c;
      if (name == QLatin1String("partial")) partialColumn = c;
    }
    if (nameColumn < 0 || uniqueColumn < 0 || partialColumn < 0)
      return broken(QT_TRANSLATE_NOOP("umain", "A unique index covering all pos rows is missing."));
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW) {
      if (sqlite3_column_int(stmt.Get(), uniqueColumn) == 1 && sqlite3_column_int(stmt.Get(), partialColumn) == 0)
        candidates << ColumnText(stmt.Get(), nameColumn);
    }
    if (rc != SQLITE_DONE) return sqlFailure(rc);
  }
  // One qualifies when its only column is pos.
  for (const QString& index : candidates) {
    Statement stmt;
    int rc = sqlite3_prepare_v2(db, SQL_INDEX_COLUMNS, -1, stmt.Out(), nullptr);
    if (rc == SQLITE_OK) rc = BindText(stmt.Get(), ":name", index);
    if (rc != SQLITE_OK) return sqlFailure(rc);
    rc = sqlite3_step(stmt.Get());
    if (rc == SQLITE_DONE) continue;
    if (rc != SQLITE_ROW) return sqlFailure(rc);
    const bool posFirst = ColumnText(stmt.Get(), 0).compare(QLatin1String("pos"), Qt::CaseInsensitive) == 0;
    rc = sqlite3_step(stmt.Get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return sqlFailure(rc);
    if (posFirst && rc == SQLITE_DONE) return std::nullopt;
  }
  return broken(QT_TRANSLATE_NOOP("umain", "A unique index covering all pos rows is missing."));
}

std::optional<BestMoveCache::Failure> BestMoveCache::ConnectAndValidate(const QString& path, bool withIntegrity) {
  if (auto f = Connect(path)) return f;
  if (auto f = Validate(withIntegrity)) {
    CloseMoveCache();
    return f;
  }
  return std::nullopt;
}

std::optional<BestMoveCache::Failure> BestMoveCache::Install(const QString& installed, const QString& templatePath) {
  auto failure = [](const char* message) { return Failure{Translated(message)}; };
  if (!QFileInfo(templatePath).isFile())
    return failure(QT_TRANSLATE_NOOP("umain", "The bundled cache database is missing."));
  const QUuid guid = QUuid::createUuid();
  if (guid.isNull()) return failure(QT_TRANSLATE_NOOP("umain", "Could not generate a temporary cache filename."));
  const QString temporary = installed + "." + guid.toString(QUuid::WithBraces) + ".tmp";
  if (PathTaken(temporary))
    return failure(QT_TRANSLATE_NOOP("umain", "The temporary cache filename is already in use."));
  if (!QFile::copy(templatePath, temporary)) {
    QFile::remove(temporary);  // a partial copy is ours, since the name was free
    return failure(QT_TRANSLATE_NOOP("umain", "Could not copy the cache database."));
  }
  // From here on the temporary file is ours and goes unless it is installed.
  struct Pending {
    QString path;
    ~Pending() {
      if (!path.isEmpty()) QFile::remove(path);
    }
  } pending{temporary};

  const std::optional<Failure> invalid = ConnectAndValidate(temporary, true);
  CloseMoveCache();
  if (invalid) return Failure{invalid->Message};
  // A plain rename that fails when the target exists: never replace a file.
  if (!QFile::rename(temporary, installed))
    return failure(QT_TRANSLATE_NOOP("umain", "Could not install the validated cache database."));
  pending.path.clear();
  return std::nullopt;
}

// Renames the installed file and its companions to a free name made of the
// time and, when needed, a counter; gives that name, or nothing when the
// file could not be moved.
std::optional<QString> BestMoveCache::MoveAside(const QString& installed) {
  const QString base = installed + ".broken-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
  auto isFree = [](const QString& name) {
    if (PathTaken(name)) return false;
    for (const char* suffix : COMPANION_SUFFIXES)
      if (PathTaken(name + suffix)) return false;
    return true;
  };
  QString aside = base;
  for (int32_t n = 2; !isFree(aside); ++n) {
    if (n > ASIDE_NAME_TRIES) return std::nullopt;
    aside = base + "-" + QString::number(n);
  }
  // QFile::rename never replaces an existing target.
  if (!QFile::rename(installed, aside)) return std::nullopt;
  // A left-over journal would otherwise be played back into the new copy.
  for (const char* suffix : COMPANION_SUFFIXES)
    if (PathTaken(installed + suffix) && !QFile::rename(installed + suffix, aside + suffix)) return std::nullopt;
  return aside;
}

std::optional<BestMoveCache::Failure> BestMoveCache::Prepare() {
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {SQL_LOOKUP, &tqBMSelect}, {SQL_INSERT, &tqBMInsert}, {SQL_UPDATE, &tqBMUpdate}};
  for (const auto& [sql, stmt] : statements) {
    const int rc = sqlite3_prepare_v2(dbSQLite3, sql, -1, stmt, nullptr);
    if (rc != SQLITE_OK) return Failure{ErrorText(dbSQLite3, rc), false, IsBusy(rc)};
  }
  return std::nullopt;
}

void BestMoveCache::OpenMoveCache(const QString& installedPath, const QString& templatePath) {
  CloseMoveCache();
  CacheFailureReported = false;
  CacheBusyReported = false;
  installedPath_ = QFileInfo(installedPath).absoluteFilePath();
  templatePath_ = templatePath;
  OpenInstalled();
}

void BestMoveCache::OpenInstalled() {
  try {
    const QString& installed = installedPath_;
    if (!QDir().mkpath(QFileInfo(installed).absolutePath())) {
      DisableMoveCache(QCoreApplication::translate("umain", "Could not create the cache folder."));
      return;
    }
    if (QFileInfo(installed).isDir()) {
      DisableMoveCache(QCoreApplication::translate("umain", "The cache file path points to a folder."));
      return;
    }
    // SQLite would take a pipe or a device for a database file of its own.
    if (IsNotRegularFile(installed)) {
      DisableMoveCache(QCoreApplication::translate("umain", "The cache file is not a regular file."));
      return;
    }
    bool installedNow = false;
    if (!PathTaken(installed)) {
      if (auto f = Install(installed, templatePath_)) {
        DisableMoveCache(f->Message);
        return;
      }
      installedNow = true;
    }
    // The fresh copy had its full check; an older one gets its integrity
    // checked after the start.
    std::optional<Failure> failure = ConnectAndValidate(installed, false);
    if (!failure) failure = Prepare();
    if (failure && failure->Busy) {
      // Another client holds the file: nothing could be checked, nothing is
      // wrong. The next look-up or write tries again.
      CloseMoveCache();
      openDeferred_ = true;
      SkipBusy(failure->Message);
      return;
    }
    // A copy that was fine once and is broken now is kept for inspection and
    // replaced, so that the cache does not stay off on every later start. A
    // fresh copy failing means the template is wrong: nothing to gain there.
    if (failure && failure->Broken && !installedNow) {
      ReplaceBroken(*failure);
      return;
    }
    if (failure) {
      DisableMoveCache(failure->Message);
      return;
    }
    CacheEnabled_ = true;
    if (!installedNow) {
      StartIntegrityCheck();
      if (QFileInfo(installed).size() <= IntegrityWaitBytes) FinishIntegrityCheck();
    }
  } catch (const std::exception& e) {
    DisableMoveCache(QString::fromLocal8Bit(e.what()));
  }
}

bool BestMoveCache::ReplaceBroken(const Failure& failure) {
  CloseMoveCache();
  const std::optional<QString> aside = MoveAside(installedPath_);
  if (!aside) {
    DisableMoveCache(failure.Message + " " +
                     QCoreApplication::translate("umain", "The broken cache database could not be moved aside."));
    return false;
  }
  Log(QCoreApplication::translate("umain", "! The broken cache database was moved to %1 (%2).")
          .arg(*aside, failure.Message));
  std::optional<Failure> f = Install(installedPath_, templatePath_);
  if (!f) f = ConnectAndValidate(installedPath_, false);
  if (!f) f = Prepare();
  if (f) {
    DisableMoveCache(f->Message);
    return false;
  }
  CacheEnabled_ = true;
  return true;
}

void BestMoveCache::StartIntegrityCheck() {
  auto check = std::make_unique<IntegrityCheck>();
  const int rc = OpenDefensive(installedPath_, SQLITE_OPEN_READONLY, CACHE_CHECK_BUSY_TIMEOUT_MS, &check->Db);
  if (rc != SQLITE_OK) {
    check->Result = SqlFailure(check->Db, rc);
    check->Done = true;
  } else {
    IntegrityCheck* c = check.get();
    // A stop ends the check between two of its steps (an interrupt that
    // came before the first step would be lost).
    sqlite3_progress_handler(
        c->Db, 1000, [](void* stop) { return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0; }, &c->Stop);
    c->Worker = std::thread([c, before = BeforeIntegrityCheck] {
      if (before) before(c->Stop);
      if (!c->Stop) c->Result = CheckIntegrity(c->Db);
      c->Done = true;
    });
  }
  check_ = std::move(check);
}

bool BestMoveCache::IntegrityCheckEnded() const { return check_ && check_->Done; }

void BestMoveCache::StopIntegrityCheck() { check_.reset(); }  // interrupts the worker and waits for it

void BestMoveCache::FinishIntegrityCheck() {
  if (!check_) return;
  if (check_->Worker.joinable()) check_->Worker.join();
  const std::optional<Failure> failure = check_->Result;
  check_.reset();
  std::vector<HeldWrite> held;
  held.swap(held_);
  if (failure && failure->Busy) {
    // Another client kept writing throughout: the file stays in use
    // unchecked, as it was before this run.
    SkipBusy(failure->Message);
  } else if (failure && failure->Broken) {
    if (!ReplaceBroken(*failure)) return;
  } else if (failure) {
    DisableMoveCache(failure->Message);
    return;
  }
  for (const HeldWrite& w : held) CacheWrite(w.Key, w.Depth, w.Score, w.Move, w.WithInsert);
}

bool BestMoveCache::Ready() {
  if (openDeferred_) {
    openDeferred_ = false;
    OpenInstalled();
  }
  if (check_ && check_->Done) FinishIntegrityCheck();
  return CacheEnabled_;
}

bool BestMoveCache::CacheLookup(const QString& key, CachedMove& found) {
  found = CachedMove{};
  if (!Ready()) return false;
  bool hit = LookupStored(key, found);
  if (!CacheEnabled_) return false;
  // Writes held for the check count as written, in their order.
  for (const HeldWrite& w : held_) {
    if (w.Key != key || !(hit ? w.Depth > found.Depth : w.WithInsert)) continue;
    found = CachedMove{w.Depth, w.Score, w.Move};
    hit = true;
  }
  return hit;
}

bool BestMoveCache::LookupStored(const QString& key, CachedMove& found) {
  // Translated only on failure: look-ups are frequent.
  auto stage = [] { return QCoreApplication::translate("umain", "Cache lookup: "); };
  if (!dbSQLite3 || !tqBMSelect) {
    DisableMoveCache(stage() + QCoreApplication::translate("umain", "The cache database connection is closed."));
    return false;
  }
  sqlite3_stmt* select = tqBMSelect;
  int rc = BindText(select, ":pos", key);
  if (rc == SQLITE_OK) rc = sqlite3_step(select);
  if (rc == SQLITE_DONE) {
    Rewind(select);
    return false;
  }
  if (rc != SQLITE_ROW) {
    const bool busy = IsBusy(rc);
    const QString error = ErrorText(dbSQLite3, rc);
    Rewind(select);
    if (busy)
      SkipBusy(stage() + error);
    else
      DisableMoveCache(stage() + error);
    return false;
  }
  const std::optional<int32_t> depth = ParseStoredInt(ColumnText(select, 0));
  const std::optional<int32_t> score = ParseStoredInt(ColumnText(select, 1));
  const QString move = ColumnText(select, 2);
  Rewind(select);
  if (!depth || *depth <= 0 || !score || move.size() != 4) {
    DisableMoveCache(stage() + QCoreApplication::translate("umain", "The cached depth, score, or move is invalid."));
    return false;
  }
  if (!IsCoordinateMove(move)) {
    DisableMoveCache(stage() + QCoreApplication::translate("umain", "The cached move coordinates are invalid."));
    return false;
  }
  found.Depth = *depth;
  found.Score = *score;
  found.Move = move;
  return true;
}

void BestMoveCache::CacheWriteNew(const QString& key, int32_t depth, int32_t score, const QString& move) {
  CacheWrite(key, depth, score, move, true);
}

void BestMoveCache::CacheWriteDeeper(const QString& key, int32_t depth, int32_t score, const QString& move) {
  CacheWrite(key, depth, score, move, false);
}

void BestMoveCache::CacheWrite(const QString& key, int32_t depth, int32_t score, const QString& move, bool withInsert) {
  if (depth <= 0 || !IsCoordinateMove(move) || !Ready()) return;
  if (check_) {
    // The worker is reading the file: written once it has passed.
    if (held_.size() < CACHE_HELD_WRITES_MAX) held_.push_back(HeldWrite{key, depth, score, move, withInsert});
    return;
  }
  // Each stage ends the write on failure: a busy database skips it (after
  // undoing what this write began), any other error switches the cache off.
  QString error;  // the database's text of the last failed step
  auto fails = [&](int rc, const char* stage) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE) return false;
    if (error.isEmpty()) error = ErrorText(dbSQLite3, rc);
    RollBackIfActive();
    if (IsBusy(rc))
      SkipBusy(Translated(stage) + ": " + error);
    else
      DisableMoveCache(Translated(stage) + ": " + error);
    return true;
  };
  auto run = [&](sqlite3_stmt* stmt) {
    int rc = BindText(stmt, ":pos", key);
    if (rc == SQLITE_OK) rc = BindInt(stmt, ":ply", depth);
    if (rc == SQLITE_OK) rc = BindInt(stmt, ":score", score);
    if (rc == SQLITE_OK) rc = BindText(stmt, ":move", move);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) error = ErrorText(dbSQLite3, rc);
    Rewind(stmt);
    return rc;
  };

  if (!dbSQLite3 || !tqBMInsert || !tqBMUpdate) {
    DisableMoveCache(QCoreApplication::translate("umain", "Cache write") + ": " +
                     QCoreApplication::translate("umain", "The cache database connection is closed."));
    return;
  }
  if (fails(sqlite3_exec(dbSQLite3, SQL_BEGIN, nullptr, nullptr, nullptr), QT_TRANSLATE_NOOP("umain", "Cache write")))
    return;
  if (withInsert && fails(run(tqBMInsert), QT_TRANSLATE_NOOP("umain", "Cache insert"))) return;
  if (fails(run(tqBMUpdate), QT_TRANSLATE_NOOP("umain", "Cache update"))) return;
  fails(sqlite3_exec(dbSQLite3, SQL_COMMIT, nullptr, nullptr, nullptr), QT_TRANSLATE_NOOP("umain", "Cache commit"));
}

}  // namespace Tovel
