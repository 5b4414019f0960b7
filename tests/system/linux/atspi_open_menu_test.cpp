// Clicks on the items of open menus, asked as the capture asks: within the popup window that the
// window walk finds at the point. Each menu lies over a labelled control of its own window (GTK 3: the
// fixture's button; Qt 5: the tab bar of Qt's address book example), which a look-up that takes the
// window beneath describes instead.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "description/element_description.h"
#include "system/linux/atspi_accessibility.h"
#include "system/linux/x11_window_list.h"
#include "tests/support/eventually.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::system::linux_impl {
namespace {

using description::ElementDescription;
using namespace std::chrono_literals;

// Debian's qtbase5-examples: a window with a File menu right above a tab bar.
constexpr const char* qt_address_book =
    "/usr/lib/x86_64-linux-gnu/qt5/examples/widgets/itemviews/addressbook/addressbook";

bool click_at(int x, int y) {
  return std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1").c_str()) == 0;
}

// The windows at a root pixel, front to back, as the capture's window walk sees them (points are pixels
// on the test desktop).
std::vector<WindowInfo> windows_at(int x, int y) {
  X11WindowList windows;
  return windows.windows_at({static_cast<double>(x), static_cast<double>(y)}).value_or(std::vector<WindowInfo>{});
}

// The popup of process `pid` in front at a point, once it shows there.
std::optional<WindowInfo> popup_at(pid_t pid, int x, int y) {
  std::optional<WindowInfo> popup;
  test::eventually(
      [&] {
        const std::vector<WindowInfo> under = windows_at(x, y);
        if (under.empty() || under.front().owner_pid != pid || under.front().layer != window_layer::popup) return false;
        popup = under.front();
        return true;
      },
      10s);
  return popup;
}

// The normal window of process `pid` beneath a point.
std::optional<WindowInfo> normal_window_at(pid_t pid, int x, int y) {
  for (const WindowInfo& window : windows_at(x, y))
    if (window.owner_pid == pid && window.layer == window_layer::normal) return window;
  return std::nullopt;
}

// The element at a point within `window`, as a click finds it (where the walk saw the window show), which
// must be what the window's id alone finds.
ElementDescription describe(Accessibility& ax, pid_t pid, int x, int y, const WindowInfo& window) {
  const ElementDescription walked = description::describe_element_at(ax, pid, x, y, shown_window_of(window));
  EXPECT_EQ(walked, description::describe_element_at(ax, pid, x, y, ShownWindow{window.id, std::nullopt, false}))
      << "the walk's reading of the window and the helper's own disagree";
  return walked;
}

struct Item {
  std::string title;
  Rect frame;
};

// The elements with `role` and a frame at most `depth` levels below `element`, depth first.
void collect(AccessibilitySession& session, const Element& element, const std::string& role, int depth,
             std::vector<Item>& found) {
  if (depth < 0) return;
  AxValue children = session.attribute(element, ax::children);
  auto* list = std::get_if<std::vector<Element>>(&children);
  if (!list) return;
  for (const Element& child : *list) {
    AxValue child_role = session.attribute(child, ax::role);
    AxValue frame = session.attribute(child, ax::frame);
    AxValue title = session.attribute(child, ax::title);
    if (std::get_if<std::string>(&child_role) && std::get<std::string>(child_role) == role &&
        std::get_if<Rect>(&frame) && std::get_if<std::string>(&title))
      found.push_back({std::get<std::string>(title), std::get<Rect>(frame)});
    collect(session, child, role, depth - 1, found);
  }
}

std::vector<Item> items_of(Accessibility& ax, pid_t pid, const std::string& role, int depth) {
  std::vector<Item> found;
  (void)ax.run([&](AccessibilitySession& session) {
    if (Element application = session.application(pid)) collect(session, application, role, depth, found);
  });
  return found;
}

bool lies_within(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

int center_x(const Rect& rect) { return static_cast<int>(rect.x + rect.w / 2); }
int center_y(const Rect& rect) { return static_cast<int>(rect.y + rect.h / 2); }

TEST(OpenMenu, Gtk3ItemsAreDescribedWithinTheirPopup) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  auto launched = test::launch_fixture_app();
  ASSERT_TRUE(launched) << launched.error().message;
  std::unique_ptr<test::SpawnedProcess> app = std::move(*launched);
  AtspiAccessibility ax{TARNWICK_ACCESSIBILITY_HELPER};
  const auto file = app->control("menubar-file");
  ASSERT_TRUE(file);
  ASSERT_TRUE(test::eventually(
      [&] {
        return description::describe_element_at(ax, app->pid(), file->center_x(), file->center_y()).kind ==
               ElementDescription::Kind::Text;
      },
      10s))
      << "the fixture does not show on the accessibility bus";
  ASSERT_TRUE(click_at(file->center_x(), file->center_y()));
  ASSERT_TRUE(app->wait_for("menu-ready", 10s));

  struct Case {
    const char* control;
    const char* text;
  };
  for (const Case& c : {Case{"menu-open", "Click on 'Open' menu"}, Case{"menu-export", "Click on 'Export' menu"}}) {
    SCOPED_TRACE(c.control);
    const auto item = app->control(c.control);
    ASSERT_TRUE(item);
    const auto popup = popup_at(app->pid(), item->center_x(), item->center_y());
    ASSERT_TRUE(popup) << "no menu of the fixture in front at its item";
    const auto beneath = normal_window_at(app->pid(), item->center_x(), item->center_y());
    ASSERT_TRUE(beneath) << "the menu does not lie over the fixture's window";
    EXPECT_EQ(describe(ax, app->pid(), item->center_x(), item->center_y(), *popup),
              ElementDescription::step_text(c.text));
    EXPECT_EQ(describe(ax, app->pid(), item->center_x(), item->center_y(), *beneath),
              ElementDescription::step_text("Click on 'Save report'"))
        << "within the window beneath, the point is the button the menu covers";
  }
}

TEST(OpenMenu, Qt5ItemsAreDescribedWithinTheirPopup) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  TARNWICK_NEEDS(std::filesystem::exists(qt_address_book), "Qt 5's examples (Debian's qtbase5-examples)");
  AtspiAccessibility ax{TARNWICK_ACCESSIBILITY_HELPER};
  // Qt joins the accessibility bus only when the bus runs as it starts: a first run makes sure it does.
  ASSERT_TRUE(ax.run([](AccessibilitySession&) {}));
  auto launched = test::SpawnedProcess::start({qt_address_book});
  ASSERT_TRUE(launched) << launched.error().message;
  std::unique_ptr<test::SpawnedProcess> app = std::move(*launched);

