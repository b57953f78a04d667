// The game-over, about and splash windows: the result text and colour per
// code, the result's face, the pictures with and without their files, the
// about texts and link, the splash's display time, and language switches.
#include "about_form.h"
#include "game_over_form.h"
#include "splash_form.h"

#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

namespace Tovel {
namespace {

const QString IMAGES = QStringLiteral(TOVEL_SOURCE_DIR "/../data/images");
// This folder has to stay missing: the tests that take it check the pictures the windows show when
// no file can be read.
const QString NO_IMAGES = QStringLiteral(TOVEL_SOURCE_DIR "/../data/images/no-such-folder");

// Marks every text it is asked for, so a test sees which texts followed a
// language switch.
class MarkingTranslator : public QTranslator {
 public:
  // The context and the plural count are ignored, so a text looked up under any context comes back
  // marked.
  QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override {
    return QStringLiteral("KO:") + QString::fromUtf8(source);
  }
  // A translator with nothing loaded reports itself empty, and installTranslator would then return
  // false and send no LanguageChange event. Saying false here makes the switch happen without a
  // translation file.
  bool isEmpty() const override { return false; }
};

// Installs the marking translator for one scope.
class MarkedLanguage {
 public:
  MarkedLanguage() {
    EXPECT_TRUE(QCoreApplication::installTranslator(&translator_));
    // QApplication passes LanguageChange on to the top-level windows as posted events. Without
    // running them here, a test would read the texts from before the switch.
    QCoreApplication::processEvents();
  }
  ~MarkedLanguage() {
    QCoreApplication::removeTranslator(&translator_);
    // The windows have to handle the switch back as well, so that the lines after the scope see
    // the source texts again.
    QCoreApplication::processEvents();
  }

