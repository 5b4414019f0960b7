#pragma once
// The user's choices kept across launches (`Settings`) and their two JSON forms: the settings file,
// pretty-printed with two-space indents and the keys in field order, and the compact saved-region lists
// the pages receive. Reading is strict (a repeated key, a wrong type or a number out of range rejects
// the whole text) but forgiving of absence: every key may be missing and takes its default. Pure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/json_reader.h"
#include "core/result.h"
#include "system/geometry.h"

namespace tarnwick::commands {

// The name the last confirmed region is stored under; saved regions of this name are never listed.
inline constexpr std::string_view last_region_name = "__last";

struct SavedRegion {
  std::string name;
  std::uint32_t displayId = 0;
  system::Rect rect;  // global points

  bool operator==(const SavedRegion&) const = default;
};

struct Settings {
  std::vector<SavedRegion> savedRegions;
  std::optional<SavedRegion> lastRegion;
  std::optional<std::uint32_t> selectedDisplay;
  bool defaultIsPublic = true;
  std::int64_t defaultTeamAccess = 20;
  bool showTrayIcon = true;

  bool operator==(const Settings&) const = default;
};

core::json::Value saved_region_json(const SavedRegion& region);
// The saved regions the pages may see: every entry but those named exactly "__last", in stored order.
std::vector<SavedRegion> listed_regions(const std::vector<SavedRegion>& regions);
core::json::Value saved_regions_json(const std::vector<SavedRegion>& regions);

// The file's bytes: pretty JSON, no newline after the closing brace.
std::string write_settings_file(const Settings& settings);
// One JSON object (or array of the six values in field order) and nothing after it but white space.
core::Result<Settings> read_settings_file(std::string_view text);

}  // namespace tarnwick::commands

namespace tarnwick::core {

template <>
struct JsonReader<commands::SavedRegion> {
  static Result<commands::SavedRegion> read(const json::Value& value);
};

}  // namespace tarnwick::core
