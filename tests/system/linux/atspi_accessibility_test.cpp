// The AT-SPI backend against real applications on the test desktop: the GTK3 fixture window, Debian's
// Chromium with the fixture page, a fixture that stops answering, and a session without a bus.

#include "system/linux/atspi_accessibility.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "description/app_accessibility.h"
#include "description/element_description.h"
#include "tests/support/eventually.h"
#include "tests/support/sockets_between.h"
#include "tests/support/spawned_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"

// Last: Xlib's macros (Bool, Status, None) would rename what the headers above declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tarnwick::description {
// Failures show the description, not its bytes.
inline void PrintTo(const ElementDescription& description, std::ostream* out) {
  static const char* const kinds[] = {"Text", "OwnDockIcon", "NoLabel"};
  *out << kinds[static_cast<int>(description.kind)] << " \"" << description.text << "\"";
}
}  // namespace tarnwick::description

namespace tarnwick::system::linux_impl {
namespace {

using description::ElementDescription;
using namespace std::chrono_literals;

// Applications register on the accessibility bus a moment after their window shows; ask until the
// description is a text or the deadline passes.
ElementDescription describe_when_registered(Accessibility& ax, pid_t pid, const test::ScreenBox& box,
                                            std::chrono::milliseconds patience = 10s) {
  ElementDescription result;
  test::eventually(
      [&] {
        result = description::describe_element_at(ax, pid, box.center_x(), box.center_y());
        return result.kind == ElementDescription::Kind::Text;
      },
      patience);
  return result;
}

// One control of a fixture (by the name it reports) and the step text a click on it must give.
struct StepCase {
  const char* control;
  const char* text;
};

void expect_step_texts(Accessibility& ax, test::SpawnedProcess& process, std::initializer_list<StepCase> cases,
                       std::chrono::milliseconds patience = 10s) {
  for (const StepCase& step : cases) {
    SCOPED_TRACE(step.control);
    auto box = process.control(step.control);
    ASSERT_TRUE(box) << "the fixture did not report " << step.control;
    EXPECT_EQ(describe_when_registered(ax, process.pid(), *box, patience), ElementDescription::step_text(step.text));
  }
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

class FixtureApp : public ::testing::Test {
 protected:
  void SetUp() override {
    TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
    auto launched = test::launch_fixture_app();
    ASSERT_TRUE(launched) << launched.error().message;
    app = std::move(*launched);
  }
  test::ScreenBox box(const std::string& name) {
    auto found = app->control(name);
    EXPECT_TRUE(found) << "the fixture did not report " << name;
    return found.value_or(test::ScreenBox{});
  }

  AtspiAccessibility ax{TARNWICK_ACCESSIBILITY_HELPER};
  std::unique_ptr<test::SpawnedProcess> app;
};

TEST_F(FixtureApp, DescribesEachControlKind) {
  expect_step_texts(ax, *app,
                    {
                        {"button", "Click on 'Save report'"},
                        {"checkbox", "Toggle 'Remember me'"},
                        {"radio-small", "Select 'Small'"},
                        {"radio-large", "Select 'Large'"},
                        {"entry", "Click on the 'Email' field"},
                        {"password", "Click on the 'Password' field"},
                        {"textview", "Click on the 'Notes' field"},
                        {"tab-general", "Select 'General'"},
                        {"tab-advanced", "Select 'Advanced'"},
                        {"link", "Click on the 'Documentation' link"},
                        {"list-alpha", "Click on 'Alpha'"},
                        {"menubar-file", "Click on 'File' menu"},
                        {"icon-button", "Click on 'Delete item'"},
                    });
}

TEST_F(FixtureApp, PasswordContentIsNeverRead) {
  const test::ScreenBox field = box("password");
  ASSERT_EQ(describe_when_registered(ax, app->pid(), field).kind, ElementDescription::Kind::Text);
  AxValue value;
  ASSERT_TRUE(ax.run([&](AccessibilitySession& session) {
    Element element =
        session.element_at_position(session.application(app->pid()), field.center_x(), field.center_y(), {});
    ASSERT_TRUE(element);
    value = session.attribute(element, ax::value);
  }));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(value));
}

TEST_F(FixtureApp, OpenMenuItemsAreDescribed) {
  const test::ScreenBox file = box("menubar-file");
  ASSERT_EQ(describe_when_registered(ax, app->pid(), file).kind, ElementDescription::Kind::Text);
  ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(file.center_x()) + " " +
                         std::to_string(file.center_y()) + " click 1")
                            .c_str()),
            0);
  ASSERT_TRUE(app->wait_for("menu-ready", 10s));
  EXPECT_EQ(describe_when_registered(ax, app->pid(), box("menu-export"), 3s),
            ElementDescription::step_text("Click on 'Export' menu"));
}

