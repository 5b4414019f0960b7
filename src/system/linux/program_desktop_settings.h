#pragma once
// Opens the accessibility page of the first desktop settings program found at its fixed path (GNOME,
// KDE Plasma, Xfce, MATE, Cinnamon, in that order), started detached. Thread-safe.

#include <memory>
#include <string>
#include <vector>

#include "system/desktop_settings.h"
#include "system/processes.h"

namespace tarnwick::system::linux_impl {

struct SettingsProgram {
  std::string path;                    // absolute
  std::vector<std::string> arguments;  // after the program's name
};

class ProgramDesktopSettings final : public DesktopSettings {
 public:
  explicit ProgramDesktopSettings(std::shared_ptr<Processes> processes);  // the known programs
  ProgramDesktopSettings(std::shared_ptr<Processes> processes, std::vector<SettingsProgram> candidates);

  core::Result<void> open_accessibility_settings() override;

 private:
  const std::shared_ptr<Processes> m_processes;
  const std::vector<SettingsProgram> m_candidates;
};

}  // namespace tarnwick::system::linux_impl
