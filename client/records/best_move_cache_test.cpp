#include "best_move_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "test_support.h"

namespace Tovel {
namespace {

const QString DISABLED = "! SQLite cache disabled: ";
const QString KEY = "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w janggicasual";
const QString KEY2 = "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR b janggicasual";

QString BuiltTemplate() { return QStringLiteral(TOVEL_BIN_DIR) + "/" + CACHE_FILE_NAME; }

// Holds an integrity check's worker until the test lets it go or the cache
// stops it.
void HoldUntil(const std::atomic<bool>& go, const std::atomic<bool>& stop) {
  while (!go && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A connection of its own, as another client (or a hand-made file) would have.
class Connection {
 public:
  explicit Connection(const QString& path) {
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  ~Connection() { sqlite3_close_v2(db_); }
  bool Exec(const QString& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) ADD_FAILURE() << "SQL failed: " << (error ? error : "?") << " in " << sql.toStdString();
    sqlite3_free(error);
    return rc == SQLITE_OK;
  }
  // The rows of a query, each as its values joined by "|".
  QStringList Rows(const QString& sql) {
    QStringList rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) return {"error"};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      QStringList values;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
      rows << values.join('|');
    }
    sqlite3_finalize(stmt);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A cache in a temporary folder; the installed path's folder does not exist
// yet, as on a first start.
class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = dir.Path() + "/config/tovel";
    installed = folder + "/" + CACHE_FILE_NAME;
    ASSERT_TRUE(QFileInfo(BuiltTemplate()).isFile()) << BuiltTemplate().toStdString();
  }
  std::unique_ptr<BestMoveCache> Open(const QString& templatePath = BuiltTemplate()) {
    auto cache = std::make_unique<BestMoveCache>([this](const QString& line) { log << line; });
    cache->OpenMoveCache(installed, templatePath);
    return cache;
  }
  // A database made from SQL text in the temporary folder.
  QString MakeDatabase(const QString& name, const QString& sql) {
    const QString path = dir.File(name);
    Connection(path).Exec(sql);
    return path;
  }
  // Installs the template and opens it with a connection of the test's own.
  std::unique_ptr<Connection> InstallAndConnect() {
    Open();
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    return std::make_unique<Connection>(installed);
  }
  QStringList FolderEntries() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }
  QStringList AsideFiles() const { return QDir(folder).entryList({"*.broken-*"}, QDir::Files); }

