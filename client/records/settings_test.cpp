/*
 * Checks that settings survive the trip from record to ini text and back, and that bad input ends
 * in defaults or clamped values with a matching report line. The tests that touch files work in
 * temporary folders: they write an ini text or call SaveSettings, then read the result as a record
 * through LoadSettings or as raw text. Load tests pass fixed limits in place of the real
 * machine's, so the expected clamping is the same everywhere. Save tests look mostly at the
 * written text, its key order and what a failed write leaves behind. The last group covers the
 * memory list, the name length, the folder and the machine limits.
 */
#include "settings.h"

#include "common.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Tovel {
namespace {

using Test::GuardedPipe;
using Test::ReadLines;
using Test::TempDir;
using Test::WriteTextFile;

// A machine with 4 logical processors and 8 GB: memory choices 64 M .. 4 G.
const SettingsLimits LIMITS{4, 7};

// A file that cannot be opened reads as empty text, just like an empty file, so a comparison with
// expected text fails instead of stopping the test. The file is opened without text mode, so line
// ends come back as they were written.
QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot stand in a
// function that returns Settings. After a failed write the load still runs, on whatever is in the
// folder.
Settings LoadFrom(const TempDir& dir, const QString& iniText, QStringList* problems = nullptr) {
  EXPECT_TRUE(WriteTextFile(dir.File("tovel.ini"), iniText));
  return LoadSettings(dir.Path(), LIMITS, problems);
}

// The exact text a save of Settings{} gives in a folder without an ini file. The blank lines come
// from FormatIni, which puts one before each section but the first. There is no Language key,
// because that key is written only when its text is not empty. A new key or a changed default must
// be entered here too.
constexpr const char* DEFAULT_INI =
    "[Player]\n"
    "Name=Human\n"
    "\n"
    "[Rule]\n"
    "VariantIndex=2\n"
    "TimerIndex=2\n"
    "\n"
    "[Corvantis]\n"
    "MemoryIndex=3\n"
    "Cores=2\n"
    "SearchDepth=20\n"
    "HelperEnabled=1\n"
    "\n"
    "[Tovel]\n"
    "BoardImage=0\n"
    "BoardSize=0\n"
    "PiecesImage=0\n"
    "PlaySound=1\n"
    "AutoRotate=1\n";

// ---- loading ------------------------------------------------------------

TEST(SettingsLoad, NoFileGivesTheDefaultsSilently) {
  TempDir dir;
  QStringList problems;
  const Settings s = LoadSettings(dir.Path(), LIMITS, &problems);
  // Holds only because LIMITS has room for the defaults: 2 cores of 4, and memory index 3 of 0..6.
  // With tighter limits the loaded record would differ from Settings{}.
  EXPECT_EQ(s, Settings{});
  EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
  EXPECT_FALSE(QFile::exists(dir.File("tovel.ini")));  // reading writes nothing
  // The values are spelled out because the comparison with Settings{} above would follow a changed
  // default without failing. The index fields are checked through their lookup functions, so a
  // shifted table shows here as well.
  EXPECT_EQ(s.Name, "Human");
  EXPECT_EQ(VariantNameOf(s.VariantIndex), "janggimodern");
  EXPECT_EQ(TimerIndexToMinutes(s.TimerIndex), 15);
  EXPECT_EQ(MemoryIndexToMB(s.MemoryIndex), 512);
  EXPECT_EQ(s.Cores, 2);
  EXPECT_EQ(s.SearchDepth, 20);
  EXPECT_EQ(s.BoardImage, 0);
  EXPECT_EQ(s.BoardSize, 0);
  EXPECT_EQ(s.PiecesImage, 0);
  EXPECT_TRUE(s.PlaySound && s.AutoRotate && s.HelperEnabled);
}

TEST(SettingsLoad, DefaultsBeyondTheMachineAreHeldToItSilently) {
  TempDir dir;
  const SettingsLimits oneProcessor{1, 4};
  QStringList problems;
  // LoadSettings clamps the defaults first, without a problem list, so Cores goes from 2 to 1
  // unreported. The second clamp then finds 1 in range and has nothing to say.
  EXPECT_EQ(LoadSettings(dir.Path(), oneProcessor, &problems).Cores, 1);
  // Now the file exists but has no Cores key, so the field keeps its already clamped start value.
  // The problem list is shared by both loads, and the check at the end covers the two together.
  ASSERT_TRUE(WriteTextFile(dir.File("tovel.ini"), "[Corvantis]\nSearchDepth=9\n"));
  EXPECT_EQ(LoadSettings(dir.Path(), oneProcessor, &problems).Cores, 1);
  EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

TEST(SettingsLoad, MissingKeysTakeTheirDefaults) {
  TempDir dir;
  QStringList problems;
  const Settings s = LoadFrom(dir, "[Rule]\nTimerIndex=5\n[Tovel]\nPlaySound=0\n", &problems);
  Settings expected;
  expected.TimerIndex = 5;
  expected.PlaySound = false;
  EXPECT_EQ(s, expected);
  EXPECT_TRUE(problems.isEmpty());
}

TEST(SettingsLoad, ReadsTheIniFormsThatHandEditedFilesUse) {
  TempDir dir;
  // A byte order mark, Windows line ends, comments, blanks around "=",
  // other letter case, a key outside any section and a second section of
  // the same name: the first occurrence of a key wins.
  const QString text = QString::fromUtf8(
      "\xEF\xBB\xBF; written by hand\r\n"
      "Cores=3\r\n"
      "[player]\r\n"
      "  name =  Kim Minsu  \r\n"
      "# comment\r\n"
      "[Corvantis]\r\n"
      "cores = 3\r\n"
      "SearchDepth=30\r\n"
      "garbage line\r\n"
      "[Corvantis]\r\n"
      "SearchDepth=40\r\n"
      "HelperEnabled=false\r\n"
      "[Tovel]\r\n"
      "AutoRotate=TRUE\r\n"
      "PlaySound=7\r\n");
  // SearchDepth is 30 because FindValue goes through the sections in file order and stops at the
  // first match. It still goes on to the second [Corvantis] for HelperEnabled, which the first one
  // lacks.
  const Settings s = LoadFrom(dir, text);
  EXPECT_EQ(s.Name, "Kim Minsu");
  EXPECT_EQ(s.Cores, 3);
  EXPECT_EQ(s.SearchDepth, 30);
  EXPECT_FALSE(s.HelperEnabled);
  EXPECT_TRUE(s.AutoRotate);
  EXPECT_TRUE(s.PlaySound);  // any whole number other than 0 is true
}

// A key with an empty value counts as present, so it is reported, while a missing key is not.
// Numbers are read in base 10 only, which rules out "0x4", and 99999999999 does not fit 32 bits.
TEST(SettingsLoad, MalformedValuesTakeTheirDefaultsAndAreReported) {
  struct Case { const char* section; const char* key; const char* value; };
  const Case cases[] = {
      {"Rule", "TimerIndex", "abc"},          {"Rule", "VariantIndex", ""},
      {"Corvantis", "SearchDepth", "12.5"},   {"Corvantis", "Cores", "0x4"},
      {"Tovel", "BoardImage", "99999999999"}, {"Tovel", "BoardSize", "1 2"},
      {"Tovel", "PlaySound", "maybe"},        {"Corvantis", "HelperEnabled", ""},
      {"Corvantis", "MemoryIndex", "-"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    QStringList problems;
    const Settings s = LoadFrom(dir, QString("[%1]\n%2=%3\n").arg(c.section, c.key, c.value), &problems);
    EXPECT_EQ(s, Settings{}) << c.key << "=" << c.value;
    // Exactly one line: the field keeps its default, which is in range, so the clamp that follows
    // adds no second report.
    ASSERT_EQ(problems.size(), 1) << c.key << "=" << c.value;
    EXPECT_TRUE(problems[0].contains(c.key)) << problems[0].toStdString();
  }
}

TEST(SettingsLoad, ValuesOutsideTheirRangesAreClampedAndReported) {
  // The member pointer lets one loop check whichever field a row names. The lowest 32-bit value is
  // written as -2147483647 - 1 because 2147483648 does not fit an int before the minus is applied.
  struct Case { const char* section; const char* key; int32_t value; int32_t expected; int32_t Settings::*field; };
  const Case cases[] = {
      {"Rule", "VariantIndex", -1, 0, &Settings::VariantIndex},
      {"Rule", "VariantIndex", 9, 3, &Settings::VariantIndex},
      {"Rule", "TimerIndex", 12, 11, &Settings::TimerIndex},
      {"Corvantis", "MemoryIndex", 40, 6, &Settings::MemoryIndex},  // the 4 G item of this machine
      {"Corvantis", "MemoryIndex", -3, 0, &Settings::MemoryIndex},
      {"Corvantis", "Cores", 0, 1, &Settings::Cores},
      {"Corvantis", "Cores", 64, 4, &Settings::Cores},
      {"Corvantis", "SearchDepth", 0, 1, &Settings::SearchDepth},
      {"Corvantis", "SearchDepth", 51, 50, &Settings::SearchDepth},
      {"Tovel", "BoardImage", 9, 7, &Settings::BoardImage},
      {"Tovel", "BoardSize", 4, 3, &Settings::BoardSize},
      {"Tovel", "BoardSize", -1, 0, &Settings::BoardSize},
      {"Tovel", "PiecesImage", 5, 4, &Settings::PiecesImage},
      {"Tovel", "PiecesImage", -2147483647 - 1, 0, &Settings::PiecesImage},
  };
  for (const Case& c : cases) {
    TempDir dir;
    QStringList problems;
    // The first arg call fills %1 and %2 together, and the second puts the number into %3, the
    // lowest marker left.
    const Settings s = LoadFrom(dir, QString("[%1]\n%2=%3\n").arg(c.section, c.key).arg(c.value), &problems);
    EXPECT_EQ(s.*c.field, c.expected) << c.key << "=" << c.value;
    ASSERT_EQ(problems.size(), 1) << c.key << "=" << c.value;
    EXPECT_TRUE(problems[0].contains(c.key)) << problems[0].toStdString();
  }
  // The last item of the list and the processor count itself are in range.
  TempDir dir;
  QStringList problems;
  // LIMITS allows 7 memory choices, so 6 is the last index, and 4 is the processor count. Both
  // bounds are inclusive and must pass without a report.
  const Settings s = LoadFrom(dir, "[Corvantis]\nMemoryIndex=6\nCores=4\n", &problems);
  EXPECT_EQ(s.MemoryIndex, 6);
  EXPECT_EQ(s.Cores, 4);
  EXPECT_TRUE(problems.isEmpty());
}

TEST(SettingsLoad, TheNameIsTrimmedAndHeldToItsLength) {
  // The rows with place markers guard the way the report is built: the name and the other parts go
  // into one arg call, so a "%2" inside the name is not filled in. The third row is 33 characters
  // long and loses its last three. The Korean rows count characters, not bytes: 32 are cut to 30.
  struct Case { const char* stored; const char* expected; bool reported; };
  const Case cases[] = {
      {" AB ", "AB", false},
      {"%1%2%3", "%1%2%3", false},  // place markers in a name are plain text
      {"%1%2%3456789012345678901234567890", "%1%2%3456789012345678901234567", true},
      {"  A  ", "Human", true},
      {"", "Human", true},
      {"장기", "장기", false},                                // two characters, six UTF-8 bytes
      {"123456789012345678901234567890", "123456789012345678901234567890", false},
      {"123456789012345678901234567890X", "123456789012345678901234567890", true},
      {"가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라", "가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    QStringList problems;
    const Settings s = LoadFrom(dir, QString("[Player]\nName=%1\n").arg(QString::fromUtf8(c.stored)), &problems);
    EXPECT_EQ(s.Name, QString::fromUtf8(c.expected)) << c.stored;
    ASSERT_EQ(problems.size(), c.reported ? 1 : 0) << c.stored;
    if (c.reported) {
      // ClampSettings trims before it measures, so the report quotes the trimmed name: "  A  "
      // appears as "A" in quotes, and an empty name as an empty pair of quotes.
      EXPECT_TRUE(problems[0].contains('"' + QString::fromUtf8(c.stored).trimmed() + '"'))
          << problems[0].toStdString();
    }
  }
}

// A carriage return or another control character inside the name would
// split the tag lines of the game records: they are dropped when it is read.
TEST(SettingsLoad, ControlCharactersLeaveTheName) {
  TempDir dir;
  QStringList problems;
  // ParseIni splits at "\n" only and trims only the ends of a value, so the "\r" and the tab in
  // the middle reach ClampSettings, which drops them. The blank before Park is no control
  // character and stays.
  const Settings s = LoadFrom(dir, QString("[Player]\nName=Kim\rLee\x01\t\x7f Park\n"), &problems);
  EXPECT_EQ(s.Name, "KimLee Park");
  ASSERT_EQ(problems.size(), 1);
  EXPECT_TRUE(problems[0].contains("\"KimLee Park\" holds control characters")) << problems[0].toStdString();
  // A name with a line feed cannot come out of a single ini line, so this one goes straight to
  // ClampSettings, as a record filled in by other code would.
  Settings typed;
  typed.Name = "\r\nAB\r";
  EXPECT_EQ(ClampSettings(typed, LIMITS).Name, "AB");
}

// A settings file that is no regular file, or far too large to be one, is
// not read: the defaults, with one line that says why. A save replaces only
// a regular file. (No save is tried through the link to the device: where
// its folder is writable, a fault there would replace the device.)
TEST(SettingsLoad, AFileThatIsNoSettingsFileGivesTheDefaults) {
  // The field why is the middle part of the expected report, save tells whether a save is tried at
  // all, and saved whether it must succeed. An ASSERT inside make leaves only that lambda, not the
  // test.
  struct Case {
    const char* kind;
    std::function<void(const QString&)> make;
    const char* why;
    bool save;
    bool saved;
  };
  // Declared outside the loop because the lambda that fills it captures it by reference. It stays
  // null for the other kinds.
  std::unique_ptr<GuardedPipe> pipe;
  const Case cases[] = {
      {"named pipe", [&](const QString& path) { pipe = std::make_unique<GuardedPipe>(path); },
       "cannot be read (not a regular file)", true, false},
      {"link to /dev/zero", [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); },
       "cannot be read (not a regular file)", false, false},
      {"folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, "cannot be read (not a regular file)",
       true, false},
      {"oversized", [](const QString& path) {
         // Valid settings first, then comment lines beyond the bound.
         QByteArray text = "[Player]\nName=Big\n";
         // The filler alone is as long as the bound, so the 18 bytes before it push the file over.
         // Had any of it been read, the name would be "Big" and the comparison with Settings{}
         // would fail.
         text += QByteArray(MAX_SETTINGS_FILE_BYTES, ';');
         ASSERT_TRUE(WriteTextFile(path, QString::fromLatin1(text)));
       },
       "is larger than 1048576 bytes", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TempDir dir;
    const QString path = dir.File("tovel.ini");
    c.make(path);
    QStringList problems;
    EXPECT_EQ(LoadSettings(dir.Path(), LIMITS, &problems), Settings{});
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0], QString("tovel.ini: %1: using the defaults").arg(c.why));
    Settings changed;
    changed.Name = "Changed";
    if (c.save) {
      const QString error = SaveSettings(changed, dir.Path());
      EXPECT_EQ(error.isEmpty(), c.saved) << error.toStdString();
      // After a refused save the path still holds the same unreadable thing, so the load gives the
      // default name again. The oversized file is regular and is replaced whole.
      EXPECT_EQ(LoadSettings(dir.Path(), LIMITS).Name, c.saved ? "Changed" : "Human");
    }
    if (pipe) {
      // Opening a named pipe for reading normally blocks until a writer comes, so both the load
      // and the save must turn it away without opening it.
      EXPECT_FALSE(pipe->WasOpened());
    }
    // Releases the pipe before dir goes out of scope at the end of the round, and leaves the
    // pointer null for the next kind.
    pipe.reset();
  }
}

// ---- the interface language ---------------------------------------------

TEST(SettingsLanguage, TheSavedChoiceWinsElseTheSystemsLanguage) {
  // Both Korean rows give "ko" because FirstLanguage looks at the language and not the territory.
  // A saved choice is returned before the system's locale is looked at.
  struct Case {
    const char* saved;
    QLocale system;
    const char* first;
  };
  const Case cases[] = {
      {"", QLocale(QLocale::Korean, QLocale::SouthKorea), "ko"},
      {"", QLocale(QLocale::Korean, QLocale::NorthKorea), "ko"},
      {"", QLocale(QLocale::English, QLocale::UnitedStates), "en"},
      {"", QLocale(QLocale::Japanese), "en"},
      {"", QLocale::c(), "en"},
      {"en", QLocale(QLocale::Korean), "en"},
      {"ko", QLocale(QLocale::English), "ko"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.saved << " " << c.system.name().toStdString());
    Settings s;
    s.Language = c.saved;
    EXPECT_EQ(FirstLanguage(s, c.system), c.first);
  }
}

TEST(SettingsLanguage, AChoiceIsSavedAndReadBackAndNoneIsNotWritten) {
  TempDir dir;
  ASSERT_EQ(SaveSettings(Settings{}, dir.Path()), "");
  EXPECT_FALSE(ReadText(dir.File("tovel.ini")).contains("Language"));
  Settings korean;
  korean.Language = "ko";
  ASSERT_EQ(SaveSettings(korean, dir.Path()), "");
  // The file ends this way because Language is the last key of the last section, and no foreign
  // section follows it here.
  EXPECT_TRUE(ReadText(dir.File("tovel.ini")).endsWith("AutoRotate=1\nLanguage=ko\n"));
  EXPECT_EQ(LoadSettings(dir.Path(), LIMITS).Language, "ko");
  // A language the client has no texts for is reported and means none.
  QStringList problems;
  EXPECT_EQ(LoadFrom(dir, "[Tovel]\nLanguage=fr\n", &problems).Language, "");
  EXPECT_EQ(problems, QStringList{"tovel.ini: Language \"fr\" is neither ko nor en: using the system's language"});
}

// ---- saving -------------------------------------------------------------

TEST(SettingsSave, WritesTheKeysInTheirOrderWithBooleansAsDigits) {
  TempDir dir;
  EXPECT_EQ(SaveSettings(Settings{}, dir.Path()), "");
  EXPECT_EQ(ReadText(dir.File("tovel.ini")), DEFAULT_INI);

  Settings s;
  s.HelperEnabled = false;
  s.PlaySound = false;
  // ParseIni splits a line at its first "=" only, so the rest of the text, with its own "=", comes
  // back whole.
  s.Name = "Player = One";  // the value keeps its own "=" and blanks
  EXPECT_EQ(SaveSettings(s, dir.Path()), "");
  const QStringList lines = ReadLines(dir.File("tovel.ini"));
  EXPECT_EQ(lines.at(1), "Name=Player = One");
  EXPECT_TRUE(lines.contains("HelperEnabled=0"));
  EXPECT_TRUE(lines.contains("PlaySound=0"));
  EXPECT_TRUE(lines.contains("AutoRotate=1"));
  EXPECT_EQ(LoadSettings(dir.Path(), LIMITS), s);
}

TEST(SettingsSave, RoundTripKeepsEveryField) {
  TempDir dir;
  // Each field gets a value other than its default, so a key that is not written, or is tied to
  // the wrong field, breaks the comparison. The values also lie within LIMITS, or the load would
  // clamp them. A new field needs such a value here too.
  Settings s;
  s.Name = QString::fromUtf8("김철수 Kim");
  s.VariantIndex = 3;
  s.TimerIndex = 11;
  s.MemoryIndex = 6;
  s.Cores = 4;
  s.SearchDepth = 1;
  s.BoardImage = 7;
  s.BoardSize = 3;
  s.PiecesImage = 4;
  s.PlaySound = false;
  s.AutoRotate = false;
  s.HelperEnabled = false;
  s.Language = "en";
  ASSERT_EQ(SaveSettings(s, dir.Path()), "");
  QStringList problems;
  EXPECT_EQ(LoadSettings(dir.Path(), LIMITS, &problems), s);
  EXPECT_TRUE(problems.isEmpty());
}

TEST(SettingsSave, CreatesAMissingFolder) {
  TempDir dir;
  const QString folder = dir.File("a/b/tovel");
  EXPECT_EQ(SaveSettings(Settings{}, folder), "");
  EXPECT_EQ(ReadText(SettingsFilePath(folder)), DEFAULT_INI);
}

TEST(SettingsSave, KeepsKeysAndSectionsThatAreNotOurs) {
  TempDir dir;
  ASSERT_TRUE(WriteTextFile(dir.File("tovel.ini"),
                            "[Window]\nLeft=10\n[player]\nname=Old\nNickname=K\n[Tovel]\nBoardImage=5\n"));
  ASSERT_EQ(SaveSettings(Settings{}, dir.Path()), "");
  const QStringList lines = ReadLines(dir.File("tovel.ini"));
  // [player] merges into [Player] whatever its letter case. Its "name=Old" and the old
  // BoardImage=5 give way to the record's values, Nickname follows the known keys, and [Window],
  // though first in the old file, moves behind the four fixed sections.
  const QStringList expected{
      "[Player]", "Name=Human", "Nickname=K", "", "[Rule]", "VariantIndex=2", "TimerIndex=2", "",
      "[Corvantis]", "MemoryIndex=3", "Cores=2", "SearchDepth=20", "HelperEnabled=1", "",
      "[Tovel]", "BoardImage=0", "BoardSize=0", "PiecesImage=0", "PlaySound=1", "AutoRotate=1", "",
      "[Window]", "Left=10",
  };
  EXPECT_EQ(lines, expected);
}

TEST(SettingsSave, ALineBreakInTheNameCannotAddAKey) {
  TempDir dir;
  Settings s;
  // Written raw, this would put a second [Tovel] section ahead of the real one, and its
  // BoardSize=3 would win as the first occurrence.
  s.Name = "Bob\nCores=99\r\n[Tovel]\nBoardSize=3";
  ASSERT_EQ(SaveSettings(s, dir.Path()), "");
  const QStringList lines = ReadLines(dir.File("tovel.ini"));
  EXPECT_EQ(lines.size(), QString(DEFAULT_INI).count('\n'));
  EXPECT_FALSE(lines.contains("Cores=99"));
  const Settings back = LoadSettings(dir.Path(), LIMITS);
  EXPECT_EQ(back.Cores, 2);
  EXPECT_EQ(back.BoardSize, 0);
  // Only the start is compared: with its line breaks blanked the name is still longer than 30
  // characters, so the load cuts it.
  EXPECT_TRUE(back.Name.startsWith("Bob "));
}

TEST(SettingsSave, AFailedWriteIsReportedAndLeavesTheOldFile) {
  TempDir dir;
  // A folder of its own inside the temporary one, so that only this one loses its write
  // permission.
  const QString folder = dir.File("config");
  Settings old;
  old.Name = "Old Name";
  ASSERT_EQ(SaveSettings(old, folder), "");
  const QString before = ReadText(SettingsFilePath(folder));
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
  QString error;
  bool folderRefusedWrites = false;
  {
    Tovel::Test::WithoutPermissionOverride guard;
    // Tries a real write to learn whether the permission has any effect for this user. If the
    // probe succeeds, no save is tried and the test is skipped below.
    folderRefusedWrites = !WriteTextFile(folder + "/probe", "x");
    Settings changed;
    changed.Name = "New Name";
    if (folderRefusedWrites) error = SaveSettings(changed, folder);
  }
  // Permissions come back before any check that could leave the test, so the temporary folder can
  // be removed in each case.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (!folderRefusedWrites) GTEST_SKIP() << "this user can write into read-only folders";
  EXPECT_TRUE(error.contains("tovel.ini")) << error.toStdString();
  EXPECT_EQ(ReadText(SettingsFilePath(folder)), before);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"tovel.ini"});  // no stray temporary file
  EXPECT_EQ(LoadSettings(folder, LIMITS).Name, "Old Name");
}

