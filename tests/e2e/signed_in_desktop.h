#pragma once
// The real program signed in as a user signs in: a development back end, the browser stand-in, the
// program started against them, "Get started" and "Sign in with browser" pressed on its page, the
// sign-in page followed in the "browser", and its "tarnwick://auth" link handed back to the program by
// xdg-open and a second launch. One test thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "tests/e2e/browser_stand_in.h"
#include "tests/e2e/page_reader.h"
#include "tests/e2e/program_under_test.h"
#include "tests/support/temp_folder.h"
#include "tools/dev-backend/dev_backend.h"

namespace tarnwick::test {

// What a test changes on the desktop before the program first starts (the later members have
// initializers so that designated initializers may leave them out).
struct DesktopSetUp {
  std::vector<std::string> program_environment;  // as ProgramHome::set_program_environment
  // Runs once the home and the back end are ready, just before the program starts.
  std::function<core::Result<void>(ProgramHome&)> before_start;
  std::filesystem::path program = {};        // empty: tarnwick-desktop as built
  std::filesystem::path update_folder = {};  // when given, the back end serves it as the update server
};

class SignedInDesktop {
 public:
  static core::Result<std::unique_ptr<SignedInDesktop>> start(DesktopSetUp set_up = {});

  const ProgramHome& home() const { return m_home; }
  ProgramHome& home() { return m_home; }
  dev_backend::DevBackend& backend() { return *m_backend; }
  const std::filesystem::path& backend_data() const { return m_backend_data.path(); }
  SpawnedProcess& program() { return *m_program; }
  const PageReader& page() const { return *m_page; }

  // Ends the program without asking (as a crash or a power cut would) and starts it again; it signs
  // in from the keyring.
  core::Result<void> restart();
  // The same, for a start that must come back signed out.
  core::Result<void> restart_signed_out();

 private:
  explicit SignedInDesktop(const std::filesystem::path& program) : m_home(program) {}
  core::Result<void> launch();
  core::Result<void> sign_in();

  TempFolder m_backend_data;
  std::unique_ptr<dev_backend::DevBackend> m_backend;
  ProgramHome m_home;
  std::optional<BrowserStandIn> m_browser;
  std::unique_ptr<SpawnedProcess> m_program;
  std::optional<PageReader> m_page;
};

// Waits for the page's push button `name` and clicks its middle.
core::Result<void> press_button(const PageReader& page, std::string_view name);
// The home page shows once the program knows the account.
bool shows_home_page(const PageReader& page);
// Signed out, the program offers to sign in (the onboarding's first step or its sign-in step).
bool shows_signed_out_page(const PageReader& page);

}  // namespace tarnwick::test
