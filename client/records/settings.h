// The user's settings: the record the main window keeps, the settings file
// "tovel.ini" in the per-user configuration folder that holds it, and the
// small rules on its values that several windows share (the memory choices
// built from the installed memory, the core limit, the name length check).
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Tovel {

// One user's settings, copied by value into and out of the dialogs.
struct Settings {
  QString Name = "Human";        // 2..30 characters after trimming
  int32_t VariantIndex = 2;      // VariantNameOf index, 0..3 ("janggimodern")
  int32_t TimerIndex = 2;        // TimerIndexToMinutes index, 0..11 (15 minutes)
  int32_t MemoryIndex = 3;       // MemoryIndexToMB index (512 MB), 0..last memory choice
  int32_t Cores = 2;             // engine threads, 1..logical processors
  int32_t SearchDepth = 20;      // engine depth limit, 1..50
  int32_t BoardImage = 0;        // "janggiboard<n>.png", 0..7
  int32_t BoardSize = 0;         // cell 49, 61, 73 or 98 pixels, 0..3
  int32_t PiecesImage = 0;       // "janggipieces<n>.png", 0..4
  bool PlaySound = true;
  bool AutoRotate = true;        // Switch Players also turns the board
  bool HelperEnabled = true;
  QString Language;              // the player's choice "ko" or "en"; empty: none made yet
  bool operator==(const Settings&) const = default;
};

// Ranges of the settings values.
constexpr int32_t NAME_MIN_LENGTH = 2;   // characters (code points), after trimming
constexpr int32_t NAME_MAX_LENGTH = 30;
constexpr int32_t VARIANT_INDEX_MAX = 3;
constexpr int32_t TIMER_INDEX_MAX = 11;
constexpr int32_t SEARCH_DEPTH_MIN = 1;
constexpr int32_t SEARCH_DEPTH_MAX = 50;
constexpr int32_t BOARD_IMAGE_MAX = 7;
constexpr int32_t BOARD_SIZE_MAX = 3;
constexpr int32_t PIECES_IMAGE_MAX = 4;
// A settings file holds a few hundred bytes; a larger one than this is no
// settings file and is not read.
constexpr qint64 MAX_SETTINGS_FILE_BYTES = 1024 * 1024;

// The memory choices: four fixed ones ("64 M" .. "512 M"), then up to nine
// "<n> G" items for the installed memory; item index i always means
// MemoryIndexToMB(i) = 64 x 2^i MB. A memory list drops down at most
// MEMORY_DROP_DOWN_MAX items at once.
constexpr int32_t BASE_MEMORY_CHOICES = 4;
constexpr int32_t MAX_MEMORY_EXTENSION = 9;
constexpr int32_t MEMORY_DROP_DOWN_MAX = 12;

// The items added to the four fixed memory choices for installedKB kilobytes
// of memory: "1 G", "2 G", ... while 2^k GB is below the installed amount,
// none when installedKB is 0 or less.
QStringList MemoryExtensionItems(int32_t installedKB);
// All memory choices: "64 M", "128 M", "256 M", "512 M" and the extension.
QStringList MemoryChoiceTexts(int32_t installedKB);

// The number of logical processors, at least 1: the upper bound of the cores.
int32_t LogicalProcessorCount();

// The player name check of the settings dialog: the trimmed name is kept when
// it has at least NAME_MIN_LENGTH characters (code points, not UTF-16 units).
bool IsNameLongEnough(const QString& trimmedName);
// "Name is too short (minimum 2 characters)." in the interface language.
QString NameTooShortText();

// The machine-dependent upper bounds a settings record is held to.
struct SettingsLimits {
  int32_t LogicalProcessors = 1;
  int32_t MemoryChoices = BASE_MEMORY_CHOICES;
  // This machine: LogicalProcessorCount and the memory list of InstalledMemoryKB.
  static SettingsLimits OfThisMachine();
};

// Holds every value to its range: integers are clamped to the nearest bound;
// the name loses its control characters, is trimmed, cut to NAME_MAX_LENGTH
// characters, and replaced by the default when it is shorter than
// NAME_MIN_LENGTH; a language other than "ko" and "en" becomes none. Every
// change is described by one line in problems when it is given.
Settings ClampSettings(const Settings& settings, const SettingsLimits& limits,
                       QStringList* problems = nullptr);

// The per-user configuration folder of the client (the platform's generic
// configuration folder + "/tovel"), created when missing. It also holds the
// best-move cache.
QString ConfigFolder();
// folder + "/tovel.ini".
QString SettingsFilePath(const QString& folder);

// Reads folder/tovel.ini. A missing file gives every default, and so does
// one that cannot be read, is no regular file or is larger than
// MAX_SETTINGS_FILE_BYTES; a missing key its default; a value that is no
// whole number (or no boolean: 1, 0, true, false) its default; then the
// record is clamped to limits. Never fails: each mended value or unreadable
// file adds one line to problems. When the file is there but is not read,
// unreadable (when given) gets why, in the interface language of the moment;
// else it is emptied.
Settings LoadSettings(const QString& folder, const SettingsLimits& limits,
                      QStringList* problems = nullptr, QString* unreadable = nullptr);
// The same with the limits of this machine.
Settings LoadSettings(const QString& folder, QStringList* problems = nullptr, QString* unreadable = nullptr);

// Writes folder/tovel.ini (creating the folder when missing): sections
// Player, Rule, Corvantis and Tovel with the twelve keys in their fixed
// order, integers in decimal, booleans as 1 and 0, then the Language key of
// the Tovel section once a language was chosen; keys and sections of an
// existing file that are not the client's are kept after them. The new text
// replaces the old file in one step, so a failed write leaves it as it was.
// Gives an empty text on success, else the reason in the interface language.
QString SaveSettings(const Settings& settings, const QString& folder);

// The interface language of a start: the saved choice when there is one,
// else "ko" when the system's language (systemLocale, QLocale::system() in
// the program) is Korean, else "en".
QString FirstLanguage(const Settings& settings, const QLocale& systemLocale);

}  // namespace Tovel