// The helper that `prepare` starts in the background answers the first look-up: the answer to the
// Begin it was sent is read before anything else, so the exchanges that follow stay paired and the
// helper is kept.
TEST_F(FixtureApp, APreparedHelperServesTheFirstLookUp) {
  ax.prepare();
  std::optional<pid_t> prepared;
  ASSERT_TRUE(test::eventually([&] { return (prepared = ax.helper_process_id()).has_value(); }, 10s))
      << "prepare started no helper";
  ax.prepare();
  EXPECT_EQ(describe_when_registered(ax, app->pid(), box("button")),
            ElementDescription::step_text("Click on 'Save report'"));
  EXPECT_EQ(describe_when_registered(ax, app->pid(), box("checkbox")),
            ElementDescription::step_text("Toggle 'Remember me'"));
  EXPECT_EQ(ax.helper_process_id(), prepared) << "the helper was replaced, or a second prepare started another";
}

// A helper ends with the thread that started it. A look-up right after `prepare` on a thread that then
// ends (a capture start's task) uses the prepared helper, so the next look-up still finds it.
TEST_F(FixtureApp, TheHelperOutlivesTheThreadOfALookUpRightAfterPrepare) {
  ElementDescription first;
  std::thread task([&] {
    ax.prepare();
    first = describe_when_registered(ax, app->pid(), box("button"));
  });
  task.join();
  EXPECT_EQ(first, ElementDescription::step_text("Click on 'Save report'"));
  const std::optional<pid_t> helper = ax.helper_process_id();
  ASSERT_TRUE(helper);
  EXPECT_EQ(describe_when_registered(ax, app->pid(), box("checkbox")),
            ElementDescription::step_text("Toggle 'Remember me'"));
  EXPECT_EQ(ax.helper_process_id(), helper) << "the helper ended with the task's thread and was replaced";
}

TEST_F(FixtureApp, LookUpTime) {
  const test::ScreenBox button = box("button");
  ASSERT_EQ(describe_when_registered(ax, app->pid(), button).kind, ElementDescription::Kind::Text);
  std::vector<double> times;
  for (int i = 0; i < 41; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const ElementDescription result =
        description::describe_element_at(ax, app->pid(), button.center_x(), button.center_y());
    times.push_back(milliseconds_since(start));
    ASSERT_EQ(result, ElementDescription::step_text("Click on 'Save report'"));
  }
  std::sort(times.begin(), times.end());
  // A figure for the record, not a limit: timing belongs to the benchmark.
  std::cout << "describe_element_at on the fixture button: median " << times[times.size() / 2] << " ms, min "
            << times.front() << " ms, max " << times.back() << " ms\n";
  RecordProperty("median_ms", std::to_string(times[times.size() / 2]));
}

TEST_F(FixtureApp, StoppedApplicationCostsOneTimeout) {
  const test::ScreenBox button = box("button");
  ASSERT_EQ(describe_when_registered(ax, app->pid(), button).kind, ElementDescription::Kind::Text);
  app->suspend();
  const auto start = std::chrono::steady_clock::now();
  const ElementDescription stopped =
      description::describe_element_at(ax, app->pid(), button.center_x(), button.center_y());
  const double elapsed = milliseconds_since(start);
  app->resume();
  EXPECT_EQ(stopped, ElementDescription::no_label());
  // One call hits the 0.6 s timeout; the rest of the look-up skips the stalled application. (libatspi
  // asks a stopped application for its children twice within one call, its cache and then the
  // property, so that call can cost two timeouts.)
  EXPECT_LT(elapsed, 1300.0);
  std::cout << "describe_element_at on a stopped application: " << elapsed << " ms\n";
  EXPECT_EQ(describe_when_registered(ax, app->pid(), button), ElementDescription::step_text("Click on 'Save report'"))
      << "answers again once the application runs";
}

