#include "tests/e2e/capture_road.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include "core/json.h"
#include "tests/e2e/desktop_input.h"
#include "tests/support/eventually.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// A busy machine running other builds takes its time to load a page or grab and describe a click.
constexpr auto step_limit = 20s;
constexpr const char* selector_title = "Select Area";
// How long the clicks through the countdown go on after it went: far less than the 500 ms in which a
// click at one point repeats the step before.
constexpr auto clicking_after_the_countdown = 150ms;
// Around the pointer, the part of the screen that must hold still before a click.
constexpr int patch_half_side = 60;

std::optional<PageElement> showing_with_prefix(const PageReader& page, std::string_view role, std::string_view prefix) {
  for (PageElement& element : page.elements())
    if (element.showing && element.role == role && element.name.starts_with(prefix)) return element;
  return std::nullopt;
}

bool shows_text(const PageReader& page, std::string_view text) {
  for (const PageElement& element : page.elements())
    if (element.showing && element.text.find(text) != std::string::npos) return true;
  return false;
}

bool border_says(const PageReader& page, const std::string& text) {
  for (const PageElement& element : page.elements())
    if (element.role == "landmark" &&
        (element.text.find(text) != std::string::npos || element.name.find(text) != std::string::npos))
      return true;
  return false;
}

bool save_page_counts(const PageReader& page, std::size_t steps) {
  if (!main_window_viewable() || !page.find("heading", "Save guide")) return false;
  // "2 steps", or "2 steps · 1 still uploading" while uploads run.
  const std::string count = step_count_text(steps);
  for (const PageElement& element : page.elements())
    if (element.showing && element.role == "paragraph" &&
        (element.text == count || element.text.starts_with(count + " \u00b7")))
      return true;
  return false;
}

core::Result<void> click_element(const PageElement& element) {
  if (!click_at(element.box.center_x(), element.box.center_y())) return core::Error("xdotool did not click");
  return core::ok();
}

std::optional<std::string> read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

double number_or_zero(const core::json::Value& value) { return value.is_number() ? value.get<double>() : 0.0; }

core::Result<GuideOnBackend> read_guide(const std::filesystem::path& backend_data, const std::filesystem::path& file) {
  auto text = read_text(file);
  if (!text) return core::Error("cannot read " + file.string());
  auto parsed = core::json::parse_strict(*text);
  if (!parsed || !parsed->is_object()) return core::Error(file.string() + " holds no JSON object");
  core::json::Value& body = *parsed;
  if (!body["id"].is_string() || !body["title"].is_string() || !body["actions"].is_array())
    return core::Error(file.string() + " lacks the id, the title or the actions");
  GuideOnBackend guide{body["id"].get<std::string>(),
                       body["title"].get<std::string>(),
                       number_or_zero(body["totalW"]),
                       number_or_zero(body["totalH"]),
                       {}};
  for (const auto& action : body["actions"]) {
    if (!action.is_object() || !action["description"].is_string() || !action["image"].is_string())
      return core::Error(file.string() + " has an action without a description or an image");
    GuideStepOnBackend step{action["description"].get<std::string>(),
                            action["image"].get<std::string>(),
                            {},
                            number_or_zero(action["x"]),
                            number_or_zero(action["y"])};
    // The back end serves ".../images/GUIDE/ACTION.png" from its data folder's images/GUIDE/ACTION.png.
    const auto images = step.image_address.find("/images/");
    if (images != std::string::npos) step.image_file = backend_data / step.image_address.substr(images + 1);
    guide.steps.push_back(std::move(step));
  }
  return guide;
}

}  // namespace

std::string step_count_text(std::size_t steps) { return std::to_string(steps) + (steps == 1 ? " step" : " steps"); }

