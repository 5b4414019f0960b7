#pragma once
// Makes the desktop send links of the program's URL schemes to it: a desktop entry with
// "MimeType=x-scheme-handler/SCHEME" in the user's applications folder, and that entry as the scheme's
// default handler in the user's mimeapps.list. Each file is written only when it is missing or says
// something else, and replaced whole (write, then rename). Any thread; failures are values.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "system/environment.h"

namespace tarnwick::framework {

struct DesktopFolders {
  std::filesystem::path applications;   // $XDG_DATA_HOME/applications
  std::filesystem::path mimeapps_list;  // $XDG_CONFIG_HOME/mimeapps.list
};

// From $XDG_DATA_HOME and $XDG_CONFIG_HOME, with their defaults under $HOME. Fails without a home.
core::Result<DesktopFolders> default_desktop_folders(const system::Environment& environment);

struct SchemeHandler {
  std::string desktop_file_name;  // "com.tarnwick.desktop.desktop"
  std::string application_name;   // "Tarnwick Desktop"
  std::string executable;         // absolute path of the program
  std::vector<std::string> schemes;
};

struct RegistrationOutcome {
  bool desktop_entry_written = false;
  bool defaults_written = false;
};

core::Result<RegistrationOutcome> register_scheme_handler(const SchemeHandler& handler, const DesktopFolders& folders);

// The desktop entry's text for `handler` (exposed for tests).
core::Result<std::string> desktop_entry_text(const SchemeHandler& handler);
// `current` (a mimeapps.list, possibly empty) with the handler as default for each scheme.
std::string with_default_handlers(std::string_view current, const SchemeHandler& handler);

// Links among the launch arguments (the first, the executable, is skipped): arguments that begin with
// one of the schemes followed by "://", compared exactly.
std::vector<std::string> extract_deep_links(const std::vector<std::string>& arguments,
                                            const std::vector<std::string>& schemes);

}  // namespace tarnwick::framework
