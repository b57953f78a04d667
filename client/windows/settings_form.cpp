/*
 * Edits the program's settings in a four-tab dialog and provides the functions that make the rule,
 * timer, memory and cores controls, which the setup dialog uses as well. SetSettings clamps the
 * given values, keeps them in shown_ and spreads them over the controls; GetSettings starts from
 * that copy and overwrites what the controls hold, so the caller's settings change only when it
 * takes the result. Picking a board or piece picture runs a change handler that loads and scales
 * the preview. Texts come in two steps, RetranslateUi and then ApplyTexts, at creation and after a
 * language change.
 */
#include "settings_form.h"

#include "board_pictures.h"
#include "common.h"
#include "message_boxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Tovel {

namespace {

// The board preview keeps the board's 9:10 shape; the piece preview is a
// strip as high as its box that scrolls sideways.
constexpr int BOARD_PREVIEW_WIDTH = 216;
constexpr int BOARD_PREVIEW_HEIGHT = 240;
constexpr int PIECES_BOX_WIDTH = 420;
constexpr int PIECES_BOX_HEIGHT = 140;
constexpr int HELPER_TEXT_WIDTH = 380;
constexpr int DESIGN_CORES_MAX = 24;   // replaced by the processor count at creation
// Timer indexes run from 0 to TIMER_INDEX_MAX inclusive, hence one more item than the maximum.
constexpr int TIMER_CHOICES = TIMER_INDEX_MAX + 1;
const QColor RULE_LABEL_COLOUR(0, 0, 255);

QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

// The text cut to at most maxUnits UTF-16 units without splitting a
// surrogate pair (the edit's length limit counts units).
QString CutToUnits(const QString& text, int maxUnits) {
  if (text.size() <= maxUnits) return text;
  int at = maxUnits;
  // text[at - 1] is the last unit kept. If it opens a surrogate pair, its other half would be cut
  // off, so it goes too: with a limit of 10 and a pair in units 10 and 11, nine units remain. The
  // test at > 0 covers a limit of 0.
  if (at > 0 && text[at - 1].isHighSurrogate()) --at;
  return text.left(at);
}

// The pictures the previews show are the ones the board will use: the chosen
// file, else picture or sheet 0, else the plainly drawn stand-in.
QImage BoardPreviewPicture(const QString& imagesFolder, int32_t index) {
  const QDir dir(imagesFolder);
  QImage picture = LoadPicture(dir.filePath(BoardPictureFileName(index)));
  // Picture 0 is not tried a second time when it was the chosen one.
  if (picture.isNull() && index != 0) picture = LoadPicture(dir.filePath(BoardPictureFileName(0)));
  if (picture.isNull()) picture = DrawPlainBoard(REFERENCE_CELL);
  return picture;
}

// A sheet counts only if it can also be cut into pieces; a file that loads but has unsuitable
// dimensions is treated like a missing one. The cuts themselves are thrown away.
bool IsUsableSheet(const QImage& sheet) {
  std::array<QImage, 16> cuts;
  return !sheet.isNull() && CutPieceSheet(sheet, cuts);
}

QImage DrawPlainSheet() {
  // One pixel more than the piece, so neighbouring pieces in the strip do not touch.
  constexpr int SHEET_CELL = REFERENCE_CELL + 1;
  QImage sheet(7 * SHEET_CELL, 2 * SHEET_CELL, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::transparent);
  QPainter painter(&sheet);
  // Piece codes go in steps of 8 per row while a row shows 7 pieces: row 0 draws codes 1 to 7, row
  // 1 draws 9 to 15, and 8 is left out.
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 7; ++column)
      painter.drawImage(column * SHEET_CELL, row * SHEET_CELL, DrawPlainPiece(row * 8 + column + 1, REFERENCE_CELL));
  return sheet;
}

