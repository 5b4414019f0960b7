#include "commands/settings.h"

#include <array>

#include "geometry/rect_json.h"

namespace tarnwick::core {

Result<commands::SavedRegion> JsonReader<commands::SavedRegion>::read(const json::Value& value) {
  RecordReader record(value, "SavedRegion", {"name", "displayId", "rect"});
  commands::SavedRegion region{record.field<std::string>("name"), record.field<std::uint32_t>("displayId"),
                               record.field<system::Rect>("rect")};
  return record.finish(std::move(region));
}

}  // namespace tarnwick::core

namespace tarnwick::commands {
namespace {

constexpr std::array<std::string_view, 6> settings_keys = {"savedRegions",    "lastRegion",        "selectedDisplay",
                                                           "defaultIsPublic", "defaultTeamAccess", "showTrayIcon"};

core::json::Value optional_region_json(const std::optional<SavedRegion>& region) {
  if (!region) return nullptr;
  return saved_region_json(*region);
}

// Unlike a plain record, the array form may stop early: the missing trailing values take defaults.
core::Result<Settings> read_settings_value(const core::json::Value& value) {
  if (value.is_array() && value.size() > settings_keys.size()) {
    return core::Error("invalid length " + std::to_string(value.size()) +
                       ", expected struct Settings with at most 6 elements");
  }
  if (!value.is_object() && !value.is_array()) return core::json_detail::invalid_type(value, "struct Settings");

  core::json::Value object = value;
  if (value.is_array()) {
    object = core::json::Value::object();
    auto key = settings_keys.begin();
    for (const auto& element : value) object[std::string(*key++)] = element;
  }

  const Settings defaults;
  core::RecordReader record(
      object, "Settings",
      {settings_keys[0], settings_keys[1], settings_keys[2], settings_keys[3], settings_keys[4], settings_keys[5]});
  Settings settings;
  settings.savedRegions = record.field_or<std::vector<SavedRegion>>("savedRegions", defaults.savedRegions);
  settings.lastRegion = record.field<std::optional<SavedRegion>>("lastRegion");
  settings.selectedDisplay = record.field<std::optional<std::uint32_t>>("selectedDisplay");
  settings.defaultIsPublic = record.field_or<bool>("defaultIsPublic", defaults.defaultIsPublic);
  settings.defaultTeamAccess = record.field_or<std::int64_t>("defaultTeamAccess", defaults.defaultTeamAccess);
  settings.showTrayIcon = record.field_or<bool>("showTrayIcon", defaults.showTrayIcon);
  return record.finish(std::move(settings));
}

}  // namespace

core::json::Value saved_region_json(const SavedRegion& region) {
  core::json::Value value = core::json::Value::object();
  value["name"] = region.name;
  value["displayId"] = region.displayId;
  value["rect"] = geometry::write_rect(region.rect);
  return value;
}

std::vector<SavedRegion> listed_regions(const std::vector<SavedRegion>& regions) {
  std::vector<SavedRegion> listed;
  for (const auto& region : regions) {
    if (region.name != last_region_name) listed.push_back(region);
  }
  return listed;
}

core::json::Value saved_regions_json(const std::vector<SavedRegion>& regions) {
  core::json::Value list = core::json::Value::array();
  for (const auto& region : listed_regions(regions)) list.push_back(saved_region_json(region));
  return list;
}

std::string write_settings_file(const Settings& settings) {
  core::json::Value value = core::json::Value::object();
  core::json::Value regions = core::json::Value::array();
  for (const auto& region : settings.savedRegions) regions.push_back(saved_region_json(region));
  value["savedRegions"] = std::move(regions);
  value["lastRegion"] = optional_region_json(settings.lastRegion);
  value["selectedDisplay"] = settings.selectedDisplay ? core::json::Value(*settings.selectedDisplay) : nullptr;
  value["defaultIsPublic"] = settings.defaultIsPublic;
  value["defaultTeamAccess"] = settings.defaultTeamAccess;
  value["showTrayIcon"] = settings.showTrayIcon;
  return core::json::write_pretty(value, 2);
}

core::Result<Settings> read_settings_file(std::string_view text) {
  auto document = core::json::parse_strict(text);
  if (!document) return document.error();
  return read_settings_value(*document);
}

}  // namespace tarnwick::commands
