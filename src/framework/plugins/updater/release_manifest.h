#pragma once
// The release manifest that the update endpoint serves. Its format, in full:
//
//   {
//     "version": "1.4.0",                          semantic version of the release (required)
//     "notes": "What changed",                     optional text
//     "pub_date": "2026-12-01T10:00:00Z",          optional RFC 3339 date
//     "platforms": {                                one entry per platform key (required)
//       "linux-x86_64": {
//         "url": "https://host/tarnwick-1.4.0",     the package: the program's executable
//         "signature": "dW50cnVzdGVk..."            base64 of the package's minisign signature file
//       }
//     }
//   }
//
// The manifest itself is not signed, so the version that counts is the one the signature names: its
// trusted comment (signed with the package) holds the field "version:1.4.0" among its tab- or
// space-separated fields, as in `minisign -S -t "timestamp:1765886400<TAB>file:tarnwick-1.4.0<TAB>version:1.4.0"`.
// A package signed for one release can then never be offered as another.
//
// This program reads only its own platform key. The package comes over https, or over plain http
// from this machine's loopback only (the development server), and a package served from an https
// endpoint must itself come over https.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/result.h"
#include "framework/plugins/updater/semantic_version.h"

namespace tarnwick::framework::updater {

inline constexpr std::string_view platform_key = "linux-x86_64";
// Larger answers are not a manifest; refusing them keeps a hostile server from filling memory.
inline constexpr std::size_t max_manifest_bytes = 64 * 1024;

struct ReleaseManifest {
  std::string version;
  SemanticVersion semantic_version;
  std::string notes;
  std::string pub_date;
  std::string package_url;
  std::string signature;
};

// `endpoint_url` is the address the manifest came from.
core::Result<ReleaseManifest> parse_release_manifest(std::string_view body, std::string_view endpoint_url);

// The version named by a signature's trusted comment (the text after "trusted comment: "); an error
// when it names none, or more than one.
core::Result<std::string> version_named_in(std::string_view trusted_comment);

}  // namespace tarnwick::framework::updater
