#pragma once
// `SettingsState`: the one mutex around the program's `Settings`, and the file that mirrors them
// ("settings.json" in $XDG_CONFIG_HOME/<application identifier>). The file is read once at start (any
// failure gives the defaults, silently) and rewritten whole by `save_settings` after every change,
// atomically, so a crash mid-write keeps the previous file. Any thread; the lock is held only to read or
// change fields, and by `save_settings` for the serialisation and the write.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "commands/settings.h"

namespace tarnwick::system {
class Environment;
}

namespace tarnwick::commands {

inline constexpr std::string_view settings_file_name = "settings.json";

// The program's application-support folder: $XDG_CONFIG_HOME (when absolute), else the home folder's
// ".config", joined with the identifier. The home folder is $HOME when set and not empty, else the
// password database's; none without either.
std::optional<std::filesystem::path> application_support_folder(const system::Environment& environment,
                                                                std::string_view application_identifier);
// The settings file in that folder.
std::optional<std::filesystem::path> settings_path(const system::Environment& environment,
                                                   std::string_view application_identifier);

// The settings stored at `path`, or the defaults when there is no path or the file is missing,
// unreadable, not UTF-8 or not valid.
Settings load_settings(const std::optional<std::filesystem::path>& path);

class SettingsState {
 public:
  SettingsState(Settings settings, std::optional<std::filesystem::path> path)
      : m_settings(std::move(settings)), m_path(std::move(path)) {}
  SettingsState(const SettingsState&) = delete;
  SettingsState& operator=(const SettingsState&) = delete;

  // Runs `work` on the record under the lock. `work` only reads and writes fields; it must not call
  // `save_settings` (the lock is not re-entrant).
  template <typename Work>
  decltype(auto) with_settings(Work&& work) {
    std::lock_guard lock(m_mutex);
    return std::forward<Work>(work)(m_settings);
  }

  Settings copy() {
    return with_settings([](const Settings& settings) { return settings; });
  }

  const std::optional<std::filesystem::path>& path() const { return m_path; }

 private:
  friend void save_settings(SettingsState& state);

  std::mutex m_mutex;
  Settings m_settings;  // Guarded by m_mutex.
  const std::optional<std::filesystem::path> m_path;
};

// The state the program starts with: the settings file of `application_identifier` read once (the
// defaults on any failure), nothing written.
std::shared_ptr<SettingsState> open_settings_state(const system::Environment& environment,
                                                   std::string_view application_identifier);

// Writes the whole record to the file, creating its folder. A failure is dropped: the record in memory
// stays as it is, and the next change writes everything again. Callers must not hold the lock.
void save_settings(SettingsState& state);

}  // namespace tarnwick::commands