QImage PieceSheetPreviewPicture(const QString& imagesFolder, int32_t index) {
  const QDir dir(imagesFolder);
  QImage sheet = LoadPicture(dir.filePath(PieceSheetFileName(index)));
  if (!IsUsableSheet(sheet) && index != 0) sheet = LoadPicture(dir.filePath(PieceSheetFileName(0)));
  // A usable sheet must come out of here, because cbPiecesImageChange divides by the sheet's
  // height.
  if (!IsUsableSheet(sheet)) sheet = DrawPlainSheet();
  return sheet;
}

}  // namespace

SettingsMachine SettingsMachine::OfThisMachine() {
  // Filled by position: the memory in KB comes first, then the processor count.
  return SettingsMachine{InstalledMemoryKB(), LogicalProcessorCount()};
}

// ---------------------------------------------------------------------------
// The rule, timer, memory and cores controls

QLabel* NewRuleLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  // Font and palette are changed on copies and set back, so the label keeps its other inherited
  // attributes.
  QFont underlined = label->font();
  underlined.setUnderline(true);
  label->setFont(underlined);
  QPalette blue = label->palette();
  blue.setColor(QPalette::WindowText, RULE_LABEL_COLOUR);
  label->setPalette(blue);
  return label;
}

QComboBox* NewRuleList(QWidget* parent) {
  auto* rules = new QComboBox(parent);
  rules->setObjectName(QStringLiteral("cbVariant"));
  // The position in the list is the rule index that settings store, so the items must be added in
  // index order without gaps.
  for (int32_t i = 0; i <= VARIANT_INDEX_MAX; ++i) rules->addItem(VariantNameOf(i));
  return rules;
}

QComboBox* NewTimerList(QWidget* parent) {
  auto* minutes = new QComboBox(parent);
  minutes->setObjectName(QStringLiteral("cbMinutes"));
  // The items are created empty, which fixes their number; SetMinutesAndCoresTexts fills in the
  // texts, so whoever makes this list must call it, also after a language change.
  for (int32_t i = 0; i < TIMER_CHOICES; ++i) minutes->addItem(QString());
  minutes->setMaxVisibleItems(TIMER_CHOICES);
  return minutes;
}

QComboBox* NewMemoryList(QWidget* parent, int32_t installedKB) {
  auto* memory = new QComboBox(parent);
  memory->setObjectName(QStringLiteral("cbMemory"));
  // The number of items depends on the installed memory. Code that sets an index must therefore
  // clamp it to this list's count and not to a constant.
  for (const QString& item : MemoryChoiceTexts(installedKB)) memory->addItem(item);
  memory->setMaxVisibleItems(std::min(static_cast<int32_t>(memory->count()), MEMORY_DROP_DOWN_MAX));
  return memory;
}

QLabel* NewCoresLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QStringLiteral("laCores"));
  return label;
}

QSpinBox* NewCoresBox(QWidget* parent, int32_t logicalProcessors) {
  auto* cores = new QSpinBox(parent);
  cores->setObjectName(QStringLiteral("seCores"));
  cores->setRange(1, DESIGN_CORES_MAX);
  // The processor count overrides the 24 set above in both directions: 4 processors give 1 to 4,
  // 32 give 1 to 32. It must be at least 1, or the minimum would be pulled down with it; the
  // callers see to that.
  cores->setMaximum(logicalProcessors);
  return cores;
}

QSpinBox* NewDepthBox(QWidget* parent) {
  auto* depth = new QSpinBox(parent);
  depth->setObjectName(QStringLiteral("seDepth"));
  depth->setRange(SEARCH_DEPTH_MIN, SEARCH_DEPTH_MAX);
  return depth;
}

QString RuleHintText() {
  // The main window's rule panel has the hint with CR LF line ends; the
  // source text is the same, so one translation serves both.
  QString text = Tr("ucommon",
                    "janggicasual = decisive play, without bigjang\r\njanggitraditional = decisive play, with "
                    "bigjang\r\njanggimodern = point-based play, without bigjang\r\njanggi = point-based play, "
                    "with bigjang");
  // The CRs go only after the lookup, because the source text with CR LF is the key of the
  // translation.
  return text.remove(u'\r');
}