  Tovel::Test::TempDir dir;
  QString folder;
  QString installed;
  QStringList log;
};

TEST_F(CacheTest, FirstStartInstallsTheTemplateAndKeepsWhatIsWritten) {
  const QByteArray templateBytes = ReadBytes(BuiltTemplate());
  {
    auto cache = Open();
    EXPECT_TRUE(cache->CacheEnabled());
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    EXPECT_EQ(FolderEntries(), QStringList{CACHE_FILE_NAME});  // no temporary file left
    CachedMove found;
    EXPECT_FALSE(cache->CacheLookup(KEY, found));
    cache->CacheWriteNew(KEY, 12, -35, "h2e2");
  }
  EXPECT_EQ(ReadBytes(BuiltTemplate()), templateBytes);  // the template is only copied
  auto cache = Open();
  CachedMove found;
  ASSERT_TRUE(cache->CacheLookup(KEY, found));
  EXPECT_EQ(found.Depth, 12);
  EXPECT_EQ(found.Score, -35);
  EXPECT_EQ(found.Move, "h2e2");
  EXPECT_FALSE(cache->CacheLookup(KEY2, found));
  EXPECT_EQ(found.Depth, 0);
  EXPECT_TRUE(found.Move.isEmpty());
  EXPECT_TRUE(log.isEmpty());
}

// Templates that must be refused: the cache is off with the reason, and the
// installed path stays absent so that the next start installs again.
TEST_F(CacheTest, RefusesABadTemplateAndInstallsNothing) {
  const QString table =
      "CREATE TABLE bestmoves(id INTEGER PRIMARY KEY, pos TEXT, ply INTEGER, score INTEGER, move TEXT);";
  const QString noIndex = "A unique index covering all pos rows is missing.";
  struct Case {
    const char* name;
    QString sql;
    QString message;
  };
  const Case cases[] = {
      {"two columns", table + "CREATE UNIQUE INDEX i ON bestmoves(pos, ply);", noIndex},
      {"partial", table + "CREATE UNIQUE INDEX i ON bestmoves(pos) WHERE ply > 0;", noIndex},
      {"not unique", table + "CREATE INDEX i ON bestmoves(pos);", noIndex},
      {"no index", table, noIndex},
      {"no table", "CREATE TABLE other(pos TEXT);", "The bestmoves table is missing."},
      {"a view", "CREATE TABLE t(pos TEXT); CREATE VIEW bestmoves AS SELECT * FROM t;",
       "The bestmoves table is missing."},
      {"a trigger",
       table + "CREATE UNIQUE INDEX i ON bestmoves(pos);"
               "CREATE TRIGGER t AFTER INSERT ON bestmoves BEGIN DELETE FROM bestmoves; END;",
       "The cache database holds triggers or views."},
      {"no score column",
       "CREATE TABLE bestmoves(id INTEGER PRIMARY KEY, pos TEXT, ply INTEGER, move TEXT);"
       "CREATE UNIQUE INDEX i ON bestmoves(pos);",
       "no such column: score"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    const QString bad = MakeDatabase(QString("bad-%1.sqlite3").arg(c.name), c.sql);
    auto cache = Open(bad);
    EXPECT_FALSE(cache->CacheEnabled());
    EXPECT_EQ(log, QStringList{DISABLED + c.message});
    EXPECT_TRUE(FolderEntries().isEmpty()) << FolderEntries().join(' ').toStdString();
  }
  log.clear();
  auto cache = Open(dir.File("absent.sqlite3"));
  EXPECT_EQ(log, QStringList{DISABLED + "The bundled cache database is missing."});
  EXPECT_TRUE(FolderEntries().isEmpty());
}

// Index forms that do qualify, among them a name that would break quoted SQL.
TEST_F(CacheTest, AcceptsAnyUniqueIndexOnPosAlone) {
  const QString table =
      "CREATE TABLE bestmoves(id INTEGER PRIMARY KEY, pos TEXT, ply INTEGER, score INTEGER, move TEXT);";
  const QString indexes[] = {
      "CREATE UNIQUE INDEX \"it's'); DROP TABLE bestmoves; --\" ON bestmoves(pos);",
      "CREATE INDEX a ON bestmoves(ply); CREATE UNIQUE INDEX b ON bestmoves(POS);",
  };
  int n = 0;
  for (const QString& index : indexes) {
    SCOPED_TRACE(index.toStdString());
    QFile::remove(installed);
    const QString good = MakeDatabase(QString("good-%1.sqlite3").arg(n++), table + index);
    auto cache = Open(good);
    EXPECT_TRUE(cache->CacheEnabled());
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    cache->CacheWriteNew(KEY, 3, 0, "a3a4");
    CachedMove found;
    EXPECT_TRUE(cache->CacheLookup(KEY, found));
  }
}

TEST_F(CacheTest, InstalledPathThatIsAFolderDisablesTheCache) {
  ASSERT_TRUE(QDir().mkpath(installed));
  auto cache = Open();
  EXPECT_FALSE(cache->CacheEnabled());
  EXPECT_EQ(log, QStringList{DISABLED + "The cache file path points to a folder."});
}

// Nor is anything else that is no regular file handed to SQLite, which would
// read a pipe or write to a device; what is there stays as it was.
TEST_F(CacheTest, InstalledPathThatIsNoRegularFileDisablesTheCache) {
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const char* kind : {"pipe", "link to a pipe", "link to /dev/zero"}) {
    SCOPED_TRACE(kind);
    log.clear();
    QFile::remove(installed);
    std::unique_ptr<Tovel::Test::GuardedPipe> pipe;
    if (std::strcmp(kind, "pipe") == 0) {
      pipe = std::make_unique<Tovel::Test::GuardedPipe>(installed);
    } else if (std::strcmp(kind, "link to a pipe") == 0) {
      pipe = std::make_unique<Tovel::Test::GuardedPipe>(dir.File("pipe"));
      ASSERT_TRUE(QFile::link(pipe->Path(), installed));
    } else {
      ASSERT_TRUE(QFile::link("/dev/zero", installed));
    }
    auto cache = Open();
    EXPECT_FALSE(cache->CacheEnabled());
    EXPECT_EQ(log, QStringList{DISABLED + "The cache file is not a regular file."});
    EXPECT_TRUE(AsideFiles().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(installed) && !QFileInfo(installed).isFile());
    if (pipe) {
      EXPECT_FALSE(pipe->WasOpened());
    }
  }
}

// An installed file that fails its check is renamed aside with its contents
// intact and replaced by the template; the cache then works.
TEST_F(CacheTest, BrokenInstalledFileIsMovedAsideAndReplaced) {
  // A real cache with many rows, to cut short below.
  QByteArray filled;
  {
    auto connection = InstallAndConnect();
    connection->Exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO bestmoves(pos, ply, score, move) SELECT 'position ' || i, 5, i, 'a3a4' FROM n;");
    connection.reset();
    filled = ReadBytes(installed);
    QFile::remove(installed);
    log.clear();
  }
  ASSERT_GT(filled.size(), 8192);
  Connection(dir.File("schema.sqlite3"))
      .Exec(
          "CREATE TABLE bestmoves(id INTEGER PRIMARY KEY, pos TEXT, ply INTEGER, score INTEGER, move TEXT);"
          "INSERT INTO bestmoves(pos, ply, score, move) VALUES('kept', 1, 2, 'a0a1');");
  struct Case {
    const char* name;
    QByteArray bytes;
    QString reason;
  };
  const Case cases[] = {
      {"no unique index", ReadBytes(dir.File("schema.sqlite3")), "A unique index covering all pos rows is missing."},
      {"cut in half", filled.left(filled.size() / 2), "database disk image is malformed"},
      {"cut inside the header", filled.left(60), "malformed"},
      {"not a database", QByteArray(4096, 'x'), "file is not a database"},
      {"empty", QByteArray(), "The bestmoves table is missing."},
  };
  QStringList asideSeen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    {
      QFile file(installed);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(c.bytes);
    }
    auto cache = Open();
    EXPECT_TRUE(cache->CacheEnabled());
    ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("! ")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(c.reason)) << log[0].toStdString();

