// Measures the best-move cache on a file of 100,000 positions: look-ups that
// find a row, look-ups that find none, deeper writes that replace a row and
// new writes. Each write is its own transaction, as in play, so the write
// figures depend on how fast the disk syncs.
//
// With --large N it measures instead the start on a cache of about N MB:
// how long OpenMoveCache keeps the calling thread, and when the integrity
// check on its worker is done.
//
// Usage: tovel_cache_bench [--large N] [folder]   (default: a temporary folder)

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "best_move_cache.h"

namespace {

using Tovel::BestMoveCache;
using Tovel::CachedMove;

constexpr int32_t POSITIONS = 100000;
constexpr int32_t LOOKUPS = 200000;
constexpr int32_t WRITES = 2000;

// Keys shaped like real ones: a full board, the side and the rule set, with
// long shared prefixes as positions of one opening have.
QString KeyOf(int32_t n) {
  return QString("rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AE%1 %2 janggicasual")
      .arg(n, 6, 10, QChar('0'))
      .arg(n % 2 ? 'b' : 'w');
}

bool Fill(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    return false;
  bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO bestmoves(pos,ply,score,move) VALUES(:pos,:ply,:score,:move)", -1,
                                &insert, nullptr) == SQLITE_OK;
  for (int32_t n = 0; ok && n < POSITIONS; ++n) {
    const QByteArray key = KeyOf(n).toUtf8();
    sqlite3_bind_text(insert, 1, key.constData(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, 10);
    sqlite3_bind_int(insert, 3, n % 400 - 200);
    sqlite3_bind_text(insert, 4, "h2e2", 4, SQLITE_STATIC);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

QString LargeKeyOf(int64_t n) {
  return QString("rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/R%1 %2 janggimodern")
      .arg(n * 7919 % 1000000007, 9, 10, QChar('0'))
      .arg(n % 2 ? 'b' : 'w');
}

// Grows the cache to about megabytes MB with rows of real-looking keys, in
// one transaction.
bool FillLarge(const QString& path, int64_t megabytes) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    return false;
  // About 200 bytes a row with the index.
  const int64_t rows = megabytes * 1024 * 1024 / 200;
  const std::string sql =
      "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
      ") INSERT INTO bestmoves(pos,ply,score,move) SELECT "
      "printf('rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/R%09d %s janggimodern', i * 7919 % 1000000007, "
      "CASE i % 2 WHEN 0 THEN 'w' ELSE 'b' END), 1 + i % 20, i % 400 - 200, 'h2e2' FROM n; COMMIT;";
  const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

void Report(const char* what, int32_t count, qint64 nanoseconds) {
  const double seconds = nanoseconds / 1e9;
  std::printf("%-28s %8d in %8.3f s: %12.0f per second, %8.2f us each\n", what, count, seconds, count / seconds,
              seconds * 1e6 / count);
}

}  // namespace

// The start on a large cache: installed is the empty cache just made.
int LargeStart(BestMoveCache& cache, const int& failures, const QString& installed, const QString& templatePath,
               int64_t megabytes) {
  QElapsedTimer timer;
  timer.start();
  if (failures || !FillLarge(installed, megabytes)) {
    std::printf("could not make a cache of %lld MB: %s\n", static_cast<long long>(megabytes), qPrintable(installed));
    return 1;
  }
  std::printf("cache of %lld bytes made in %.1f s: %s\n", static_cast<long long>(QFile(installed).size()),
              timer.nsecsElapsed() / 1e9, qPrintable(installed));
  // Read once, so that every run below finds the file in the page cache.
  {
    QFile file(installed);
    if (file.open(QIODevice::ReadOnly))
      while (!file.read(1 << 20).isEmpty()) {
      }
  }
  CachedMove found;
  for (int run = 0; run < 3; ++run) {
    timer.restart();
    cache.OpenMoveCache(installed, templatePath);
    const qint64 open = timer.nsecsElapsed();
    const bool hit = cache.CacheLookup(LargeKeyOf(1), found);
    const qint64 firstLookup = timer.nsecsElapsed() - open;
    const bool checking = cache.IntegrityCheckRunning();
    cache.FinishIntegrityCheck();
    const qint64 check = timer.nsecsElapsed() - open;
    std::printf("start %d: OpenMoveCache %.1f ms on the calling thread, first look-up %.2f ms%s", run + 1,
                open / 1e6, firstLookup / 1e6, hit ? " (found)" : "");
    if (checking) std::printf(", integrity check done on the worker after %.0f ms", check / 1e6);
    std::printf("\n");
    cache.CloseMoveCache();
  }
  const bool ok = failures == 0;
  QFile::remove(installed);
  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  QTemporaryDir temporary;
  int64_t largeMegabytes = 0;
  int arg = 1;
  if (argc > 2 && std::string(argv[1]) == "--large") {
    largeMegabytes = std::stoll(argv[2]);
    arg = 3;
  }
  const QString folder = argc > arg ? QString::fromLocal8Bit(argv[arg]) : temporary.path();
  const QString installed = folder + "/bench-" + Tovel::CACHE_FILE_NAME;
  const QString templatePath = QStringLiteral(TOVEL_BIN_DIR) + "/" + Tovel::CACHE_FILE_NAME;
  QFile::remove(installed);

  int failures = 0;
  BestMoveCache cache([&failures](const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    ++failures;
  });
  cache.OpenMoveCache(installed, templatePath);
  cache.CloseMoveCache();
  if (largeMegabytes > 0) return LargeStart(cache, failures, installed, templatePath, largeMegabytes);
  if (failures || !Fill(installed)) {
    std::printf("could not make the cache of %d positions in %s\n", POSITIONS, qPrintable(folder));
    return 1;
  }
  std::printf("cache of %d positions: %s (%lld bytes)\n", POSITIONS, qPrintable(installed),
              static_cast<long long>(QFile(installed).size()));

  QElapsedTimer timer;
  timer.start();
  cache.OpenMoveCache(installed, templatePath);
  Report("open and check", 1, timer.nsecsElapsed());

  std::mt19937 random(20240601);
  std::uniform_int_distribution<int32_t> pick(0, POSITIONS - 1);
  std::vector<QString> keys;
  keys.reserve(LOOKUPS);
  for (int32_t i = 0; i < LOOKUPS; ++i) keys.push_back(KeyOf(pick(random)));

  CachedMove found;
  int32_t hits = 0;
  timer.restart();
  for (const QString& key : keys) hits += cache.CacheLookup(key, found);
  Report("look-up, found", LOOKUPS, timer.nsecsElapsed());

  timer.restart();
  for (int32_t i = 0; i < LOOKUPS; ++i) hits += cache.CacheLookup(KeyOf(POSITIONS + i), found);
  Report("look-up, not found", LOOKUPS, timer.nsecsElapsed());

  timer.restart();
  for (int32_t i = 0; i < WRITES; ++i) cache.CacheWriteDeeper(keys[i], 11 + i, 5, "b0c2");
  Report("deeper write (replaces)", WRITES, timer.nsecsElapsed());

  timer.restart();
  for (int32_t i = 0; i < WRITES; ++i) cache.CacheWriteNew(KeyOf(2 * POSITIONS + i), 8, 5, "c3c4");
  Report("new write (inserts)", WRITES, timer.nsecsElapsed());

  const bool enabled = cache.CacheEnabled();
  cache.CloseMoveCache();
  QFile::remove(installed);
  if (hits != LOOKUPS || !enabled || failures) {
    std::printf("unexpected: %d of %d look-ups found, cache %s\n", hits, LOOKUPS, enabled ? "on" : "off");
    return 1;
  }
  return 0;
}
