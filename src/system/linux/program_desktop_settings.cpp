#include "system/linux/program_desktop_settings.h"

#include <unistd.h>

namespace tarnwick::system::linux_impl {

ProgramDesktopSettings::ProgramDesktopSettings(std::shared_ptr<Processes> processes)
    : ProgramDesktopSettings(std::move(processes), {
                                                       {"/usr/bin/gnome-control-center", {"universal-access"}},
                                                       {"/usr/bin/systemsettings", {"kcm_access"}},
                                                       {"/usr/bin/xfce4-accessibility-settings", {}},
                                                       {"/usr/bin/mate-at-properties", {}},
                                                       {"/usr/bin/cinnamon-settings", {"universal-access"}},
                                                   }) {}

ProgramDesktopSettings::ProgramDesktopSettings(std::shared_ptr<Processes> processes,
                                               std::vector<SettingsProgram> candidates)
    : m_processes(std::move(processes)), m_candidates(std::move(candidates)) {}

core::Result<void> ProgramDesktopSettings::open_accessibility_settings() {
  for (const auto& candidate : m_candidates) {
    if (candidate.path.empty() || candidate.path.front() != '/') continue;
    if (::access(candidate.path.c_str(), X_OK) != 0) continue;
    return m_processes->start_detached(DetachedStart{candidate.path, candidate.arguments, true});
  }
  return core::Error("no desktop settings program was found", core::ErrorCode::NotFound);
}

}  // namespace tarnwick::system::linux_impl
