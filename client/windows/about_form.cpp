/*
 * Builds the about dialog and keeps its words and picture current. The constructor makes the
 * controls without words, settles the documentation path and only then has captions, picture and
 * page texts filled in, so those last calls rely on every control being there. Captions are set in
 * one method, the build date and page texts in another; both run again on a language change, and
 * the second also on every show. The stored documentation path decides the link's caption, its
 * visibility and what a click does.
 */
#include "about_form.h"

#include "board_pictures.h"
#include "common.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace Tovel {

namespace {

constexpr int WINDOW_WIDTH = 520;
constexpr int WINDOW_HEIGHT = 400;
constexpr int PICTURE_SIDE = 72;
constexpr int TITLE_HEIGHT = 24;
constexpr const char* PICTURE_FILE = "about.png";
constexpr const char* RELEASE_DATE = "2026/10/26";
constexpr const char* DOCUMENTATION_FILE = "README.md";

const QColor BACKGROUND_COLOUR(238, 232, 219);
const QColor TEXT_COLOUR(40, 40, 40);
const QColor DATE_COLOUR(104, 96, 82);
const QColor LINK_COLOUR(131, 103, 52);

// Looks a text up under the given context, where tr() would use the class name. When no
// translation is found, Qt hands back the source text itself.
QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

// The two kings, one over the other, for a missing picture.
QImage DrawPlainAboutPicture() {
  constexpr int SIDE = PICTURE_SIDE;
  // With a side of 72 each piece is 48 pixels. They go to (24, 0) and (0, 24), share the middle 24
  // by 24 pixels, and the Cho king, painted second, lies on top there.
  constexpr int PIECE = SIDE * 2 / 3;
  QImage picture(SIDE, SIDE, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be cleared before anything is painted on it.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.drawImage(SIDE - PIECE, 0, DrawPlainPiece(HAN_KING, PIECE));
  painter.drawImage(0, SIDE - PIECE, DrawPlainPiece(CHO_KING, PIECE));
  return picture;
}

// Fills a tab page with one read-only text box. The page owns both the box and the layout, and
// must not have a layout yet, because Qt refuses a second one.
QPlainTextEdit* MakePage(QWidget* parent, const QString& name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setFrameShape(QFrame::NoFrame);
  // A scroll bar that is always there keeps the line width the same for short and long texts.
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = memo->palette();
  // A text box paints its background with the Base role and not with Window, so the dialog's own
  // palette would not colour it.
  palette.setColor(QPalette::Base, BACKGROUND_COLOUR);
  palette.setColor(QPalette::Text, TEXT_COLOUR);
  memo->setPalette(palette);
  auto* layout = new QVBoxLayout(parent);
  layout->setContentsMargins(6, 6, 0, 0);
  layout->addWidget(memo);
  return memo;
}

// A label draws its text in the WindowText role. Setting it here overrides the colour the label
// would inherit from the dialog.
void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

QString ReleaseDateText() { return QString::fromLatin1(RELEASE_DATE).replace(u'/', u'.'); }

// Only joins the path; whether the file exists is checked in the AboutForm constructor.
QString DocumentationFile(const QString& programFolder) {
  return QDir(programFolder).filePath(QLatin1String(DOCUMENTATION_FILE));
}

AboutForm::AboutForm(const QString& imagesFolder, const QString& documentationFile, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("fmAbout"));
  // CustomizeWindowHint switches off the default title bar hints, so just the title, the system
  // menu and the close button are asked for.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(WINDOW_WIDTH, WINDOW_HEIGHT);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, BACKGROUND_COLOUR);
  palette.setColor(QPalette::WindowText, TEXT_COLOUR);
  setPalette(palette);
  setAutoFillBackground(true);
  // stHomePageClick calls this without a check, and calling an empty std::function throws, so a
  // replacement must be callable.
  OpenWebPage = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };

