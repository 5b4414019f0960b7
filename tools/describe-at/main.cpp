// describe-at: checks the element description by hand on a real desktop. For a screen point (in
// global points) it prints the windows under it with their owners, the accessible element found in
// the front window's application (role and label) and the step text the capture would record; with
// --watch it does the same for every left click until interrupted.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/channel.h"
#include "description/element_description.h"
#include "description/element_label.h"
#include "system/linux/atspi_accessibility.h"
#include "system/linux/x11_window_list.h"
#include "system/linux/xrecord_click_source.h"

namespace {

using namespace tarnwick;

const char* kind_name(description::ElementDescription::Kind kind) {
  switch (kind) {
    case description::ElementDescription::Kind::Text:
      return "text";
    case description::ElementDescription::Kind::OwnDockIcon:
      return "own launcher icon";
    case description::ElementDescription::Kind::NoLabel:
      return "no label";
  }
  return "?";
}

void describe_point(system::WindowList& windows, system::Accessibility& accessibility, double x, double y) {
  std::printf("point %.1f %.1f\n", x, y);
  auto under = windows.windows_at({x, y});
  if (!under) {
    std::printf("  window list failed: %s\n", under.error().message.c_str());
    return;
  }
  if (under->empty()) std::printf("  no window under the point\n");
  for (const system::WindowInfo& window : *under) {
    std::printf("  window 0x%x pid %d '%s' class '%s' layer %lld%s\n", window.id, window.owner_pid,
                window.owner_name.c_str(), window.app_class.c_str(), static_cast<long long>(window.layer),
                window.own_window ? " (own)" : "");
    if (window.own_window || window.owner_pid == 0) break;

    const system::ShownWindow window_shown = system::shown_window_of(window);
    const auto started = std::chrono::steady_clock::now();
    const description::ElementDescription description =
        description::describe_element_at(accessibility, window.owner_pid, x, y, window_shown);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    auto shown = accessibility.run([&](system::AccessibilitySession& session) {
      system::Element app = session.application(window.owner_pid);
      if (!app) {
        std::printf("  no accessible application for pid %d\n", window.owner_pid);
        return;
      }
      std::printf("  application toolkit '%s'\n", session.toolkit_name(app).c_str());
      system::Element hit = session.element_at_position(app, x, y, window_shown);
      if (!hit) {
        std::printf("  no element under the point\n");
        return;
      }
      const std::string role = description::ax_role(session, hit);
      const auto label = description::element_label(session, hit, role);
      std::printf("  element role '%s' label '%s'\n", role.c_str(), label ? label->c_str() : "");
    });
    if (!shown) std::printf("  accessibility: %s\n", shown.error().message.c_str());
    std::printf("  description (%s, %.1f ms): %s\n", kind_name(description.kind), ms,
                description.kind == description::ElementDescription::Kind::Text ? description.text.c_str() : "-");
    if (description.kind != description::ElementDescription::Kind::NoLabel || window.layer == 0) break;
  }
  std::fflush(stdout);
}

int usage() {
  std::fprintf(stderr, "usage: describe-at X Y\n       describe-at --watch\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  system::linux_impl::X11WindowList windows;
  system::linux_impl::AtspiAccessibility accessibility{TARNWICK_ACCESSIBILITY_HELPER};

  if (argc == 2 && std::string(argv[1]) == "--watch") {
    auto [sender, receiver] = core::make_channel<system::Point>();
    system::linux_impl::XRecordClickSource clicks;
    auto started = clicks.start(
        [sender = std::move(sender)](const system::ClickPress& press) mutable { sender.send(press.position); });
    if (!started) {
      std::fprintf(stderr, "describe-at: cannot watch clicks: %s\n", started.error().message.c_str());
      return 1;
    }
    std::printf("watching left clicks; press Ctrl+C to stop\n");
    std::fflush(stdout);
    while (auto point = receiver.receive()) describe_point(windows, accessibility, point->x, point->y);
    return 0;
  }
  if (argc != 3) return usage();
  char* end_x = nullptr;
  char* end_y = nullptr;
  const double x = std::strtod(argv[1], &end_x);
  const double y = std::strtod(argv[2], &end_y);
  if (*end_x != '\0' || *end_y != '\0') return usage();
  describe_point(windows, accessibility, x, y);
  return 0;
}
