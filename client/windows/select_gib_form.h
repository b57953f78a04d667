// The game picker for a GIB file of several games: one row per game (number,
// players, arrangements, time, moves, result, date, event) and OK/Cancel.
//
// The main window keeps one picker for the whole run. Each use fills it
// (SetGames), runs it modally and, after OK, reads the chosen game
// (SelectedGame). OK is refused, with a message, for a game without both
// arrangements: such handicap games cannot be replayed.
#pragma once

#include "gib_file.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace Tovel {

class SelectGibForm : public QDialog {
  Q_OBJECT
 public:
  explicit SelectGibForm(QWidget* parent = nullptr);
  ~SelectGibForm() override;

  // One row per game, numbered from 1; the first row is selected.
  void SetGames(const std::vector<GIB>& games);
  // The 0-based index of the selected game, -1 when none is selected.
  int32_t SelectedGame() const;
  // The picker shows no texts made by code; kept so the main window can treat
  // every window alike after a language switch.
  void ApplyTexts();

  // Shows the refusal of a handicap game; tests replace it so that nothing
  // waits.
  std::function<void(const QString& text)> ShowMessage;

 public slots:
  void bnOkClick();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void RetranslateUi();
  void FitColumns();

  // Controls, named as the window's design names them.
  QTableWidget* sgGames = nullptr;
  QPushButton* bnOk = nullptr;
  QPushButton* bnCancel = nullptr;
};

}  // namespace Tovel
