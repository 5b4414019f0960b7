#pragma once
// What an application is built from: its configuration record, package details, default window icon,
// the embedded pages and the access authority. Built once before the framework exists (on the
// configuration thread), moved into the framework and read-only from then on.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "framework/window_settings.h"

namespace tarnwick::framework {

class AssetSource;
class AccessAuthority;

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // empty when none
  std::string build;        // empty when none

  // "major.minor.patch", then "-pre" and "+build" when present.
  std::string text() const;
  static core::Result<SemanticVersion> parse(std::string_view text);
  bool operator==(const SemanticVersion&) const = default;
};

struct PackageDetails {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// An RGBA picture lent to the framework; the bytes live as long as the program.
struct IconView {
  std::span<const std::uint8_t> rgba;  // rows from the top
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct BuildSettings {
  std::string dev_url;  // the development server; release builds serve the embedded assets
  std::string frontend_dist;
};

// Read only by the packaging step; kept so that the record is whole.
struct BundleSettings {
  bool active = false;
  std::string targets = "all";
  std::vector<std::string> icons;
  std::string rpm_release = "1";
};

// The window of a macOS disk image, in its points.
struct DiskImageLayout {
  std::uint32_t window_width = 660;
  std::uint32_t window_height = 400;
  std::uint32_t app_x = 180;
  std::uint32_t app_y = 170;
  std::uint32_t applications_link_x = 480;
  std::uint32_t applications_link_y = 170;
};

// How the main window's title bar looks where the toolkit draws it.
enum class TitleBarStyle { Visible, Transparent, Overlay };

// The configuration's settings that mean nothing on Linux, kept together so that the record is whole
// and nobody looks for the code that reads them: there is none.
struct OtherPlatformSettings {
  bool macos_private_api = false;  // macOS's private window calls; Linux has no such thing
  // The window manager draws the title bar on X11, with the title, so these two change nothing.
  bool main_window_hidden_title = false;
  TitleBarStyle main_window_title_bar_style = TitleBarStyle::Visible;
  std::string macos_minimum_system_version = "10.13";  // macOS packages only
  std::string ios_minimum_system_version = "14.0";     // iOS packages only
  std::uint32_t android_min_sdk = 24;                  // Android packages only
  DiskImageLayout disk_image;                          // macOS disk images only
};

enum class PagePattern { Plain, Isolation };

struct SecuritySettings {
  std::optional<std::string> content_security_policy;      // none: no header is sent
  std::optional<std::string> dev_content_security_policy;  // none
  bool freeze_prototype = false;
  bool asset_protocol = false;
  PagePattern pattern = PagePattern::Plain;
};

struct AppConfiguration {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::optional<std::string> main_binary_name;
  std::vector<WindowSettings> windows;
  bool with_global_page_api = false;
  core::json::Value plugins = core::json::Value::object();  // settings by plugin name
  BuildSettings build;
  BundleSettings bundle;
  SecuritySettings security;
  OtherPlatformSettings other_platforms;
};

struct AppContext {
  AppConfiguration config;
  std::shared_ptr<const AssetSource> assets;
  std::optional<IconView> default_window_icon;
  PackageDetails package;
  PagePattern pattern = PagePattern::Plain;
  std::shared_ptr<const AccessAuthority> authority;
};

}  // namespace tarnwick::framework