core::Result<void> CaptureRoad::wait_for_border() {
  m_steps = 0;
  m_seen.clear();
  m_images_before = uploaded_images(m_desktop.backend_data());
  if (!eventually([] { return !main_window_viewable(); }, page_limit))
    return core::Error("the capture did not start:\n" + describe_windows());
  if (m_countdown_clicks) return click_until_the_border_shows();
  if (!eventually([] { return capture_border_viewable(); }, page_limit))
    return core::Error("the countdown did not pass:\n" + describe_windows());
  return core::ok();
}

core::Result<void> CaptureRoad::click_until_the_border_shows() {
  const ScreenBox at = *std::exchange(m_countdown_clicks, std::nullopt);
  // The main window hides when the selector opens; the clicks are for the countdown, not the selector.
  const auto selector_gone = [] {
    auto selector = window_titled(selector_title, 100);
    return !selector || !selector->viewable;
  };
  std::optional<unsigned long> countdown;
  if (!eventually([&] { return selector_gone() && (countdown = countdown_window()).has_value(); }, page_limit))
    return core::Error("no countdown showed:\n" + describe_windows());
  // Clicks made while the countdown shows are held off or fall on it, however late the program reads
  // them. Those made as it went and in the moment after (past where the program's reading of their time
  // can err) lie well within the time in which a click at the same point repeats the step before: one
  // step.
  if (auto clicked = click_until_gone(at.x, at.y, *countdown, clicking_after_the_countdown, page_limit); !clicked)
    return core::Error("the countdown did not end:\n" + describe_windows());
  if (!eventually([] { return capture_border_viewable(); }, page_limit))
    return core::Error("the border did not show after the countdown:\n" + describe_windows());
  std::size_t counted = 0;
  if (!eventually([&] { return (counted = border_count()) >= 1 && images_of_this_capture() == counted; }, step_limit))
    return core::Error("no click made as the countdown ended became a step with its image on the back end:\n" +
                       m_desktop.page().describe());
  // The scene the clicks found, the countdown gone: they changed nothing.
  auto screen = screen_under_pointer(at.x, at.y);
  if (!screen) return core::Error("the test could not see the screen");
  m_steps = counted;
  for (std::size_t step = 0; step < counted; ++step) saw_step(at.x, at.y, *screen);
  return core::ok();
}

void CaptureRoad::saw_step(int x, int y, Picture screen) {
  auto main = main_window();
  m_seen.push_back({x, y, std::move(screen), main && main->viewable ? std::optional(main->box) : std::nullopt});
}

std::size_t CaptureRoad::border_count() const {
  for (const PageElement& element : m_desktop.page().elements()) {
    if (!element.showing || !(element.text.ends_with(" step") || element.text.ends_with(" steps"))) continue;
    try {
      return std::stoul(element.text);
    } catch (const std::exception&) {
    }
  }
  return 0;
}

core::Result<void> CaptureRoad::wait_until_the_border_says(const std::string& text) const {
  if (!eventually([&] { return border_says(m_desktop.page(), text); }, step_limit))
    return core::Error("the border does not say \"" + text + "\":\n" + m_desktop.page().describe());
  return core::ok();
}

std::size_t CaptureRoad::images_of_this_capture() const {
  return uploaded_images(m_desktop.backend_data()) - m_images_before;
}

core::Result<void> CaptureRoad::start_full_display() {
  m_ring = Ring::None;
  if (!press_keys("super+alt+3")) return core::Error("xdotool did not press the keys");
  return wait_for_border();
}

core::Result<void> CaptureRoad::start_from_selector(const std::function<core::Result<void>()>& choose) {
  m_ring = Ring::Around;
  const PageReader& page = m_desktop.page();
  std::optional<PageElement> tile;
  if (!eventually(
          [&] { return (tile = showing_with_prefix(page, "push button", "Select area or window")).has_value(); },
          page_limit))
    return core::Error("no \"Select area or window\" on the home page:\n" + page.describe());
  if (auto clicked = click_element(*tile); !clicked) return clicked;
  // The hints show once the selector covers the display and its page has its windows and regions.
  if (!eventually([&] { return shows_text(page, "Drag to select an area"); }, page_limit))
    return core::Error("the region selector did not open:\n" + page.describe() + describe_windows());
  if (auto chosen = choose(); !chosen) return chosen;
  std::optional<PageElement> start;
  if (!eventually([&] { return (start = page.find("push button", "Start recording")).has_value(); }, page_limit))
    return core::Error("the selector offers no \"Start recording\":\n" + page.describe());
  if (auto clicked = click_element(*start); !clicked) return clicked;
  return wait_for_border();
}