    // Every earlier broken file is still there, and the new one beside it.
    QStringList aside = AsideFiles();
    ASSERT_EQ(aside.size(), asideSeen.size() + 1);
    for (const QString& seen : asideSeen) aside.removeOne(seen);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(log[0].contains(aside[0]));
    EXPECT_EQ(ReadBytes(folder + "/" + aside[0]), c.bytes);
    asideSeen << aside[0];

    CachedMove found;
    EXPECT_FALSE(cache->CacheLookup("kept", found));
    cache->CacheWriteNew(KEY, 4, 10, "b0c2");
    EXPECT_TRUE(cache->CacheLookup(KEY, found));
  }
}

TEST_F(CacheTest, BrokenInstalledFileWithoutTemplateIsKeptAside) {
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(Tovel::Test::WriteTextFile(installed, "not a database"));
  auto cache = Open(dir.File("absent.sqlite3"));
  EXPECT_FALSE(cache->CacheEnabled());
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[1], DISABLED + "The bundled cache database is missing.");
  ASSERT_EQ(AsideFiles().size(), 1);
  EXPECT_EQ(ReadBytes(folder + "/" + AsideFiles()[0]), "not a database");
}

// The stored depth only grows; a new write for a known key inserts nothing.
TEST_F(CacheTest, WritesOnlyReplaceShallowerRows) {
  auto cache = Open();
  struct Step {
    bool withInsert;
    int32_t depth;
    int32_t score;
    const char* move;
    int32_t storedDepth;
    int32_t storedScore;
    const char* storedMove;
  };
  const Step steps[] = {
      {false, 9, 9, "a3a4", 0, 0, ""},          // deeper-only update of a missing key writes nothing
      {true, 5, 20, "h2e2", 5, 20, "h2e2"},     // new row
      {false, 5, 30, "b0c2", 5, 20, "h2e2"},    // equal depth: unchanged
      {false, 4, 30, "b0c2", 5, 20, "h2e2"},    // smaller depth: unchanged
      {true, 5, 40, "c3c4", 5, 20, "h2e2"},     // new write for a known key, not deeper
      {false, 7, -15, "b0c2", 7, -15, "b0c2"},  // deeper: replaced
      {true, 8, 1, "i3i4", 8, 1, "i3i4"},       // new write for a known key, deeper
      {true, 0, 1, "a3a4", 8, 1, "i3i4"},       // no depth
      {true, 9, 1, "@@@@", 8, 1, "i3i4"},       // a pass
      {true, 9, 1, "a3a3", 8, 1, "i3i4"},       // from equals to
      {true, 9, 1, "j3a3", 8, 1, "i3i4"},       // off the board
      {true, 9, 1, "a3a", 8, 1, "i3i4"},        // too short
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.withInsert << " " << s.depth << " " << s.move);
    if (s.withInsert)
      cache->CacheWriteNew(KEY, s.depth, s.score, s.move);
    else
      cache->CacheWriteDeeper(KEY, s.depth, s.score, s.move);
    CachedMove found;
    EXPECT_EQ(cache->CacheLookup(KEY, found), s.storedDepth > 0);
    EXPECT_EQ(found.Depth, s.storedDepth);
    EXPECT_EQ(found.Score, s.storedScore);
    EXPECT_EQ(found.Move, s.storedMove);
  }
  EXPECT_TRUE(cache->CacheEnabled());
  EXPECT_TRUE(log.isEmpty());
  EXPECT_EQ(Connection(installed).Rows("SELECT count(*) FROM bestmoves"), QStringList{"1"});
}