// Rewrites the timer items in place, so their number and the chosen one stay the same.
void SetMinutesAndCoresTexts(QComboBox* minutes, QLabel* cores, int32_t logicalProcessors) {
  cores->setText(Tr("ucommon", "Max %1 cores").arg(logicalProcessors));
  const int index = minutes->currentIndex();
  // Changing the text of the current item would send change signals although the choice is the
  // same.
  const QSignalBlocker quiet(minutes);
  for (int i = 0; i < minutes->count(); ++i)
    minutes->setItemText(i, Tr("ucommon", "%1 min").arg(TimerIndexToMinutes(i)));
  minutes->setCurrentIndex(index);
}

void SetRuleHint(QLabel* label, QComboBox* rules) {
  const QString hint = RuleHintText();
  rules->setToolTip(hint);
  label->setToolTip(hint);
}

void SetClampedIndex(QComboBox* box, int32_t index) {
  // An empty list gets -1, no selection; clamping between 0 and -1 would be undefined for
  // std::clamp. With 7 items, index 9 becomes 6 and -3 becomes 0.
  box->setCurrentIndex(box->count() == 0 ? -1 : std::clamp(index, 0, static_cast<int32_t>(box->count()) - 1));
}

// ---------------------------------------------------------------------------
// A radio group: buttons laid out in columns, the chosen one its item index.

class SettingsForm::RadioGroup : public QGroupBox {
 public:
  RadioGroup(const QString& name, int columns, int items, QWidget* parent)
      : QGroupBox(parent), group_(new QButtonGroup(this)), layout_(new QGridLayout(this)) {
    setObjectName(name);
    for (int i = 0; i < items; ++i) {
      auto* button = new QRadioButton(this);
      button->setObjectName(name + QString::number(i));
      group_->addButton(button, i);
      // Items fill the rows from left to right: with 4 columns, item 5 lands in row 1, column 1.
      layout_->addWidget(button, i / columns, i % columns);
    }
  }
  int ItemCount() const { return static_cast<int>(group_->buttons().size()); }
  // Gives -1 while no button is checked. The constructor checks none, so SetItemIndex or a click
  // must come before the value is used.
  int ItemIndex() const { return group_->checkedId(); }
  // In a group of four, index 9 checks item 3 and -1 checks item 0.
  void SetItemIndex(int index) {
    if (QAbstractButton* button = group_->button(std::clamp(index, 0, ItemCount() - 1))) button->setChecked(true);
  }
  void SetItemText(int index, const QString& text) {
    if (QAbstractButton* button = group_->button(index)) button->setText(text);
  }
  // Items 0 and 1 of a group of at least two.
  void SetTwoItemTexts(const QString& first, const QString& second) {
    if (ItemCount() < 2) return;
    SetItemText(0, first);
    SetItemText(1, second);
  }

 private:
  QButtonGroup* group_;
  QGridLayout* layout_;
};

// ---------------------------------------------------------------------------

SettingsForm::SettingsForm(const QString& imagesFolder, QWidget* parent)
    : SettingsForm(imagesFolder, SettingsMachine::OfThisMachine(), parent) {}

SettingsForm::SettingsForm(const QString& imagesFolder, const SettingsMachine& machine, QWidget* parent)
    : QDialog(parent), imagesFolder_(imagesFolder), machine_(machine) {
  // Raised to at least 1 before BuildWindow, which passes the count on as the maximum of the cores
  // box.
  machine_.LogicalProcessors = std::max(1, machine_.LogicalProcessors);
  setObjectName(QStringLiteral("fmSettings"));
  // A replaceable function, so the refusal of a name can be received without a message box
  // opening.
  ShowMessage = [this](const QString& text) {
    ShowPlainMessage(this, Tr("umain", "Tovel Janggi"), text, QMessageBox::Warning);
  };
  BuildWindow();
  RetranslateUi();
  FormCreate();
}

SettingsForm::~SettingsForm() = default;

