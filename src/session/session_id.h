#pragma once
// Random version-4 UUIDs in their 36-character lower-case hyphenated text (8-4-4-4-12), as capture
// sessions and step actions are named. Any thread; fails only when the system's random source does.

#include <string>
#include <string_view>

#include "core/result.h"

namespace tarnwick::system {
class Crypto;
}

namespace tarnwick::session {

core::Result<std::string> new_hyphenated_uuid(system::Crypto& crypto);
// "0123456789abcdef0123456789abcdef" to "01234567-89ab-cdef-0123-456789abcdef".
std::string hyphenate_uuid(std::string_view simple);

}  // namespace tarnwick::session