// The file-size limit makes the write fail as a full disk does, even for root.
TEST(SettingsSave, AFullDiskIsReportedAndLeavesTheOldFile) {
  TempDir dir;
  Settings old;
  old.Name = "Old Name";
  ASSERT_EQ(SaveSettings(old, dir.Path()), "");
  const QString before = ReadText(SettingsFilePath(dir.Path()));
  Settings changed;
  changed.Name = "New Name";
  QString error;
  {
    // Sixteen bytes is less than the first two lines of the new file, so the write must fail
    // partway. The limit ends with the block, before the results are read.
    Tovel::Test::FileSizeLimit limit(16);
    error = SaveSettings(changed, dir.Path());
  }
  EXPECT_TRUE(error.contains("tovel.ini")) << error.toStdString();
  EXPECT_EQ(ReadText(SettingsFilePath(dir.Path())), before);
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tovel.ini"});
}

TEST(SettingsSave, AFolderThatCannotBeMadeIsReported) {
  TempDir dir;
  ASSERT_TRUE(WriteTextFile(dir.File("plain"), "not a folder"));
  // The parent is a regular file, so mkpath fails and SaveSettings returns before it reads or
  // writes any ini file.
  const QString error = SaveSettings(Settings{}, dir.File("plain/tovel"));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadText(dir.File("plain")), "not a folder");
}