void SettingsForm::BuildWindow() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* root = new QVBoxLayout(this);
  // The layout sets the window's size from its content and keeps it there, so the person cannot
  // resize it and longer texts after a language switch enlarge it.
  root->setSizeConstraint(QLayout::SetFixedSize);

  pcSettings = new QTabWidget(this);
  pcSettings->setObjectName(QStringLiteral("pcSettings"));
  root->addWidget(pcSettings);

  // Defaults: the player's name and the choices for new games.
  tsDefaults = new QWidget(pcSettings);
  auto* defaults = new QVBoxLayout(tsDefaults);
  grpPlayer = new QGroupBox(tsDefaults);
  auto* player = new QGridLayout(grpPlayer);
  laPlayerName = new QLabel(grpPlayer);
  ePlayerName = new QLineEdit(grpPlayer);
  ePlayerName->setObjectName(QStringLiteral("ePlayerName"));
  ePlayerName->setMaxLength(NAME_MAX_LENGTH);
  player->addWidget(laPlayerName, 0, 0);
  player->addWidget(ePlayerName, 0, 1);
  player->setColumnStretch(1, 1);
  defaults->addWidget(grpPlayer);

  grpJanggiRule = new QGroupBox(tsDefaults);
  auto* rule = new QGridLayout(grpJanggiRule);
  laVariant = NewRuleLabel(grpJanggiRule);
  cbVariant = NewRuleList(grpJanggiRule);
  laMinutes = new QLabel(grpJanggiRule);
  cbMinutes = NewTimerList(grpJanggiRule);
  rule->addWidget(laVariant, 0, 0);
  rule->addWidget(cbVariant, 0, 1);
  rule->addWidget(laMinutes, 1, 0);
  rule->addWidget(cbMinutes, 1, 1);
  rule->setColumnStretch(1, 1);
  defaults->addWidget(grpJanggiRule);

  grpCorvantis = new QGroupBox(tsDefaults);
  auto* engine = new QGridLayout(grpCorvantis);
  laMemory = new QLabel(grpCorvantis);
  cbMemory = NewMemoryList(grpCorvantis, machine_.InstalledKB);
  laCores = NewCoresLabel(grpCorvantis);
  seCores = NewCoresBox(grpCorvantis, machine_.LogicalProcessors);
  laDepth = new QLabel(grpCorvantis);
  seDepth = NewDepthBox(grpCorvantis);
  engine->addWidget(laMemory, 0, 0);
  engine->addWidget(cbMemory, 0, 1);
  engine->addWidget(laCores, 1, 0);
  engine->addWidget(seCores, 1, 1);
  engine->addWidget(laDepth, 2, 0);
  engine->addWidget(seDepth, 2, 1);
  engine->setColumnStretch(1, 1);
  defaults->addWidget(grpCorvantis);
  defaults->addStretch(1);
  pcSettings->addTab(tsDefaults, QString());

  // Board: the picture with its preview, and the cell size.
  tsBoard = new QWidget(pcSettings);
  auto* boardPage = new QVBoxLayout(tsBoard);
  gbBoardImage = new QGroupBox(tsBoard);
  auto* boardImage = new QVBoxLayout(gbBoardImage);
  cbBoardImage = new QComboBox(gbBoardImage);
  cbBoardImage->setObjectName(QStringLiteral("cbBoardImage"));
  // List position equals picture index, which the preview and GetSettings both rely on.
  for (int32_t i = 0; i < BOARD_PICTURE_COUNT; ++i) cbBoardImage->addItem(BoardPictureFileName(i));
  imgBoard = new QLabel(gbBoardImage);
  imgBoard->setObjectName(QStringLiteral("imgBoard"));
  imgBoard->setFixedSize(BOARD_PREVIEW_WIDTH, BOARD_PREVIEW_HEIGHT);
  boardImage->addWidget(cbBoardImage);
  boardImage->addWidget(imgBoard, 0, Qt::AlignHCenter);
  boardPage->addWidget(gbBoardImage);
  rgBoardSize = new RadioGroup(QStringLiteral("rgBoardSize"), 4, BOARD_SIZE_MAX + 1, tsBoard);
  boardPage->addWidget(rgBoardSize);
  boardPage->addStretch(1);
  pcSettings->addTab(tsBoard, QString());

  // Piece set: the sheet as a strip that scrolls sideways.
  tsPieces = new QWidget(pcSettings);
  auto* piecesPage = new QVBoxLayout(tsPieces);
  gbPieceImage = new QGroupBox(tsPieces);
  auto* pieceImage = new QVBoxLayout(gbPieceImage);
  cbPiecesImage = new QComboBox(gbPieceImage);
  cbPiecesImage->setObjectName(QStringLiteral("cbPiecesImage"));
  for (int32_t i = 0; i < PIECE_SHEET_COUNT; ++i) cbPiecesImage->addItem(PieceSheetFileName(i));
  sbPieces = new QScrollArea(gbPieceImage);
  sbPieces->setObjectName(QStringLiteral("sbPieces"));
  sbPieces->setFixedSize(PIECES_BOX_WIDTH, PIECES_BOX_HEIGHT);
  sbPieces->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sbPieces->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The scroll area must not stretch the label: cbPiecesImageChange gives it the strip's own
  // width, and whatever is wider than the box is reached by scrolling.
  sbPieces->setWidgetResizable(false);
  // Made without a parent, because setWidget below hands the label over to the scroll area, which
  // then owns it.
  imgPieces = new QLabel;
  imgPieces->setObjectName(QStringLiteral("imgPieces"));
  sbPieces->setWidget(imgPieces);
  pieceImage->addWidget(cbPiecesImage);
  pieceImage->addWidget(sbPieces);
  piecesPage->addWidget(gbPieceImage);
  piecesPage->addStretch(1);
  pcSettings->addTab(tsPieces, QString());

  // Others: sound, auto-rotate and the helper engine.
  tsOthers = new QWidget(pcSettings);
  auto* others = new QVBoxLayout(tsOthers);
  // Two items in two columns, side by side: item 0 is on and item 1 is off, here and for
  // auto-rotate.
  rgPlaySound = new RadioGroup(QStringLiteral("rgPlaySound"), 2, 2, tsOthers);
  rgAutoRotate = new RadioGroup(QStringLiteral("rgAutoRotate"), 2, 2, tsOthers);
  chkHelperPellu = new QCheckBox(tsOthers);
  chkHelperPellu->setObjectName(QStringLiteral("chkHelperPellu"));
  laHelperPellu = new QLabel(tsOthers);
  laHelperPellu->setObjectName(QStringLiteral("laHelperPellu"));
  laHelperPellu->setWordWrap(true);
  laHelperPellu->setFixedWidth(HELPER_TEXT_WIDTH);
  others->addWidget(rgPlaySound);
  others->addWidget(rgAutoRotate);
  others->addWidget(chkHelperPellu);
  others->addWidget(laHelperPellu);
  others->addStretch(1);
  pcSettings->addTab(tsOthers, QString());

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  bnOk = new QPushButton(this);
  bnOk->setObjectName(QStringLiteral("bnOk"));
  bnOk->setDefault(true);
  bnCancel = new QPushButton(this);
  bnCancel->setObjectName(QStringLiteral("bnCancel"));
  buttons->addWidget(bnOk);
  buttons->addWidget(bnCancel);
  root->addLayout(buttons);

  connect(bnOk, &QPushButton::clicked, this, &SettingsForm::bnOkClick);
  connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after the lists are filled. The first item added to an empty list becomes current
  // and sends this signal, which would load a preview that SetSettings loads again anyway.
  connect(cbBoardImage, &QComboBox::currentIndexChanged, this, &SettingsForm::cbBoardImageChange);
  connect(cbPiecesImage, &QComboBox::currentIndexChanged, this, &SettingsForm::cbPiecesImageChange);
}