  auto* root = new QVBoxLayout(this);
  root->setSpacing(4);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  // The size has to be fixed before FormCreate runs, because ResizeAboutImage scales the picture
  // to the label's current size.
  Image1->setFixedSize(PICTURE_SIDE, PICTURE_SIDE);
  Image1->setAlignment(Qt::AlignCenter);
  root->addWidget(Image1, 0, Qt::AlignHCenter);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont title = Label1->font();
  title.setBold(true);
  title.setPixelSize(TITLE_HEIGHT);
  Label1->setFont(title);
  root->addWidget(Label1, 0, Qt::AlignHCenter);

  laDescription = new QLabel(this);
  laDescription->setObjectName(QStringLiteral("laDescription"));
  root->addWidget(laDescription, 0, Qt::AlignHCenter);

  laReleaseDate = new QLabel(this);
  laReleaseDate->setObjectName(QStringLiteral("laReleaseDate"));
  SetTextColour(laReleaseDate, DATE_COLOUR);
  root->addWidget(laReleaseDate, 0, Qt::AlignHCenter);

  pcAbout = new QTabWidget(this);
  pcAbout->setObjectName(QStringLiteral("pcAbout"));
  tsOverview = new QWidget(pcAbout);
  mVersion = MakePage(tsOverview, QStringLiteral("mVersion"));
  tsCredits = new QWidget(pcAbout);
  mCredits = MakePage(tsCredits, QStringLiteral("mCredits"));
  // The tabs start with empty captions. RetranslateUi finds each one by its page through indexOf,
  // so it does not depend on the tab order.
  pcAbout->addTab(tsOverview, QString());
  pcAbout->addTab(tsCredits, QString());
  // Stretch 1 gives the tabs all the height that the other rows, with stretch 0, leave in the
  // fixed window.
  root->addWidget(pcAbout, 1);