// A busy application answers late but answers: it is described, not given up on. The application is
// stopped, and goes on once the look-up's request has reached it and waited there half the 0.6 s
// timeout: slow, while a loaded machine keeps the other half to answer in. libatspi sets up a
// connection of its own to the application during the first look-ups, and from then on asks it there,
// where no bus sees the request: the kernel tells that it waits unread.
TEST_F(FixtureApp, SlowApplicationIsStillDescribed) {
  constexpr auto held = 300ms;
  const test::ScreenBox button = box("button");
  ASSERT_EQ(describe_when_registered(ax, app->pid(), button).kind, ElementDescription::Kind::Text);
  const std::optional<pid_t> helper = ax.helper_process_id();
  ASSERT_TRUE(helper);
  const auto direct = [&] { return test::sockets_between(*helper, app->pid()).value_or(test::SocketsBetween{}); };
  ASSERT_TRUE(test::eventually([&] {
    const ElementDescription described = describe_when_registered(ax, app->pid(), button);
    const test::SocketsBetween sockets = direct();
    return described.kind == ElementDescription::Kind::Text && sockets.connections > 0 && sockets.unread == 0;
  })) << "the helper did not connect to the application directly";

  app->suspend();
  std::optional<std::chrono::steady_clock::time_point> reached;
  std::thread wake([&] {
    if (test::eventually([&] { return direct().unread > 0; }, 10s)) {
      reached = std::chrono::steady_clock::now();
      std::this_thread::sleep_until(*reached + held);
    }
    app->resume();
  });
  const auto start = std::chrono::steady_clock::now();
  const ElementDescription slow =
      description::describe_element_at(ax, app->pid(), button.center_x(), button.center_y());
  const double elapsed = milliseconds_since(start);
  wake.join();
  ASSERT_TRUE(reached) << "no request of the look-up reached the application";
  std::cout << "describe_element_at on an application that answers late: " << elapsed << " ms\n";
  EXPECT_GE(elapsed, static_cast<double>(held.count())) << "the application was not slow";
  EXPECT_EQ(slow, ElementDescription::step_text("Click on 'Save report'"));
}

// The page's content lives in WebKit's web process; the look-up descends into it from the window of
// the application that owns it.
TEST(WebKitView, DescribesElementsOfTheEmbeddedPage) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  auto launched = test::launch_fixture_app({"--web", test::fixture_page_url()});
  ASSERT_TRUE(launched) << launched.error().message;
  std::unique_ptr<test::SpawnedProcess> app = std::move(*launched);
  AtspiAccessibility ax{TARNWICK_ACCESSIBILITY_HELPER};
  expect_step_texts(ax, *app,
                    {
                        {"web-button", "Click on 'Submit order'"},
                        {"web-link", "Click on the 'Documentation' link"},
                        {"web-entry", "Click on the 'Email address' field"},
                        {"web-tab-general", "Select 'General'"},
                    });
}

// GTK 4 reports positions relative to its window; the look-up places them through the X window.
TEST(Gtk4Window, DescribesControlsThroughWindowRelativePositions) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  auto launched = test::launch_gtk4_fixture_app();
  ASSERT_TRUE(launched) << launched.error().message;
  std::unique_ptr<test::SpawnedProcess> app = std::move(*launched);
  AtspiAccessibility ax{TARNWICK_ACCESSIBILITY_HELPER};
  expect_step_texts(ax, *app,
                    {
                        {"button", "Click on 'Save report'"},
                        {"checkbox", "Toggle 'Remember me'"},
                        {"entry", "Click on the 'Customer name' field"},
                        // What the key shows, though GTK names it "7 7".
                        {"key-7", "Click on '7'"},
                        // The text inside a link is the element under the point.
                        {"link-button", "Click on 'Help'"},
                    });
}