// Keys are compared exactly (Cho's and Han's letters differ only in case)
// and are bound, never read as SQL.
TEST_F(CacheTest, KeysAreExactAndBound) {
  auto cache = Open();
  const QString upper = "4k4/9/9/9/9/9/9/9/9/4K4 w janggicasual";
  const QString lower = "4K4/9/9/9/9/9/9/9/9/4k4 w janggicasual";
  const QString quoted = "x' OR '1'='1";
  cache->CacheWriteNew(upper, 3, 1, "e0e1");
  cache->CacheWriteNew(lower, 4, 2, "e0f0");
  cache->CacheWriteNew(quoted, 5, 3, "a0a1");
  CachedMove found;
  ASSERT_TRUE(cache->CacheLookup(upper, found));
  EXPECT_EQ(found.Move, "e0e1");
  ASSERT_TRUE(cache->CacheLookup(lower, found));
  EXPECT_EQ(found.Move, "e0f0");
  ASSERT_TRUE(cache->CacheLookup(quoted, found));
  EXPECT_EQ(found.Move, "a0a1");
  EXPECT_FALSE(cache->CacheLookup("x", found));
  EXPECT_EQ(Connection(installed).Rows("SELECT count(*) FROM bestmoves"), QStringList{"3"});
}

// A row the cache cannot trust switches it off at the first look-up that
// meets it, with one log line for the whole run.
TEST_F(CacheTest, BadRowsDisableTheCacheWithOneLine) {
  const QString badRecord = DISABLED + "Cache lookup: The cached depth, score, or move is invalid.";
  const QString badMove = DISABLED + "Cache lookup: The cached move coordinates are invalid.";
  struct Case {
    const char* values;
    QString line;
  };
  const Case cases[] = {
      {"0, 10, 'a3a4'", badRecord},   {"-2, 10, 'a3a4'", badRecord},        {"'deep', 10, 'a3a4'", badRecord},
      {"2.5, 10, 'a3a4'", badRecord}, {"NULL, 10, 'a3a4'", badRecord},      {"5, 'high', 'a3a4'", badRecord},
      {"5, 1.5, 'a3a4'", badRecord},  {"5, 9999999999, 'a3a4'", badRecord}, {"5, 10, 'a3a4a'", badRecord},
      {"5, 10, NULL", badRecord},     {"5, 10, 'a3a3'", badMove},           {"5, 10, 'A3A4'", badMove},
      {"5, 10, 'j0a1'", badMove},     {"5, 10, '@@@@'", badMove},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    QFile::remove(installed);
    log.clear();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Columns without types or NOT NULL, as a file made elsewhere could have.
    Connection(installed).Exec(
        "CREATE TABLE bestmoves(id INTEGER PRIMARY KEY, pos, ply, score, move);"
        "CREATE UNIQUE INDEX bestmoves_pos ON bestmoves(pos);"
        "INSERT INTO bestmoves(pos, ply, score, move) VALUES('good', 6, -3, 'a3a4');"
        "INSERT INTO bestmoves(pos, ply, score, move) VALUES('bad', " +
        QString(c.values) + ");");
    auto cache = Open();
    ASSERT_TRUE(cache->CacheEnabled()) << log.join('\n').toStdString();
    CachedMove found;
    EXPECT_TRUE(cache->CacheLookup("good", found));
    EXPECT_FALSE(cache->CacheLookup("bad", found));
    EXPECT_EQ(found.Depth, 0);
    EXPECT_TRUE(found.Move.isEmpty());
    EXPECT_FALSE(cache->CacheEnabled());
    // Off for the run: nothing more is read, written or logged.
    EXPECT_FALSE(cache->CacheLookup("good", found));
    cache->CacheWriteNew(KEY, 5, 0, "a3a4");
    EXPECT_EQ(log, QStringList{c.line});
    EXPECT_EQ(Connection(installed).Rows("SELECT count(*) FROM bestmoves"), QStringList{"2"});
    EXPECT_TRUE(AsideFiles().isEmpty());  // bad rows are not a broken file
  }
}

