#pragma once
// Minisign signatures (Ed25519): the public key and the signature file, and the check of a package
// against them. Both the legacy form (the signature covers the data) and the pre-hashed form (it
// covers the data's BLAKE2b-512 digest) are accepted; the trusted comment's own signature must hold
// too, so a comment cannot be swapped. Keys and signatures come either as their file text or as the
// base64 of that text (how the configuration and the release manifest carry them).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tarnwick::framework::updater {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

core::Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);

// Ok only when `signature` is a well-formed signature by `key` over `data`.
core::Result<void> verify_minisign(std::string_view data, std::string_view signature, const MinisignPublicKey& key);

// The trusted comment of a well-formed `signature` by `key`, once the comment's own signature holds. It
// can be read before the data it signs has arrived; it says nothing about that data.
core::Result<std::string> verified_trusted_comment(std::string_view signature, const MinisignPublicKey& key);

}  // namespace tarnwick::framework::updater
