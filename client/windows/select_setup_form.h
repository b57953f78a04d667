// The new-game setup dialog: the sixteen standard setups seen from Cho's or
// from Han's seat and the 45 Bakbo puzzles as pictures on three tabs, the
// rule, timer and engine choices for the game, and a preview of the chosen
// position with its name.
//
// The main window keeps one dialog for the whole run. Each New Game shows the
// settings (SetSettings) and runs the dialog modally; after OK it reads the
// chosen position (ChosenFen, HumanPlaysCho) and the choices (Choices). The
// chosen cells of the three tabs survive between uses: the dialog opens on
// the last chosen cell of the last active tab.
//
// The choices panel and the Cho/Han radio group are shared with the position
// editor, which shows the same choices.
#pragma once

#include "board_pictures.h"
#include "common.h"
#include "settings.h"
#include "settings_form.h"

#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QString>
#include <QTableWidget>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPainter;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace Tovel {

// ---------------------------------------------------------------------------
// Shared with the position editor.

// The choices a dialog gives back after OK.
struct SetupChoices {
  int32_t VariantIndex = 0;  // VariantNameOf index
  QString Variant;           // the rule's name as the list shows it
  int32_t TimerIndex = 0;    // TimerIndexToMinutes index
  int32_t MemoryIndex = 0;   // MemoryIndexToMB index
  int32_t Cores = 1;
  int32_t Depth = 1;
  bool operator==(const SetupChoices&) const = default;
};

// A titled pair of radio buttons side by side, Cho (item 0) and Han (item 1).
class ChoHanRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  ChoHanRadioGroup(const QString& name, QWidget* parent);
  int32_t ItemIndex() const;
  void SetItemIndex(int32_t index);
  // The item texts: "Cho" and "Han" in the interface language.
  void SetTwoItemTexts();
 signals:
  void ItemClicked(int index);

 private:
  QButtonGroup* group_;
};

// The rule, timer, memory, cores and depth choices and "You will play".
class SetupChoicesPanel : public QWidget {
  Q_OBJECT
 public:
  SetupChoicesPanel(const SettingsMachine& machine, QWidget* parent);

  // Shows the settings' rule, timer, memory, cores and depth, each held to
  // the range of its control.
  void SetSettings(const Settings& settings);
  SetupChoices Choices() const;
  // The computed texts: timer items, cores label, rule hints, Cho/Han items.
  void ApplyTexts();
  void RetranslateUi();

  QLabel* laVariant = nullptr;
  QComboBox* cbVariant = nullptr;
  QLabel* laMinutes = nullptr;
  QComboBox* cbMinutes = nullptr;
  QLabel* laMemory = nullptr;
  QComboBox* cbMemory = nullptr;
  QLabel* laCores = nullptr;
  QSpinBox* seCores = nullptr;
  QLabel* laDepth = nullptr;
  QSpinBox* seDepth = nullptr;
  ChoHanRadioGroup* rgUserPlays = nullptr;

 private:
  SettingsMachine machine_;
};

// Draws a position: the board picture at (0, 0) and each piece image at its
// cell, the cell size being the picture's width / 9. With Han at the bottom
// the pieces are turned by 180 degrees (the board picture is symmetric).
QImage RenderSetupPosition(const QImage& boardPicture, const std::function<const QImage&(int32_t)>& pieceImage,
                           const Board& board, bool choAtBottom);

// ---------------------------------------------------------------------------
// The dialog.

// Thumbnails are square, the grid cells a little larger to leave room for
// the caption.
constexpr int32_t SETUP_PICTURE_SIZE = 100;
constexpr int32_t SETUP_CELL_WIDTH = 130;
constexpr int32_t SETUP_CELL_HEIGHT = 142;
constexpr int32_t SETUP_GRID_COLUMNS = 4;

