#include "commands/translocation.h"

#include <filesystem>
#include <string>

#include "core/utf8.h"

namespace tarnwick::commands {

bool is_translocated_path(std::string_view executable_path) {
  return executable_path.find("/AppTranslocation/") != std::string_view::npos;
}

bool is_translocated() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return false;
  return is_translocated_path(core::utf8::decode_lossy(executable.string()));
}

}  // namespace tarnwick::commands
