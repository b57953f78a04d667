/*
 * Shows the result of a game over a picture and keeps both in step with the stored result code.
 * The constructor makes the controls, writes their fixed texts and then loads picture and font;
 * later SetResult stores a code, and ShowResultText turns it into text and colour through
 * ResultLookOf. Showing, resizing and a language change reuse those same refresh methods, so a
 * caller has nothing to repaint.
 */
#include "game_over_form.h"

#include "board_pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace Tovel {

namespace {

constexpr int WINDOW_WIDTH = 460;
constexpr int WINDOW_HEIGHT = 220;
constexpr int RESULT_LEFT = 16;
constexpr int RESULT_TOP = 50;
constexpr int RESULT_WIDTH = 192;
constexpr int RESULT_HEIGHT = 64;
constexpr int RESULT_TEXT_HEIGHT = 40;
constexpr int BUTTON_MARGIN = 16;
constexpr int BUTTON_WIDTH = 96;
constexpr int BUTTON_HEIGHT = 30;
constexpr const char* PICTURE_FILE = "gameover.png";

const QColor BACKGROUND_COLOUR(238, 232, 219);
const QColor TEXT_COLOUR(40, 40, 40);
const QColor CHO_WON_COLOUR(38, 91, 156);
const QColor HAN_WON_COLOUR(166, 48, 48);
const QColor DRAW_COLOUR(104, 96, 82);

// Korean brush-like serif faces, as the result was first written in; the
// last two are the ones Linux systems usually carry.
const char* const RESULT_FACES[] = {"Gungsuh", "\xea\xb6\x81\xec\x84\x9c", "Noto Serif CJK KR", "NanumMyeongjo"};

// A corner of a plain board fading in from the left, for a missing picture.
QImage DrawPlainResultPicture() {
  constexpr int CELL = 44;
  QImage picture(WINDOW_WIDTH, WINDOW_HEIGHT, QImage::Format_ARGB32_Premultiplied);
  picture.fill(BACKGROUND_COLOUR);
  QPainter painter(&picture);
  // The cut is 264 by 220 pixels: five cells of 44 are just the window height, and the board then
  // begins at x = 460 - 264 = 196.
  const QImage board = DrawPlainBoard(CELL).copy(3 * CELL, 5 * CELL, 6 * CELL, 5 * CELL);
  const int left = WINDOW_WIDTH - board.width();
  painter.drawImage(left, 0, board);
  QLinearGradient fade(left, 0, left + 2 * CELL, 0);
  fade.setColorAt(0, BACKGROUND_COLOUR);
  // The fade ends in the background's own colour with alpha 0, so only the opacity changes across
  // the strip.
  QColor clear = BACKGROUND_COLOUR;
  clear.setAlpha(0);
  fade.setColorAt(1, clear);
  painter.fillRect(left, 0, 2 * CELL, WINDOW_HEIGHT, fade);
  return picture;
}

void SetColours(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, BACKGROUND_COLOUR);
  palette.setColor(QPalette::WindowText, TEXT_COLOUR);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

// The text is translated at each call and not stored, so a shown result can be worded anew after a
// language change.
ResultLook ResultLookOf(int32_t code) {
  switch (code) {
    case RESULT_CHO_WON: return {QCoreApplication::translate("ucommon", "Cho won"), CHO_WON_COLOUR};
    case RESULT_HAN_WON: return {QCoreApplication::translate("ucommon", "Han won"), HAN_WON_COLOUR};
    default: return {QCoreApplication::translate("ucommon", "Draw"), DRAW_COLOUR};
  }
}

// The faces are asked for in their order and the first hit ends the search: with only the last two
// installed, the third is returned.
QString ResultFontFamily(const std::function<bool(const QString& family)>& hasFamily) {
  for (const char* face : RESULT_FACES) {
    const QString family = QString::fromUtf8(face);
    if (hasFamily(family)) return family;
  }
  return QString();
}

GameOverForm::GameOverForm(const QString& imagesFolder, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmGameOver"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(WINDOW_WIDTH, WINDOW_HEIGHT);
  SetColours(this);

  // Siblings stack in the order they are made: the picture label comes first, so the text and the
  // button lie above it.
  imgResult = new QLabel(this);
  imgResult->setObjectName(QStringLiteral("imgResult"));
  imgResult->setGeometry(rect());

  laResult = new QLabel(this);
  laResult->setObjectName(QStringLiteral("laResult"));
  laResult->setGeometry(RESULT_LEFT, RESULT_TOP, RESULT_WIDTH, RESULT_HEIGHT);
  laResult->setAlignment(Qt::AlignCenter);

  bbnOk = new QPushButton(this);
  bbnOk->setObjectName(QStringLiteral("bbnOk"));
  bbnOk->setGeometry(BUTTON_MARGIN, WINDOW_HEIGHT - BUTTON_MARGIN - BUTTON_HEIGHT, BUTTON_WIDTH, BUTTON_HEIGHT);
  bbnOk->setDefault(true);
  connect(bbnOk, &QPushButton::clicked, this, &QDialog::accept);

  // RetranslateUi writes a draw as the result; FormCreate ends in ShowResultText, which writes the
  // text of the real code.
  RetranslateUi();
  FormCreate(imagesFolder);
}

GameOverForm::~GameOverForm() = default;

void GameOverForm::RetranslateUi() {
  setWindowTitle(tr("Game Over"));
  laResult->setText(tr("Draw"));
  bbnOk->setText(tr("OK"));
}

void GameOverForm::FormCreate(const QString& imagesFolder) {
  resultCode_ = RESULT_DRAW;
  QFont font = laResult->font();
  const QString family = ResultFontFamily([](const QString& f) { return QFontDatabase::hasFamily(f); });
  if (!family.isEmpty()) font.setFamily(family);
  font.setBold(true);
  font.setPixelSize(RESULT_TEXT_HEIGHT);
  laResult->setFont(font);
  picture_ = LoadPicture(QDir(imagesFolder).filePath(QLatin1String(PICTURE_FILE)));
  if (picture_.isNull()) picture_ = DrawPlainResultPicture();
  ResizeResultImage();
  ShowResultText();
}

void GameOverForm::ResizeResultImage() {
  const QSize size = imgResult->size();
  if (picture_.isNull() || size.width() < 1 || size.height() < 1) return;
  // A pixmap of the right size is kept, which spares the scaling at each show. This relies on
  // picture_ being set only once, in FormCreate.
  if (!imgResult->pixmap().isNull() && imgResult->pixmap().size() == size) return;
  QPixmap shown(size);
  shown.fill(BACKGROUND_COLOUR);
  QPainter painter(&shown);
  painter.drawImage(0, 0, picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  painter.end();
  imgResult->setPixmap(shown);
}

void GameOverForm::ShowResultText() {
  const ResultLook look = ResultLookOf(resultCode_);
  laResult->setText(look.Text);
  QPalette palette = laResult->palette();
  palette.setColor(QPalette::WindowText, look.Colour);
  laResult->setPalette(palette);
}

// The code is stored as given: after SetResult(7) ResultCode returns 7 while the text is that of a
// draw.
void GameOverForm::SetResult(int32_t code) {
  resultCode_ = code;
  ShowResultText();
}

void GameOverForm::ApplyTexts() { ShowResultText(); }

// exec() thus returns Accepted for Escape and for OK alike.
void GameOverForm::reject() { accept(); }

void GameOverForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ResizeResultImage();
  ShowResultText();
}

void GameOverForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The label is null until the constructor has made it.
  if (!imgResult) return;
  imgResult->setGeometry(rect());
  ResizeResultImage();
}

void GameOverForm::changeEvent(QEvent* event) {
  // bbnOk is made last, so once it is set the other controls exist too. ApplyTexts must follow
  // RetranslateUi, which has just overwritten the result with a draw.
  if (event->type() == QEvent::LanguageChange && bbnOk) {
    RetranslateUi();
    ApplyTexts();
  }
  QDialog::changeEvent(event);
}

}  // namespace Tovel
