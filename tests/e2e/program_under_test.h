#pragma once
// The real tarnwick-desktop as a user starts it, in a home of the test's own: fresh settings and
// desktop folders (XDG_CONFIG_HOME, XDG_DATA_HOME, set in this process so that the program, its second
// launches and the xdg-open it starts all see them), no session in the keyring, and the back end's
// addresses on a development back end when the test gives one. One test thread.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "tests/support/spawned_process.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::dev_backend {
class DevBackend;
}

namespace tarnwick::test {

class ProgramHome {
 public:
  // `program` empty: tarnwick-desktop as built.
  explicit ProgramHome(std::filesystem::path program = {});
  ProgramHome(const ProgramHome&) = delete;
  ProgramHome& operator=(const ProgramHome&) = delete;

  const std::filesystem::path& folder() const { return m_folder.path(); }
  std::filesystem::path config_home() const { return m_folder / "config"; }
  std::filesystem::path data_home() const { return m_folder / "data"; }
  std::filesystem::path settings_file() const;
  // Whether the keyring answered; a stored session from an earlier test would sign the program in.
  bool keyring_cleared() const { return m_keyring_cleared; }

  void use_backend(const dev_backend::DevBackend& backend);
  // The address of the back end `use_backend` gave ("http://127.0.0.1:PORT"), empty before.
  const std::string& backend_base() const { return m_backend_base; }
  // Variables ("NAME=value") given to the program and its later launches on top of this process's
  // environment: how a test puts the program on a desktop that lacks something.
  void set_program_environment(std::vector<std::string> variables) { m_program_environment = std::move(variables); }
  // From now on the program's standard error goes to a file, read back with `program_errors`.
  void keep_program_errors() { m_keeps_errors = true; }
  std::string program_errors() const;

  // What shows that the program has started: a page read through the accessibility bus, or only the
  // main window on the display (for a program that cannot reach that bus).
  enum class StartedWhen { PageShows, WindowShows };
  // Starts the program and waits until its main window shows.
  core::Result<std::unique_ptr<SpawnedProcess>> start_program(StartedWhen started = StartedWhen::PageShows) const;
  // Launches the program again with `arguments`, as the desktop does for a link, and waits for that
  // launch to hand over and end; answers its exit status. `environment` ("NAME=value") comes on top of
  // the program's.
  core::Result<int> launch_again(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment = {}) const;

 private:
  std::vector<std::string> program_command(const std::vector<std::string>& arguments) const;

  std::filesystem::path m_program;
  std::string m_backend_base;
  TempFolder m_folder;
  bool m_keyring_cleared = false;
  std::vector<std::string> m_program_environment;
  bool m_keeps_errors = false;
};

}  // namespace tarnwick::test