// The design texts, again after every language switch.
void SettingsForm::RetranslateUi() {
  setWindowTitle(tr("Settings"));
  pcSettings->setTabText(pcSettings->indexOf(tsDefaults), tr("Defaults"));
  pcSettings->setTabText(pcSettings->indexOf(tsBoard), tr("Board"));
  pcSettings->setTabText(pcSettings->indexOf(tsPieces), tr("Piece Set"));
  pcSettings->setTabText(pcSettings->indexOf(tsOthers), tr("Others"));
  grpPlayer->setTitle(tr("Player"));
  laPlayerName->setText(tr("Name"));
  grpJanggiRule->setTitle(tr("Janggi Rule Default"));
  laVariant->setText(tr("Janggi rule"));
  laMinutes->setText(tr("Timer"));
  grpCorvantis->setTitle(tr("Corvantis Default"));
  laMemory->setText(tr("Memory"));
  // Only a placeholder: ApplyTexts replaces it with the text that names the processor count, so it
  // must run after this method.
  laCores->setText(tr("CPU cores"));
  laDepth->setText(tr("Search depth"));
  gbBoardImage->setTitle(tr("Board Image"));
  rgBoardSize->setTitle(tr("Board Size"));
  // QT_TR_NOOP marks the texts for translation; the lookup happens in the loop, so a language
  // switch takes effect although the array is static.
  static const char* const sizes[] = {QT_TR_NOOP("100%"), QT_TR_NOOP("125%"), QT_TR_NOOP("150%"),
                                      QT_TR_NOOP("200%")};
  // The loop includes BOARD_SIZE_MAX, so the array needs an entry for each size up to it.
  for (int i = 0; i <= BOARD_SIZE_MAX; ++i) rgBoardSize->SetItemText(i, tr(sizes[i]));
  gbPieceImage->setTitle(tr("Piece Set"));
  rgPlaySound->setTitle(tr("Sound"));
  rgAutoRotate->setTitle(tr("Auto Rotate"));
  bnOk->setText(tr("OK"));
  bnCancel->setText(tr("Cancel"));
}

