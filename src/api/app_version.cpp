#include "api/app_version.h"

#include <mutex>
#include <optional>

namespace tarnwick::api {
namespace {

std::mutex version_mutex;
std::optional<std::string> version_text;  // Guarded by version_mutex.

}  // namespace

void set_app_version(std::string version) {
  std::lock_guard lock(version_mutex);
  if (!version_text) version_text = std::move(version);
}

std::string app_version() {
  std::lock_guard lock(version_mutex);
  return version_text.value_or("unknown");
}

}  // namespace tarnwick::api
