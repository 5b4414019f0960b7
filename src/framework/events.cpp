#include "framework/events.h"

#include <cctype>

namespace tarnwick::framework {

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char character : name) {
    const bool plain = std::isalnum(static_cast<unsigned char>(character)) != 0;
    if (!plain && character != '-' && character != '/' && character != ':' && character != '_') return false;
  }
  return true;
}

}  // namespace tarnwick::framework