TEST(AtspiAccessibility, DesktopSwitchRoundTrips) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  AtspiAccessibility ax{TARNWICK_ACCESSIBILITY_HELPER};
  auto before = ax.toolkit_accessibility_enabled();
  ASSERT_TRUE(before) << before.error().message;
  ASSERT_TRUE(ax.set_toolkit_accessibility_enabled(!*before));
  EXPECT_EQ(ax.toolkit_accessibility_enabled().value_or(*before), !*before);
  ASSERT_TRUE(ax.set_toolkit_accessibility_enabled(*before));
  EXPECT_EQ(ax.toolkit_accessibility_enabled().value_or(!*before), *before);
}

// Sets the root window's AT_SPI_BUS property for the life of the object and puts the old value back.
class RootBusProperty {
 public:
  explicit RootBusProperty(const std::string& address) : m_display(XOpenDisplay(nullptr)) {
    if (!m_display) return;
    m_atom = XInternAtom(m_display, "AT_SPI_BUS", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), m_atom, 0, 4096, False, XA_STRING, &type, &format,
                           &items, &left, &data) == Success &&
        data && type == XA_STRING) {
      m_previous = std::string(reinterpret_cast<char*>(data), items);
    }
    if (data) XFree(data);
    write(address);
  }
  ~RootBusProperty() {
    if (!m_display) return;
    if (m_previous) {
      write(*m_previous);
    } else {
      XDeleteProperty(m_display, DefaultRootWindow(m_display), m_atom);
    }
    XSync(m_display, False);
    XCloseDisplay(m_display);
  }
  bool ok() const { return m_display != nullptr; }

 private:
  void write(const std::string& value) {
    XChangeProperty(m_display, DefaultRootWindow(m_display), m_atom, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    XSync(m_display, False);
  }
  Display* m_display;
  Atom m_atom = None;
  std::optional<std::string> m_previous;
};

// In a child process: the environment given, then two runs (after `prepare` when `prepared`). Without a
// reachable bus each run is Unavailable, the description is "nothing there", and the same helper
// answers both times (it did not crash on the way). Exit status 0 when all of that holds.
void expect_unavailable_and_alive(const std::vector<std::pair<const char*, const char*>>& environment,
                                  bool prepared = false) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        for (auto [name, value] : environment) {
          if (value) {
            setenv(name, value, 1);
          } else {
            unsetenv(name);
          }
        }
        AtspiAccessibility ax{TARNWICK_ACCESSIBILITY_HELPER};
        if (prepared) ax.prepare();
        const auto ran = ax.run([](AccessibilitySession&) { std::_Exit(3); });
        const auto helper = ax.helper_process_id();
        const bool described = description::describe_element_at(ax, getpid(), 10, 10) == ElementDescription::no_label();
        const bool same_helper = helper && ax.helper_process_id() == helper;
        std::_Exit(!ran && ran.error().code == core::ErrorCode::Unavailable && described && same_helper ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(AtspiAccessibilityDeathTest, NoBusIsAnErrorNotAnAbort) {
  expect_unavailable_and_alive({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarnwick-bus"},
                                {"AT_SPI_BUS_ADDRESS", nullptr},
                                {"DISPLAY", nullptr}});
}

TEST(AtspiAccessibilityDeathTest, NoBusAfterPrepareIsAnErrorNotAnAbort) {
  expect_unavailable_and_alive({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarnwick-bus"},
                                {"AT_SPI_BUS_ADDRESS", nullptr},
                                {"DISPLAY", nullptr}},
                               true);
}

// libatspi takes the first address it finds, answering or not, and ends the process on its next call.
TEST(AtspiAccessibilityDeathTest, StaleBusAddressIsNoBus) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  expect_unavailable_and_alive({{"AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/tarnwick-stale-bus"}});
}