// Another client holding the database: the look-up or write that meets the
// lock is skipped after the busy time-out, and the cache stays on.
TEST_F(CacheTest, LockedDatabaseSkipsOneOperationAndStaysOn) {
  auto other = InstallAndConnect();
  auto cache = Open();
  cache->CacheWriteNew(KEY, 5, 10, "h2e2");

  ASSERT_TRUE(other->Exec("BEGIN EXCLUSIVE"));
  CachedMove found;
  EXPECT_FALSE(cache->CacheLookup(KEY, found));
  EXPECT_EQ(found.Depth, 0);
  cache->CacheWriteNew(KEY2, 6, 11, "c3c4");
  cache->CacheWriteDeeper(KEY, 9, 12, "b0c2");
  EXPECT_TRUE(cache->CacheEnabled());
  ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
  EXPECT_TRUE(log[0].startsWith("! SQLite cache busy, skipped: Cache lookup: ")) << log[0].toStdString();
  ASSERT_TRUE(other->Exec("COMMIT"));

  // A writer that has not committed yet still lets the cache read.
  ASSERT_TRUE(other->Exec("BEGIN IMMEDIATE"));
  ASSERT_TRUE(cache->CacheLookup(KEY, found));
  EXPECT_EQ(found.Depth, 5);  // the skipped deeper write left it alone
  cache->CacheWriteNew(KEY2, 6, 11, "c3c4");
  ASSERT_TRUE(other->Exec("ROLLBACK"));

  EXPECT_FALSE(cache->CacheLookup(KEY2, found));  // skipped, and nothing half-written
  cache->CacheWriteNew(KEY2, 6, 11, "c3c4");
  EXPECT_TRUE(cache->CacheLookup(KEY2, found));
  EXPECT_TRUE(cache->CacheEnabled());
  EXPECT_EQ(log.size(), 1);

}