core::Result<void> CaptureRoad::start_region(ScreenBox area, const std::function<core::Result<void>()>& while_open) {
  return start_from_selector([&]() -> core::Result<void> {
    if (while_open) {
      if (auto looked = while_open(); !looked) return looked;
    }
    if (!drag_between(area.x, area.y, area.x + area.w, area.y + area.h)) return core::Error("xdotool did not drag");
    return core::ok();
  });
}

core::Result<void> CaptureRoad::start_window(int x, int y, const std::function<core::Result<void>()>& while_open) {
  return start_from_selector([&]() -> core::Result<void> {
    if (while_open) {
      if (auto looked = while_open(); !looked) return looked;
    }
    if (!click_at(x, y)) return core::Error("xdotool did not click");
    return core::ok();
  });
}

core::Result<void> CaptureRoad::click_step(int x, int y) {
  return step_by(x, y, [&] { return click_at(x, y); });
}

core::Result<void> CaptureRoad::press_step(int x, int y, std::chrono::milliseconds held) {
  return step_by(x, y, [&] { return press_at(x, y, held); });
}

core::Result<void> CaptureRoad::step_by(int x, int y, const std::function<bool()>& press) {
  auto screen = screen_under_pointer(x, y);
  if (!screen) return core::Error("the test could not see the screen");
  if (!press()) return core::Error("xdotool did not press the button");
  const std::size_t expected = m_steps + 1;
  if (!eventually([&] { return images_of_this_capture() >= expected; }, step_limit))
    return core::Error("the click at " + std::to_string(x) + "," + std::to_string(y) + " did not become step " +
                       std::to_string(expected) + " with its image on the back end; the border counts " +
                       std::to_string(border_count()) + ", the back end holds " +
                       std::to_string(images_of_this_capture()) + " of its images:\n" + describe_windows());
  ++m_steps;
  saw_step(x, y, std::move(*screen));
  return core::ok();
}

core::Result<void> CaptureRoad::click_step_without_upload(int x, int y) {
  auto screen = screen_under_pointer(x, y);
  if (!screen) return core::Error("the test could not see the screen");
  // A click in the hold-off while the countdown ends is dropped without a trace; such a click is made
  // again. A click counted late makes the count jump, and the count is taken as the border shows it.
  const std::size_t expected = m_steps + 1;
  const auto deadline = std::chrono::steady_clock::now() + step_limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!click_at(x, y)) return core::Error("xdotool did not click");
    std::size_t shown = 0;
    if (eventually([&] { return (shown = border_count()) >= expected; }, 5s)) {
      for (; m_steps < shown; ++m_steps) saw_step(x, y, *screen);
      return core::ok();
    }
  }
  return core::Error("the border did not come to " + step_count_text(expected) + " after clicks at " +
                     std::to_string(x) + "," + std::to_string(y) + ":\n" + m_desktop.page().describe());
}

core::Result<void> CaptureRoad::ask_to_save() {
  if (!press_keys("super+alt+4")) return core::Error("xdotool did not press the keys");
  if (!eventually([&] { return save_page_counts(m_desktop.page(), m_steps); }, page_limit))
    return core::Error("the save page did not count " + step_count_text(m_steps) + ":\n" + m_desktop.page().describe());
  return core::ok();
}

