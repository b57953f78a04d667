// The settings dialog: the player's name, the rule, timer, memory, cores and
// depth for new games, the board picture with its size, the piece set with
// a preview of each, sound, auto-rotate and the helper engine. Its rule,
// timer, memory, cores and depth controls are made and labelled by routines
// that the new-game dialog and the position editor share.
//
// The main window keeps one dialog for the whole run. Each use shows a
// settings record (SetSettings), runs the dialog modally and, after OK,
// reads the record back (GetSettings). OK is refused, with a message, while
// the trimmed name is shorter than two characters.
#pragma once

#include "settings.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;

namespace Tovel {

// What the dialog's lists depend on: the installed memory (in kilobytes,
// 0 when unknown) and the number of logical processors.
struct SettingsMachine {
  int32_t InstalledKB = 0;
  int32_t LogicalProcessors = 1;
  // The facts of this machine.
  static SettingsMachine OfThisMachine();
};

// The rule, timer, memory, cores and depth controls of the dialogs that
// offer them, each made with its design name and filled.
//
// The rule label is underlined and blue: its tool tip is the rule hint.
QLabel* NewRuleLabel(QWidget* parent);
// The rule names in VariantNameOf order.
QComboBox* NewRuleList(QWidget* parent);
// Blank timer items, labelled by SetMinutesAndCoresTexts, all shown at once.
QComboBox* NewTimerList(QWidget* parent);
// The memory items of the machine, at most MEMORY_DROP_DOWN_MAX shown at once.
QComboBox* NewMemoryList(QWidget* parent, int32_t installedKB);
// The cores label, and one core up to the machine's logical processors.
QLabel* NewCoresLabel(QWidget* parent);
QSpinBox* NewCoresBox(QWidget* parent, int32_t logicalProcessors);
QSpinBox* NewDepthBox(QWidget* parent);
// The rule hint of the rule lists, in the interface language, with plain
// line feeds.
QString RuleHintText();
// Relabels the timer items ("5 min" .. "60 min") and the cores label ("Max %1
// cores") in the interface language, keeping the chosen timer.
void SetMinutesAndCoresTexts(QComboBox* minutes, QLabel* cores, int32_t logicalProcessors);
// Puts RuleHintText on the rule label and list as their tool tip.
void SetRuleHint(QLabel* label, QComboBox* rules);
// Makes an item current, held to the list's items (none for an empty list).
void SetClampedIndex(QComboBox* box, int32_t index);

class SettingsForm : public QDialog {
  Q_OBJECT
 public:
  // imagesFolder holds the board pictures and piece sheets of the previews.
  explicit SettingsForm(const QString& imagesFolder, QWidget* parent = nullptr);
  SettingsForm(const QString& imagesFolder, const SettingsMachine& machine, QWidget* parent = nullptr);
  ~SettingsForm() override;

  // Shows a record; values outside their ranges (a hand-edited settings
  // file) are shown at the nearest bound.
  void SetSettings(const Settings& settings);
  // The record the controls show, the name trimmed; what no control shows
  // (the language chosen) is as SetSettings gave it.
  Settings GetSettings() const;
  // Re-applies the texts made by code (timer items, the cores limit, hints,
  // the On/Off items, the helper texts) in the interface language.
  void ApplyTexts();

  // Shows the refusal of a short name; tests replace it so that nothing waits.
  std::function<void(const QString& text)> ShowMessage;

 public slots:
  void bnOkClick();
  void cbBoardImageChange(int index);
  void cbPiecesImageChange(int index);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  Settings shown_;  // as SetSettings gave it, clamped

  // A titled group of radio buttons, one of them chosen (item index).
  class RadioGroup;

  void FormCreate();
  void BuildWindow();
  void RetranslateUi();

  QString imagesFolder_;
  SettingsMachine machine_;
  int32_t memoryChoices_ = BASE_MEMORY_CHOICES;

  // Controls, named as the window's design names them.
  QTabWidget* pcSettings = nullptr;
  QWidget* tsDefaults = nullptr;
  QWidget* tsBoard = nullptr;
  QWidget* tsPieces = nullptr;
  QWidget* tsOthers = nullptr;
  QGroupBox* grpPlayer = nullptr;
  QLabel* laPlayerName = nullptr;
  QLineEdit* ePlayerName = nullptr;
  QGroupBox* grpJanggiRule = nullptr;
  QLabel* laVariant = nullptr;
  QComboBox* cbVariant = nullptr;
  QLabel* laMinutes = nullptr;
  QComboBox* cbMinutes = nullptr;
  QGroupBox* grpCorvantis = nullptr;
  QLabel* laMemory = nullptr;
  QComboBox* cbMemory = nullptr;
  QLabel* laCores = nullptr;
  QSpinBox* seCores = nullptr;
  QLabel* laDepth = nullptr;
  QSpinBox* seDepth = nullptr;
  QGroupBox* gbBoardImage = nullptr;
  QComboBox* cbBoardImage = nullptr;
  QLabel* imgBoard = nullptr;
  RadioGroup* rgBoardSize = nullptr;
  QGroupBox* gbPieceImage = nullptr;
  QComboBox* cbPiecesImage = nullptr;
  QScrollArea* sbPieces = nullptr;
  QLabel* imgPieces = nullptr;
  RadioGroup* rgPlaySound = nullptr;
  RadioGroup* rgAutoRotate = nullptr;
  QCheckBox* chkHelperPellu = nullptr;
  QLabel* laHelperPellu = nullptr;
  QPushButton* bnOk = nullptr;
  QPushButton* bnCancel = nullptr;
};

}  // namespace Tovel
