/*
 * Lets a person pick a start position from three picture grids and set the options of the game to
 * come. A click, a key move or a double click runs the grid's select method, which checks the
 * cell, remembers its index and hands FEN, name and side to Choose; Choose stores them in widgets
 * that the getters read back after OK. Painting runs the other way: each grid's delegate calls
 * back into the dialog for the chosen index and for the drawing of a cell. Thumbnails are kept in
 * three vectors indexed like the cells. BuildWindow must run before RetranslateUi and FormCreate,
 * because both use the widgets it makes.
 */
#include "select_setup_form.h"

#include "message_boxes.h"
#include "setups.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Tovel {

namespace {

// Looks a text up under a named context. The tr() of a class searches under that class's own name,
// so it would not find texts filed under "umain".
QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

// The grid gets rows x 4 cells, so this must grow with the puzzles: 11 rows would make 44 cells
// and leave the last of 45 puzzles without one.
constexpr int32_t BAKBO_GRID_ROWS = 12;   // 48 cells for 45 puzzles
// The window's size as designed; it holds more when its texts need more.
constexpr QSize DESIGN_SIZE(800, 600);
constexpr int32_t SETUP_PANEL_WIDTH = 249;
// The panel's parts must add up: 221 + 2 x 3 = 227 across, and 279 - 245 - 2 x 3 = 28 pixels are
// left below the picture for the name.
constexpr int32_t PREVIEW_PANEL_WIDTH = 227;
constexpr int32_t PREVIEW_PANEL_HEIGHT = 279;
constexpr int32_t PREVIEW_WIDTH = 221;
constexpr int32_t PREVIEW_HEIGHT = 245;
constexpr int32_t PREVIEW_MARGIN = 3;
constexpr int32_t CAPTION_LEFT = 25;
constexpr int32_t CAPTION_TOP = 115;
constexpr int32_t TAB_ICON_SIZE = 16;
const QColor SELECTED_CELL_COLOUR(128, 128, 0);
const QColor SELECTED_CAPTION_COLOUR(255, 255, 0);
const QColor CAPTION_COLOUR(128, 128, 128);

// A thumbnail: the position drawn at the reference cell, scaled to fit the
// square picture with the board's 9:10 shape kept, centred across.
QImage RenderThumbnail(const BoardPictures& pictures, const QString& fen, bool choAtBottom) {
  QImage thumbnail(SETUP_PICTURE_SIZE, SETUP_PICTURE_SIZE, QImage::Format_ARGB32_Premultiplied);
  thumbnail.fill(Qt::transparent);
  FenPosition position;
  // A FEN that does not parse gives the empty transparent square, so the vectors still hold one
  // picture per index and the later cells keep their own pictures.
  if (!ParseFen(fen, position)) return thumbnail;
  const QImage full = RenderSetupPosition(
      pictures.EditorBoardPicture(), [&pictures](int32_t code) -> const QImage& { return pictures.SmallPieceImage(code); },
      position.Board, choAtBottom);
  // A 9:10 picture becomes 90 x 100 here, so it is drawn at x = 5, y = 0.
  const QImage scaled = full.scaled(SETUP_PICTURE_SIZE, SETUP_PICTURE_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&thumbnail);
  painter.drawImage((SETUP_PICTURE_SIZE - scaled.width()) / 2, (SETUP_PICTURE_SIZE - scaled.height()) / 2, scaled);
  return thumbnail;
}

// Uses the picture file as it is when it can be loaded; otherwise the fallback piece image is
// scaled to fit 16 x 16, so a tab does not depend on its file.
QIcon TabIcon(const QString& imagesFolder, const char* fileName, const QImage& fallback) {
  QImage icon = LoadPicture(QDir(imagesFolder).filePath(QString::fromLatin1(fileName)));
  if (icon.isNull()) icon = fallback.scaled(TAB_ICON_SIZE, TAB_ICON_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return QIcon(QPixmap::fromImage(icon));
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the position editor.

ChoHanRadioGroup::ChoHanRadioGroup(const QString& name, QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)) {
  setObjectName(name);
  auto* layout = new QHBoxLayout(this);
  // The button ids 0 and 1 are the item indexes: ItemIndex reads them through checkedId, and
  // ItemClicked passes them on.
  for (int i = 0; i < 2; ++i) {
    auto* button = new QRadioButton(this);
    button->setObjectName(name + QString::number(i));
    group_->addButton(button, i);
    layout->addWidget(button);
  }
  // With one button checked from the start, ItemIndex gives 0 or 1 and not the -1 that checkedId
  // returns when nothing is checked.
  group_->button(0)->setChecked(true);
  // idClicked is sent for clicks, not for setChecked, so SetItemIndex changes the item without
  // emitting ItemClicked.
  connect(group_, &QButtonGroup::idClicked, this, &ChoHanRadioGroup::ItemClicked);
  SetTwoItemTexts();
}

int32_t ChoHanRadioGroup::ItemIndex() const { return group_->checkedId(); }

// Out-of-range values go to the nearer item: -1 checks Cho, 5 checks Han.
void ChoHanRadioGroup::SetItemIndex(int32_t index) { group_->button(std::clamp(index, 0, 1))->setChecked(true); }

void ChoHanRadioGroup::SetTwoItemTexts() {
  group_->button(0)->setText(Tr("umain", "Cho"));
  group_->button(1)->setText(Tr("umain", "Han"));
}

SetupChoicesPanel::SetupChoicesPanel(const SettingsMachine& machine, QWidget* parent)
    : QWidget(parent), machine_(machine) {
  // The cores box starts at 1. A maximum of 0 would make QSpinBox pull its minimum down too, so
  // the count is raised before the box is made.
  machine_.LogicalProcessors = std::max(1, machine_.LogicalProcessors);
  setObjectName(QStringLiteral("pnSetup"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);

  laVariant = NewRuleLabel(this);
  cbVariant = NewRuleList(this);
  laMinutes = new QLabel(this);
  cbMinutes = NewTimerList(this);
  laMemory = new QLabel(this);
  cbMemory = NewMemoryList(this, machine_.InstalledKB);
  laCores = NewCoresLabel(this);
  seCores = NewCoresBox(this, machine_.LogicalProcessors);
  laDepth = new QLabel(this);
  seDepth = NewDepthBox(this);

  rgUserPlays = new ChoHanRadioGroup(QStringLiteral("rgUserPlays"), this);

  // The pairs stand in display order, top to bottom; a new choice needs just one more pair, and
  // the radio group moves down with the row counter.
  const std::pair<QWidget*, QWidget*> rows[] = {
      {laVariant, cbVariant}, {laMinutes, cbMinutes}, {laMemory, cbMemory}, {laCores, seCores}, {laDepth, seDepth}};
  int row = 0;
  for (const auto& [label, control] : rows) {
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
    ++row;
  }
  // After the five pairs row is 5, so the group takes a line of its own across both columns.
  grid->addWidget(rgUserPlays, row, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  RetranslateUi();
  ApplyTexts();
}

// Sets the fixed texts. laCores is not among them because its text contains the processor count;
// ApplyTexts writes it, so a language change needs both methods.
void SetupChoicesPanel::RetranslateUi() {
  laVariant->setText(tr("Janggi rule"));
  laMinutes->setText(tr("Timer"));
  laMemory->setText(tr("Memory"));
  laDepth->setText(tr("Search depth"));
  rgUserPlays->setTitle(tr("You will play"));
}

void SetupChoicesPanel::ApplyTexts() {
  SetMinutesAndCoresTexts(cbMinutes, laCores, machine_.LogicalProcessors);
  SetRuleHint(laVariant, cbVariant);
  rgUserPlays->SetTwoItemTexts();
}

// The memory list's length depends on the installed memory, so its actual count is passed as the
// limit. The side to play is not part of the settings and stays as it is.
void SetupChoicesPanel::SetSettings(const Settings& settings) {
  const Settings s =
      ClampSettings(settings, SettingsLimits{machine_.LogicalProcessors, static_cast<int32_t>(cbMemory->count())});
  SetClampedIndex(cbVariant, s.VariantIndex);
  SetClampedIndex(cbMinutes, s.TimerIndex);
  SetClampedIndex(cbMemory, s.MemoryIndex);
  seCores->setValue(s.Cores);
  seDepth->setValue(s.SearchDepth);
}

// The list positions are handed out as they are, which works because the lists are filled in index
// order. The rule's name is copied as well, so the caller gets the text the person saw.
SetupChoices SetupChoicesPanel::Choices() const {
  SetupChoices c;
  c.VariantIndex = cbVariant->currentIndex();
  c.Variant = cbVariant->currentText();
  c.TimerIndex = cbMinutes->currentIndex();
  c.MemoryIndex = cbMemory->currentIndex();
  c.Cores = seCores->value();
  c.Depth = seDepth->value();
  return c;
}

QImage RenderSetupPosition(const QImage& boardPicture, const std::function<const QImage&(int32_t)>& pieceImage,
                           const Board& board, bool choAtBottom) {
  // Pieces are painted on a copy. QImage shares its data until it is written to, so the caller's
  // board picture stays without pieces and can be used for the next position.
  QImage picture = boardPicture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) return picture;  // the pictures are not loaded yet
  // Whole pixels per cell: a picture 216 wide gives 24. The lower limit of 1 keeps the pieces from
  // all landing on one point when the picture is narrower than 9 pixels.
  const int32_t cell = std::max(1, picture.width() / 9);
  QPainter painter(&picture);
  for (int32_t r = 0; r < 10; ++r) {
    for (int32_t j = 0; j < 9; ++j) {
      // Board columns are counted from 1 and screen columns from 0, hence j + 1; the rows start at
      // 0 in both.
      const int32_t code = board[r][j + 1];
      if (code == NO_PIECE) continue;
      const QImage& image = pieceImage(code);
      if (image.isNull()) continue;
      // The other side's view moves the pieces to mirrored cells but draws their images upright:
      // row 0, column 0 goes to column 8, row 9, the bottom right corner.
      if (choAtBottom)
        painter.drawImage(j * cell, r * cell, image);
      else
        painter.drawImage((8 - j) * cell, (9 - r) * cell, image);
    }
  }
  return picture;
}

// ---------------------------------------------------------------------------
// A picture grid: four columns of fixed cells that the dialog draws itself,
// scrolled vertically. A cell without an item flag cannot be chosen.

class SelectSetupForm::PictureGrid : public QTableWidget {
 public:
  using DrawCell = std::function<void(QPainter*, const QRect&, int32_t index, bool selected)>;

  // Both callbacks are called while painting. The highlight comes from the dialog's own index
  // through selection, not from the table's selection, so the two are kept in step by ShowCell.
  PictureGrid(const QString& name, int32_t rows, int32_t cells, DrawCell draw, std::function<int32_t()> selection,
              QWidget* parent)
      : QTableWidget(rows, SETUP_GRID_COLUMNS, parent) {
    setObjectName(name);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(SETUP_CELL_WIDTH);
    verticalHeader()->setDefaultSectionSize(SETUP_CELL_HEIGHT);
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (int32_t i = 0; i < rows * SETUP_GRID_COLUMNS; ++i) {
      auto* item = new QTableWidgetItem;
      // Every cell gets an item, but those past the last picture get no flags. With 45 puzzles in
      // 48 cells, indexes 45 to 47 can be neither selected nor made current by the keys.
      item->setFlags(i < cells ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
      setItem(i / SETUP_GRID_COLUMNS, i % SETUP_GRID_COLUMNS, item);
    }
    // setItemDelegate does not take ownership; the grid as parent deletes the delegate.
    setItemDelegate(new CellDelegate(std::move(draw), std::move(selection), this));
    // Four columns of 130 make 520 pixels, plus the scroll bar and the frame. The vertical bar is
    // always shown and the horizontal one never, so the width must have room for all of it.
    setFixedWidth(SETUP_GRID_COLUMNS * SETUP_CELL_WIDTH + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
  }

  // Makes a cell current without running the select handlers.
  void ShowCell(int32_t index) {
    // setCurrentCell would otherwise emit currentCellChanged, and the select method that called
    // ShowCell would be entered a second time from inside itself.
    const QSignalBlocker quiet(this);
    setCurrentCell(index / SETUP_GRID_COLUMNS, index % SETUP_GRID_COLUMNS);
    // The highlight follows the dialog's index, so the whole view is repainted, even when the
    // table's current cell did not change.
    viewport()->update();
  }

 private:
  class CellDelegate : public QStyledItemDelegate {
   public:
    CellDelegate(DrawCell draw, std::function<int32_t()> selection, QObject* parent)
        : QStyledItemDelegate(parent), draw_(std::move(draw)), selection_(std::move(selection)) {}
    // Draws the cell entirely through the callback and leaves out the base method, so no standard
    // selection or focus look appears. Row 2, column 3 becomes index 2 x 4 + 3 = 11.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      const int32_t cell = index.row() * SETUP_GRID_COLUMNS + index.column();
      draw_(painter, option.rect, cell, cell == selection_());
    }

   private:
    DrawCell draw_;
    std::function<int32_t()> selection_;
  };
};

// ---------------------------------------------------------------------------

SelectSetupForm::SelectSetupForm(const BoardPictures& pictures, const QString& imagesFolder, QWidget* parent)
    : SelectSetupForm(pictures, imagesFolder, SettingsMachine::OfThisMachine(), parent) {}

SelectSetupForm::SelectSetupForm(const BoardPictures& pictures, const QString& imagesFolder,
                                 const SettingsMachine& machine, QWidget* parent)
    : QDialog(parent), pictures_(pictures), imagesFolder_(imagesFolder), machine_(machine) {
  setObjectName(QStringLiteral("fmSelectSetup"));
  // Held in a replaceable function, so a caller can take the message elsewhere; by default it
  // opens a box over this dialog.
  ShowMessage = [this](const QString& text) {
    ShowPlainMessage(this, Tr("umain", "Tovel Janggi"), text, QMessageBox::Warning);
  };
  BuildWindow();
  RetranslateUi();
  FormCreate();
}

SelectSetupForm::~SelectSetupForm() = default;

void SelectSetupForm::BuildWindow() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* root = new QHBoxLayout(this);

  pgSetup = new QTabWidget(this);
  pgSetup->setObjectName(QStringLiteral("pgSetup"));
  QFont bold = pgSetup->tabBar()->font();
  bold.setBold(true);
  pgSetup->tabBar()->setFont(bold);
  pgSetup->setIconSize(QSize(TAB_ICON_SIZE, TAB_ICON_SIZE));
  // Puts a grid on a page of its own. The grid was created with the dialog as parent and moves to
  // the page here; the tab title stays empty until RetranslateUi. The order of the calls below is
  // the order of the tabs.
  const auto makeTab = [this](const char* name, PictureGrid* grid) {
    auto* tab = new QWidget(pgSetup);
    tab->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    grid->setParent(tab);
    layout->addWidget(grid);
    pgSetup->addTab(tab, QString());
    return tab;
  };
  // The lambda reads choSelection_ at each paint, so changing the index and repainting is enough
  // to move the highlight. The other two grids work the same way with their own index.
  sgCho = new PictureGrid(
      QStringLiteral("sgCho"), SETUP_COUNT / SETUP_GRID_COLUMNS, SETUP_COUNT,
      [this](QPainter* p, const QRect& r, int32_t i, bool s) { sgChoDrawCell(p, r, i, s); },
      [this] { return choSelection_; }, this);
  sgHan = new PictureGrid(
      QStringLiteral("sgHan"), SETUP_COUNT / SETUP_GRID_COLUMNS, SETUP_COUNT,
      [this](QPainter* p, const QRect& r, int32_t i, bool s) { sgHanDrawCell(p, r, i, s); },
      [this] { return hanSelection_; }, this);
  sgBakbo = new PictureGrid(
      QStringLiteral("sgBakbo"), BAKBO_GRID_ROWS, PUZZLE_COUNT,
      [this](QPainter* p, const QRect& r, int32_t i, bool s) { sgBakboDrawCell(p, r, i, s); },
      [this] { return bakboSelection_; }, this);
  // The pages are kept because tabs are looked up by page, through indexOf and currentWidget, so
  // reordering the tabs needs no change elsewhere.
  tabCho = makeTab("tabCho", sgCho);
  tabHan = makeTab("tabHan", sgHan);
  tabBakbo = makeTab("tabBakbo", sgBakbo);
  root->addWidget(pgSetup, 1);

  auto* right = new QVBoxLayout;
  pnSetup = new SetupChoicesPanel(machine_, this);
  // The side follows from the kind of position chosen: Choose sets it. The group shows it but
  // takes no clicks, and HumanPlaysCho still reads it.
  pnSetup->rgUserPlays->setEnabled(false);
  right->addWidget(pnSetup);

  // The panel has no layout; its size is fixed and both labels are placed by hand, so a change to
  // one of the preview sizes must be matched in the others.
  pnBoard = new QFrame(this);
  pnBoard->setObjectName(QStringLiteral("pnBoard"));
  pnBoard->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnBoard->setFixedSize(PREVIEW_PANEL_WIDTH, PREVIEW_PANEL_HEIGHT);
  imgPreview = new QLabel(pnBoard);
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setGeometry(PREVIEW_MARGIN, PREVIEW_MARGIN, PREVIEW_WIDTH, PREVIEW_HEIGHT);
  laSetup = new QLabel(pnBoard);
  laSetup->setObjectName(QStringLiteral("laSetup"));
  QFont boldLabel = laSetup->font();
  boldLabel.setBold(true);
  laSetup->setFont(boldLabel);
  laSetup->setAlignment(Qt::AlignCenter);
  laSetup->setGeometry(PREVIEW_MARGIN, PREVIEW_MARGIN + PREVIEW_HEIGHT, PREVIEW_WIDTH,
                       PREVIEW_PANEL_HEIGHT - PREVIEW_HEIGHT - 2 * PREVIEW_MARGIN);
  right->addWidget(pnBoard, 0, Qt::AlignHCenter);

  // This hidden label is the store of the chosen FEN: Choose writes it, ChosenFen and bnOkClick
  // read it, and an empty text means that nothing has been chosen.
  laFEN = new QLabel(this);
  laFEN->setObjectName(QStringLiteral("laFEN"));
  laFEN->hide();
  right->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  bnOk = new QPushButton(this);
  bnOk->setObjectName(QStringLiteral("bnOk"));
  bnOk->setDefault(true);
  bnCancel = new QPushButton(this);
  bnCancel->setObjectName(QStringLiteral("bnCancel"));
  buttons->addWidget(bnOk);
  buttons->addWidget(bnCancel);
  right->addLayout(buttons);

  auto* rightPanel = new QWidget(this);
  // 249 pixels leave 11 on each side of the centred 227-pixel preview panel.
  rightPanel->setFixedWidth(SETUP_PANEL_WIDTH);
  rightPanel->setLayout(right);
  right->setContentsMargins(0, 0, 0, 0);
  root->addWidget(rightPanel);

  connect(bnOk, &QPushButton::clicked, this, &SelectSetupForm::bnOkClick);
  connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // A click chooses a cell (also the current one again); the keys move the
  // current cell; a double click chooses and closes.
  const auto wire = [this](PictureGrid* grid, bool (SelectSetupForm::*select)(int, int)) {
    // A click on a cell that is not current runs select twice, first through currentCellChanged
    // and then here, so the select methods must bear being repeated with the same cell.
    connect(grid, &QTableWidget::cellClicked, this, [this, select](int r, int c) { (this->*select)(r, c); });
    connect(grid, &QTableWidget::currentCellChanged, this, [this, select](int r, int c, int, int) {
      // The table reports -1 when there is no current cell; that is not a choice.
      if (r >= 0 && c >= 0) (this->*select)(r, c);
    });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this, select](int r, int c) {
      // Closes only when the cell could be chosen: a double click on an empty Bakbo cell leaves
      // the dialog open.
      if ((this->*select)(r, c)) bnOkClick();
    });
  };
  wire(sgCho, &SelectSetupForm::sgChoSelectCell);
  wire(sgHan, &SelectSetupForm::sgHanSelectCell);
  wire(sgBakbo, &SelectSetupForm::sgBakboSelectCell);
}

void SelectSetupForm::RetranslateUi() {
  setWindowTitle(tr("Select Setup"));
  pgSetup->setTabText(pgSetup->indexOf(tabCho), tr("Play Cho"));
  pgSetup->setTabText(pgSetup->indexOf(tabHan), tr("Play Han"));
  pgSetup->setTabText(pgSetup->indexOf(tabBakbo), tr("Play Bakbo"));
  // The panel does not handle language changes itself, so the dialog passes the call on.
  pnSetup->RetranslateUi();
  bnOk->setText(tr("OK"));
  bnCancel->setText(tr("Cancel"));
}

void SelectSetupForm::FormCreate() {
  // A first size only; showEvent fixes the final one once the texts are known.
  resize(DESIGN_SIZE);
  choSelection_ = hanSelection_ = bakboSelection_ = 0;
  // A grid without a current cell would make its first cell current when it
  // gets the focus, which would choose that cell.
  sgCho->ShowCell(0);
  sgHan->ShowCell(0);
  sgBakbo->ShowCell(0);
  // The icons are found through the page, and a king of the tab's own side stands in when the file
  // cannot be loaded; the Bakbo tab falls back to a Cho soldier.
  pgSetup->setTabIcon(pgSetup->indexOf(tabCho), TabIcon(imagesFolder_, "tab_cho.png", pictures_.SmallPieceImage(CHO_KING)));
  pgSetup->setTabIcon(pgSetup->indexOf(tabHan), TabIcon(imagesFolder_, "tab_han.png", pictures_.SmallPieceImage(HAN_KING)));
  pgSetup->setTabIcon(pgSetup->indexOf(tabBakbo),
                      TabIcon(imagesFolder_, "tab_bakbo.png", pictures_.SmallPieceImage(CHO_SOLDIER)));
  RefreshPictures();
  ApplyTexts();
}

// Renders the thumbnails when there are none yet or the pictures changed. The board picture and
// the Cho king stand for the whole set, so the test relies on the piece images being replaced
// together.
void SelectSetupForm::RefreshPictures() {
  // A new load of the pictures replaces the images, which gives them new
  // cache keys; the same pictures keep theirs.
  const qint64 key = pictures_.EditorBoardPicture().cacheKey() ^ (pictures_.SmallPieceImage(CHO_KING).cacheKey() << 1);
  // The test for an empty vector matters on the first call: images that are not loaded have cache
  // key 0, so the key would be 0 ^ 0 = 0, the starting value of picturesKey_, and nothing would be
  // made.
  if (key == picturesKey_ && !imgCho.empty()) return;
  picturesKey_ = key;
  imgCho.clear();
  imgHan.clear();
  imgBakbo.clear();
  // Pictures are appended in index order because the position in the vector is the cell index. Han
  // setups are drawn from Han's seat, the other two kinds from Cho's.
  for (int32_t i = 0; i < SETUP_COUNT; ++i) imgCho.push_back(RenderThumbnail(pictures_, SetupFen(i), true));
  for (int32_t i = 0; i < SETUP_COUNT; ++i) imgHan.push_back(RenderThumbnail(pictures_, HanSetupFen(i), false));
  for (int32_t i = 0; i < PUZZLE_COUNT; ++i) imgBakbo.push_back(RenderThumbnail(pictures_, PuzzleFen(i), true));
  sgCho->viewport()->update();
  sgHan->viewport()->update();
  sgBakbo->viewport()->update();
}

// Takes the larger of the design size and the layout's need in each direction: a hint of 830 x 560
// gives 830 x 600. FormActivate then runs at each show, so a reopened dialog has current pictures
// and a current choice.
void SelectSetupForm::showEvent(QShowEvent* event) {
  // A dialog border: the person cannot resize the window, and the size
  // follows the texts of the language it opens in.
  setFixedSize(DESIGN_SIZE.expandedTo(minimumSizeHint()));
  QDialog::showEvent(event);
  FormActivate();
}

// Chooses the remembered cell of the active tab again, so that FEN, name, side and preview belong
// to the tab on view. An index is split back into row and column: 6 is row 1, column 2.
void SelectSetupForm::FormActivate() {
  RefreshPictures();
  QWidget* active = pgSetup->currentWidget();
  if (active == tabHan)
    sgHanSelectCell(hanSelection_ / SETUP_GRID_COLUMNS, hanSelection_ % SETUP_GRID_COLUMNS);
  else if (active == tabBakbo)
    sgBakboSelectCell(bakboSelection_ / SETUP_GRID_COLUMNS, bakboSelection_ % SETUP_GRID_COLUMNS);
  else
    sgChoSelectCell(choSelection_ / SETUP_GRID_COLUMNS, choSelection_ % SETUP_GRID_COLUMNS);
}

void SelectSetupForm::changeEvent(QEvent* event) {
  // bnOk is null until BuildWindow has made it; a language event that came earlier would reach
  // texts of widgets that do not exist yet.
  if (event->type() == QEvent::LanguageChange && bnOk) {
    RetranslateUi();
    ApplyTexts();
  }
  QDialog::changeEvent(event);
}

void SelectSetupForm::SetSettings(const Settings& settings) {
  ApplyTexts();
  pnSetup->SetSettings(settings);
}

void SelectSetupForm::ApplyTexts() {
  pnSetup->ApplyTexts();
  if (pgSetup->currentWidget() == tabBakbo) laSetup->setText(PuzzleName(bakboSelection_));
  // Captions are not stored: sgBakboDrawCell asks PuzzleName at each paint, so a repaint is enough
  // to show new names.
  sgBakbo->viewport()->update();
}

QString SelectSetupForm::ChosenFen() const { return laFEN->text(); }
bool SelectSetupForm::HumanPlaysCho() const { return pnSetup->rgUserPlays->ItemIndex() == 0; }
SetupChoices SelectSetupForm::Choices() const { return pnSetup->Choices(); }
QString SelectSetupForm::ChosenName() const { return laSetup->text(); }

// Serves the button and the double click alike. Without a chosen FEN the dialog stays open and
// shows the message instead.
void SelectSetupForm::bnOkClick() {
  if (!laFEN->text().isEmpty()) {
    accept();
    return;
  }
  ShowMessage(Tr("umain", "No setup selected"));
}

// The one place where a choice is recorded. The side the person plays and the side drawn at the
// bottom are separate arguments, though the three callers pass equal values for them.
void SelectSetupForm::Choose(const QString& fen, const QString& name, bool humanIsCho, bool choAtBottom) {
  pnSetup->rgUserPlays->SetItemIndex(humanIsCho ? 0 : 1);
  laFEN->setText(fen);
  laSetup->setText(name);
  DrawSetupPreview(fen, choAtBottom);
}

bool SelectSetupForm::sgChoSelectCell(int row, int column) {
  const int32_t c = row * SETUP_GRID_COLUMNS + column;
  // The column needs its own test, since row 0, column 5 would give index 5, which is a valid
  // cell, but in row 1.
  if (row < 0 || column < 0 || column >= SETUP_GRID_COLUMNS || c >= SETUP_COUNT) return false;
  // The index is stored before ShowCell, whose repaint reads it for the highlight.
  choSelection_ = c;
  sgCho->ShowCell(c);
  Choose(SetupFen(c), SetupChoCode(c), true, true);
  return true;
}

bool SelectSetupForm::sgHanSelectCell(int row, int column) {
  const int32_t c = row * SETUP_GRID_COLUMNS + column;
  if (row < 0 || column < 0 || column >= SETUP_GRID_COLUMNS || c >= SETUP_COUNT) return false;
  hanSelection_ = c;
  sgHan->ShowCell(c);
  // Both flags are false: the person plays Han and the preview shows Han at the bottom, as the
  // thumbnails of this tab do.
  Choose(HanSetupFen(c), HanSetupCode(c), false, false);
  return true;
}

bool SelectSetupForm::sgBakboSelectCell(int row, int column) {
  const int32_t c = row * SETUP_GRID_COLUMNS + column;
  // Row 11, column 1 is index 45, the first one past the puzzles; row 11, column 0 is the last
  // that can be chosen.
  if (row < 0 || column < 0 || column >= SETUP_GRID_COLUMNS || c >= PUZZLE_COUNT) {
    // The empty cells at the end cannot be chosen: the grid keeps showing
    // the chosen one.
    sgBakbo->ShowCell(bakboSelection_);
    return false;
  }
  bakboSelection_ = c;
  sgBakbo->ShowCell(c);
  // In the puzzles the person plays Cho, who is also drawn at the bottom.
  Choose(PuzzleFen(c), PuzzleName(c), true, true);
  return true;
}

void SelectSetupForm::DrawSetupPreview(const QString& fen, bool choAtBottom) {
  FenPosition position;
  // On a FEN that does not parse, the previous preview stays.
  if (!ParseFen(fen, position)) return;
  // The preview is drawn from the main board's pictures, unlike the thumbnails, which use the
  // editor board and the small pieces. It is kept unscaled for PreviewImage; ShowPreview scales a
  // copy.
  preview_ = RenderSetupPosition(
      pictures_.BoardPicture(), [this](int32_t code) -> const QImage& { return pictures_.PieceImage(code); },
      position.Board, choAtBottom);
  ShowPreview();
}

void SelectSetupForm::ShowPreview() {
  // Stretched to fill the label exactly; 221:245 is so close to 9:10 that a board of that shape is
  // hardly distorted.
  imgPreview->setPixmap(QPixmap::fromImage(
      preview_.scaled(PREVIEW_WIDTH, PREVIEW_HEIGHT, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void SelectSetupForm::DrawSetupCell(QPainter* painter, const QRect& rect, const std::vector<QImage>& pictures,
                                    int32_t index, const QString& caption, bool selected) {
  // The view uses one painter for many cells, so the pen set below must not reach the next cell.
  painter->save();
  painter->fillRect(rect, selected ? SELECTED_CELL_COLOUR : QColor(Qt::white));
  // An index without a picture still gets its background and caption, for instance while the
  // vectors are empty.
  if (index >= 0 && index < static_cast<int32_t>(pictures.size())) {
    const QImage& picture = pictures[index];
    // Centred across, but 10 pixels above the middle: in a cell 142 high a 100-pixel picture
    // starts at (142 - 100) / 2 - 10 = 11 and ends at 111, clear of the caption at 115.
    painter->drawImage(rect.left() + (rect.width() - picture.width()) / 2,
                       rect.top() + (rect.height() - picture.height()) / 2 - 10, picture);
  }
  painter->setPen(selected ? SELECTED_CAPTION_COLOUR : CAPTION_COLOUR);
  painter->drawText(QRect(rect.left() + CAPTION_LEFT, rect.top() + CAPTION_TOP, rect.width() - CAPTION_LEFT,
                          rect.height() - CAPTION_TOP),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
  painter->restore();
}

void SelectSetupForm::sgChoDrawCell(QPainter* painter, const QRect& rect, int32_t index, bool selected) {
  DrawSetupCell(painter, rect, imgCho, index, SetupChoCode(index), selected);
}

void SelectSetupForm::sgHanDrawCell(QPainter* painter, const QRect& rect, int32_t index, bool selected) {
  DrawSetupCell(painter, rect, imgHan, index, HanSetupCode(index), selected);
}

void SelectSetupForm::sgBakboDrawCell(QPainter* painter, const QRect& rect, int32_t index, bool selected) {
  if (index >= PUZZLE_COUNT) {
    // The cells after the last puzzle show nothing at all.
    painter->fillRect(rect, Qt::white);
    return;
  }
  DrawSetupCell(painter, rect, imgBakbo, index, PuzzleName(index), selected);
}

}  // namespace Tovel