  auto* bottom = new QHBoxLayout;
  stHomePage = new QLabel(this);
  stHomePage->setObjectName(QStringLiteral("stHomePage"));
  stHomePage->setCursor(Qt::PointingHandCursor);
  SetTextColour(stHomePage, LINK_COLOUR);
  // A QLabel has no clicked signal, so the dialog watches the label's events in eventFilter.
  stHomePage->installEventFilter(this);
  // The link names the file; a click opens it. A missing file leaves no link
  // to a page that is not there.
  const QFileInfo documentation(documentationFile);
  // This is also false for a folder and for the empty default path. documentationFile_ then stays
  // empty, which gives an empty caption and makes stHomePageClick do nothing.
  if (documentation.isFile()) {
    // The absolute path keeps the link valid if the working directory changes later.
    documentationFile_ = documentation.absoluteFilePath();
    stHomePage->setToolTip(documentationFile_);
  } else {
    stHomePage->hide();
  }
  bottom->addWidget(stHomePage);
  bottom->addStretch(1);
  bbnOK = new QPushButton(this);
  bbnOK->setObjectName(QStringLiteral("bbnOK"));
  bbnOK->setDefault(true);
  connect(bbnOK, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(bbnOK);
  root->addLayout(bottom);

  // RetranslateUi reads documentationFile_ and both tab pages, so it cannot move further up.
  RetranslateUi();
  FormCreate(imagesFolder);
}

AboutForm::~AboutForm() = default;

void AboutForm::RetranslateUi() {
  setWindowTitle(tr("About Tovel"));
  Label1->setText(tr("Tovel Janggi"));
  laDescription->setText(tr("A Janggi client for Pellu-Corvantis"));
  pcAbout->setTabText(pcAbout->indexOf(tsOverview), tr("Overview"));
  pcAbout->setTabText(pcAbout->indexOf(tsCredits), tr("Credits"));
  // The caption is the bare file name and is not translated.
  stHomePage->setText(QFileInfo(documentationFile_).fileName());
  bbnOK->setText(tr("Close"));
}

void AboutForm::FormCreate(const QString& imagesFolder) {
  picture_ = LoadPicture(QDir(imagesFolder).filePath(QLatin1String(PICTURE_FILE)));
  // A missing or unreadable file gives a null image. After this line picture_ holds something to
  // scale.
  if (picture_.isNull()) picture_ = DrawPlainAboutPicture();
  ResizeAboutImage();
  ApplyTexts();
}

// Fits the picture to the label's shorter side. A picture that is not square is stretched to a
// square.
void AboutForm::ResizeAboutImage() {
  const int side = std::min(Image1->width(), Image1->height());
  if (picture_.isNull() || side < 1) return;
  // Repeated shows stop here once the pixmap has the right size. Only the size is compared, which
  // is enough while picture_ is set just once, before the first call.
  if (!Image1->pixmap().isNull() && Image1->pixmap().size() == QSize(side, side)) return;
  Image1->setPixmap(QPixmap::fromImage(
      picture_.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void AboutForm::ApplyTexts() {
  // The date is filled in after translation, so a translated text must keep its %1.
  laReleaseDate->setText(Tr("uabout", "Build date: %1").arg(ReleaseDateText()));
  // The whole page is one translation key. Changing a single character here makes existing
  // translations miss, and the English text is shown until they are updated.
  mVersion->setPlainText(Tr("uabout",
                            "Tovel Janggi is a free Janggi (Korean chess) program for playing and analysing "
                            "games with the engine \"Pellu-Corvantis\".\n"
                            "\n"
                            "Features\n"
                            "- Click or drag pieces to move\n"
                            "- Move recommendations and capture warnings from a helper engine\n"
                            "- Save, load and replay PGN games with an evaluation graph\n"
                            "- Board editing\n"
                            "- Several Janggi rules\n"
                            "\n"
                            "Requirements\n"
                            "- Linux on an x86-64 processor\n"
                            "- A processor with BMI2/AVX2 for the engine build that carries the network\n"
                            "\n"
                            "Rules\n"
                            "- Point-based or decisive play, with or without bigjang\n"
                            "- Move legality and results follow the engine"));
  mCredits->setPlainText(Tr("uabout",
                            "Engine\n"
                            "Pellu-Corvantis, by the Corvantis developers\n"
                            "\n"
                            "Piece artwork\n"
                            "Piece sheets drawn for Tovel by its developers, with freely licensed CJK fonts\n"
                            "\n"
                            "Boards and pieces\n"
                            "Board pictures and piece sets made for Tovel by its developers"));
}

void AboutForm::stHomePageClick() {
  if (!documentationFile_.isEmpty()) OpenWebPage(QUrl::fromLocalFile(documentationFile_).toString());
}

void AboutForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ResizeAboutImage();
  ApplyTexts();
  // Every show starts afresh on the overview tab, with both pages scrolled to the top.
  pcAbout->setCurrentWidget(tsOverview);
  mVersion->moveCursor(QTextCursor::Start);
  mCredits->moveCursor(QTextCursor::Start);
}

void AboutForm::changeEvent(QEvent* event) {
  // Change events can arrive while the constructor is still running. bbnOK is the last control
  // made, so once it is set all the others exist too.
  if (event->type() == QEvent::LanguageChange && bbnOK) {
    RetranslateUi();
    ApplyTexts();
  }
  QDialog::changeEvent(event);
}

// The home page address reads as a link: underlined under the pointer,
// opened by a left click.
bool AboutForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == stHomePage) {
    switch (event->type()) {
      case QEvent::Enter:
      case QEvent::Leave: {
        QFont font = stHomePage->font();
        // Enter and Leave share this branch: the comparison is true on Enter and false on Leave,
        // which switches the underline on and off.
        font.setUnderline(event->type() == QEvent::Enter);
        stHomePage->setFont(font);
        break;
      }
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          stHomePageClick();
          // Returning true ends the event here; the label does not get it. Other events go on to
          // the base class.
          return true;
        }
        break;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace Tovel