// Locked while opening: nothing could be checked and nothing is wrong, so
// the good file is neither moved nor replaced, and the next access once the
// lock is gone opens it.
TEST_F(CacheTest, LockedAtTheStartOpensAtALaterAccess) {
  auto other = InstallAndConnect();
  ASSERT_TRUE(other->Exec("INSERT INTO bestmoves(pos, ply, score, move) VALUES('" + KEY + "', 5, 10, 'h2e2')"));
  ASSERT_TRUE(other->Exec("BEGIN EXCLUSIVE"));
  auto cache = Open();
  EXPECT_FALSE(cache->CacheEnabled());
  EXPECT_EQ(log, QStringList{"! SQLite cache busy, skipped: database is locked"});
  CachedMove found;
  EXPECT_FALSE(cache->CacheLookup(KEY, found));  // still locked: this one is skipped
  cache->CacheWriteNew(KEY2, 6, 11, "c3c4");
  EXPECT_FALSE(cache->CacheEnabled());
  ASSERT_TRUE(other->Exec("COMMIT"));

  ASSERT_TRUE(cache->CacheLookup(KEY, found));
  EXPECT_EQ(found.Move, "h2e2");
  EXPECT_TRUE(cache->CacheEnabled());
  cache->CacheWriteNew(KEY2, 6, 11, "c3c4");
  EXPECT_EQ(other->Rows("SELECT count(*) FROM bestmoves"), QStringList{"2"});
  EXPECT_EQ(log.size(), 1) << log.join('\n').toStdString();
  EXPECT_TRUE(AsideFiles().isEmpty());
}

// A file that brings SQL of its own (a trigger that fills the disk on every
// write, a view) is broken: it is moved aside untouched and replaced, and
// its SQL never ran.
TEST_F(CacheTest, StoredSqlNeverRuns) {
  const QString spill = "CREATE TABLE spill(x);";
  const QString fill = "INSERT INTO spill VALUES(zeroblob(100000)); ";
  const QString extras[] = {
      spill + "CREATE TRIGGER t AFTER INSERT ON bestmoves BEGIN " + fill + "END;",
      spill + "CREATE TRIGGER t BEFORE UPDATE ON bestmoves BEGIN " + fill + "END;",
      spill + "CREATE VIEW v AS SELECT * FROM bestmoves;",
  };
  for (const QString& extra : extras) {
    SCOPED_TRACE(extra.toStdString());
    for (const QString& name : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + "/" + name);
    log.clear();
    InstallAndConnect()->Exec(extra);
    const QByteArray before = ReadBytes(installed);
    log.clear();
    auto cache = Open();
    EXPECT_TRUE(cache->CacheEnabled());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("The cache database holds triggers or views.")) << log[0].toStdString();
    ASSERT_EQ(AsideFiles().size(), 1);
    EXPECT_EQ(ReadBytes(folder + "/" + AsideFiles()[0]), before);
    cache->CacheWriteNew(KEY, 4, 10, "b0c2");
    cache->CacheWriteDeeper(KEY, 5, 10, "b0c2");
    CachedMove found;
    EXPECT_TRUE(cache->CacheLookup(KEY, found));
  }
}

// A trigger that another program adds while the cache is open does not fire
// on the cache's writes either.
TEST_F(CacheTest, TriggersAddedWhileOpenDoNotFire) {
  const QString fill = "INSERT INTO spill VALUES(zeroblob(100000)); ";
  auto other = InstallAndConnect();
  auto cache = Open();
  ASSERT_TRUE(other->Exec("CREATE TABLE spill(x); CREATE TRIGGER t AFTER INSERT ON bestmoves BEGIN " + fill + "END;"));
  ASSERT_TRUE(other->Exec("CREATE TRIGGER u AFTER UPDATE ON bestmoves BEGIN " + fill + "END;"));
  cache->CacheWriteNew(KEY, 4, 10, "b0c2");
  cache->CacheWriteDeeper(KEY, 6, 12, "h2e2");
  EXPECT_EQ(other->Rows("SELECT ply, move FROM bestmoves"), QStringList{"6|h2e2"});
  EXPECT_EQ(other->Rows("SELECT count(*) FROM spill"), QStringList{"0"});
  EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
}