void SettingsForm::FormCreate() {
  // SetSettings uses this count as its limit for the memory index, so it is taken once the list
  // has been filled.
  memoryChoices_ = static_cast<int32_t>(cbMemory->count());
  pcSettings->setCurrentWidget(tsDefaults);
  ApplyTexts();
}

void SettingsForm::ApplyTexts() {
  SetMinutesAndCoresTexts(cbMinutes, laCores, machine_.LogicalProcessors);
  SetRuleHint(laVariant, cbVariant);
  const QString on = Tr("ucommon", "On");
  const QString off = Tr("ucommon", "Off");
  // "On" must stay item 0: SetSettings and GetSettings translate between that index and true.
  rgAutoRotate->SetTwoItemTexts(on, off);
  rgPlaySound->SetTwoItemTexts(on, off);
  chkHelperPellu->setText(Tr("usettings", "Use helper Pellu"));
  laHelperPellu->setText(Tr("usettings",
                            "Show yellow recommendations and capture warnings. Uses about 100 MB of "
                            "additional memory."));
}

void SettingsForm::SetSettings(const Settings& settings) {
  const Settings s = ClampSettings(settings, SettingsLimits{machine_.LogicalProcessors, memoryChoices_});
  // The clamped copy is what GetSettings starts from, so fields without a control here come back
  // as they were given, within the limits.
  shown_ = s;
  ApplyTexts();
  chkHelperPellu->setChecked(s.HelperEnabled);
  // The edit would cut a long name by units alone and could leave half a surrogate pair, so the
  // name is shortened first.
  ePlayerName->setText(CutToUnits(s.Name, NAME_MAX_LENGTH));
  SetClampedIndex(cbVariant, s.VariantIndex);
  SetClampedIndex(cbMinutes, s.TimerIndex);
  SetClampedIndex(cbMemory, s.MemoryIndex);
  seCores->setValue(s.Cores);
  seDepth->setValue(s.SearchDepth);
  {
    // The preview is drawn once below, also when the index stays the same.
    const QSignalBlocker quiet(cbBoardImage);
    SetClampedIndex(cbBoardImage, s.BoardImage);
  }
  // The index is read back from the box because it may have been clamped there.
  cbBoardImageChange(cbBoardImage->currentIndex());
  rgBoardSize->SetItemIndex(s.BoardSize);
  {
    // As with the board picture: the signal is held back and the handler called once, so the strip
    // is drawn even if the index did not change.
    const QSignalBlocker quiet(cbPiecesImage);
    SetClampedIndex(cbPiecesImage, s.PiecesImage);
  }
  cbPiecesImageChange(cbPiecesImage->currentIndex());
  rgPlaySound->SetItemIndex(s.PlaySound ? 0 : 1);
  rgAutoRotate->SetItemIndex(s.AutoRotate ? 0 : 1);
}

