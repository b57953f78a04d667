// The settings dialog: a record shown and read back unchanged, values out of
// range shown at their bounds, the lists built from the machine, the name
// check on OK, the previews and a language switch.
#include "settings_form.h"

#include "board_pictures.h"
#include "common.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTranslator>

#include <gtest/gtest.h>

namespace Tovel {
namespace {

// TOVEL_SOURCE_DIR has to be a plain string literal, because it is joined to the relative path at
// compile time.
const QString IMAGES = QStringLiteral(TOVEL_SOURCE_DIR "/../data/images");
// Counted in kilobytes, 16 GB is 16777216, which fits an int32_t; the same amount in bytes would
// not.
constexpr int32_t GB_16 = 16 * 1048576;   // kilobytes
// The bounds expected below follow from this machine: the last memory index is 7 and the highest
// core count is 8.
const SettingsMachine MACHINE{GB_16, 8};  // 64 M .. 8 G: eight memory choices

// Marks every text it is asked for, so a test sees which texts followed a
// language switch.
class MarkingTranslator : public QTranslator {
 public:
  // Ignores context and plural number and prefixes the source text, so "On" becomes "KO:On". A
  // placeholder such as %1 survives and can still be filled in afterwards.
  QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override {
    return QStringLiteral("KO:") + QString::fromUtf8(source);
  }
  // A QTranslator with nothing loaded counts as empty, and installTranslator then returns false
  // and sends no LanguageChange event. Without this override the dialog would never be told to
  // relabel itself.
  bool isEmpty() const override { return false; }
};

// Finds a control at any depth by type and object name, so renaming a control breaks these tests.
// A miss is reported with EXPECT because gtest's ASSERT macros cannot be used in a function that
// returns a value.
template <typename T>
T* Control(const QWidget& form, const char* name) {
  T* control = form.findChild<T*>(QLatin1String(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// Returns the items in list order, so one comparison checks number, order and wording together; an
// empty box gives an empty list.
QStringList ItemTexts(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts.append(box->itemText(i));
  return texts;
}

// Starts from a default record, so two results differ only in the fields their changes touch.
Settings Changed(const std::function<void(Settings&)>& change) {
  Settings s;
  change(s);
  return s;
}

// The positional records depend on the field order of Settings. The second sits at the low ends
// (one core, depth 1), the third at high ones that fit MACHINE (memory 7, 8 cores, depth 50); a
// value outside the ranges would come back clamped and fail the comparison.
TEST(SettingsFormTest, ShownRecordReadsBackUnchanged) {
  const Settings cases[] = {
      Settings{},
      Settings{"가나다라", 0, 0, 0, 1, 1, 0, 0, 0, false, false, false, {}},
      Settings{QString(30, u'x'), 3, 11, 7, 8, 50, 7, 3, 4, true, false, true, {}},
      Changed([](Settings& s) {
        s.Name = "Kim";
        s.TimerIndex = 5;
        s.BoardImage = 5;
        s.BoardSize = 2;
        s.PiecesImage = 3;
        s.PlaySound = false;
        s.AutoRotate = true;
        s.HelperEnabled = false;
      }),
  };
  // One dialog takes all the records in turn, so a control that kept a value from the record
  // before would show up as a difference.
  SettingsForm form(IMAGES, MACHINE);
  for (const Settings& s : cases) {
    form.SetSettings(s);
    EXPECT_EQ(form.GetSettings(), s) << s.Name.toStdString();
  }
}

TEST(SettingsFormTest, ValuesOutOfRangeAreShownAtTheirBounds) {
  // "in" makes the record handed to the dialog and "shown" the one expected back, both starting
  // from the defaults.
  struct Case {
    const char* what;
    std::function<void(Settings&)> in;
    std::function<void(Settings&)> shown;
  };
  const Case cases[] = {
      {"rule too high", [](Settings& s) { s.VariantIndex = 9; }, [](Settings& s) { s.VariantIndex = 3; }},
      {"rule negative", [](Settings& s) { s.VariantIndex = -1; }, [](Settings& s) { s.VariantIndex = 0; }},
      {"timer", [](Settings& s) { s.TimerIndex = 12; }, [](Settings& s) { s.TimerIndex = 11; }},
      {"memory beyond the list", [](Settings& s) { s.MemoryIndex = 40; }, [](Settings& s) { s.MemoryIndex = 7; }},
      {"no cores", [](Settings& s) { s.Cores = 0; }, [](Settings& s) { s.Cores = 1; }},
      {"more cores than processors", [](Settings& s) { s.Cores = 99; }, [](Settings& s) { s.Cores = 8; }},
      {"depth 0", [](Settings& s) { s.SearchDepth = 0; }, [](Settings& s) { s.SearchDepth = 1; }},
      {"depth 51", [](Settings& s) { s.SearchDepth = 51; }, [](Settings& s) { s.SearchDepth = 50; }},
      {"board picture 9", [](Settings& s) { s.BoardImage = 9; }, [](Settings& s) { s.BoardImage = 7; }},
      {"board size 4", [](Settings& s) { s.BoardSize = 4; }, [](Settings& s) { s.BoardSize = 3; }},
      {"piece set -3", [](Settings& s) { s.PiecesImage = -3; }, [](Settings& s) { s.PiecesImage = 0; }},
      {"long name", [](Settings& s) { s.Name = QString(40, u'n'); }, [](Settings& s) { s.Name = QString(30, u'n'); }},
      {"padded name", [](Settings& s) { s.Name = "  Lee  "; }, [](Settings& s) { s.Name = "Lee"; }},
  };
  SettingsForm form(IMAGES, MACHINE);
  for (const Case& c : cases) {
    form.SetSettings(Changed(c.in));
    // Compares whole records, so clamping one field must leave the others alone. For example,
    // memory 40 comes back as 7, the last of eight items, while the remaining fields keep their
    // defaults.
    EXPECT_EQ(form.GetSettings(), Changed(c.shown)) << c.what;
  }
}

TEST(SettingsFormTest, ListsFollowTheMachine) {
  SettingsForm big(IMAGES, MACHINE);
  // Each choice doubles the one before: 64 M doubled seven times is 8 G, half of the installed 16
  // GB.
  EXPECT_EQ(ItemTexts(Control<QComboBox>(big, "cbMemory")),
            QStringList({"64 M", "128 M", "256 M", "512 M", "1 G", "2 G", "4 G", "8 G"}));
  EXPECT_EQ(Control<QComboBox>(big, "cbMemory")->maxVisibleItems(), 8);
  EXPECT_EQ(Control<QSpinBox>(big, "seCores")->maximum(), 8);
  EXPECT_EQ(Control<QLabel>(big, "laCores")->text(), "Max 8 cores");
  QStringList minutes;
  // Index 0 gives 5 minutes and index 11 gives 5 * 11 + 5 = 60.
  for (int i = 0; i < 12; ++i) minutes.append(QString("%1 min").arg(5 * i + 5));
  EXPECT_EQ(ItemTexts(Control<QComboBox>(big, "cbMinutes")), minutes);
  EXPECT_EQ(Control<QComboBox>(big, "cbMinutes")->maxVisibleItems(), 12);
  EXPECT_EQ(ItemTexts(Control<QComboBox>(big, "cbVariant")),
            QStringList({"janggicasual", "janggitraditional", "janggimodern", "janggi"}));
  EXPECT_EQ(Control<QTabWidget>(big, "pcSettings")->currentIndex(), 0);

  // Unknown memory and a single processor: the four fixed choices, one core.
  SettingsForm small(IMAGES, SettingsMachine{0, 0});
  EXPECT_EQ(ItemTexts(Control<QComboBox>(small, "cbMemory")), QStringList({"64 M", "128 M", "256 M", "512 M"}));
  // Zero processors still has to leave one selectable core, since the box starts at 1.
  EXPECT_EQ(Control<QSpinBox>(small, "seCores")->maximum(), 1);
  small.SetSettings(Settings{});
  // Index 3 is the last of the four items, so the default record has to come out within this
  // shorter list.
  EXPECT_EQ(small.GetSettings().MemoryIndex, 3);
  EXPECT_EQ(small.GetSettings().Cores, 1);
}

TEST(ChoiceControls, ListsAndRangesFollowTheMachine) {
  // Owns every control made below and deletes them when the test ends.
  QWidget parent;
  const QComboBox* rules = NewRuleList(&parent);
  EXPECT_EQ(rules->objectName(), "cbVariant");
  EXPECT_EQ(ItemTexts(rules), QStringList({"janggicasual", "janggitraditional", "janggimodern", "janggi"}));
  QComboBox* minutes = NewTimerList(&parent);
  QLabel* cores = NewCoresLabel(&parent);
  // Has to run before the texts are read, because the timer items are created blank and the cores
  // label gets its number here.
  SetMinutesAndCoresTexts(minutes, cores, 6);
  EXPECT_EQ(minutes->objectName(), "cbMinutes");
  ASSERT_EQ(minutes->count(), TIMER_INDEX_MAX + 1);
  EXPECT_EQ(minutes->itemText(0), "5 min");
  EXPECT_EQ(minutes->itemText(TIMER_INDEX_MAX), QString("%1 min").arg(TimerIndexToMinutes(TIMER_INDEX_MAX)));
  EXPECT_EQ(minutes->maxVisibleItems(), minutes->count());
  EXPECT_EQ(cores->objectName(), "laCores");
  EXPECT_EQ(cores->text(), "Max 6 cores");
  const QComboBox* memory = NewMemoryList(&parent, GB_16);
  EXPECT_EQ(memory->objectName(), "cbMemory");
  EXPECT_EQ(ItemTexts(memory), MemoryChoiceTexts(GB_16));
  // The drop-down shows the whole list until it exceeds the limit. The braces give std::min two
  // arguments of type int and reject a narrowing conversion.
  EXPECT_EQ(memory->maxVisibleItems(), std::min(memory->count(), int{MEMORY_DROP_DOWN_MAX}));
  for (const int32_t processors : {1, 8, 64}) {
    // Each pass adds another box named "seCores" to the same parent, so the checks use the
    // returned pointer rather than a lookup by name.
    const QSpinBox* box = NewCoresBox(&parent, processors);
    EXPECT_EQ(box->objectName(), "seCores");
    EXPECT_EQ(box->minimum(), 1);
    EXPECT_EQ(box->maximum(), processors);
  }
  const QSpinBox* depth = NewDepthBox(&parent);
  EXPECT_EQ(depth->objectName(), "seDepth");
  EXPECT_EQ(depth->minimum(), SEARCH_DEPTH_MIN);
  EXPECT_EQ(depth->maximum(), SEARCH_DEPTH_MAX);
  const QLabel* rule = NewRuleLabel(&parent);
  EXPECT_TRUE(rule->font().underline());
}

TEST(ChoiceControls, SetClampedIndexHoldsTheIndexToTheItems) {
  struct Case { int items, index, expected; };
  // Plain setCurrentIndex(4) on four items would clear the choice; here it must give 3. Likewise
  // -1 selects the first item instead of none, and only an empty list ends at -1.
  const Case cases[] = {{4, 2, 2}, {4, 0, 0}, {4, 3, 3}, {4, 4, 3}, {4, -1, 0}, {4, 1000, 3}, {1, 5, 0}, {0, 2, -1}};
  for (const Case& c : cases) {
    QComboBox box;
    for (int i = 0; i < c.items; ++i) box.addItem(QString::number(i));
    SetClampedIndex(&box, c.index);
    EXPECT_EQ(box.currentIndex(), c.expected) << c.items << " items, index " << c.index;
  }
}

// The length that counts is taken after trimming and in whole characters: " A " leaves one and is
// refused, "가나" leaves two and passes, though a single Hangul syllable already takes three bytes
// in UTF-8.
TEST(SettingsFormTest, OkRefusesANameShorterThanTwoCharacters) {
  struct Case {
    QString typed;
    QString kept;
    bool accepted;
  };
  const Case cases[] = {
      {" A ", "A", false},
      {" AB ", "AB", true},
      {"", "", false},
      {"   ", "", false},
      {"가", "가", false},
      {"가나", "가나", true},
      // One character outside the basic plane is two UTF-16 units.
      {QString::fromUcs4(U"\U0001F40E"), QString::fromUcs4(U"\U0001F40E"), false},
  };
  SettingsForm form(IMAGES, MACHINE);
  QStringList messages;
  // Collects the refusals, so a case can check both that a message came and that it came only
  // once.
  form.ShowMessage = [&messages](const QString& text) { messages.append(text); };
  for (const Case& c : cases) {
    messages.clear();
    form.SetSettings(Settings{});
    // open() returns at once, whereas exec() would block here before the test could type and
    // click.
    form.open();
    // Starts from Rejected, so an acceptance in the previous case cannot pass for one in this
    // case.
    form.setResult(QDialog::Rejected);
    Control<QLineEdit>(form, "ePlayerName")->setText(c.typed);
    Control<QPushButton>(form, "bnOk")->click();
    // The trimmed text is written back to the field even when OK is refused.
    EXPECT_EQ(Control<QLineEdit>(form, "ePlayerName")->text(), c.kept) << c.typed.toStdString();
    EXPECT_EQ(form.result() == QDialog::Accepted, c.accepted) << c.typed.toStdString();
    EXPECT_EQ(form.isVisible(), !c.accepted) << c.typed.toStdString();
    if (c.accepted) {
      EXPECT_TRUE(messages.isEmpty());
      EXPECT_EQ(form.GetSettings().Name, c.kept);
    } else {
      EXPECT_EQ(messages, QStringList{"Name is too short (minimum 2 characters)."});
    }
    // A refused dialog is still open at this point; hiding it lets the next case open it afresh.
    form.hide();
  }
}

TEST(SettingsFormTest, CancelKeepsNothing) {
  SettingsForm form(IMAGES, MACHINE);
  // Keeps the test from waiting on a message box should a refusal ever be shown.
  form.ShowMessage = [](const QString&) {};
  form.SetSettings(Settings{});
  form.open();
  Control<QPushButton>(form, "bnCancel")->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FALSE(form.isVisible());
}

// The piece strip fills the box's height, less the scroll bar when it is
// wider than the box, and keeps the sheet's proportions.
void ExpectPieceStrip(const SettingsForm& form, double sheetAspect) {
  const QScrollArea* box = Control<QScrollArea>(form, "sbPieces");
  const QLabel* strip = Control<QLabel>(form, "imgPieces");
  ASSERT_FALSE(strip->pixmap().isNull());
  // This is the viewport size as if no scroll bar were shown, so the expectation does not depend
  // on whether one is visible now.
  const QSize room = box->maximumViewportSize();
  // The width is judged at full height first. With an aspect of 3.5 and a room 100 high, the strip
  // would be 350 wide: a room 300 wide needs the bar and loses its height, a room 400 wide keeps
  // all 100.
  const int expectedHeight = std::lround(room.height() * sheetAspect) > room.width()
                                 ? room.height() - box->horizontalScrollBar()->sizeHint().height()
                                 : room.height();
  EXPECT_EQ(strip->pixmap().height(), expectedHeight);
  // The width follows from the reduced height, so making room for the bar narrows the strip as
  // well.
  EXPECT_EQ(strip->pixmap().width(), std::lround(expectedHeight * sheetAspect));
  EXPECT_EQ(strip->size(), strip->pixmap().size());
}

TEST(SettingsFormTest, PreviewsShowTheChosenPictures) {
  SettingsForm form(IMAGES, MACHINE);
  Settings s;
  s.BoardImage = 3;
  s.PiecesImage = 2;
  form.SetSettings(s);
  const QLabel* board = Control<QLabel>(form, "imgBoard");
  ASSERT_FALSE(board->pixmap().isNull());
  EXPECT_EQ(board->pixmap().size(), board->size());
  const QImage sheet = LoadPicture(IMAGES + "/" + PieceSheetFileName(2));
  ASSERT_FALSE(sheet.isNull());
  // The cast avoids integer division, which would turn 350 / 100 into 3 instead of 3.5.
  ExpectPieceStrip(form, static_cast<double>(sheet.width()) / sheet.height());

  // Changing the choice redraws the board preview.
  const QImage before = board->pixmap().toImage();
  // Setting the index alone must redraw the preview, without another SetSettings call and before
  // control returns here.
  Control<QComboBox>(form, "cbBoardImage")->setCurrentIndex(6);
  EXPECT_NE(board->pixmap().toImage(), before);
}

TEST(SettingsFormTest, PreviewsOfMissingOrRefusedPicturesShowWhatTheBoardWillUse) {
  Tovel::Test::TempDir dir;
  // Sheet 0 of 50-pixel cells; sheet 2 has cells that are not square.
  QImage good(350, 100, QImage::Format_ARGB32_Premultiplied);
  // At 350 by 100 this sheet holds seven columns and two rows of 50-pixel cells. The other one,
  // 300 by 100, would need columns of about 42.9 pixels against rows of 50.
  good.fill(Qt::darkRed);
  ASSERT_TRUE(good.save(dir.File(PieceSheetFileName(0))));
  QImage refused(300, 100, QImage::Format_ARGB32_Premultiplied);
  refused.fill(Qt::darkBlue);
  ASSERT_TRUE(refused.save(dir.File(PieceSheetFileName(2))));

  SettingsForm form(dir.Path(), MACHINE);
  Settings s;
  s.PiecesImage = 2;
  s.BoardImage = 4;
  form.SetSettings(s);
  EXPECT_FALSE(Control<QLabel>(form, "imgBoard")->pixmap().isNull());  // no board pictures: drawn
  // The aspect tells the sheets apart: 350 / 100 is 3.5, while the refused sheet would give 3.
  ExpectPieceStrip(form, 3.5);                                          // sheet 0 instead of 2
  EXPECT_EQ(form.GetSettings().PiecesImage, 2);                         // the choice itself stays

  // This folder does not exist, so even sheet 0 cannot be loaded as a substitute.
  SettingsForm empty(dir.Path() + "/none", MACHINE);
  empty.SetSettings(s);
  EXPECT_FALSE(Control<QLabel>(empty, "imgPieces")->pixmap().isNull());  // drawn pieces
}

TEST(SettingsFormTest, LanguageSwitchReappliesComputedTextsAndKeepsTheChoices) {
  SettingsForm form(IMAGES, MACHINE);
  Settings s;
  s.Name = "Park";
  s.TimerIndex = 4;
  s.PlaySound = false;
  form.SetSettings(s);

  MarkingTranslator marking;
  ASSERT_TRUE(QCoreApplication::installTranslator(&marking));
  // Qt posts the language change to top-level windows, so the texts change only once pending
  // events have been processed.
  QCoreApplication::processEvents();
  EXPECT_EQ(form.windowTitle(), "KO:Settings");
  // The template is translated before its number is filled in, so the mark appears once, in front
  // of the finished text.
  EXPECT_EQ(Control<QLabel>(form, "laCores")->text(), "KO:Max 8 cores");
  EXPECT_EQ(Control<QComboBox>(form, "cbMinutes")->itemText(4), "KO:25 min");
  EXPECT_EQ(Control<QRadioButton>(form, "rgPlaySound0")->text(), "KO:On");
  EXPECT_EQ(Control<QRadioButton>(form, "rgAutoRotate1")->text(), "KO:Off");
  EXPECT_EQ(Control<QCheckBox>(form, "chkHelperPellu")->text(), "KO:Use helper Pellu");
  EXPECT_TRUE(Control<QLabel>(form, "laHelperPellu")->text().startsWith("KO:Show yellow"));
  EXPECT_TRUE(Control<QComboBox>(form, "cbVariant")->toolTip().startsWith("KO:janggicasual"));
  // Relabelling the timer items must not move the selection, and the player's name is data that no
  // translation touches.
  EXPECT_EQ(form.GetSettings(), s);

  // Removal sends another language change, which restores the source texts and keeps the marks out
  // of later tests.
  QCoreApplication::removeTranslator(&marking);
  QCoreApplication::processEvents();
  EXPECT_EQ(Control<QLabel>(form, "laCores")->text(), "Max 8 cores");
  EXPECT_EQ(Control<QComboBox>(form, "cbMinutes")->itemText(4), "25 min");
  EXPECT_EQ(form.GetSettings(), s);
}

TEST(SettingsFormTest, WindowPictures) {
  SettingsForm form(IMAGES, MACHINE);
  form.SetSettings(Settings{});
  form.show();
  // Lets the window finish its layout before it is drawn; the same is done after each tab switch.
  QCoreApplication::processEvents();
  auto* tabs = Control<QTabWidget>(form, "pcSettings");
  // In tab order, one name for each of the four tabs the loop visits.
  const char* names[] = {"tovel_settings", "tovel_settings_board", "tovel_settings_pieces", "tovel_settings_others"};
  for (int tab = 0; tab < 4; ++tab) {
    tabs->setCurrentIndex(tab);
    QCoreApplication::processEvents();
    const QPixmap picture = form.grab();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(Tovel::Test::ScreenshotPath(names[tab])));
  }
}

}  // namespace
}  // namespace Tovel
