#include "commands/settings_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/file_descriptor.h"
#include "core/file_replacement.h"
#include "core/utf8.h"
#include "system/environment.h"

namespace tarnwick::commands {
namespace {

std::optional<std::filesystem::path> home_folder(const system::Environment& environment) {
  if (auto home = environment.variable("HOME"); home && !home->empty()) return std::filesystem::path(*home);
  if (auto home = environment.account_home(); home && !home->empty()) return std::filesystem::path(*home);
  return std::nullopt;
}

// Plain reads: a stream over a folder or a failing disk throws instead of failing. Only a regular
// file is read; opening a named pipe without O_NONBLOCK would wait for a writer, at start, forever.
std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  core::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::optional<std::filesystem::path> application_support_folder(const system::Environment& environment,
                                                                std::string_view application_identifier) {
  std::filesystem::path config;
  // The base-directory rules ignore a relative value.
  if (auto value = environment.variable("XDG_CONFIG_HOME"); value && std::filesystem::path(*value).is_absolute()) {
    config = *value;
  } else if (auto home = home_folder(environment)) {
    config = *home / ".config";
  } else {
    return std::nullopt;
  }
  return config / std::string(application_identifier);
}

std::optional<std::filesystem::path> settings_path(const system::Environment& environment,
                                                   std::string_view application_identifier) {
  auto folder = application_support_folder(environment, application_identifier);
  if (!folder) return std::nullopt;
  return *folder / std::string(settings_file_name);
}

Settings load_settings(const std::optional<std::filesystem::path>& path) {
  if (!path) return Settings{};
  auto bytes = read_whole_file(*path);
  if (!bytes || !core::utf8::is_valid(*bytes)) return Settings{};
  auto settings = read_settings_file(*bytes);
  // A broken file is left on disk as it is; the next change overwrites it.
  if (!settings) return Settings{};
  return std::move(*settings);
}

std::shared_ptr<SettingsState> open_settings_state(const system::Environment& environment,
                                                   std::string_view application_identifier) {
  auto path = settings_path(environment, application_identifier);
  Settings settings = load_settings(path);
  return std::make_shared<SettingsState>(std::move(settings), std::move(path));
}

void save_settings(SettingsState& state) {
  std::lock_guard lock(state.m_mutex);
  if (!state.m_path) return;
  const std::filesystem::path& path = *state.m_path;
  std::error_code ignored;  // a folder that can't be made shows up as a failed write below
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  auto replacement = core::FileReplacement::prepare(path, write_settings_file(state.m_settings));
  // A failed write is not reported: the change holds in memory, and the next save writes it again.
  if (replacement) (void)replacement->commit();
}

}  // namespace tarnwick::commands