Settings SettingsForm::GetSettings() const {
  Settings s = shown_;
  // Trimmed here as well as in bnOkClick, so the name has no outer spaces even when the settings
  // are read without OK.
  s.Name = ePlayerName->text().trimmed();
  s.VariantIndex = cbVariant->currentIndex();
  s.TimerIndex = cbMinutes->currentIndex();
  s.MemoryIndex = cbMemory->currentIndex();
  s.Cores = seCores->value();
  s.SearchDepth = seDepth->value();
  s.BoardImage = cbBoardImage->currentIndex();
  s.BoardSize = rgBoardSize->ItemIndex();
  s.PiecesImage = cbPiecesImage->currentIndex();
  s.PlaySound = rgPlaySound->ItemIndex() == 0;
  s.AutoRotate = rgAutoRotate->ItemIndex() == 0;
  s.HelperEnabled = chkHelperPellu->isChecked();
  return s;
}

void SettingsForm::bnOkClick() {
  const QString name = ePlayerName->text().trimmed();
  // The trimmed name is written back before the check, so after a refusal the person sees the text
  // that was judged, and spaces cannot make up the required length.
  ePlayerName->setText(name);
  if (IsNameLongEnough(name)) {
    accept();
    return;
  }
  ShowMessage(NameTooShortText());
}

// Loads the picture from its file at each change and stretches it to the label's fixed 216 x 240.
void SettingsForm::cbBoardImageChange(int index) {
  const QImage picture = BoardPreviewPicture(imagesFolder_, index);
  imgBoard->setPixmap(QPixmap::fromImage(
      picture.scaled(imgBoard->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void SettingsForm::cbPiecesImageChange(int index) {
  const QImage sheet = PieceSheetPreviewPicture(imagesFolder_, index);
  // The strip fills the box's height, less the scroll bar when the strip is
  // wider than the box.
  const QSize room = sbPieces->maximumViewportSize();
  // The width that keeps the sheet's shape at a given height, rounded and at least 1. A 7:2 sheet
  // at height 138 needs 483 pixels.
  const auto widthFor = [&sheet](int height) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * sheet.width() / sheet.height())));
  };
  // Starts from the height without a scroll bar. If the strip is then too wide, as 483 is for a
  // box of 420, the bar will appear and take its height away, so the strip is made lower by that
  // much and needs no vertical scrolling.
  int height = std::max(2, room.height());
  if (widthFor(height) > room.width())
    height = std::max(2, room.height() - sbPieces->horizontalScrollBar()->sizeHint().height());
  // The width is worked out again because the height may have been reduced.
  const QImage strip = sheet.scaled(widthFor(height), height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  imgPieces->setPixmap(QPixmap::fromImage(strip));
  // The scroll area does not resize its widget, so the label must take the strip's size itself, or
  // the scroll range would still fit the previous sheet.
  imgPieces->resize(strip.size());
}

void SettingsForm::changeEvent(QEvent* event) {
  // bnOk is null while the window is not built yet. The choices are left alone here; just the
  // texts are written again, with ApplyTexts second because it overwrites the cores label.
  if (event->type() == QEvent::LanguageChange && bnOk) {
    RetranslateUi();
    ApplyTexts();
  }
  QDialog::changeEvent(event);
}

}  // namespace Tovel
