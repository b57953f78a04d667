/*
 * Shows a frameless start-up window with a picture and three texts, and lets the caller wait until
 * it has been up for its full time. The constructor builds the child widgets, then FormCreate
 * loads or draws the picture, sets the texts and centres the window. The first show event starts a
 * single-shot timer through FormShow; its timeout sets done_ and emits DisplayTimeIsOver.
 * WaitUntilDisplayTimeOver runs a local event loop until that signal, so painting and timers go on
 * while the caller is held.
 */
#include "splash_form.h"

#include "about_form.h"
#include "board_pictures.h"
#include "common.h"

#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace Tovel {

namespace {

constexpr int WINDOW_WIDTH = 520;
constexpr int WINDOW_HEIGHT = 354;
constexpr int TITLE_HEIGHT = 22;
constexpr int DATE_MARGIN = 14;
// The picture leaves a plain band between the two kings for the titles.
const QRect TITLE_RECT(96, 200, 328, 36);
// Both title boxes run from x = 96 to 424, centred in the 520 pixels. The drawn kings end at 90
// and begin again at 430, so the texts stay clear of them.
const QRect SUBTITLE_RECT(96, 240, 328, 28);
const QRect DATE_RECT(DATE_MARGIN, WINDOW_HEIGHT - DATE_MARGIN - 24, WINDOW_WIDTH - 2 * DATE_MARGIN, 24);
constexpr const char* PICTURE_FILE = "splash.png";

const QColor BACKGROUND_COLOUR(238, 232, 219);
const QColor TEXT_COLOUR(40, 40, 40);
const QColor TITLE_COLOUR(131, 103, 52);
const QColor DATE_COLOUR(104, 96, 82);

// A strip of plain board fading into the background, and the two kings
// either side of the titles, for a missing picture.
QImage DrawPlainSplashPicture() {
  constexpr int CELL = 58;
  constexpr int STRIP = 176;
  constexpr int KING = 64;
  QImage picture(WINDOW_WIDTH, WINDOW_HEIGHT, QImage::Format_ARGB32_Premultiplied);
  picture.fill(BACKGROUND_COLOUR);
  QPainter painter(&picture);
  const QImage board = DrawPlainBoard(CELL);
  // Takes the middle of the board's width, so the strip is cut equally on both sides.
  painter.drawImage(0, 0, board, (board.width() - WINDOW_WIDTH) / 2, 0, WINDOW_WIDTH, STRIP);
  QLinearGradient fade(0, STRIP - 56, 0, STRIP);
  // The same colour at zero alpha, so only the opacity changes over the strip's last 56 rows.
  QColor clear = BACKGROUND_COLOUR;
  clear.setAlpha(0);
  fade.setColorAt(0, clear);
  fade.setColorAt(1, BACKGROUND_COLOUR);
  painter.fillRect(0, STRIP - 56, WINDOW_WIDTH, 56, fade);
  // The kings are centred at 58 pixels from either side and at y = 240; half their size is taken
  // off because drawImage wants the top left corner.
  painter.drawImage(58 - KING / 2, 240 - KING / 2, DrawPlainPiece(CHO_KING, KING));
  painter.drawImage(WINDOW_WIDTH - 58 - KING / 2, 240 - KING / 2, DrawPlainPiece(HAN_KING, KING));
  return picture;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QRect& where, Qt::Alignment alignment,
                  const QColor& colour) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(where);
  label->setAlignment(alignment);
  label->setAttribute(Qt::WA_TranslucentBackground);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

}  // namespace

SplashForm::SplashForm(const QString& imagesFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("fmSplash"));
  setFixedSize(WINDOW_WIDTH, WINDOW_HEIGHT);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(rect());
  QPalette palette = Panel1->palette();
  palette.setColor(QPalette::Window, BACKGROUND_COLOUR);
  palette.setColor(QPalette::WindowText, TEXT_COLOUR);
  Panel1->setPalette(palette);
  // Without this the panel would not paint its background colour, which shows wherever the scaled
  // picture leaves a margin.
  Panel1->setAutoFillBackground(true);

  // Made before the labels, because later siblings are stacked on top and the texts must lie over
  // the picture.
  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(Panel1->rect());
  Image1->setAlignment(Qt::AlignCenter);

  laEnglishTitle = MakeLabel(Panel1, QStringLiteral("laEnglishTitle"), TITLE_RECT, Qt::AlignCenter, TITLE_COLOUR);
  QFont title = laEnglishTitle->font();
  title.setPixelSize(TITLE_HEIGHT);
  laEnglishTitle->setFont(title);
  laEnglishSubtitle =
      MakeLabel(Panel1, QStringLiteral("laEnglishSubtitle"), SUBTITLE_RECT, Qt::AlignCenter, TEXT_COLOUR);
  laReleaseDate = MakeLabel(Panel1, QStringLiteral("laReleaseDate"), DATE_RECT, Qt::AlignRight | Qt::AlignBottom,
                            DATE_COLOUR);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  // A coarse timer may fire a little early; the splash must stay its full time.
  Timer1->setTimerType(Qt::PreciseTimer);
  // Only a first value: FormShow sets the interval again from displayTimeMs_ before it starts the
  // timer.
  Timer1->setInterval(SPLASH_DISPLAY_TIME_MS);
  connect(Timer1, &QTimer::timeout, this, &SplashForm::Timer1Timer);

  // Has to come last, since it uses the size of Image1 and fills the labels made above.
  FormCreate(imagesFolder);
}

SplashForm::~SplashForm() = default;

void SplashForm::FormCreate(const QString& imagesFolder) {
  QImage picture = LoadPicture(QDir(imagesFolder).filePath(QLatin1String(PICTURE_FILE)));
  if (picture.isNull()) picture = DrawPlainSplashPicture();
  Image1->setPixmap(QPixmap::fromImage(
      picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  RetranslateUi();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Runs once from FormCreate and again at each language change, so any new translated text belongs
// here.
void SplashForm::RetranslateUi() {
  setWindowTitle(tr("Tovel Janggi"));
  laEnglishTitle->setText(tr("Tovel Janggi"));
  laEnglishSubtitle->setText(tr("A Janggi client for Pellu-Corvantis"));
  laReleaseDate->setText(ReleaseDateText());
}

// The display time is counted from the first showing only.
void SplashForm::FormShow() {
  // Hiding the window and showing it again neither restarts nor lengthens the wait.
  if (shown_) return;
  shown_ = true;
  done_ = false;
  Timer1->setInterval(displayTimeMs_);
  Timer1->start();
}

void SplashForm::Timer1Timer() {
  Timer1->stop();
  // Set before the signal, so a slot that calls WaitUntilDisplayTimeOver returns at once.
  done_ = true;
  emit DisplayTimeIsOver();
}

void SplashForm::WaitUntilDisplayTimeOver() {
  // The timer starts only with the first showing; without it the loop below would have no timeout
  // to end it.
  if (!shown_) show();
  // The signal comes only once, so a loop entered after it would wait in vain.
  if (done_) return;
  // QCoreApplication::exit also ends this loop, so a quitting program does
  // not wait for the splash.
  QEventLoop loop;
  connect(this, &SplashForm::DisplayTimeIsOver, &loop, &QEventLoop::quit);
  loop.exec();
}

void SplashForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void SplashForm::changeEvent(QEvent* event) {
  // laReleaseDate is the last label the constructor makes, so once it is set the other two exist
  // as well.
  if (event->type() == QEvent::LanguageChange && laReleaseDate) RetranslateUi();
  QWidget::changeEvent(event);
}

}  // namespace Tovel
