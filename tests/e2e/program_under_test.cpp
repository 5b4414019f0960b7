#include "tests/e2e/program_under_test.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "auth/session_keyring.h"
#include "system/linux/libsecret_store.h"
#include "tests/e2e/desktop_input.h"
#include "tests/e2e/page_reader.h"
#include "tests/support/eventually.h"
#include "tools/dev-backend/dev_backend.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* application_identifier = "com.tarnwick.desktop";
// A cold start loads WebKit and the page; a busy machine running other builds takes its time.
constexpr auto start_limit = 60s;
constexpr auto hand_over_limit = 20s;

void set_variable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

}  // namespace

ProgramHome::ProgramHome(std::filesystem::path program)
    : m_program(program.empty() ? std::filesystem::path(TARNWICK_DESKTOP_PROGRAM) : std::move(program)) {
  std::filesystem::create_directories(config_home());
  std::filesystem::create_directories(data_home() / "applications");
  set_variable("XDG_CONFIG_HOME", config_home().string());
  set_variable("XDG_DATA_HOME", data_home().string());
  // Never the real back end; a test that needs one gives its own.
  set_variable("TARNWICK_WEB_BASE", "http://127.0.0.1:9");
  set_variable("TARNWICK_API_BASE", "http://127.0.0.1:9/");
  set_variable("TARNWICK_IDENTITY_BASE", "http://127.0.0.1:9");
  if (auto keyring = system::linux_impl::LibsecretStore::create())
    m_keyring_cleared = static_cast<bool>(auth::clear_stored_session(*keyring));
}

std::filesystem::path ProgramHome::settings_file() const {
  return config_home() / application_identifier / "settings.json";
}

void ProgramHome::use_backend(const dev_backend::DevBackend& backend) {
  m_backend_base = backend.web_base();
  set_variable("TARNWICK_WEB_BASE", backend.web_base());
  set_variable("TARNWICK_API_BASE", backend.api_base());
  set_variable("TARNWICK_IDENTITY_BASE", backend.identity_base());
}

std::string ProgramHome::program_errors() const {
  std::ifstream in(m_folder / "program-errors.log", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ProgramHome::program_command(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = {m_program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  if (!m_keeps_errors) return argv;
  // The shell execs the program in its own place (same pid), its standard error appended to the file.
  std::vector<std::string> shell = {"/bin/sh", "-c", "log=$1; shift; exec \"$@\" 2>>\"$log\"", "sh",
                                    (m_folder / "program-errors.log").string()};
  shell.insert(shell.end(), argv.begin(), argv.end());
  return shell;
}

core::Result<std::unique_ptr<SpawnedProcess>> ProgramHome::start_program(StartedWhen started) const {
  auto program = SpawnedProcess::start(program_command({}), m_program_environment);
  if (!program) return program.error();
  const PageReader page((*program)->pid());
  const bool shown = eventually(
      [&] {
        if ((*program)->wait_exit(0ms)) return true;  // ended: reported below
        auto window = main_window();
        if (!window || !window->viewable) return false;
        if (started == StartedWhen::WindowShows) return true;
        for (const PageElement& element : page.elements())
          if (element.showing && (element.role == "heading" || element.role == "push button")) return true;
        return false;
      },
      start_limit);
  if (auto status = (*program)->wait_exit(0ms))
    return core::Error("the program ended at start with status " + std::to_string(*status));
  if (!shown) return core::Error("the program showed no page in its main window");
  return program;
}

core::Result<int> ProgramHome::launch_again(const std::vector<std::string>& arguments,
                                            const std::vector<std::string>& environment) const {
  std::vector<std::string> variables = m_program_environment;
  variables.insert(variables.end(), environment.begin(), environment.end());
  auto second = SpawnedProcess::start(program_command(arguments), variables);
  if (!second) return second.error();
  auto status = (*second)->wait_exit(hand_over_limit);
  if (!status) return core::Error("the second launch did not end");
  return *status;
}

}  // namespace tarnwick::test