 private:
  MarkingTranslator translator_;
};

template <typename T>
T* Control(const QWidget& form, const char* name) {
  // The search goes through the whole tree of children, so a control inside a tab page is found
  // too. Both the object name and the type must match; otherwise the failure is recorded with the
  // name and null is returned.
  T* control = form.findChild<T*>(QLatin1String(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// --- Game over -------------------------------------------------------------

TEST(GameOverFormTest, EachResultCodeHasItsTextAndColour) {
  struct Case {
    int32_t code;
    const char* text;
    QColor colour;
  };
  // Codes 1, 0 and 2 have a look of their own; -1 and 5 stand for values outside that range, which
  // must fall back to the draw's text and colour. One form takes them in turn, so each SetResult
  // has to replace what the one before it left.
  const Case cases[] = {
      {1, "Cho won", QColor(38, 91, 156)},  {0, "Han won", QColor(166, 48, 48)},
      {2, "Draw", QColor(104, 96, 82)},     {-1, "Draw", QColor(104, 96, 82)},
      {5, "Draw", QColor(104, 96, 82)},
  };
  GameOverForm form(IMAGES);
  const QLabel* result = Control<QLabel>(form, "laResult");
  for (const Case& c : cases) {
    EXPECT_EQ(ResultLookOf(c.code).Text, c.text) << c.code;
    EXPECT_EQ(ResultLookOf(c.code).Colour, c.colour) << c.code;
    form.SetResult(c.code);
    // The form hands back the code it was given, not the one it was shown as: after SetResult(-1)
    // the label says "Draw", but the code is still -1 and not 2.
    EXPECT_EQ(form.ResultCode(), c.code);
    EXPECT_EQ(result->text(), c.text) << c.code;
    EXPECT_EQ(TextColour(result), c.colour) << c.code;
  }
}

TEST(GameOverFormTest, StartsAsADrawInItsDesignedPlaceAndSize) {
  GameOverForm form(IMAGES);
  // No SetResult has been called, so this is the state a new form starts in.
  EXPECT_EQ(form.ResultCode(), 2);
  EXPECT_EQ(form.windowTitle(), "Game Over");
  EXPECT_EQ(form.size(), QSize(460, 220));
  const QLabel* result = Control<QLabel>(form, "laResult");
  EXPECT_EQ(result->text(), "Draw");
  EXPECT_EQ(result->geometry(), QRect(16, 50, 192, 64));
  EXPECT_TRUE(result->font().bold());
  EXPECT_EQ(result->font().pixelSize(), 40);
}

TEST(GameOverFormTest, ResultFaceIsTheFirstKoreanSerifTheSystemHas) {
  struct Case {
    QStringList installed;
    QString chosen;
  };
  const QString gungsuhKorean = QString::fromUtf8("궁서");
  const Case cases[] = {
      {{"Gungsuh", gungsuhKorean}, "Gungsuh"},
      {{gungsuhKorean, "Noto Serif CJK KR"}, gungsuhKorean},
      {{"DejaVu Sans", "Noto Serif CJK KR"}, "Noto Serif CJK KR"},
      {{"DejaVu Sans"}, ""},  // the default font
      {{}, ""},
  };
  // The lambda takes the place of the system's font list, so the outcome does not depend on the
  // machine. The third case shows that the function's own order decides: "DejaVu Sans" comes first
  // in the list but is passed over for "Noto Serif CJK KR". With no match the name is empty.
  for (const Case& c : cases)
    EXPECT_EQ(ResultFontFamily([&c](const QString& family) { return c.installed.contains(family); }), c.chosen)
        << c.installed.join(", ").toStdString();
}

TEST(GameOverFormTest, PictureFillsTheWindowWithOrWithoutItsFile) {
  for (const QString& folder : {IMAGES, NO_IMAGES}) {
    GameOverForm form(folder);
    form.show();
    const QLabel* picture = Control<QLabel>(form, "imgResult");
    // A missing file must still give a picture of the full window size, so the same checks run for
    // both folders.
    ASSERT_FALSE(picture->pixmap().isNull()) << folder.toStdString();
    EXPECT_EQ(picture->pixmap().size(), QSize(460, 220));
    EXPECT_EQ(picture->geometry(), form.rect());
  }
}

TEST(GameOverFormTest, OkAndEscapeBothCloseWithOk) {
  GameOverForm form(IMAGES);
  // open() shows the dialog modally but returns at once, so the test can press the button itself;
  // exec() would block here.
  form.open();
  Control<QPushButton>(form, "bbnOk")->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  form.open();
  // Sets the result to the opposite value, so that Accepted can only come from the key press
  // below. QDialog's own answer to Escape is reject(), so the form has to handle the key
  // differently for this to pass.
  form.setResult(QDialog::Rejected);
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
}

// The label must follow the language both ways: "Cho won" becomes "KO:Cho won" inside the scope
// and returns to "Cho won" after it, while the result code stays 1.
TEST(GameOverFormTest, LanguageSwitchRewritesTheResultShown) {
  GameOverForm form(IMAGES);
  form.SetResult(1);
  {
    MarkedLanguage marked;
    EXPECT_EQ(Control<QLabel>(form, "laResult")->text(), "KO:Cho won");
    EXPECT_EQ(form.windowTitle(), "KO:Game Over");
    EXPECT_EQ(form.ResultCode(), 1);
  }
  EXPECT_EQ(Control<QLabel>(form, "laResult")->text(), "Cho won");
}

// --- About -------------------------------------------------------------------

TEST(AboutFormTest, TextsAndPicture) {
  for (const QString& folder : {IMAGES, NO_IMAGES}) {
    AboutForm form(folder);
    EXPECT_EQ(form.size(), QSize(520, 400));
    EXPECT_EQ(form.windowTitle(), "About Tovel");
    EXPECT_EQ(Control<QLabel>(form, "Label1")->text(), "Tovel Janggi");
    EXPECT_EQ(Control<QLabel>(form, "laDescription")->text(), "A Janggi client for Pellu-Corvantis");
    EXPECT_EQ(Control<QLabel>(form, "laReleaseDate")->text(), "Build date: 2026.10.26");
    EXPECT_EQ(Control<QPushButton>(form, "bbnOK")->text(), "Close");
    const QLabel* picture = Control<QLabel>(form, "Image1");
    ASSERT_FALSE(picture->pixmap().isNull()) << folder.toStdString();
    EXPECT_EQ(picture->pixmap().size(), QSize(72, 72));
  }
}

TEST(AboutFormTest, OverviewHasFourBlocksAndCreditsThree) {
  AboutForm form(IMAGES);
  // A blank line separates the blocks, so the split counts them; a blank line added inside a block
  // would raise the count and fail the test.
  const QStringList overview = Control<QPlainTextEdit>(form, "mVersion")->toPlainText().split("\n\n");
  ASSERT_EQ(overview.size(), 4);
  EXPECT_TRUE(overview[0].contains("\"Pellu-Corvantis\""));
  EXPECT_TRUE(overview[1].startsWith("Features\n"));
  EXPECT_TRUE(overview[2].startsWith("Requirements\n"));
  EXPECT_TRUE(overview[2].contains("Linux"));
  EXPECT_FALSE(overview[2].contains("Windows"));
  EXPECT_TRUE(overview[3].startsWith("Rules\n"));
  const QStringList credits = Control<QPlainTextEdit>(form, "mCredits")->toPlainText().split("\n\n");
  ASSERT_EQ(credits.size(), 3);
  EXPECT_TRUE(credits[0].startsWith("Engine\n"));
  EXPECT_TRUE(credits[1].startsWith("Piece artwork\n"));
  EXPECT_TRUE(credits[2].startsWith("Boards and pieces\n"));
  // One line break in a block means a heading and exactly one line under it.
  for (const QString& block : credits) EXPECT_EQ(block.count('\n'), 1) << block.toStdString();
}

TEST(AboutFormTest, ShowingOpensTheOverviewAtItsStart) {
  AboutForm form(IMAGES);
  auto* tabs = Control<QTabWidget>(form, "pcAbout");
  auto* overview = Control<QPlainTextEdit>(form, "mVersion");
  // Starts from the state showing must undo: the second tab in front and the overview's cursor at
  // its end. On a fresh form the checks below could pass without the form doing anything.
  tabs->setCurrentIndex(1);
  QTextCursor end = overview->textCursor();
  end.movePosition(QTextCursor::End);
  overview->setTextCursor(end);
  form.show();
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(overview->textCursor().position(), 0);
  EXPECT_EQ(Control<QPlainTextEdit>(form, "mCredits")->textCursor().position(), 0);
}

// The link is to the documentation the build puts beside the program.
TEST(AboutFormTest, DocumentationLinkOpensOnAClickAndUnderlinesUnderThePointer) {
  const QString readme = DocumentationFile(QStringLiteral(TOVEL_BIN_DIR));
  // The link only appears for a file that exists, so without the built documentation the rest of
  // the test would mean nothing and it stops here.
  ASSERT_TRUE(QFileInfo(readme).isFile()) << readme.toStdString();
  AboutForm form(IMAGES, readme);
  QStringList opened;
  // Records the address instead of opening it, so no outside program starts during the test.
  form.OpenWebPage = [&opened](const QString& address) { opened.append(address); };
  form.show();
  QLabel* link = Control<QLabel>(form, "stHomePage");
  EXPECT_TRUE(link->isVisible());
  EXPECT_EQ(link->text(), "README.md");
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  // Enter and Leave are sent straight to the label, which makes the underline testable without
  // moving a real pointer.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(link, &enter);
  EXPECT_TRUE(link->font().underline());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(link, &leave);
  EXPECT_FALSE(link->font().underline());
  // The right button goes first, while the list is still empty; the left click must then add
  // exactly one address.
  QTest::mouseClick(link, Qt::RightButton);
  EXPECT_TRUE(opened.isEmpty());
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(readme).toString()});
  EXPECT_TRUE(opened.value(0).startsWith("file:///"));
}

TEST(AboutFormTest, NoLinkWithoutTheDocumentation) {
  // Covers both ways of having no documentation: no path at all, and a path where no file exists.
  for (const QString& file : {QString(), QStringLiteral(TOVEL_BIN_DIR "/no-such-folder/README.md")}) {
    AboutForm form(IMAGES, file);
    QStringList opened;
    form.OpenWebPage = [&opened](const QString& address) { opened.append(address); };
    form.show();
    QLabel* link = Control<QLabel>(form, "stHomePage");
    EXPECT_FALSE(link->isVisible());
    // Calls the slot directly, past the hidden label, so the slot itself must refuse to open
    // anything.
    form.stHomePageClick();
    EXPECT_TRUE(opened.isEmpty());
  }
}

TEST(AboutFormTest, LanguageSwitchReappliesTheTexts) {
  AboutForm form(IMAGES);
  {
    MarkedLanguage marked;
    // The whole line, date included, is one translated text, so the mark stands in front of "Build
    // date" and not only before a part of it.
    EXPECT_EQ(Control<QLabel>(form, "laReleaseDate")->text(), "KO:Build date: 2026.10.26");
    EXPECT_TRUE(Control<QPlainTextEdit>(form, "mVersion")->toPlainText().startsWith("KO:"));
    EXPECT_TRUE(Control<QPlainTextEdit>(form, "mCredits")->toPlainText().startsWith("KO:Engine"));
    EXPECT_EQ(form.windowTitle(), "KO:About Tovel");
  }
  EXPECT_EQ(Control<QLabel>(form, "laReleaseDate")->text(), "Build date: 2026.10.26");
}

// --- Splash ------------------------------------------------------------------

TEST(SplashFormTest, DisplayTimeIsThreeSecondsFromTheFirstShowing) {
  SplashForm splash(IMAGES);
  QTimer* timer = Control<QTimer>(splash, "Timer1");
  // The display time counts from the first showing, so a splash that has been built but not shown
  // must not use any of it up.
  EXPECT_FALSE(timer->isActive());  // not before it is shown
  EXPECT_FALSE(splash.DisplayTimeOver());
  splash.show();
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 3000);
  QCoreApplication::processEvents();
  EXPECT_FALSE(splash.DisplayTimeOver());
}

TEST(SplashFormTest, TimeIsOverAfterTheTimerAndShowingAgainDoesNotRestartIt) {
  SplashForm splash(IMAGES);
  QSignalSpy over(&splash, &SplashForm::DisplayTimeIsOver);
  // Set before show(), which starts the timer; 40 ms in place of the usual 3000 keeps the test
  // short.
  splash.SetDisplayTime(40);
  QElapsedTimer clock;
  clock.start();
  splash.show();
  // The 5000 ms are only an upper limit for a slow machine; the wait ends as soon as the time is
  // over.
  ASSERT_TRUE(Tovel::Test::WaitUntil([&] { return splash.DisplayTimeOver(); }, 5000));
  EXPECT_GE(clock.elapsed(), 40 - 1);  // both clocks count whole milliseconds
  EXPECT_EQ(over.count(), 1);
  EXPECT_FALSE(Control<QTimer>(splash, "Timer1")->isActive());

  // A second showing must neither clear the finished state nor start the timer again.
  splash.hide();
  splash.show();
  EXPECT_TRUE(splash.DisplayTimeOver());
  EXPECT_FALSE(Control<QTimer>(splash, "Timer1")->isActive());
}

TEST(SplashFormTest, WaitingShowsTheSplashAndReturnsWhenTheTimeIsOver) {
  SplashForm splash(NO_IMAGES);
  splash.SetDisplayTime(30);
  QElapsedTimer clock;
  clock.start();
  // The test never calls show() itself, so the visibility checked next comes from the wait.
  splash.WaitUntilDisplayTimeOver();
  EXPECT_TRUE(splash.isVisible());
  EXPECT_TRUE(splash.DisplayTimeOver());
  EXPECT_GE(clock.elapsed(), 30 - 1);
  splash.WaitUntilDisplayTimeOver();  // over already: returns at once
  EXPECT_FALSE(Control<QLabel>(splash, "Image1")->pixmap().isNull());
}

TEST(SplashFormTest, TextsAndLanguageSwitch) {
  SplashForm splash(IMAGES);
  EXPECT_EQ(splash.size(), QSize(520, 354));
  EXPECT_EQ(Control<QLabel>(splash, "laEnglishTitle")->text(), "Tovel Janggi");
  EXPECT_EQ(Control<QLabel>(splash, "laEnglishSubtitle")->text(), "A Janggi client for Pellu-Corvantis");
  EXPECT_EQ(Control<QLabel>(splash, "laReleaseDate")->text(), "2026.10.26");
  EXPECT_EQ(TextColour(Control<QLabel>(splash, "laEnglishTitle")), QColor(131, 103, 52));
  EXPECT_EQ(TextColour(Control<QLabel>(splash, "laReleaseDate")), QColor(104, 96, 82));
  // Declared after the splash and therefore destroyed before it, so the switch back is still
  // handled by a living window.
  MarkedLanguage marked;
  EXPECT_EQ(Control<QLabel>(splash, "laEnglishTitle")->text(), "KO:Tovel Janggi");
  // The bare date is not a translated text here, unlike the about window's "Build date" line, so
  // it carries no mark.
  EXPECT_EQ(Control<QLabel>(splash, "laReleaseDate")->text(), "2026.10.26");
}

// --- Pictures of the windows -------------------------------------------------

// Into the tests' own screenshot folder, to be looked at.
void Save(QWidget& window, const QString& name) {
  window.show();
  // Lets pending layout and paint events run before the window is grabbed.
  QCoreApplication::processEvents();
  const QPixmap picture = window.grab();
  EXPECT_FALSE(picture.isNull()) << name.toStdString();
  EXPECT_TRUE(picture.save(Tovel::Test::ScreenshotPath(name))) << name.toStdString();
}

// Checks only that each window can be drawn and its picture written, not how it looks. The plain
// variants use the missing folder, and the plain game-over window stays on its starting draw.
TEST(OutcomeWindowsTest, WindowPictures) {
  GameOverForm gameOver(IMAGES);
  gameOver.SetResult(1);
  Save(gameOver, "tovel_gameover");
  gameOver.SetResult(0);
  Save(gameOver, "tovel_gameover_han");
  GameOverForm plainGameOver(NO_IMAGES);
  Save(plainGameOver, "tovel_gameover_plain");
  AboutForm about(IMAGES, DocumentationFile(QStringLiteral(TOVEL_BIN_DIR)));
  Save(about, "tovel_about");
  SplashForm splash(IMAGES);
  Save(splash, "tovel_splash");
  SplashForm plainSplash(NO_IMAGES);
  Save(plainSplash, "tovel_splash_plain");
}

}  // namespace
}  // namespace Tovel