core::Result<void> CaptureRoad::create_guide(const std::string& title) {
  const PageReader& page = m_desktop.page();
  std::optional<PageElement> field;
  if (!eventually([&] { return (field = page.find("entry", "Title")).has_value(); }, page_limit))
    return core::Error("the save page has no title field:\n" + page.describe());
  if (auto clicked = click_element(*field); !clicked) return clicked;
  if (!type_text(title)) return core::Error("xdotool did not type");
  if (!eventually(
          [&] {
            auto typed = page.find("entry", "Title");
            return typed && typed->text == title;
          },
          page_limit))
    return core::Error("the title field did not take the title:\n" + page.describe());
  return press_button(page, "Create guide");
}

core::Result<void> CaptureRoad::check_no_overlays(const GuideOnBackend& guide) {
  if (guide.steps.size() != m_seen.size())
    return core::Error("the guide has " + std::to_string(guide.steps.size()) + " steps, the capture took " +
                       std::to_string(m_seen.size()));
  const auto main = main_window();
  const bool main_shown = main && main->viewable;
  if (main_shown && !request_close(main->id)) return core::Error("the main window could not be asked to close");
  if (!eventually([] { return !main_window_viewable() && !capture_border_viewable(); }, page_limit))
    return core::Error("our windows did not go:\n" + describe_windows());
  const std::optional<Picture> beneath = grab_screen_when_still(5s).picture;
  if (!beneath) return core::Error("the test could not see the screen");
  if (main_shown) {
    auto launched = m_desktop.home().launch_again({});
    if (!launched) return launched.error();
    if (!eventually([] { return main_window_viewable(); }, page_limit))
      return core::Error("a second launch did not show the main window again:\n" + describe_windows());
  }
  std::vector<StepPictures> steps;
  for (std::size_t index = 0; index < guide.steps.size(); ++index) {
    const GuideStepOnBackend& step = guide.steps[index];
    auto image = decode_png_file(step.image_file);
    if (!image) return core::Error("step " + std::to_string(index + 1) + ": " + image.error().message);
    const SeenStep& seen = m_seen[index];
    // The captured area's corner on the screen: the click less its place in the area.
    steps.push_back({std::move(*image), seen.x - static_cast<int>(step.x), seen.y - static_cast<int>(step.y), seen.x,
                     seen.y, &seen.screen, seen.main_window});
  }
  return check_images_for_overlays(steps, *beneath, m_ring);
}

std::optional<Picture> screen_under_pointer(int x, int y) {
  if (std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)).c_str()) != 0)
    return std::nullopt;
  const ScreenBox patch{x - patch_half_side, y - patch_half_side, 2 * patch_half_side, 2 * patch_half_side};
  return grab_screen_when_still(5s, patch).picture;
}

std::size_t uploaded_images(const std::filesystem::path& backend_data) {
  std::size_t count = 0;
  std::error_code failed;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(backend_data / "images", failed))
    if (entry.is_regular_file()) ++count;
  return count;
}

std::vector<std::filesystem::path> guide_files(const std::filesystem::path& backend_data) {
  std::vector<std::filesystem::path> files;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(backend_data / "guides", failed))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  return files;
}

core::Result<GuideOnBackend> wait_for_guide(const std::filesystem::path& backend_data,
                                            std::chrono::milliseconds timeout,
                                            const std::optional<std::string>& title) {
  std::vector<std::filesystem::path> files;
  if (!title) {
    if (!eventually([&] { return !(files = guide_files(backend_data)).empty(); }, timeout))
      return core::Error("the development back end has no guide");
    if (files.size() != 1)
      return core::Error("the development back end has " + std::to_string(files.size()) + " guides");
    return read_guide(backend_data, files.front());
  }
  std::optional<core::Result<GuideOnBackend>> found;
  eventually(
      [&] {
        for (const auto& file : guide_files(backend_data)) {
          auto guide = read_guide(backend_data, file);
          if (guide && guide->title == *title) {
            found = std::move(guide);
            return true;
          }
        }
        return false;
      },
      timeout);
  if (!found) return core::Error("the development back end has no guide titled \"" + *title + "\"");
  return std::move(*found);
}

}  // namespace tarnwick::test
