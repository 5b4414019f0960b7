#pragma once
// Semantic versions ("MAJOR.MINOR.PATCH", an optional "-pre.release" and an ignored "+build") and
// their precedence, used to decide whether a release is newer than the running program.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tarnwick::framework::updater {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers; empty for a release

  static core::Result<SemanticVersion> parse(std::string_view text);

  // Build metadata plays no part; a pre-release ranks below its release.
  std::strong_ordering operator<=>(const SemanticVersion& other) const;
  bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }
};

}  // namespace tarnwick::framework::updater
