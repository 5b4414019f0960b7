// The desktop's own tools agree with the scheme registration: xdg-open's `xdg-mime` and GIO's `gio mime`
// name our desktop entry as the handler of tarnwick: links. Each test points the XDG folders at a
// folder of its own, so the user's files are never touched.

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "framework/plugins/deep_link/deep_link_registration.h"
#include "system/linux/process_environment.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::framework {
namespace {

std::string output_of(std::vector<std::string> argv) {
  std::vector<char*> pointers;
  for (auto& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  gchar* output = nullptr;
  gint status = 0;
  if (!g_spawn_sync(nullptr, pointers.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &output, nullptr, &status,
                    nullptr)) {
    return "(could not start " + argv[0] + ")";
  }
  std::string text = output != nullptr ? output : "";
  g_free(output);
  return text;
}

// Sets an environment variable for the test's length.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(DesktopRegistration, TheDesktopsToolsNameOurEntryAsTheSchemeHandler) {
  test::TempFolder folder;
  ScopedEnvironment data("XDG_DATA_HOME", (folder / "share").string());
  ScopedEnvironment config("XDG_CONFIG_HOME", (folder / "config").string());
  auto folders = default_desktop_folders(system::linux_impl::ProcessEnvironment());
  ASSERT_TRUE(folders) << folders.error().message;
  EXPECT_EQ(folders->mimeapps_list, folder / "config/mimeapps.list");

  auto registered = register_scheme_handler(
      // GIO ignores entries whose program does not exist.
      {"com.tarnwick.desktop.desktop", "Tarnwick Desktop", "/bin/true", {"tarnwick"}}, *folders);
  ASSERT_TRUE(registered) << registered.error().message;

  EXPECT_EQ(output_of({"xdg-mime", "query", "default", "x-scheme-handler/tarnwick"}), "com.tarnwick.desktop.desktop\n");
  const std::string gio = output_of({"gio", "mime", "x-scheme-handler/tarnwick"});
  // The first line names the default; its wording follows the locale, its end does not.
  EXPECT_THAT(gio.substr(0, gio.find('\n')), testing::EndsWith(": com.tarnwick.desktop.desktop")) << gio;
}

}  // namespace
}  // namespace tarnwick::framework
