#include "framework/plugins/deep_link/deep_link_registration.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tarnwick::framework {
namespace {

constexpr std::string_view defaults_section = "[Default Applications]";

// Characters that make a desktop entry's Exec argument need quotes.
bool needs_quotes(const std::string& argument) {
  return argument.find_first_of(" \t\"'\\><~|&;$*?#()`%") != std::string::npos;
}

// One Exec argument as desktop entries want it. A plain path stays bare: the generic `xdg-open` takes
// the first word of Exec as the program and cannot run a quoted one. Otherwise inside double quotes,
// `"`, `` ` ``, `$` and `\` take a backslash; then the value's own escaping doubles every backslash,
// and `%` becomes `%%`.
core::Result<std::string> exec_argument(const std::string& argument) {
  for (char c : argument) {
    if (c == '\n' || c == '\r' || c == '\0') return core::Error("deep links: the program's path holds a line break");
  }
  if (!needs_quotes(argument)) return argument;
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '\\') {
      quoted += "\\\\\\\\";
      continue;
    }
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    if (c == '%') {
      quoted += "%%";
      continue;
    }
    quoted += c;
  }
  return quoted + "\"";
}

core::Result<std::string> read_file(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::string();
  std::ifstream in(path, std::ios::binary);
  if (!in) return core::Error("deep links: cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes `text` to `path` unless it already holds exactly that. True when it wrote.
core::Result<bool> write_if_different(const std::filesystem::path& path, const std::string& text) {
  auto current = read_file(path);
  if (current && *current == text) return false;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return core::Error("deep links: cannot create " + path.parent_path().string() + ": " + error.message());
  const std::filesystem::path temporary = path.string() + ".tarnwick-new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return core::Error("deep links: cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return core::Error("deep links: cannot replace " + path.string());
  }
  return true;
}

}  // namespace

core::Result<DesktopFolders> default_desktop_folders(const system::Environment& environment) {
  const std::string home = environment.variable("HOME").value_or("");
  std::filesystem::path data = environment.variable("XDG_DATA_HOME").value_or("");
  std::filesystem::path config = environment.variable("XDG_CONFIG_HOME").value_or("");
  // The base-directory rules ignore relative values.
  if (data.is_relative() || config.is_relative()) {
    if (home.empty()) return core::Error("deep links: HOME is not set", core::ErrorCode::Unavailable);
    if (data.is_relative()) data = std::filesystem::path(home) / ".local/share";
    if (config.is_relative()) config = std::filesystem::path(home) / ".config";
  }
  return DesktopFolders{data / "applications", config / "mimeapps.list"};
}

core::Result<std::string> desktop_entry_text(const SchemeHandler& handler) {
  auto executable = exec_argument(handler.executable);
  if (!executable) return executable.error();
  std::string mime_types;
  for (const std::string& scheme : handler.schemes) mime_types += "x-scheme-handler/" + scheme + ";";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         handler.application_name +
         "\n"
         "Exec=" +
         *executable +
         " %u\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=" +
         mime_types + "\n";
}

std::string with_default_handlers(std::string_view current, const SchemeHandler& handler) {
  std::vector<std::string> lines;
  {
    std::string line;
    std::istringstream in{std::string(current)};
    while (std::getline(in, line)) lines.push_back(line);
  }
  for (const std::string& scheme : handler.schemes) {
    const std::string key = "x-scheme-handler/" + scheme;
    const std::string entry = key + "=" + handler.desktop_file_name + ";";
    std::size_t section = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == defaults_section) {
        section = i;
        break;
      }
    }
    if (section == lines.size()) {
      if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
      lines.emplace_back(defaults_section);
      lines.push_back(entry);
      continue;
    }
    std::size_t end = section + 1;
    bool replaced = false;
    for (; end < lines.size() && (lines[end].empty() || lines[end][0] != '['); ++end) {
      const std::string& line = lines[end];
      if (line.compare(0, key.size() + 1, key + "=") == 0) {
        lines[end] = entry;
        replaced = true;
      }
    }
    if (!replaced) {
      // After the section's last entry, before any blank lines that end it.
      std::size_t at = end;
      while (at > section + 1 && lines[at - 1].empty()) --at;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    }
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

core::Result<RegistrationOutcome> register_scheme_handler(const SchemeHandler& handler, const DesktopFolders& folders) {
  RegistrationOutcome outcome;
  auto entry = desktop_entry_text(handler);
  if (!entry) return entry.error();
  auto entry_written = write_if_different(folders.applications / handler.desktop_file_name, *entry);
  if (!entry_written) return entry_written.error();
  outcome.desktop_entry_written = *entry_written;

  auto current = read_file(folders.mimeapps_list);
  if (!current) return current.error();
  auto defaults_written = write_if_different(folders.mimeapps_list, with_default_handlers(*current, handler));
  if (!defaults_written) return defaults_written.error();
  outcome.defaults_written = *defaults_written;
  return outcome;
}

std::vector<std::string> extract_deep_links(const std::vector<std::string>& arguments,
                                            const std::vector<std::string>& schemes) {
  std::vector<std::string> links;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    for (const std::string& scheme : schemes) {
      const std::string prefix = scheme + "://";
      if (arguments[i].compare(0, prefix.size(), prefix) == 0) {
        links.push_back(arguments[i]);
        break;
      }
    }
  }
  return links;
}

}  // namespace tarnwick::framework
