#include "settings.h"

#include "atomic_save.h"
#include "bounded_file.h"
#include "common.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <optional>
#include <vector>

namespace Tovel {

namespace {

constexpr const char* SETTINGS_FILE_NAME = "tovel.ini";
constexpr const char* CONFIG_SUB_FOLDER = "tovel";

// ---- the ini file -------------------------------------------------------
//
// A plain ini text held as written: sections in file order, each with its
// key lines in file order. Our own reader and writer rather than a general
// settings store, because the file's form is fixed: keys in the table order,
// booleans as 1 and 0, text values as they are (no quoting or escaping).
// Section and key names compare without regard to letter case, as ini
// readers always have; the first occurrence of a key wins. Comment lines
// (";" or "#") and lines that are neither a section nor a key are skipped,
// and are not written back.

struct IniEntry {
  QString Key;
  QString Value;
};

struct IniSection {
  QString Name;
  std::vector<IniEntry> Entries;
};

using IniDocument = std::vector<IniSection>;

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

IniDocument ParseIni(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  IniDocument document;
  for (const QString& rawLine : text.split(u'\n')) {
    const QString line = rawLine.trimmed();  // also drops a Windows "\r"
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      document.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    // A key line before the first section belongs to no section we read.
    if (equals <= 0 || document.empty()) continue;
    document.back().Entries.push_back({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
  }
  return document;
}

std::optional<QString> FindValue(const IniDocument& document, const QString& section, const QString& key) {
  for (const IniSection& s : document) {
    if (!SameName(s.Name, section)) continue;
    for (const IniEntry& e : s.Entries)
      if (SameName(e.Key, key)) return e.Value;
  }
  return std::nullopt;
}

// A value must stay on its line: a line break (or any other control
// character) in a text would end the key early and make the rest of the text
// a line of its own, perhaps a key.
QByteArray FormatIni(const IniDocument& document) {
  QString text;
  for (size_t i = 0; i < document.size(); ++i) {
    if (i > 0) text += u'\n';
    text += u'[' + document[i].Name + QStringLiteral("]\n");
    for (const IniEntry& e : document[i].Entries) text += e.Key + u'=' + BlankControlCharacters(e.Value) + u'\n';
  }
  return text.toUtf8();
}

// ---- the settings keys --------------------------------------------------

// Every key of the file in the order it is written, with its field.
struct SettingsKey {
  const char* Section;
  const char* Key;
  QString Settings::*Text = nullptr;
  int32_t Settings::*Integer = nullptr;
  bool Settings::*Boolean = nullptr;
  bool OnlyWhenSet = false;  // a text written only when it is not empty
};

const SettingsKey SETTINGS_KEYS[] = {
    {"Player", "Name", &Settings::Name, nullptr, nullptr},
    {"Rule", "VariantIndex", nullptr, &Settings::VariantIndex, nullptr},
    {"Rule", "TimerIndex", nullptr, &Settings::TimerIndex, nullptr},
    {"Corvantis", "MemoryIndex", nullptr, &Settings::MemoryIndex, nullptr},
    {"Corvantis", "Cores", nullptr, &Settings::Cores, nullptr},
    {"Corvantis", "SearchDepth", nullptr, &Settings::SearchDepth, nullptr},
    {"Corvantis", "HelperEnabled", nullptr, nullptr, &Settings::HelperEnabled},
    {"Tovel", "BoardImage", nullptr, &Settings::BoardImage, nullptr},
    {"Tovel", "BoardSize", nullptr, &Settings::BoardSize, nullptr},
    {"Tovel", "PiecesImage", nullptr, &Settings::PiecesImage, nullptr},
    {"Tovel", "PlaySound", nullptr, nullptr, &Settings::PlaySound},
    {"Tovel", "AutoRotate", nullptr, nullptr, &Settings::AutoRotate},
    // Absent until the player first switches the language: until then each
    // start follows the system's language.
    {"Tovel", "Language", &Settings::Language, nullptr, nullptr, true},
};

const char* const SETTINGS_SECTIONS[] = {"Player", "Rule", "Corvantis", "Tovel"};

bool IsSettingsKey(const QString& section, const QString& key) {
  for (const SettingsKey& k : SETTINGS_KEYS)
    if (SameName(section, k.Section) && SameName(key, k.Key)) return true;
  return false;
}

std::optional<int32_t> ParseInteger(const QString& text) {
  bool ok = false;
  const int32_t value = text.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

// Booleans are written 1 and 0; any other whole number reads as true, as an
// integer test would, and the words true and false are taken too.
std::optional<bool> ParseBoolean(const QString& text) {
  if (SameName(text, QStringLiteral("true"))) return true;
  if (SameName(text, QStringLiteral("false"))) return false;
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value != 0;
}

void Note(QStringList* problems, const QString& line) {
  if (problems) problems->append(line);
}

void ClampInteger(int32_t& value, int32_t low, int32_t high, const char* key, QStringList* problems) {
  const int32_t clamped = std::clamp(value, low, high);
  if (clamped == value) return;
  Note(problems, QStringLiteral("%1 %2 is out of range %3..%4: using %5")
                     .arg(QLatin1String(key)).arg(value).arg(low).arg(high).arg(clamped));
  value = clamped;
}

int32_t CodePointCount(const QString& text) { return static_cast<int32_t>(text.toUcs4().size()); }

// The text up to its count-th character, never splitting a surrogate pair.
QString FirstCharacters(const QString& text, int32_t count) {
  qsizetype at = 0;
  for (int32_t n = 0; n < count && at < text.size(); ++n)
    at += text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
  return text.left(at);
}

}  // namespace

QStringList MemoryExtensionItems(int32_t installedKB) {
  QStringList items;
  if (installedKB <= 0) return items;
  constexpr int64_t KB_PER_GB = 1048576;
  for (int32_t k = 0; k < MAX_MEMORY_EXTENSION; ++k) {
    const int64_t gigabytes = int64_t{1} << k;
    if (gigabytes * KB_PER_GB >= installedKB) break;
    items.append(QStringLiteral("%1 G").arg(gigabytes));
  }
  return items;
}

QStringList MemoryChoiceTexts(int32_t installedKB) {
  QStringList items{QStringLiteral("64 M"), QStringLiteral("128 M"), QStringLiteral("256 M"),
                    QStringLiteral("512 M")};
  items += MemoryExtensionItems(installedKB);
  return items;
}

int32_t LogicalProcessorCount() { return std::max(1, QThread::idealThreadCount()); }

bool IsNameLongEnough(const QString& trimmedName) { return CodePointCount(trimmedName) >= NAME_MIN_LENGTH; }

QString NameTooShortText() {
  return QCoreApplication::translate("ucommon", "Name is too short (minimum 2 characters).");
}

SettingsLimits SettingsLimits::OfThisMachine() {
  SettingsLimits limits;
  limits.LogicalProcessors = LogicalProcessorCount();
  limits.MemoryChoices = static_cast<int32_t>(MemoryChoiceTexts(InstalledMemoryKB()).size());
  return limits;
}

Settings ClampSettings(const Settings& settings, const SettingsLimits& limits, QStringList* problems) {
  Settings s = settings;
  // A control character has no place in a name, and a line break in one
  // would split the tag lines of every game record.
  QString visible;
  for (const QChar c : std::as_const(s.Name))
    if (!IsControlCharacter(c)) visible += c;
  if (visible.size() != s.Name.size()) {
    Note(problems, QStringLiteral("Name \"%1\" holds control characters: they are removed").arg(visible));
    s.Name = visible;
  }
  s.Name = s.Name.trimmed();
  if (!IsNameLongEnough(s.Name)) {
    Note(problems, QStringLiteral("Name \"%1\" is shorter than %2 characters: using \"%3\"")
                       .arg(s.Name, QString::number(NAME_MIN_LENGTH), Settings{}.Name));
    s.Name = Settings{}.Name;
  } else if (CodePointCount(s.Name) > NAME_MAX_LENGTH) {
    const QString cut = FirstCharacters(s.Name, NAME_MAX_LENGTH).trimmed();
    Note(problems, QStringLiteral("Name \"%1\" is longer than %2 characters: using \"%3\"")
                       .arg(s.Name, QString::number(NAME_MAX_LENGTH), cut));
    s.Name = cut;
  }
  ClampInteger(s.VariantIndex, 0, VARIANT_INDEX_MAX, "VariantIndex", problems);
  ClampInteger(s.TimerIndex, 0, TIMER_INDEX_MAX, "TimerIndex", problems);
  ClampInteger(s.MemoryIndex, 0, std::max(1, limits.MemoryChoices) - 1, "MemoryIndex", problems);
  ClampInteger(s.Cores, 1, std::max(1, limits.LogicalProcessors), "Cores", problems);
  ClampInteger(s.SearchDepth, SEARCH_DEPTH_MIN, SEARCH_DEPTH_MAX, "SearchDepth", problems);
  ClampInteger(s.BoardImage, 0, BOARD_IMAGE_MAX, "BoardImage", problems);
  ClampInteger(s.BoardSize, 0, BOARD_SIZE_MAX, "BoardSize", problems);
  ClampInteger(s.PiecesImage, 0, PIECES_IMAGE_MAX, "PiecesImage", problems);
  if (!s.Language.isEmpty() && s.Language != QLatin1String("ko") && s.Language != QLatin1String("en")) {
    Note(problems, QStringLiteral("Language \"%1\" is neither ko nor en: using the system's language").arg(s.Language));
    s.Language.clear();
  }
  return s;
}

QString ConfigFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  const QString folder = base + u'/' + QLatin1String(CONFIG_SUB_FOLDER);
  QDir().mkpath(folder);  // a failure shows when the files in it are written
  return folder;
}

QString SettingsFilePath(const QString& folder) { return folder + u'/' + QLatin1String(SETTINGS_FILE_NAME); }

Settings LoadSettings(const QString& folder, const SettingsLimits& limits, QStringList* problems,
                      QString* unreadable) {
  // A default outside this machine's limits (2 cores on one processor) is
  // held to them without a word: only what the file says is reported.
  Settings s = ClampSettings(Settings{}, limits);
  const QString path = SettingsFilePath(folder);
  const QString where = QLatin1String(SETTINGS_FILE_NAME) + QStringLiteral(": ");
  QStringList lines;
  QString why;
  if (QFileInfo::exists(path)) {
    const BoundedFile file = ReadBoundedFile(path, MAX_SETTINGS_FILE_BYTES);
    if (file.Fault == FileFault::TOO_LARGE) {
      lines.append(QStringLiteral("is larger than %1 bytes: using the defaults").arg(MAX_SETTINGS_FILE_BYTES));
      why = QCoreApplication::translate("usettings", "larger than %1 bytes").arg(MAX_SETTINGS_FILE_BYTES);
    } else if (file.Fault != FileFault::NONE) {
      lines.append(QStringLiteral("cannot be read (%1): using the defaults").arg(file.Reason));
      why = file.Reason;
    } else {
      const IniDocument document = ParseIni(file.Bytes);
      const Settings defaults = s;
      for (const SettingsKey& k : SETTINGS_KEYS) {
        const std::optional<QString> value =
            FindValue(document, QLatin1String(k.Section), QLatin1String(k.Key));
        if (!value) continue;
        const QString at = QStringLiteral("[%1] %2=%3").arg(QLatin1String(k.Section), QLatin1String(k.Key), *value);
        if (k.Text) {
          s.*k.Text = *value;
        } else if (k.Integer) {
          if (const std::optional<int32_t> n = ParseInteger(*value))
            s.*k.Integer = *n;
          else
            lines.append(at + QStringLiteral(" is not a whole number: using %1").arg(defaults.*k.Integer));
        } else if (const std::optional<bool> b = ParseBoolean(*value)) {
          s.*k.Boolean = *b;
        } else {
          lines.append(at + QStringLiteral(" is not 1 or 0: using %1").arg(defaults.*k.Boolean ? 1 : 0));
        }
      }
    }
  }
  s = ClampSettings(s, limits, &lines);
  for (const QString& line : lines) Note(problems, where + line);
  if (unreadable) *unreadable = why;
  return s;
}

Settings LoadSettings(const QString& folder, QStringList* problems, QString* unreadable) {
  return LoadSettings(folder, SettingsLimits::OfThisMachine(), problems, unreadable);
}

QString SaveSettings(const Settings& settings, const QString& folder) {
  const QString path = SettingsFilePath(folder);
  const auto failure = [&path](const QString& reason) {
    return QCoreApplication::translate("usettings", "Could not save the settings to %1: %2").arg(path, reason);
  };
  if (!QDir().mkpath(folder)) return failure(QStringLiteral("the folder cannot be created"));

  // Keys of an existing file that are not ours stay, after ours. One too
  // large to read is replaced whole; one that is no regular file (a pipe, a
  // device) is not replaced at all, and the write below says so.
  IniDocument old;
  if (const BoundedFile file = ReadBoundedFile(path, MAX_SETTINGS_FILE_BYTES); file.Fault == FileFault::NONE)
    old = ParseIni(file.Bytes);
  IniDocument document;
  for (const char* name : SETTINGS_SECTIONS) {
    IniSection section{QLatin1String(name), {}};
    for (const SettingsKey& k : SETTINGS_KEYS) {
      if (!SameName(section.Name, QLatin1String(k.Section))) continue;
      if (k.Text && k.OnlyWhenSet && (settings.*k.Text).isEmpty()) continue;
      QString value;
      if (k.Text)
        value = settings.*k.Text;
      else if (k.Integer)
        value = QString::number(settings.*k.Integer);
      else
        value = settings.*k.Boolean ? QStringLiteral("1") : QStringLiteral("0");
      section.Entries.push_back({QLatin1String(k.Key), value});
    }
    document.push_back(std::move(section));
  }
  for (const IniSection& s : old) {
    const auto known = std::find_if(document.begin(), document.end(),
                                    [&s](const IniSection& d) { return SameName(d.Name, s.Name); });
    IniSection* target = nullptr;
    if (known != document.end()) {
      target = &*known;
    } else {
      document.push_back({s.Name, {}});
      target = &document.back();
    }
    for (const IniEntry& e : s.Entries) {
      if (IsSettingsKey(s.Name, e.Key)) continue;
      const bool present = std::any_of(target->Entries.begin(), target->Entries.end(),
                                       [&e](const IniEntry& t) { return SameName(t.Key, e.Key); });
      if (!present) target->Entries.push_back(e);
    }
  }

  const QString reason = WriteFileAtomically(path, FormatIni(document));
  if (!reason.isEmpty()) return failure(reason);
  return {};
}

QString FirstLanguage(const Settings& settings, const QLocale& systemLocale) {
  if (!settings.Language.isEmpty()) return settings.Language;
  return systemLocale.language() == QLocale::Korean ? QStringLiteral("ko") : QStringLiteral("en");
}

}  // namespace Tovel