TEST(AtspiAccessibilityDeathTest, StaleRootWindowBusIsNoBus) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  RootBusProperty stale("unix:path=/nonexistent/tarnwick-stale-bus");
  ASSERT_TRUE(stale.ok());
  expect_unavailable_and_alive({{"AT_SPI_BUS_ADDRESS", nullptr}});
}

// Debian's Chromium on a fresh profile showing the fixture page; with renderer accessibility unless
// the test says otherwise.
class ChromiumPage : public ::testing::Test {
 protected:
  void SetUp() override { TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display"); }
  void start_browser(bool renderer_accessibility) {
    std::vector<std::string> argv = {TARNWICK_CHROMIUM,
                                     "--no-sandbox",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--password-store=basic",
                                     "--user-data-dir=" + profile.path().string(),
                                     "--enable-logging=stderr",
                                     "--window-position=0,0",
                                     "--window-size=900,780",
                                     "--app=" + test::fixture_page_url()};
    if (renderer_accessibility) argv.insert(argv.begin() + 1, "--force-renderer-accessibility");
    auto started =
        test::SpawnedProcess::start(argv, {"ACCESSIBILITY_ENABLED=1"}, test::SpawnedProcess::Capture::Stderr);
    ASSERT_TRUE(started) << started.error().message;
    browser = std::move(*started);
    ASSERT_TRUE(browser->wait_for("\"ready\"", 40s)) << "the page did not report its controls";
  }

  test::TempFolder profile;
  AtspiAccessibility ax{TARNWICK_ACCESSIBILITY_HELPER};
  std::unique_ptr<test::SpawnedProcess> browser;
};

TEST_F(ChromiumPage, DescribesButtonLinkAndTextField) {
  ASSERT_NO_FATAL_FAILURE(start_browser(true));
  expect_step_texts(ax, *browser,
                    {
                        {"button", "Click on 'Submit order'"},
                        {"link", "Click on the 'Documentation' link"},
                        {"entry", "Click on the 'Email address' field"},
                        {"checkbox", "Toggle 'Remember me'"},
                        {"tab-general", "Select 'General'"},
                    },
                    20s);
  // Look-ups one after the other on a page that stays as it is give the same answer each time: none is
  // taken for a stalled browser or served from what an earlier look-up left behind.
  const test::ScreenBox button = browser->control("button").value_or(test::ScreenBox{});
  std::vector<double> times;
  for (int i = 0; i < 21; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const ElementDescription result =
        description::describe_element_at(ax, browser->pid(), button.center_x(), button.center_y());
    times.push_back(milliseconds_since(start));
    ASSERT_EQ(result, ElementDescription::step_text("Click on 'Submit order'")) << "look-up " << i;
  }
  std::sort(times.begin(), times.end());
  // A figure for the record, not a limit: timing belongs to the benchmark.
  std::cout << "describe_element_at on the Chromium page's button: median " << times[times.size() / 2] << " ms\n";
}

TEST_F(ChromiumPage, WithoutRendererAccessibilityIsRecognisedAndNotSwitchedOn) {
  ASSERT_NO_FATAL_FAILURE(start_browser(false));
  description::AppAccessibility activation(ax);
  const bool registered = test::eventually(
      [&] {
        bool found = false;
        return ax.run([&](AccessibilitySession& session) { found = session.application(browser->pid()) != nullptr; }) &&
               found;
      },
      15s);
  ASSERT_TRUE(registered) << "Chromium did not register on the accessibility bus";
  bool without_tree = false;
  ASSERT_TRUE(ax.run([&](AccessibilitySession& session) {
    without_tree = description::is_chromium_without_tree(session, session.application(browser->pid()));
  }));
  EXPECT_TRUE(without_tree);
  auto before = ax.toolkit_accessibility_enabled();
  ASSERT_TRUE(before);
  const bool switched = activation.activate_app_accessibility(browser->pid());
  activation.deactivate_app_accessibility();
  EXPECT_FALSE(switched);
  EXPECT_EQ(ax.toolkit_accessibility_enabled().value_or(!*before), *before) << "the setting is left alone";
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
