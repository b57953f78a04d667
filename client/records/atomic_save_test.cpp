// Whole-file saves: a failing write (a full disk, a size limit, a folder that
// takes no file) is reported and costs neither the old file nor leaves a
// partial one behind.
#include "atomic_save.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace Tovel {
namespace {

using Tovel::Test::TempDir;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

TEST(AtomicSave, WritesAndReplacesWholeFiles) {
  TempDir dir;
  const QString path = dir.File("a.txt");
  EXPECT_EQ(WriteFileAtomically(path, "first\n"), "");
  EXPECT_EQ(ReadAll(path), "first\n");
  EXPECT_EQ(WriteFileAtomically(path, "second, longer\n"), "");
  EXPECT_EQ(ReadAll(path), "second, longer\n");
  EXPECT_EQ(WriteFileAtomically(path, QByteArray()), "");
  EXPECT_EQ(ReadAll(path), "");
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList({"a.txt"}));
}

TEST(AtomicSave, AFailingWriteKeepsTheOldFile) {
  TempDir dir;
  const QString path = dir.File("a.txt");
  ASSERT_TRUE(Tovel::Test::WriteTextFile(path, "old text"));
  {
    // Room for a few bytes of the new file only, as on a full disk; once
    // short of the buffer's size, and once beyond it.
    Tovel::Test::FileSizeLimit limit(10);
    for (const qsizetype size : {100, 100000}) {
      const QString reason = WriteFileAtomically(path, QByteArray(size, 'x'));
      EXPECT_FALSE(reason.isEmpty()) << size;
    }
  }
  EXPECT_EQ(ReadAll(path), "old text");
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList({"a.txt"})) << "no partial file is left";
}

TEST(AtomicSave, AFolderThatTakesNoFileFailsTheSave) {
  TempDir dir;
  EXPECT_FALSE(WriteFileAtomically(dir.File("missing/a.txt"), "text").isEmpty());
  EXPECT_FALSE(QFile::exists(dir.File("missing/a.txt")));

  const QString path = dir.File("a.txt");
  ASSERT_TRUE(Tovel::Test::WriteTextFile(path, "old text"));
  ASSERT_TRUE(QFile::setPermissions(dir.Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  QString reason;
  bool refused = false;
  {
    Tovel::Test::WithoutPermissionOverride guard;
    refused = !Tovel::Test::WriteTextFile(dir.File("probe"), "x");
    if (refused) reason = WriteFileAtomically(path, "new text");
  }
  QFile::setPermissions(dir.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (!refused) GTEST_SKIP() << "this user can write into read-only folders";
  EXPECT_FALSE(reason.isEmpty());
  EXPECT_EQ(ReadAll(path), "old text");
}

// A save never replaces what is no regular file: a pipe, a pipe behind a
// link (a device behind a link would be replaced the same way where its
// folder is writable), a folder.
TEST(AtomicSave, WhatIsNoRegularFileIsLeftAlone) {
  TempDir dir;
  Tovel::Test::GuardedPipe pipe(dir.File("pipe"));
  ASSERT_TRUE(QFile::link(pipe.Path(), dir.File("link-to-pipe")));
  ASSERT_TRUE(QDir().mkdir(dir.File("folder")));
  for (const QString& path : {pipe.Path(), dir.File("link-to-pipe"), dir.File("folder")}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(WriteFileAtomically(path, "text"), "not a regular file");
  }
  EXPECT_TRUE(QFileInfo(pipe.Path()).exists() && !QFileInfo(pipe.Path()).isFile());
  EXPECT_TRUE(QFileInfo(dir.File("link-to-pipe")).isSymLink());
  EXPECT_TRUE(QFileInfo(dir.File("folder")).isDir());
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 2);
  EXPECT_FALSE(pipe.WasOpened());
}

}  // namespace
}  // namespace Tovel
