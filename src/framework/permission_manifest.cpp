#include "framework/permission_manifest.h"

namespace tarnwick::framework {

std::string module_name(std::string_view manifest_key) {
  constexpr std::string_view core_prefix = "core:";
  if (manifest_key.substr(0, core_prefix.size()) == core_prefix) manifest_key.remove_prefix(core_prefix.size());
  return std::string(manifest_key);
}

}  // namespace tarnwick::framework
