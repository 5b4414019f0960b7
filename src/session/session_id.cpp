#include "session/session_id.h"

#include "core/panic.h"
#include "system/crypto.h"

namespace tarnwick::session {

std::string hyphenate_uuid(std::string_view simple) {
  if (simple.size() != 32) core::panic("a simple UUID has 32 digits, not " + std::to_string(simple.size()));
  std::string text;
  text.reserve(36);
  text.append(simple.substr(0, 8)).append("-").append(simple.substr(8, 4)).append("-");
  text.append(simple.substr(12, 4)).append("-").append(simple.substr(16, 4)).append("-").append(simple.substr(20));
  return text;
}

core::Result<std::string> new_hyphenated_uuid(system::Crypto& crypto) {
  auto simple = crypto.uuid_v4_simple();
  if (!simple) return simple.error();
  return hyphenate_uuid(*simple);
}

}  // namespace tarnwick::session
