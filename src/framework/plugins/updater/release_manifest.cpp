#include "framework/plugins/updater/release_manifest.h"

#include <cctype>

#include "core/json.h"

namespace tarnwick::framework::updater {
namespace {

bool starts_with_scheme(std::string_view url, std::string_view scheme) {
  if (url.size() <= scheme.size() + 3) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return url.substr(scheme.size(), 3) == "://";
}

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
  if (body.size() > kMaxManifestBytes) return core::Error("the release manifest is too large");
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
  auto platform = platforms->find(std::string(kPlatformKey));
  if (platform == platforms->end() || !platform->is_object())
    return core::Error("the release has no package for this platform");
  auto url = text_field(*platform, "url", true);
  if (!url) return url.error();
  auto signature = text_field(*platform, "signature", true);
  if (!signature) return signature.error();

  bool https_package = starts_with_scheme(*url, "https");
  if (!https_package && !starts_with_scheme(*url, "http"))
    return core::Error("the release's package address is not an http(s) address");
  if (starts_with_scheme(endpoint_url, "https") && !https_package)
    return core::Error("the release's package address is not https");
  manifest.package_url = *url;
  manifest.signature = *signature;
  return manifest;
}

}  // namespace tarnwick::framework::updater
