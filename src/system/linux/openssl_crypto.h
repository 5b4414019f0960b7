#pragma once
// The cryptographic primitives over OpenSSL's libcrypto (RAND_bytes, SHA-256, base64) and libuuid's
// random UUIDs. Stateless and thread-safe.

#include "system/crypto.h"

namespace tarnwick::system::linux_impl {

class OpensslCrypto final : public Crypto {
 public:
  core::Result<std::string> random_bytes(std::size_t count) override;
  Sha256Digest sha256(std::string_view data) override;
  std::string base64(std::string_view data) override;
  std::string base64_url_unpadded(std::string_view data) override;
  core::Result<std::string> uuid_v4_simple() override;
};

}  // namespace tarnwick::system::linux_impl
