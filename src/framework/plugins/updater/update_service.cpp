#include "framework/plugins/updater/update_service.h"

#include <charconv>

#include "framework/plugins/updater/executable_replacement.h"
#include "system/http_address.h"

namespace tarnwick::framework::updater {
namespace {

// The program's executable is far below this; a larger answer is not a package of ours.
constexpr std::size_t max_package_bytes = 512 * 1024 * 1024;

std::optional<std::size_t> declared_length(const system::HttpResponse& response) {
  auto header = response.header("content-length");
  if (!header) return std::nullopt;
  std::size_t length = 0;
  auto [end, error] = std::from_chars(header->data(), header->data() + header->size(), length);
  if (error != std::errc() || end != header->data() + header->size()) return std::nullopt;
  return length;
}

core::Result<system::HttpResponse> fetch(system::HttpClient& client, const std::string& url, const char* what,
                                         std::stop_token stop) {
  system::HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.stop = std::move(stop);
  auto response = client.send(request);
  if (!response && response.error().code == core::ErrorCode::Cancelled) return response.error();
  if (!response) return core::Error(std::string("could not reach the update server for the ") + what);
  if (response->status != 200)
    return core::Error(std::string("the update server answered ") + std::to_string(response->status) + " for the " +
                       what);
  if (!response->body && response->body.error().code == core::ErrorCode::Cancelled) return response->body.error();
  if (!response->body) return core::Error(std::string("the ") + what + " did not arrive whole");
  return response;
}

}  // namespace

core::Result<std::unique_ptr<UpdateService>> UpdateService::create(UpdaterSettings settings,
                                                                   std::shared_ptr<system::HttpClient> client) {
  auto key = parse_minisign_public_key(settings.public_key);
  if (!key) return key.error();
  auto current = SemanticVersion::parse(settings.current_version);
  if (!current) return core::Error("the program's own version is not a semantic version");
  if (!system::is_https_or_loopback_address(settings.endpoint))
    return core::Error("the update endpoint is not an https address");
  return std::unique_ptr<UpdateService>(new UpdateService(std::move(settings), *key, *current, std::move(client)));
}

UpdateService::UpdateService(UpdaterSettings settings, MinisignPublicKey key, SemanticVersion current,
                             std::shared_ptr<system::HttpClient> client)
    : m_settings(std::move(settings)), m_key(key), m_current(std::move(current)), m_client(std::move(client)) {}

core::Result<std::optional<ReleaseManifest>> UpdateService::check(std::stop_token stop) const {
  auto response = fetch(*m_client, m_settings.endpoint, "release manifest", std::move(stop));
  if (!response) return response.error();
  auto manifest = parse_release_manifest(*response->body, m_settings.endpoint);
  if (!manifest) return manifest.error();
  if (manifest->semantic_version <= m_current) return std::optional<ReleaseManifest>();
  // The signature's comment can be checked before the package is fetched: a release whose signature
  // names another version is never offered.
  if (auto signed_version = check_signed_version(*manifest); !signed_version) return signed_version.error();
  return std::optional<ReleaseManifest>(std::move(*manifest));
}

core::Result<std::string> UpdateService::download(const ReleaseManifest& release, const DownloadProgress& progress,
                                                  std::stop_token stop) const {
  if (auto signed_version = check_signed_version(release); !signed_version) return signed_version.error();
  auto response = fetch(*m_client, release.package_url, "update package", std::move(stop));
  if (!response) return response.error();
  std::string package = std::move(*response->body);
  auto total = declared_length(*response);
  if (total && *total != package.size()) return core::Error("the update package did not arrive whole");
  if (package.size() > max_package_bytes) return core::Error("the update package is too large");
  if (progress) progress(package.size(), total);
  if (auto verdict = verify_minisign(package, release.signature, m_key); !verdict) return verdict.error();
  return package;
}

core::Result<void> UpdateService::install(std::string_view verified_package) const {
  return replace_executable(m_settings.executable, verified_package);
}

core::Result<void> UpdateService::check_signed_version(const ReleaseManifest& release) const {
  auto comment = verified_trusted_comment(release.signature, m_key);
  if (!comment) return comment.error();
  auto named = version_named_in(*comment);
  if (!named) return named.error();
  if (*named != release.version)
    return core::Error("the update's signature is for version " + *named + ", not " + release.version);
  auto signed_version = SemanticVersion::parse(*named);
  if (!signed_version || *signed_version <= m_current)
    return core::Error("the update's signature is for version " + *named + ", which is not newer than " +
                       m_settings.current_version);
  return core::ok();
}

}  // namespace tarnwick::framework::updater
