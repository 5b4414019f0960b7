#include "session/tray_menu.h"

namespace tarnwick::session {

std::string step_counter_text(std::uint64_t step_count) {
  return std::to_string(step_count) + (step_count == 1 ? " step captured" : " steps captured");
}

core::Result<framework::Menu> build_tray_menu(const RecorderSnapshot& snapshot) {
  framework::Menu menu;
  auto item = [&](const char* id, std::string text, bool enabled) {
    return menu.append(framework::MenuItem{id, std::move(text), enabled, std::nullopt});
  };
  const RecorderPhase phase = snapshot.phase;
  if (phase != RecorderPhase::Idle) {
    const bool controls_enabled = phase != RecorderPhase::Saving;
    if (auto added = item("steps", step_counter_text(snapshot.step_count), false); !added) return added.error();
    if (auto added = menu.append(framework::MenuSeparator{}); !added) return added.error();
    if (phase == RecorderPhase::Recording) {
      if (auto added = item("pause", "Pause Capture", true); !added) return added.error();
    }
    if (phase == RecorderPhase::Paused) {
      if (auto added = item("resume", "Resume Capture", true); !added) return added.error();
    }
    if (auto added = item("save", "Save Guide\u2026", controls_enabled); !added) return added.error();
    if (auto added = item("discard", "Discard Capture", controls_enabled); !added) return added.error();
    if (auto added = menu.append(framework::MenuSeparator{}); !added) return added.error();
  }
  if (auto added = item("open", "Open Tarnwick Desktop", true); !added) return added.error();
  if (auto added = item("quit", "Quit Tarnwick Desktop", true); !added) return added.error();
  return menu;
}

}  // namespace tarnwick::session