class SelectSetupForm : public QDialog {
  Q_OBJECT
 public:
  // pictures are the main window's board pictures, read each time the
  // dialog draws; imagesFolder holds the tab icons.
  SelectSetupForm(const BoardPictures& pictures, const QString& imagesFolder, QWidget* parent = nullptr);
  SelectSetupForm(const BoardPictures& pictures, const QString& imagesFolder, const SettingsMachine& machine,
                  QWidget* parent = nullptr);
  ~SelectSetupForm() override;

  // Shows the settings' rule, timer, memory, cores and depth; the chosen
  // position stays.
  void SetSettings(const Settings& settings);
  void ApplyTexts();

  // Read after OK: the chosen position as a client FEN, the side the human
  // plays, and the choices.
  QString ChosenFen() const;
  bool HumanPlaysCho() const;
  SetupChoices Choices() const;
  // The name of the chosen position as the preview shows it.
  QString ChosenName() const;

  // The setup index of the automatic self-play series, kept here between
  // games (0..15; the positions are SetupFen of setups.h).
  int32_t Tag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }

  // The remembered cell indexes (row x 4 + column) of the three tabs.
  int32_t ChoSelection() const { return choSelection_; }
  int32_t HanSelection() const { return hanSelection_; }
  int32_t BakboSelection() const { return bakboSelection_; }
  // The pictures of the three tabs, 100 x 100 each.
  const std::vector<QImage>& ChoPictures() const { return imgCho; }
  const std::vector<QImage>& HanPictures() const { return imgHan; }
  const std::vector<QImage>& BakboPictures() const { return imgBakbo; }
  // The preview at the size it is drawn from (the main board's size).
  const QImage& PreviewImage() const { return preview_; }

  // Shows "No setup selected"; tests replace it so that nothing waits.
  std::function<void(const QString& text)> ShowMessage;

 public slots:
  void bnOkClick();
  // Each gives whether the cell could be chosen.
  bool sgChoSelectCell(int row, int column);
  bool sgHanSelectCell(int row, int column);
  bool sgBakboSelectCell(int row, int column);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class PictureGrid;

  void FormCreate();
  void FormActivate();
  void BuildWindow();
  void RetranslateUi();
  // Renders the pictures of the three tabs again when the board or piece
  // pictures changed since they were made.
  void RefreshPictures();
  void DrawSetupPreview(const QString& fen, bool choAtBottom);
  void ShowPreview();
  void Choose(const QString& fen, const QString& name, bool humanIsCho, bool choAtBottom);
  void DrawSetupCell(QPainter* painter, const QRect& rect, const std::vector<QImage>& pictures, int32_t index,
                     const QString& caption, bool selected);
  void sgChoDrawCell(QPainter* painter, const QRect& rect, int32_t index, bool selected);
  void sgHanDrawCell(QPainter* painter, const QRect& rect, int32_t index, bool selected);
  void sgBakboDrawCell(QPainter* painter, const QRect& rect, int32_t index, bool selected);

  const BoardPictures& pictures_;
  QString imagesFolder_;
  SettingsMachine machine_;
  qint64 picturesKey_ = 0;
  int32_t choSelection_ = 0;
  int32_t hanSelection_ = 0;
  int32_t bakboSelection_ = 0;
  int32_t tag_ = 0;
  QImage preview_;

  // Controls, named as the window's design names them.
  QTabWidget* pgSetup = nullptr;
  QWidget* tabCho = nullptr;
  QWidget* tabHan = nullptr;
  QWidget* tabBakbo = nullptr;
  PictureGrid* sgCho = nullptr;
  PictureGrid* sgHan = nullptr;
  PictureGrid* sgBakbo = nullptr;
  SetupChoicesPanel* pnSetup = nullptr;
  QFrame* pnBoard = nullptr;
  QLabel* imgPreview = nullptr;
  QLabel* laSetup = nullptr;
  QLabel* laFEN = nullptr;
  QPushButton* bnOk = nullptr;
  QPushButton* bnCancel = nullptr;
  std::vector<QImage> imgCho;
  std::vector<QImage> imgHan;
  std::vector<QImage> imgBakbo;
};

}  // namespace Tovel
