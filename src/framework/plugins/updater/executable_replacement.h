#pragma once
// Replaces a file (the program's own executable) with new contents in one step: the contents go to a
// new file beside it, are flushed to disk, and only then renamed over the old one, so a crash or a
// full disk leaves either the old program or the new one, never a mix. A folder its user cannot write
// to fails before anything is written.

#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace tarnwick::framework::updater {

inline constexpr std::string_view not_writable_message =
    "The update cannot be installed: this copy of the program is in a folder you cannot write to.";

core::Result<void> replace_executable(const std::filesystem::path& target, std::string_view contents);

}  // namespace tarnwick::framework::updater
