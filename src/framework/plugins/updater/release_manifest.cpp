#include "framework/plugins/updater/release_manifest.h"

#include <optional>

#include "core/json.h"
#include "system/http_address.h"

namespace tarnwick::framework::updater {
namespace {

bool is_https(std::string_view url) { return system::http_scheme_of(url) == system::HttpScheme::Https; }

core::Result<std::string> text_field(const core::json::Value& object, const char* key, bool required) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) {
    if (required) return core::Error(std::string("the release manifest has no \"") + key + "\"");
    return std::string();
  }
  if (!found->is_string()) return core::Error(std::string("the release manifest's \"") + key + "\" is not a text");
  return found->get<std::string>();
}

}  // namespace

core::Result<ReleaseManifest> parse_release_manifest(std::string_view body, std::string_view endpoint_url) {
  if (body.size() > max_manifest_bytes) return core::Error("the release manifest is too large");
  auto document = core::json::parse_strict(body);
  if (!document || !document->is_object()) return core::Error("the release manifest is not valid JSON");

  ReleaseManifest manifest;
  auto version = text_field(*document, "version", true);
  if (!version) return version.error();
  auto semantic = SemanticVersion::parse(*version);
  if (!semantic) return core::Error("the release manifest's version is not a semantic version");
  manifest.version = *version;
  manifest.semantic_version = *semantic;
  auto notes = text_field(*document, "notes", false);
  if (!notes) return notes.error();
  manifest.notes = *notes;
  auto pub_date = text_field(*document, "pub_date", false);
  if (!pub_date) return pub_date.error();
  manifest.pub_date = *pub_date;

  auto platforms = document->find("platforms");
  if (platforms == document->end() || !platforms->is_object())
    return core::Error("the release manifest has no \"platforms\"");
  auto platform = platforms->find(std::string(platform_key));
  if (platform == platforms->end() || !platform->is_object())
    return core::Error("the release has no package for this platform");
  auto url = text_field(*platform, "url", true);
  if (!url) return url.error();
  auto signature = text_field(*platform, "signature", true);
  if (!signature) return signature.error();

  if (!system::is_absolute_http_address(*url))
    return core::Error("the release's package address is not an http(s) address");
  if (!system::is_https_or_loopback_address(*url) || (is_https(endpoint_url) && !is_https(*url)))
    return core::Error("the release's package address is not https");
  manifest.package_url = *url;
  manifest.signature = *signature;
  return manifest;
}

core::Result<std::string> version_named_in(std::string_view trusted_comment) {
  constexpr std::string_view version_field = "version:";
  std::optional<std::string_view> named;
  while (!trusted_comment.empty()) {
    const auto end = trusted_comment.find_first_of(" \t");
    const std::string_view field = trusted_comment.substr(0, end);
    if (field.starts_with(version_field)) {
      if (named) return core::Error("the update's signature names more than one version");
      named = field.substr(version_field.size());
    }
    if (end == std::string_view::npos) break;
    trusted_comment.remove_prefix(end + 1);
  }
  if (!named || named->empty()) return core::Error("the update's signature does not name its version");
  return std::string(*named);
}

}  // namespace tarnwick::framework::updater
