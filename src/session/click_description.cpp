#include "session/click_description.h"

#include "core/clock.h"
#include "description/app_accessibility.h"
#include "description/element_description.h"
#include "session/capture_worker.h"
#include "session/own_tray_icon.h"

namespace tarnwick::session {

namespace {

using Kind = description::ElementDescription::Kind;

// An application whose accessibility was just switched on may need a moment to build its tree.
std::optional<std::string> describe_after_switching_on(const ClickDescriptionServices& services,
                                                       const WindowCandidate& candidate, double x, double y) {
  if (!services.app_accessibility.activate_app_accessibility(candidate.pid)) return fallback_step_text;
  for (const auto wait : {first_retry_wait, second_retry_wait}) {
    services.clock.sleep_for(wait);
    const description::ElementDescription again =
        description::describe_element_at(services.accessibility, candidate.pid, x, y, candidate.window);
    if (again.kind == Kind::Text) return again.text;
    if (again.kind == Kind::OwnDockIcon) return std::nullopt;
  }
  return fallback_step_text;
}

}  // namespace

std::optional<std::string> describe_click(const ClickDescriptionServices& services,
                                          const std::vector<WindowCandidate>& candidates, bool trusted, double x,
                                          double y, const OwnTrayTexts& own_tray_texts) {
  if (candidates.empty()) return fallback_step_text;
  if (!trusted) {
    if (candidates.front().kind == WindowCandidate::Kind::OwnWindow) return std::nullopt;
    return fallback_step_text;
  }
  for (const WindowCandidate& candidate : candidates) {
    if (candidate.kind == WindowCandidate::Kind::OwnWindow) return std::nullopt;
    const description::ElementDescription found = recognise_own_tray_icon(
        description::describe_element_at(services.accessibility, candidate.pid, x, y, candidate.window),
        candidate.layer, own_tray_texts);
    if (found.kind == Kind::Text) return found.text;
    if (found.kind == Kind::OwnDockIcon) return std::nullopt;
    if (candidate.layer != 0) continue;  // a panel or menu without a label: ask the window beneath
    return describe_after_switching_on(services, candidate, x, y);
  }
  return fallback_step_text;
}

}  // namespace tarnwick::session
