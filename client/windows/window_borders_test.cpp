// Every window's border: the buttons, the system menu and whether the
// window can be resized, as the window asks for them (window flags, and on an
// X server the Motif hints, size hints and window type the window manager
// reads), and, when a window manager runs, what it allows, with a
// screenshot of each window in its frame. scripts/window-manager-test.sh runs
// these tests on an X server of their own, once under each window manager it
// finds installed (openbox, icewm).
#include "about_form.h"
#include "eval_graph_form.h"
#include "game_over_form.h"
#include "main_form.h"
#include "make_setup_form.h"
#include "select_gib_form.h"
#include "select_setup_form.h"
#include "settings_form.h"
#include "splash_form.h"

#include "test_support.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#ifdef TOVEL_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace Tovel {
namespace {

using Test::TempDir;
using Test::WaitUntil;

enum class Border {
  Dialog,              // title, system menu and close button; fixed size
  DialogWithoutIcons,  // title only, no button at all; fixed size
  SingleSystemMenu,    // title, system menu and close button; fixed size
  Sizeable,            // title and every button; resizable
  None,                // no frame at all; fixed size
};

struct ExpectedBorder {
  bool Title, SystemMenu, Close, MinMax, Fixed;
};

// A dialog border and a single border with only the system menu ask the
// window manager for the same frame.
ExpectedBorder ExpectedOf(Border b) {
  switch (b) {
    case Border::Dialog:
    case Border::SingleSystemMenu: return {true, true, true, false, true};
    case Border::DialogWithoutIcons: return {true, false, false, false, true};
    case Border::Sizeable: return {true, true, true, true, false};
    case Border::None: return {false, false, false, false, true};
  }
  return {};
}

// A window of the program and the border it must have.
struct Window {
  const char* Name;
  QWidget* Widget;
  Qt::WindowType Type;
  Border Kind;
};

// The main window with every window it makes, and the splash window, as the
// program makes them (no engine is started).
class ProgramWindows {
 public:
  ProgramWindows() {
    const QString programFolder = QFileInfo(Tovel::Test::RealEnginePath("corvantis")).absolutePath();
    main_ = std::make_unique<MainForm>(programFolder, config_.Path());
    splash_ = std::make_unique<SplashForm>(programFolder + "/images");
  }
  std::vector<Window> All() const {
    return {
        {"main", main_.get(), Qt::Window, Border::SingleSystemMenu},
        {"fmSettings", main_->findChild<SettingsForm*>(), Qt::Dialog, Border::Dialog},
        {"fmSelectSetup", main_->findChild<SelectSetupForm*>(), Qt::Dialog, Border::Dialog},
        {"fmMakeSetup", main_->findChild<MakeSetupForm*>(), Qt::Dialog, Border::Dialog},
        {"fmSelectGib", main_->findChild<SelectGibForm*>(), Qt::Dialog, Border::Dialog},
        {"fmGameOver", main_->findChild<GameOverForm*>(), Qt::Dialog, Border::DialogWithoutIcons},
        {"fmAbout", main_->findChild<AboutForm*>(), Qt::Dialog, Border::SingleSystemMenu},
        {"fmEvalGraph", main_->findChild<EvalGraphForm*>(), Qt::Window, Border::Sizeable},
        {"fmSplash", splash_.get(), Qt::SplashScreen, Border::None},
    };
  }

 private:
  TempDir config_;
  std::unique_ptr<MainForm> main_;
  std::unique_ptr<SplashForm> splash_;
};

// Shows a window until the object goes, as the program shows it (the
// dialogs without their modal loop).
class Shown {
 public:
  explicit Shown(QWidget* window) : window_(window) {
    window_->show();
    EXPECT_TRUE(WaitUntil([&] { return window_->isVisible() && window_->windowHandle()->isExposed(); }, 5000))
        << window_->objectName().toStdString();
  }
  ~Shown() {
    window_->hide();
    QCoreApplication::processEvents();
  }

 private:
  QWidget* window_;
};

#ifdef TOVEL_HAVE_XCB
// The X server the windows are on; null when the display is not an X server.
xcb_connection_t* XConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return a;
}

QString AtomName(xcb_connection_t* c, xcb_atom_t a) {
  xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr);
  QString name;
  if (reply) name = QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
  std::free(reply);
  return name;
}

