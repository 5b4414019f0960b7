#pragma once
// The self-update's work, without the page protocol: ask the endpoint for the release manifest, decide
// whether it is newer than the running version, fetch the package and check its signature against
// the built-in key, and put the checked package in place of the program's executable. The version
// that decides is the one the signature names (release_manifest.h), so a manifest cannot pass an older
// signed build off as a newer one. A package is never written anywhere before its signature holds.
// Network calls end early, with a Cancelled error, once `stop` is requested. Thread-safe once built
// (it keeps no state).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/result.h"
#include "framework/plugins/updater/minisign.h"
#include "framework/plugins/updater/release_manifest.h"
#include "framework/plugins/updater/semantic_version.h"
#include "system/http_transport.h"

namespace tarnwick::framework::updater {

struct UpdaterSettings {
  std::string endpoint;    // the release manifest's address
  std::string public_key;  // base64 of the minisign public key file
  std::string current_version;
  std::filesystem::path executable;  // the file an install replaces
};

// Called as the package arrives: bytes in this piece, and the whole size when the server told it.
using DownloadProgress = std::function<void(std::size_t chunk_bytes, std::optional<std::size_t> total_bytes)>;

class UpdateService {
 public:
  // Fails when the built-in key or version is unusable, or the endpoint is plain http off this machine.
  static core::Result<std::unique_ptr<UpdateService>> create(UpdaterSettings settings,
                                                             std::shared_ptr<system::HttpClient> client);

  // No value when the release is not newer than the running version; an error when its signature
  // names another version than the manifest.
  core::Result<std::optional<ReleaseManifest>> check(std::stop_token stop = {}) const;
  // The package's bytes, only once its signature by the built-in key holds and names this release.
  core::Result<std::string> download(const ReleaseManifest& release, const DownloadProgress& progress,
                                     std::stop_token stop = {}) const;
  core::Result<void> install(std::string_view verified_package) const;

  const std::string& current_version() const { return m_settings.current_version; }

 private:
  UpdateService(UpdaterSettings settings, MinisignPublicKey key, SemanticVersion current,
                std::shared_ptr<system::HttpClient> client);

  // Ok when the release's signature names the manifest's version and it is newer than ours.
  core::Result<void> check_signed_version(const ReleaseManifest& release) const;

  UpdaterSettings m_settings;
  MinisignPublicKey m_key;
  SemanticVersion m_current;
  std::shared_ptr<system::HttpClient> m_client;
};

}  // namespace tarnwick::framework::updater
