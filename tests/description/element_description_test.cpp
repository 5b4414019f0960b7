#include "description/element_description.h"

#include <gtest/gtest.h>

#include <string>

#include "description/element_label.h"
#include "system/fake/fake_accessibility.h"

namespace tarnwick::description {
// Failures show the description, not its bytes.
inline void PrintTo(const ElementDescription& description, std::ostream* out) {
  static const char* const kinds[] = {"Text", "OwnDockIcon", "NoLabel"};
  *out << kinds[static_cast<int>(description.kind)] << " \"" << description.text << "\"";
}

namespace {

using system::Rect;
using system::fake::FakeAccessibility;
using Node = FakeAccessibility::Node;

constexpr std::int32_t described_app_pid = 4242;
constexpr Rect window_frame{0, 0, 800, 600};

// An application with one window covering the point (100, 100), the usual click in these tests.
class DescribeElement : public ::testing::Test {
 protected:
  Node& window() { return m_window; }
  ElementDescription describe(double x = 100, double y = 100) {
    return describe_element_at(ax, described_app_pid, x, y);
  }
  static ElementDescription text(std::string step) { return ElementDescription::step_text(std::move(step)); }

  FakeAccessibility ax;

 private:
  Node& m_window = ax.application(described_app_pid).add_child("AXWindow").title("Main").frame(window_frame);
};

TEST_F(DescribeElement, ClickableHitWithLabelNamesItself) {
  window().add_child("AXButton").title("Save").frame({50, 50, 100, 100});
  EXPECT_EQ(describe(), text("Click on 'Save'"));
}

TEST_F(DescribeElement, LabelChoice) {
  struct Case {
    const char* name;
    const char* role;
    const char* title;
    const char* description;
    const char* role_description;
    const char* value;
    ElementDescription expected;
  };
  const std::string eighty(80, 'v');
  const std::string eighty_one(81, 'v');
  const std::string long_content(200, 'c');
  const Case cases[] = {
      {"title first", "AXCheckBox", "Remember me", "hint", nullptr, nullptr, text("Toggle 'Remember me'")},
      {"blank title", "AXButton", "  ", "Close window", nullptr, nullptr, text("Click on 'Close window'")},
      {"tab", "AXTab", "General", nullptr, nullptr, nullptr, text("Select 'General'")},
      {"menu item", "AXMenuItem", "Export", nullptr, nullptr, nullptr, text("Click on 'Export' menu")},
      {"field kind", "AXTextField", nullptr, nullptr, "text field", "typed", text("Click on the 'text field' field")},
      {"field content", "AXTextArea", nullptr, nullptr, nullptr, long_content.c_str(),
       text("Click on the '" + long_content.substr(0, 57) + "...' field")},
      {"secure kind", "AXSecureTextField", nullptr, nullptr, "secure text field", "hunter2",
       text("Click on the 'secure text field' field")},
      {"secure content", "AXSecureTextField", nullptr, nullptr, nullptr, "hunter2", ElementDescription::no_label()},
      {"value of 80", "AXStaticText", nullptr, nullptr, nullptr, eighty.c_str(),
       text("Click on '" + eighty.substr(0, 57) + "...'")},
      {"value of 81", "AXStaticText", nullptr, nullptr, nullptr, eighty_one.c_str(), ElementDescription::no_label()},
      {"container", "AXGroup", "Sidebar", "Sidebar", nullptr, "Sidebar", ElementDescription::no_label()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAccessibility fresh;
    // The parent window has no usable label either, so only the element itself can name the click.
    Node& holder = fresh.application(described_app_pid).add_child("AXWindow").frame(window_frame);
    Node& element = holder.add_child(c.role).frame({50, 50, 100, 100});
    if (c.title) element.title(c.title);
    if (c.description) element.description(c.description);
    if (c.role_description) element.set(system::ax::role_description, std::string(c.role_description));
    if (c.value) element.value(c.value);
    EXPECT_EQ(describe_element_at(fresh, described_app_pid, 100, 100), c.expected);
    if (std::string(c.role) == "AXSecureTextField") {
      EXPECT_EQ(fresh.reads_of(system::ax::value), 0);
    }
  }
}

TEST_F(DescribeElement, ValueOfAnotherTypeIsNoLabel) {
  Node& slider = window().add_child("AXSlider").frame({50, 50, 100, 100});
  slider.set(system::ax::value, 42.0);
  window().unset(system::ax::title);
  EXPECT_EQ(describe(), ElementDescription::no_label());
}

TEST_F(DescribeElement, StaticTextInsideLinkNamesTheText) {
  Node& link = window().add_child("AXLink").frame({50, 50, 100, 100});
  link.add_child("AXStaticText").value("Docs").frame({60, 60, 80, 80});
  EXPECT_EQ(describe(), text("Click on 'Docs'"));
}

TEST_F(DescribeElement, DescendantSearchPrefersClickableThenSmaller) {
  struct Child {
    const char* role;
    const char* title;
    Rect frame;
  };
  struct Case {
    const char* name;
    std::vector<Child> children;
    const char* expected;
  };
  const Case cases[] = {
      {"clickable wins though larger",
       {{"AXStaticText", "Small text", {90, 90, 20, 20}}, {"AXButton", "Big button", {0, 0, 300, 300}}},
       "Click on 'Big button'"},
      {"smaller wins",
       {{"AXButton", "Big", {0, 0, 300, 300}}, {"AXButton", "Small", {90, 90, 20, 20}}},
       "Click on 'Small'"},
      {"equal area keeps the first",
       {{"AXButton", "First", {0, 0, 200, 200}}, {"AXButton", "Second", {50, 50, 200, 200}}},
       "Click on 'First'"},
      {"not under the point is skipped",
       {{"AXButton", "Elsewhere", {300, 300, 10, 10}}, {"AXStaticText", "Here", {0, 0, 200, 200}}},
       "Click on 'Here'"},
      {"right edge excluded, left edge included",
       {{"AXButton", "Left of it", {0, 0, 100, 200}}, {"AXButton", "At its edge", {100, 100, 200, 200}}},
       "Click on 'At its edge'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAccessibility fresh;
    Node& cell = fresh.application(described_app_pid)
                     .add_child("AXWindow")
                     .frame(window_frame)
                     .add_child("AXCell")
                     .frame({0, 0, 400, 400});
    for (const Child& child : c.children) cell.add_child(child.role).title(child.title).frame(child.frame);
    fresh.set_hit(described_app_pid, &cell);
    EXPECT_EQ(describe_element_at(fresh, described_app_pid, 100, 100), text(c.expected));
  }
}

TEST_F(DescribeElement, DescendantMatchWinsOverTheHitsOwnLabel) {
  Node& hit = window().add_child("AXImage").title("Picture").frame({0, 0, 400, 400});
  hit.add_child("AXStaticText").value("Caption").frame({90, 90, 20, 20});
  ax.set_hit(described_app_pid, &hit);
  EXPECT_EQ(describe(), text("Click on 'Caption'"));
}

TEST_F(DescribeElement, SearchBudgetStopsAfter250Children) {
  Node& list = window().add_child("AXList").frame({0, 0, 400, 400});
  ax.set_hit(described_app_pid, &list);
  // Ever smaller labelled children: the last one visited wins, so the result shows where it stopped.
  for (int i = 0; i < 300; ++i)
    list.add_child("AXStaticText").value("Item " + std::to_string(i)).frame({0, 0, 400.0 - i, 400.0 - i});
  EXPECT_EQ(describe(), text("Click on 'Item 249'"));
  EXPECT_EQ(ax.reads_of(system::ax::frame), 250);
}

// Each child fetched is a round trip to the application: the 250 visited are all the search may take,
// however many children an element has.
TEST_F(DescribeElement, SearchFetchesOnlyTheChildrenItVisits) {
  Node& table = window().add_child("AXTable").frame({0, 0, 400, 400});
  ax.set_hit(described_app_pid, &table);
  for (int i = 0; i < 1000; ++i) table.add_child("AXCell").frame({500, 500, 10, 10});
  EXPECT_EQ(describe(), ElementDescription::no_label());
  EXPECT_EQ(ax.children_handed_out(), 250);
}

TEST_F(DescribeElement, SearchReadsDownToDepth21) {
  for (int depth : {21, 22}) {
    SCOPED_TRACE(depth);
    FakeAccessibility fresh;
    Node* node = &fresh.application(described_app_pid).add_child("AXWindow").frame(window_frame);
    Node& hit = node->add_child("AXGroup").frame(window_frame);
    node = &hit;
    for (int level = 1; level <= depth; ++level) node = &node->add_child("AXGroup").frame(window_frame);
    node->set(system::ax::role, std::string("AXButton")).title("Deep");
    fresh.set_hit(described_app_pid, &hit);
    const ElementDescription expected = depth == 21 ? text("Click on 'Deep'") : ElementDescription::no_label();
    EXPECT_EQ(describe_element_at(fresh, described_app_pid, 100, 100), expected);
  }
}

TEST_F(DescribeElement, AncestorWalkStopsAtTheFifthAncestor) {
  for (int ancestor : {5, 6}) {
    SCOPED_TRACE(ancestor);
    FakeAccessibility fresh;
    Node* node = &fresh.application(described_app_pid).add_child("AXButton").title("Far");
    for (int level = ancestor - 1; level > 0; --level) node = &node->add_child("AXImage");
    Node& hit = node->add_child("AXImage").frame({50, 50, 100, 100});
    fresh.set_hit(described_app_pid, &hit);
    const ElementDescription expected = ancestor == 5 ? text("Click on 'Far'") : ElementDescription::no_label();
    EXPECT_EQ(describe_element_at(fresh, described_app_pid, 100, 100), expected);
  }
}

TEST_F(DescribeElement, UnreachableGivesNoLabel) {
  window().add_child("AXButton").title("Save").frame({50, 50, 100, 100});
  EXPECT_EQ(describe_element_at(ax, described_app_pid + 1, 100, 100), ElementDescription::no_label())
      << "other process";
  EXPECT_EQ(describe(900, 900), ElementDescription::no_label()) << "nothing under the point";
  ax.set_bus_available(false);
  EXPECT_EQ(describe(), ElementDescription::no_label()) << "no accessibility bus";
}

}  // namespace
}  // namespace tarnwick::description
