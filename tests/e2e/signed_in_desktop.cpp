#include "tests/e2e/signed_in_desktop.h"

#include <stdlib.h>

#include <chrono>
#include <string>

#include "auth/addresses.h"
#include "tests/e2e/desktop_input.h"
#include "tests/e2e/update_test_key.h"
#include "tests/support/eventually.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

}  // namespace

core::Result<void> press_button(const PageReader& page, std::string_view name) {
  std::optional<PageElement> button;
  if (!eventually([&] { return (button = page.find("push button", name)).has_value(); }, page_limit))
    return core::Error("no button \"" + std::string(name) + "\" on the page:\n" + page.describe());
  if (!click_at(button->box.center_x(), button->box.center_y())) return core::Error("xdotool did not click");
  return core::ok();
}

bool shows_home_page(const PageReader& page) {
  return page.find("push button", "Settings").has_value() && !page.find("heading", "Settings");
}

bool shows_signed_out_page(const PageReader& page) {
  return (page.find("push button", "Get started") || page.find("push button", "Sign in with browser")) &&
         !page.find("push button", "Settings");
}

core::Result<std::unique_ptr<SignedInDesktop>> SignedInDesktop::start(DesktopSetUp set_up) {
  std::unique_ptr<SignedInDesktop> desktop(new SignedInDesktop(set_up.program));
  desktop->m_home.set_program_environment(std::move(set_up.program_environment));
  if (!desktop->m_home.keyring_cleared()) return core::Error("the keyring did not answer");
  dev_backend::Options backend_options;
  backend_options.data_folder = desktop->m_backend_data.path();
  backend_options.identity_api_key = auth::identity_api_key();
  backend_options.update_folder = set_up.update_folder;
  auto backend = dev_backend::DevBackend::start(backend_options);
  if (!backend) return backend.error();
  desktop->m_backend = std::move(*backend);
  // Where the update test's build of the program asks for its releases.
  if (!set_up.update_folder.empty())
    setenv(update_port_variable, std::to_string(desktop->m_backend->port()).c_str(), 1);
  desktop->m_home.use_backend(*desktop->m_backend);
  desktop->m_browser.emplace(desktop->m_home.folder(), desktop->m_home.config_home(), desktop->m_home.data_home());
  if (set_up.before_start) {
    if (auto ready = set_up.before_start(desktop->m_home); !ready) return ready.error();
  }
  if (auto launched = desktop->launch(); !launched) return launched.error();
  if (auto signed_in = desktop->sign_in(); !signed_in) return signed_in.error();
  return desktop;
}

core::Result<void> SignedInDesktop::launch() {
  m_page.reset();
  m_program.reset();
  auto program = m_home.start_program();
  if (!program) return program.error();
  m_program = std::move(*program);
  m_page.emplace(m_program->pid());
  return core::ok();
}

core::Result<void> SignedInDesktop::restart() {
  if (auto launched = launch(); !launched) return launched;
  if (!eventually([&] { return shows_home_page(*m_page); }, page_limit))
    return core::Error("the program did not come back signed in:\n" + m_page->describe());
  return core::ok();
}

core::Result<void> SignedInDesktop::restart_signed_out() {
  if (auto launched = launch(); !launched) return launched;
  if (!eventually([&] { return shows_signed_out_page(*m_page); }, page_limit))
    return core::Error("the program did not come back signed out:\n" + m_page->describe());
  return core::ok();
}

core::Result<void> SignedInDesktop::sign_in() {
  if (auto pressed = press_button(*m_page, "Get started"); !pressed) return pressed;
  if (auto pressed = press_button(*m_page, "Sign in with browser"); !pressed) return pressed;
  const std::string sign_in_page = m_backend->web_base() + "/app/desktop-auth?";
  auto address = m_browser->next_address(page_limit, sign_in_page);
  if (!address) return core::Error(address.error().message + ":\n" + m_page->describe());
  if (!address->starts_with(sign_in_page)) return core::Error("the program opened another page: " + *address);
  auto link = follow_sign_in_page(*address);
  if (!link) return link.error();
  if (!link->starts_with("tarnwick://auth?")) return core::Error("the sign-in page led to " + *link);
  if (!eventually([&] { return shows_home_page(*m_page); }, page_limit))
    return core::Error("the program did not sign in:\n" + m_page->describe());
  return core::ok();
}

}  // namespace tarnwick::test