// A property of 32-bit values as the X server holds it; empty when unset.
std::vector<uint32_t> Property(xcb_connection_t* c, xcb_window_t window, const char* name) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, Atom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
  std::vector<uint32_t> values;
  if (reply && reply->format == 32) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    values.assign(v, v + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

QStringList AtomNames(xcb_connection_t* c, const std::vector<uint32_t>& atoms) {
  QStringList names;
  for (uint32_t a : atoms) names << AtomName(c, a);
  return names;
}

// What the Motif hints ask of the window manager: the functions it may offer.
struct MotifFunctions {
  bool Minimize, Maximize, Close, Resize;
};

MotifFunctions MotifFunctionsOf(const std::vector<uint32_t>& hints) {
  constexpr uint32_t HINTS_FUNCTIONS = 1, FUNC_ALL = 1, FUNC_RESIZE = 2, FUNC_MINIMIZE = 8, FUNC_MAXIMIZE = 16,
                     FUNC_CLOSE = 32;
  if (hints.size() < 2 || !(hints[0] & HINTS_FUNCTIONS)) return {true, true, true, true};
  const uint32_t f = hints[1];
  // With FUNC_ALL the bits name the functions taken away.
  auto has = [f](uint32_t bit) { return (f & FUNC_ALL) ? !(f & bit) : (f & bit) != 0; };
  return {has(FUNC_MINIMIZE), has(FUNC_MAXIMIZE), has(FUNC_CLOSE), has(FUNC_RESIZE)};
}

// True when the size hints hold the window at one size.
bool SizeHintsFixed(const std::vector<uint32_t>& hints) {
  constexpr uint32_t P_MIN_SIZE = 16, P_MAX_SIZE = 32;
  if (hints.size() < 9 || (hints[0] & (P_MIN_SIZE | P_MAX_SIZE)) != (P_MIN_SIZE | P_MAX_SIZE)) return false;
  return hints[5] == hints[7] && hints[6] == hints[8];
}

// The running window manager's name; empty when none runs.
QString WindowManagerName(xcb_connection_t* c) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::vector<uint32_t> check = Property(c, root, "_NET_SUPPORTING_WM_CHECK");
  if (check.empty()) return QString();
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, check[0], Atom(c, "_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
  QString name = QStringLiteral("?");
  if (reply && reply->format == 8)
    name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                             xcb_get_property_value_length(reply));
  std::free(reply);
  return name;
}
#endif

// The border as the window asks for it; on an X server also as the window
// manager reads it.
TEST(WindowBorders, EachWindowAsksForTheBorderItsRoleNames) {
  ProgramWindows program;
  for (const Window& w : program.All()) {
    SCOPED_TRACE(w.Name);
    ASSERT_NE(w.Widget, nullptr);
    const ExpectedBorder e = ExpectedOf(w.Kind);
    const Qt::WindowFlags f = w.Widget->windowFlags();
    EXPECT_EQ(f & Qt::WindowType_Mask, w.Type);
    EXPECT_EQ(f.testFlag(Qt::FramelessWindowHint), !e.Title);
    if (e.Title) {
      EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint));
      EXPECT_EQ(f.testFlag(Qt::WindowSystemMenuHint), e.SystemMenu);
      EXPECT_EQ(f.testFlag(Qt::WindowCloseButtonHint), e.Close);
      EXPECT_EQ(f.testFlag(Qt::WindowMinimizeButtonHint), e.MinMax);
      EXPECT_EQ(f.testFlag(Qt::WindowMaximizeButtonHint), e.MinMax);
      EXPECT_FALSE(f.testFlag(Qt::WindowContextHelpButtonHint));
    }
    const Shown shown(w.Widget);
    EXPECT_EQ(w.Widget->minimumSize() == w.Widget->maximumSize(), e.Fixed)
        << w.Widget->minimumSize().width() << "x" << w.Widget->minimumSize().height();
