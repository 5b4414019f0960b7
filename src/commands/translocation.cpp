#include "commands/translocation.h"

#include <string>

#include "core/utf8.h"
#include "system/processes.h"

namespace tarnwick::commands {

bool is_translocated_path(std::string_view executable_path) {
  return executable_path.find("/AppTranslocation/") != std::string_view::npos;
}

bool is_translocated(const system::Processes& processes) {
  const std::string executable = processes.own_executable();
  if (executable.empty()) return false;
  return is_translocated_path(core::utf8::decode_lossy(executable));
}

}  // namespace tarnwick::commands
