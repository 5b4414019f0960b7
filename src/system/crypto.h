#pragma once
// The few cryptographic primitives the program needs: random bytes from the system's secure source,
// SHA-256, base64 (standard with padding, URL-safe without) and random version-4 UUIDs. Thread-safe.
// Only the random source can fail; a failure is an error value, never weaker randomness.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tarnwick::system {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Crypto {
 public:
  virtual ~Crypto() = default;

  virtual core::Result<std::string> random_bytes(std::size_t count) = 0;
  virtual Sha256Digest sha256(std::string_view data) = 0;
  // Alphabet A-Z a-z 0-9 + /, padded with "=".
  virtual std::string base64(std::string_view data) = 0;
  // Alphabet A-Z a-z 0-9 - _, no padding.
  virtual std::string base64_url_unpadded(std::string_view data) = 0;
  // A random version-4 UUID in its 32-character simple form: lower-case hexadecimal, no hyphens.
  virtual core::Result<std::string> uuid_v4_simple() = 0;
};

}  // namespace tarnwick::system