#ifdef TOVEL_HAVE_XCB
    xcb_connection_t* c = XConnection();
    if (!c) continue;
    const xcb_window_t id = xcb_window_t(w.Widget->winId());
    const QStringList types = AtomNames(c, Property(c, id, "_NET_WM_WINDOW_TYPE"));
    const char* type = w.Type == Qt::Dialog         ? "_NET_WM_WINDOW_TYPE_DIALOG"
                       : w.Type == Qt::SplashScreen ? "_NET_WM_WINDOW_TYPE_SPLASH"
                                                    : "_NET_WM_WINDOW_TYPE_NORMAL";
    EXPECT_EQ(types.value(0, QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")).toStdString(), type);
    EXPECT_EQ(SizeHintsFixed(Property(c, id, "WM_NORMAL_HINTS")), e.Fixed);
    if (e.Title) {
      const MotifFunctions m = MotifFunctionsOf(Property(c, id, "_MOTIF_WM_HINTS"));
      EXPECT_EQ(m.Minimize, e.MinMax);
      EXPECT_EQ(m.Maximize, e.MinMax);
      EXPECT_EQ(m.Close, e.Close);
    }
#endif
  }
}

// What a running window manager makes of the borders: it lets no fixed
// window be maximized, and offers minimize and close only where the border
// has those buttons (openbox offers both on every framed window, whatever the
// window asks). Each window is photographed in its frame.
TEST(WindowBorders, TheWindowManagerFramesEachWindowByItsBorder) {
#ifdef TOVEL_HAVE_XCB
  xcb_connection_t* c = XConnection();
  if (!c) GTEST_SKIP() << "the display is not an X server";
  // The script that starts a window manager names it; it may still be coming up.
  const QString started = qEnvironmentVariable("TOVEL_WINDOW_MANAGER");
  QString manager;
  if (!WaitUntil([&] { return !(manager = WindowManagerName(c)).isEmpty(); }, started.isEmpty() ? 0 : 10000)) {
    if (!started.isEmpty()) FAIL() << started.toStdString() << " did not come up";
    GTEST_SKIP() << "no window manager runs";
  }
  const bool offersEveryButton = manager == QLatin1String("Openbox");
  const QString shotPrefix = QStringLiteral("tovel_border_") + (started.isEmpty() ? QString() : started + '_');
  ProgramWindows program;
  for (const Window& w : program.All()) {
    SCOPED_TRACE(w.Name);
    const ExpectedBorder e = ExpectedOf(w.Kind);
    const Shown shown(w.Widget);
    const xcb_window_t id = xcb_window_t(w.Widget->winId());
    // The window manager answers the mapping with the frame and the actions.
    std::vector<uint32_t> extents;
    ASSERT_TRUE(WaitUntil([&] {
      extents = Property(c, id, "_NET_FRAME_EXTENTS");
      return extents.size() == 4 && (!e.Title || !Property(c, id, "_NET_WM_ALLOWED_ACTIONS").empty());
    }, 5000));
    QTest::qWait(200);  // the frame drawn
    if (!e.Title) {
      EXPECT_EQ(extents, (std::vector<uint32_t>{0, 0, 0, 0}));
    } else {
      EXPECT_GT(extents[2], 0u) << "no title bar";
      const QStringList actions = AtomNames(c, Property(c, id, "_NET_WM_ALLOWED_ACTIONS"));
      auto offers = [&](const char* action) { return actions.contains(QLatin1String(action)); };
      const std::string all = actions.join(' ').toStdString();
      EXPECT_EQ(offers("_NET_WM_ACTION_MAXIMIZE_HORZ"), !e.Fixed) << all;
      EXPECT_EQ(offers("_NET_WM_ACTION_MAXIMIZE_VERT"), !e.Fixed) << all;
      if (!e.Fixed) {
        EXPECT_TRUE(offers("_NET_WM_ACTION_RESIZE")) << all;
      }
      if (!offersEveryButton) {
        EXPECT_EQ(offers("_NET_WM_ACTION_MINIMIZE"), e.MinMax) << all;
        EXPECT_EQ(offers("_NET_WM_ACTION_CLOSE"), e.Close) << all;
      }
    }
    const QRect frame = w.Widget->frameGeometry();
    const QPixmap shot = w.Widget->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    EXPECT_TRUE(shot.save(Tovel::Test::ScreenshotPath(shotPrefix + QLatin1String(w.Name))));
  }
#else
  GTEST_SKIP() << "built without the X client library";
#endif
}

}  // namespace
}  // namespace Tovel