// A file above the wait size is opened at once and checked on the worker:
// look-ups go on meanwhile, writes are held (and found) until the check has
// passed, and a file the check finds broken is replaced with what was
// written since the start.
TEST_F(CacheTest, LargeFilesAreCheckedAfterTheStart) {
  QByteArray filled;
  {
    auto connection = InstallAndConnect();
    connection->Exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO bestmoves(pos, ply, score, move) SELECT 'position ' || i, 5, i, 'a3a4' FROM n;");
  }
  filled = ReadBytes(installed);
  ASSERT_GT(filled.size(), 16 * 4096);
  // Pages in the middle overwritten: the schema still reads, the check fails.
  QByteArray damaged = filled;
  damaged.replace(damaged.size() / 2 / 4096 * 4096, 2 * 4096, QByteArray(2 * 4096, '\x5a'));

  for (const bool broken : {false, true}) {
    SCOPED_TRACE(broken ? "damaged" : "sound");
    for (const QString& name : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + "/" + name);
    {
      QFile file(installed);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(broken ? damaged : filled);
    }
    log.clear();
    auto cache = std::make_unique<BestMoveCache>([this](const QString& line) { log << line; });
    cache->IntegrityWaitBytes = 0;
    std::atomic<bool> checkMayBegin{false};
    cache->BeforeIntegrityCheck = [&](const std::atomic<bool>& stop) { HoldUntil(checkMayBegin, stop); };
    cache->OpenMoveCache(installed, BuiltTemplate());
    EXPECT_TRUE(cache->CacheEnabled());
    EXPECT_TRUE(cache->IntegrityCheckRunning());
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    cache->CacheWriteNew(KEY, 7, 3, "h2e2");
    CachedMove found;
    ASSERT_TRUE(cache->CacheLookup(KEY, found));
    EXPECT_EQ(found.Depth, 7);
    cache->CacheWriteDeeper(KEY, 9, 4, "b0c2");
    ASSERT_TRUE(cache->CacheLookup(KEY, found));
    EXPECT_EQ(found.Move, "b0c2");
    // Held while the check runs: nothing of it is in the file yet.
    EXPECT_EQ(Connection(installed).Rows("SELECT count(*) FROM bestmoves WHERE pos = '" + KEY + "'"),
              QStringList{"0"});

    checkMayBegin = true;
    cache->FinishIntegrityCheck();
    EXPECT_FALSE(cache->IntegrityCheckRunning());
    EXPECT_TRUE(cache->CacheEnabled());
    if (broken) {
      ASSERT_EQ(log.size(), 1);
      EXPECT_TRUE(log[0].contains("moved")) << log[0].toStdString();
      ASSERT_EQ(AsideFiles().size(), 1);
      EXPECT_EQ(ReadBytes(folder + "/" + AsideFiles()[0]), damaged);
    } else {
      EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
      EXPECT_TRUE(cache->CacheLookup("position 2999", found));
    }
    EXPECT_EQ(Connection(installed).Rows("SELECT ply, score, move FROM bestmoves WHERE pos = '" + KEY + "'"),
              QStringList{"9|4|b0c2"});
  }

  // Closed while the check runs: the worker is stopped, nothing is written.
  for (const QString& name : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + "/" + name);
  {
    QFile file(installed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(filled);
  }
  auto cache = std::make_unique<BestMoveCache>([this](const QString& line) { log << line; });
  cache->IntegrityWaitBytes = 0;
  std::atomic<bool> never{false};
  cache->BeforeIntegrityCheck = [&](const std::atomic<bool>& stop) { HoldUntil(never, stop); };
  cache->OpenMoveCache(installed, BuiltTemplate());
  cache->CacheWriteNew(KEY2, 7, 3, "h2e2");
  cache.reset();
  EXPECT_EQ(Connection(installed).Rows("SELECT count(*) FROM bestmoves WHERE pos = '" + KEY2 + "'"),
            QStringList{"0"});

  // Closed after the check ended but before the next access: what it held
  // is written.
  cache = std::make_unique<BestMoveCache>([this](const QString& line) { log << line; });
  cache->IntegrityWaitBytes = 0;
  std::atomic<bool> checkMayBegin{false};
  cache->BeforeIntegrityCheck = [&](const std::atomic<bool>& stop) { HoldUntil(checkMayBegin, stop); };
  cache->OpenMoveCache(installed, BuiltTemplate());
  cache->CacheWriteNew(KEY2, 7, 3, "h2e2");
  checkMayBegin = true;
  ASSERT_TRUE(Tovel::Test::WaitUntil([&] { return cache->IntegrityCheckEnded(); }, 20000));
  cache.reset();
  EXPECT_EQ(Connection(installed).Rows("SELECT ply, score, move FROM bestmoves WHERE pos = '" + KEY2 + "'"),
            QStringList{"7|3|h2e2"});
}

}  // namespace
}  // namespace Tovel
