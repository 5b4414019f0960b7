#include "tests/e2e/page_reader.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <memory>

namespace tarnwick::test {
namespace {

// Big enough for the program's pages, small enough that a runaway tree cannot stall a test.
constexpr int max_depth = 64;
constexpr int max_children = 400;
constexpr int max_text = 400;

struct ObjectUnref {
  void operator()(void* object) const {
    if (object) g_object_unref(object);
  }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectUnref>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

std::string take_text(gchar* text) {
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

void collect(AtspiAccessible* object, int depth, std::vector<PageElement>& out) {
  if (depth > max_depth) return;
  GError* raw_error = nullptr;
  PageElement element;
  element.role = take_text(atspi_accessible_get_role_name(object, &raw_error));
  std::unique_ptr<GError, ErrorFree> error(raw_error);
  if (error) return;  // gone while being read
  element.name = take_text(atspi_accessible_get_name(object, nullptr));
  if (Owned<AtspiStateSet> states{atspi_accessible_get_state_set(object)}) {
    element.showing = atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING);
    element.checked = atspi_state_set_contains(states.get(), ATSPI_STATE_CHECKED) ||
                      atspi_state_set_contains(states.get(), ATSPI_STATE_PRESSED);
  }
  if (Owned<AtspiText> text{atspi_accessible_get_text_iface(object)}) {
    const int length = std::min(atspi_text_get_character_count(text.get(), nullptr), max_text);
    if (length > 0) element.text = take_text(atspi_text_get_text(text.get(), 0, length, nullptr));
  }
  // An application has no place on screen (GTK complains when asked).
  Owned<AtspiComponent> component{element.role == "application" ? nullptr
                                                                : atspi_accessible_get_component_iface(object)};
  if (component) {
    if (AtspiRect* rect = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, nullptr)) {
      element.box = {rect->x, rect->y, rect->width, rect->height};
      g_free(rect);
    }
  }
  out.push_back(element);
  const int count = std::min(atspi_accessible_get_child_count(object, nullptr), max_children);
  for (int index = 0; index < count; ++index) {
    Owned<AtspiAccessible> child{atspi_accessible_get_child_at_index(object, index, nullptr)};
    if (child) collect(child.get(), depth + 1, out);
  }
}

}  // namespace

PageReader::PageReader(pid_t program) : m_program(program) {
  // Once per process; a second call only answers that it ran already.
  atspi_init();
}

std::vector<PageElement> PageReader::elements() const {
  std::vector<PageElement> out;
  Owned<AtspiAccessible> desktop{atspi_get_desktop(0)};
  if (!desktop) return out;
  // Nothing runs libatspi's event loop here, so its cache would keep what an earlier look saw.
  atspi_accessible_clear_cache(desktop.get());
  const int count = atspi_accessible_get_child_count(desktop.get(), nullptr);
  for (int index = 0; index < count; ++index) {
    Owned<AtspiAccessible> application{atspi_accessible_get_child_at_index(desktop.get(), index, nullptr)};
    if (!application) continue;
    if (static_cast<pid_t>(atspi_accessible_get_process_id(application.get(), nullptr)) != m_program) continue;
    atspi_accessible_clear_cache(application.get());
    collect(application.get(), 0, out);
  }
  return out;
}

std::optional<PageElement> PageReader::find(std::string_view role, std::string_view name) const {
  for (PageElement& element : elements()) {
    if (element.showing && element.role == role && element.name == name) return element;
  }
  return std::nullopt;
}

std::optional<PageElement> PageReader::find_text(std::string_view role, std::string_view text) const {
  for (PageElement& element : elements()) {
    if (element.showing && element.role == role && element.text == text) return element;
  }
  return std::nullopt;
}

std::string PageReader::describe() const {
  std::string text;
  for (const PageElement& element : elements()) {
    if (!element.showing) continue;
    text += element.role + " \"" + element.name + "\" [" + element.text + "] at " + std::to_string(element.box.x) +
            "," + std::to_string(element.box.y) + (element.checked ? " (checked)" : "") + "\n";
  }
  return text;
}

bool shows_settings_page(const PageReader& page) { return page.find("heading", "Settings").has_value(); }

}  // namespace tarnwick::test