  std::vector<Item> bar;
  ASSERT_TRUE(test::eventually(
      [&] {
        bar = items_of(ax, app->pid(), "AXMenuItem", 3);
        return !bar.empty() && bar.front().title == "File";
      },
      20s))
      << "the address book shows no File menu on the accessibility bus";
  ASSERT_TRUE(click_at(center_x(bar.front().frame), center_y(bar.front().frame)));

  // The open menu's items: those in the popup window. Its first lies over the tab bar.
  std::optional<WindowInfo> popup;
  std::vector<Item> items;
  ASSERT_TRUE(test::eventually(
      [&] {
        for (const WindowInfo& window : X11WindowList().list_windows().value_or(std::vector<WindowInfo>{}))
          if (window.owner_pid == app->pid() && window.layer == window_layer::popup) popup = window;
        if (!popup) return false;
        items.clear();
        for (const Item& item : items_of(ax, app->pid(), "AXMenuItem", 5))
          if (lies_within(item.frame, popup->bounds)) items.push_back(item);
        return items.size() == 3;
      },
      10s))
      << "the File menu did not open with its three items";
  EXPECT_EQ(items[0].title, "Open...");
  EXPECT_EQ(items[1].title, "Save As...");
  EXPECT_EQ(items[2].title, "Exit");
  for (const Item& item : items) {
    SCOPED_TRACE(item.title);
    const int x = center_x(item.frame), y = center_y(item.frame);
    const auto front = popup_at(app->pid(), x, y);
    ASSERT_TRUE(front) << "the menu is not in front at its item";
    EXPECT_EQ(describe(ax, app->pid(), x, y, *front),
              ElementDescription::step_text("Click on '" + item.title + "' menu"));
  }
  const int x = center_x(items[0].frame), y = center_y(items[0].frame);
  const auto beneath = normal_window_at(app->pid(), x, y);
  ASSERT_TRUE(beneath);
  EXPECT_EQ(describe(ax, app->pid(), x, y, *beneath), ElementDescription::step_text("Select 'Address Book'"))
      << "within the window beneath, the point is the tab the menu covers";
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
