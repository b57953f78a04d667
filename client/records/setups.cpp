/*
 * Holds two constant tables, the setups and the puzzles, and hands out their entries by zero-based
 * index. A lookup by Han cell first turns the cell into a setup index and then goes through the
 * same functions as a Cho lookup, so one table serves both tabs. An index out of range is never
 * used to read a table: it ends as a null pointer, -1 or an empty string. Nothing here changes
 * after start, so the calls may come in any order.
 */
#include "setups.h"

#include <QCoreApplication>

#include <array>

namespace Tovel {

namespace {

// In Cho-code order: setup n is cell n - 1 of the Cho tab. Han's wing pieces
// change with n - 1 mod 4, Cho's with n - 1 div 4.
constexpr std::array<SetupEntry, SETUP_COUNT> SETUPS = {{
    {1, "C01_heheHEHE", "H01_EHEHeheh",
     "rhea1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AHER w 0 1"},
    {2, "C02_heehHEHE", "H05_EHEHheeh",
     "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AHER w 0 1"},
    {3, "C03_ehheHEHE", "H09_EHEHehhe",
     "reha1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AHER w 0 1"},
    {4, "C04_ehehHEHE", "H13_EHEHhehe",
     "reha1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AHER w 0 1"},
    {5, "C05_heheHEEH", "H02_HEEHeheh",
     "rhea1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w 0 1"},
    {6, "C06_heehHEEH", "H06_HEEHheeh",
     "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w 0 1"},
    {7, "C07_ehheHEEH", "H10_HEEHehhe",
     "reha1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w 0 1"},
    {8, "C08_ehehHEEH", "H14_HEEHhehe",
     "reha1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w 0 1"},
    {9, "C09_heheEHHE", "H03_EHHEeheh",
     "rhea1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/REHA1AHER w 0 1"},
    {10, "C10_heehEHHE", "H07_EHHEheeh",
     "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/REHA1AHER w 0 1"},
    {11, "C11_ehheEHHE", "H11_EHHEehhe",
     "reha1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/REHA1AHER w 0 1"},
    {12, "C12_ehehEHHE", "H15_EHHEhehe",
     "reha1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/REHA1AHER w 0 1"},
    {13, "C13_heheEHEH", "H04_HEHEeheh",
     "rhea1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/REHA1AEHR w 0 1"},
    {14, "C14_heehEHEH", "H08_HEHEheeh",
     "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/REHA1AEHR w 0 1"},
    {15, "C15_ehheEHEH", "H12_HEHEehhe",
     "reha1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/REHA1AEHR w 0 1"},
    {16, "C16_ehehEHEH", "H16_HEHEhehe",
     "reha1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/REHA1AEHR w 0 1"},
}};

// Composed puzzles, Cho to move in each.
constexpr std::array<const char*, PUZZLE_COUNT> PUZZLES = {{
    "1e7/1R1aa4/3k5/4R4/9/5H3/1cp1P1r2/2H6/3KA4/2EA5 w 0 1",  // 1
    "1H2k4/4c4/9/9/9/9/5PP2/5C3/4A4/4CK3 w 0 1",  // 2
    "3k5/5a3/4R4/3h2E2/3H5/9/9/4CA3/4A4/4K4 w 0 1",  // 3
    "4k4/3aa4/2P1P4/7E1/5R3/9/9/9/4A4/4K4 w 0 1",  // 4
    "5k3/1C1P2H2/5a3/9/2C6/1E1E5/9/9/3AA4/4K4 w 0 1",  // 5
    "4ck3/4a4/5a3/5P3/9/5CP2/9/4CH3/4K4/7R1 w 0 1",  // 6
    "9/3kc4/2R5h/9/p8/9/2pC3P1/3A5/4K4/5A3 w 0 1",  // 7
    "9/9/3k5/4R1E2/4e4/1PP6/9/9/4K4/3A1A3 w 0 1",  // 8
    "5k3/9/4Rr3/9/9/9/9/4C4/4K4/5A3 w 0 1",  // 9
    "3ck4/9/4P4/9/3pHe3/9/9/9/4AA3/4K4 w 0 1",  // 10
    "4R4/3k1a3/2ca5/9/9/3H5/6P1P/9/3CK4/3A1A3 w 0 1",  // 11
    "9/9/3k5/4HP3/9/P8/9/4C4/3AA4/5K3 w 0 1",  // 12
    "4R4/9/5k3/9/9/9/9/5C3/9/5K3 w 0 1",  // 13
    "4R4/3k5/9/2eC3P1/9/9/1PP6/2H6/3KA4/5C3 w 0 1",  // 14
    "9/3k5/4R4/9/9/9/9/3A1E3/9/4K4 w 0 1",  // 15
    "5a3/4a4/3k5/4C4/9/9/E2cR1P2/4KR3/9/c8 w 0 1",  // 16
    "3k5/2C2aH2/2P1R4/9/9/9/7P1/9/9/3A1K3 w 0 1",  // 17
    "7R1/3k5/4aE3/5H3/9/3E2H2/9/3K5/9/5A3 w 0 1",  // 18
    "5k3/9/1P3P3/9/9/9/9/4c1p2/3AA4/3CCK3 w 0 1",  // 19
    "4k4/3r5/4P4/9/9/9/9/9/3AA4/3CCK3 w 0 1",  // 20
    "3ka1R2/9/4P4/9/9/7E1/9/9/4K4/4AA3 w 0 1",  // 21
    "4c4/5k3/9/7E1/3H5/4C4/E8/9/3AKA3/9 w 0 1",  // 22
    "4k4/R2a1h3/4c4/9/1E7/9/2P2P1P1/4C4/4A4/3AKC3 w 0 1",  // 23
    "4k4/9/9/2HH3P1/9/9/9/9/4AA3/5K3 w 0 1",  // 24
    "4k4/9/3a1R3/9/9/9/9/4C4/5A3/4K4 w 0 1",  // 25
    "3k5/1C7/3a5/4R4/1E7/9/3h5/4A4/4A4/4KC3 w 0 1",  // 26
    "5k3/9/3a3R1/9/9/9/7P1/4C4/4AA3/4K4 w 0 1",  // 27
    "2P6/3k5/7C1/5H3/C5P2/1P7/9/9/5K3/9 w 0 1",  // 28
    "9/5k3/4P4/9/3H5/9/9/9/3AA4/4K4 w 0 1",  // 29
    "9/3CCkE2/4P4/9/9/9/9/3A5/4K4/9 w 0 1",  // 30
    "3k5/9/4R4/9/5p3/9/9/9/4CAc2/4KC3 w 0 1",  // 31
    "7c1/5k3/7R1/9/9/1P7/9/3AA4/3C5/4K4 w 0 1",  // 32
    "5k3/9/1P2a4/9/C8/4R4/2P6/9/4K4/9 w 0 1",  // 33
    "3k5/3a5/9/2P1R4/9/9/2PP5/3C5/3AA4/1E1K5 w 0 1",  // 34
    "9/3k5/4P4/3c2E2/3C5/9/3P5/4C4/4A4/4K4 w 0 1",  // 35
    "9/9/3k5/9/9/6H2/3CE4/9/3KAA3/9 w 0 1",  // 36
    "9/5k3/9/5HP2/9/9/6E2/4C4/5A3/4AK3 w 0 1",  // 37
    "9/3k5/4H4/9/2E2H3/9/9/5A3/4A4/5K3 w 0 1",  // 38
    "9/4kaH2/9/2H6/2E3P2/9/5P1P1/9/4A4/3AKC3 w 0 1",  // 39
    "5k3/9/9/2P6/6R2/8P/9/3K5/9/3C5 w 0 1",  // 40
    "3k5/9/9/7E1/5H3/9/4E4/9/4K4/4AA3 w 0 1",  // 41
    "1E2k4/3P5/9/9/9/9/9/9/4A4/3CK4 w 0 1",  // 42
    "4k4/5C3/4H4/5H3/9/9/9/9/4A4/4K4 w 0 1",  // 43
    "9/3k5/9/5H3/9/9/3CE4/9/3KAA3/9 w 0 1",  // 44
    "4hH3/3k5/9/1E3H3/9/9/9/5K3/9/9 w 0 1",  // 45
}};

// Guards the reads of SETUPS. Both ends matter because the index is signed: -1 is what
// HanSetupIndex gives for a bad cell, and 16 is the first value past the table.
bool IsSetupIndex(int32_t index) { return index >= 0 && index < SETUP_COUNT; }

}  // namespace

// Points into the constant table, so the caller must not free the entry and may keep the pointer
// for the whole run of the program.
const SetupEntry* SetupAt(int32_t index) { return IsSetupIndex(index) ? &SETUPS[index] : nullptr; }

// The table holds plain ASCII, so reading it as Latin-1 keeps each character. A bad index is
// caught here, which lets HanSetupFen pass on a -1 unchecked.
QString SetupFen(int32_t index) {
  return IsSetupIndex(index) ? QString::fromLatin1(SETUPS[index].Fen) : QString();
}

// The number inside the code is one more than the index: index 5 gives "C06_heehHEEH".
QString SetupChoCode(int32_t index) {
  return IsSetupIndex(index) ? QString::fromLatin1(SETUPS[index].ChoCode) : QString();
}

// DEFAULT_SETUP_INDEX is an index and not a setup number: 5 picks the entry whose Number is 6.
QString DefaultSetupFen() { return SetupFen(DEFAULT_SETUP_INDEX); }

// Swaps row and column of a four by four grid. Cell 6 gives (6 mod 4) x 4 + 6 div 4 = 9, the entry
// of setup 10 with "H07_EHHEheeh". Swapping twice leads back to the start, so the same formula
// also turns a setup index into its Han cell.
int32_t HanSetupIndex(int32_t hanCell) {
  // The check has to come before the arithmetic: cell 16 would give 0 x 4 + 4 = 4, a valid index
  // of a wrong setup, which no later check could notice.
  if (!IsSetupIndex(hanCell)) return -1;
  return (hanCell % 4) * 4 + hanCell / 4;
}

QString HanSetupFen(int32_t hanCell) { return SetupFen(HanSetupIndex(hanCell)); }

QString HanSetupCode(int32_t hanCell) {
  // A bad cell arrives here as -1 and comes back from SetupAt as null, so the entry must be tested
  // before its HanCode is read.
  const SetupEntry* entry = SetupAt(HanSetupIndex(hanCell));
  return entry ? QString::fromLatin1(entry->HanCode) : QString();
}

// The place in PUZZLES decides the puzzle's number, as PuzzleName counts from the index alone.
// Moving or inserting an entry therefore changes which name goes with which position.
QString PuzzleFen(int32_t index) {
  return index >= 0 && index < PUZZLE_COUNT ? QString::fromLatin1(PUZZLES[index]) : QString();
}

QString PuzzleName(int32_t index) {
  if (index < 0 || index >= PUZZLE_COUNT) return QString();
  // The title is a printf-style text, but it comes from a translation file:
  // fill its one "%.2d" ourselves rather than hand the file a format string.
  QString title = QCoreApplication::translate("ucommon", "Bakbo Janggi %.2d");
  // Width 2, base 10 and a zero as fill turn index 0 into "01" and index 44 into "45". The
  // translated text must contain "%.2d" exactly; one without it comes back unchanged, with no
  // number.
  title.replace(QStringLiteral("%.2d"), QStringLiteral("%1").arg(index + 1, 2, 10, QChar(u'0')));
  return title;
}

}  // namespace Tovel