// ---- shared rules -------------------------------------------------------

TEST(SettingsRules, TheMemoryListGrowsWithTheInstalledMemory) {
  // An item is listed only while its size is strictly below the installed amount: at 16777216 KB,
  // "16 G" is equal and stays out. For 2147483647 KB the 512 GB step would still be below, so
  // there MAX_MEMORY_EXTENSION ends the list.
  struct Case { int32_t installedKB; QStringList extension; };
  const Case cases[] = {
      {0, {}},
      {-5, {}},
      {524288, {}},                        // 512 MB
      {1048576, {}},                       // exactly 1 GB: 1 G is not below it
      {1048577, {"1 G"}},
      {16777216, {"1 G", "2 G", "4 G", "8 G"}},  // 16 GB
      {16300000, {"1 G", "2 G", "4 G", "8 G"}},  // what a 16 GB machine reports as usable
      {2147483647, {"1 G", "2 G", "4 G", "8 G", "16 G", "32 G", "64 G", "128 G", "256 G"}},  // nine at most
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemoryExtensionItems(c.installedKB), c.extension) << c.installedKB;
    const QStringList all = MemoryChoiceTexts(c.installedKB);
    ASSERT_EQ(all.size(), BASE_MEMORY_CHOICES + c.extension.size());
    EXPECT_EQ(all.mid(0, 4), (QStringList{"64 M", "128 M", "256 M", "512 M"}));
  }
  // Item index i means 64 x 2^i MB: "1 G" is index 4, "256 G" index 12.
  const QStringList all = MemoryChoiceTexts(2147483647);
  EXPECT_EQ(all[4], "1 G");
  EXPECT_EQ(MemoryIndexToMB(4), 1024);
  // The full list has 4 + 9 = 13 items, so the last index is 12, and 64 x 2^12 = 262144 MB is 256
  // x 1024.
  EXPECT_EQ(MemoryIndexToMB(static_cast<int32_t>(all.size()) - 1), 256 * 1024);
}

