// The bounded read of a file from outside: every kind of path that is not a
// regular file is refused without being opened (a pipe without a writer, a
// device behind a link, a folder), a file beyond the bound unread, and a
// regular file within it is read whole.
#include "bounded_file.h"

#include "test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace Tovel {
namespace {

using Test::GuardedPipe;
using Test::TempDir;
using Test::WriteTextFile;

constexpr qint64 BOUND = 100;

TEST(BoundedFile, EveryKindOfFile) {
  TempDir dir;
  ASSERT_TRUE(WriteTextFile(dir.File("small.txt"), "a line\n"));
  ASSERT_TRUE(WriteTextFile(dir.File("at-bound.txt"), QString(BOUND, u'x')));
  ASSERT_TRUE(WriteTextFile(dir.File("beyond.txt"), QString(BOUND + 1, u'x')));
  ASSERT_TRUE(WriteTextFile(dir.File("empty.txt"), ""));
  ASSERT_TRUE(QFile::link(dir.File("small.txt"), dir.File("link-to-small")));
  ASSERT_TRUE(QFile::link("/dev/zero", dir.File("zero")));
  ASSERT_TRUE(QFile::link(dir.File("nothing"), dir.File("dangling")));
  ASSERT_TRUE(QDir().mkdir(dir.File("folder")));
  GuardedPipe pipe(dir.File("pipe"));
  struct Case {
    QString path;
    FileFault fault;
    QByteArray bytes;
  };
  const Case cases[] = {
      {dir.File("small.txt"), FileFault::NONE, "a line\n"},
      {dir.File("at-bound.txt"), FileFault::NONE, QByteArray(BOUND, 'x')},
      {dir.File("empty.txt"), FileFault::NONE, ""},
      {dir.File("link-to-small"), FileFault::NONE, "a line\n"},
      {dir.File("beyond.txt"), FileFault::TOO_LARGE, ""},
      {pipe.Path(), FileFault::NOT_REGULAR, ""},
      {dir.File("zero"), FileFault::NOT_REGULAR, ""},
      {"/dev/null", FileFault::NOT_REGULAR, ""},
      {dir.File("folder"), FileFault::NOT_REGULAR, ""},
      {dir.File("missing"), FileFault::CANNOT_OPEN, ""},
      {dir.File("dangling"), FileFault::CANNOT_OPEN, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const BoundedFile file = ReadBoundedFile(c.path, BOUND);
    EXPECT_EQ(file.Fault, c.fault);
    EXPECT_EQ(file.Bytes, c.bytes);
    if (c.fault == FileFault::NOT_REGULAR || c.fault == FileFault::CANNOT_OPEN) {
      EXPECT_EQ(file.Reason, c.fault == FileFault::NOT_REGULAR ? "not a regular file" : "No such file or directory");
    }
    EXPECT_EQ(IsNotRegularFile(c.path), c.fault == FileFault::NOT_REGULAR);
  }
  EXPECT_FALSE(pipe.WasOpened());
}

TEST(BoundedFile, AFileThatCannotBeOpenedGivesTheSystemsReason) {
  TempDir dir;
  const QString path = dir.File("locked.txt");
  ASSERT_TRUE(WriteTextFile(path, "secret"));
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
  BoundedFile file;
  {
    Tovel::Test::WithoutPermissionOverride asAUser;
    file = ReadBoundedFile(path, BOUND);
  }
  EXPECT_EQ(file.Fault, FileFault::CANNOT_OPEN);
  EXPECT_EQ(file.Reason, "Permission denied");
  EXPECT_TRUE(file.Bytes.isEmpty());
}

}  // namespace
}  // namespace Tovel