TEST(SettingsRules, NamesAreMeasuredInCharactersNotCodeUnits) {
  const std::pair<const char*, bool> cases[] = {
      {"", false}, {"A", false}, {"AB", true}, {"장", false}, {"장기", true},
      {"\xF0\x9F\x98\x80", false},  // one character outside the basic plane: two UTF-16 units
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true},
  };
  // A single character outside the basic plane has a QString size of 2, so a check on size() would
  // wrongly accept it as a name. IsNameLongEnough counts code points and refuses it.
  for (const auto& [name, ok] : cases) EXPECT_EQ(IsNameLongEnough(QString::fromUtf8(name)), ok) << name;
  EXPECT_EQ(NameTooShortText(), "Name is too short (minimum 2 characters).");
}

TEST(SettingsRules, TheConfigurationFolderIsTheUsersOwnAndExists) {
  // In test mode QStandardPaths points to a separate test location, so ConfigFolder creates its
  // folder there and not in the user's real configuration. The removal at the end uses the path
  // taken in this mode, and so must not ask ConfigFolder again.
  QStandardPaths::setTestModeEnabled(true);
  const QString folder = ConfigFolder();
  QStandardPaths::setTestModeEnabled(false);
  EXPECT_TRUE(folder.endsWith("/tovel")) << folder.toStdString();
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_EQ(SettingsFilePath(folder), folder + "/tovel.ini");
  QDir(folder).removeRecursively();
}

TEST(SettingsRules, ThisMachinesLimitsComeFromItsProcessorsAndMemory) {
  // The real numbers differ from machine to machine, so the limits are compared with the functions
  // they are built from and not with fixed values.
  const SettingsLimits limits = SettingsLimits::OfThisMachine();
  EXPECT_EQ(limits.LogicalProcessors, LogicalProcessorCount());
  EXPECT_GE(limits.LogicalProcessors, 1);
  EXPECT_EQ(limits.MemoryChoices, MemoryChoiceTexts(InstalledMemoryKB()).size());
}

}  // namespace
}  // namespace Tovel
