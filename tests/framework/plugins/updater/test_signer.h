#pragma once
// A throwaway minisign key for tests: signs data in the legacy or the pre-hashed form and gives the
// public key and signature as the configuration and the release manifest carry them (base64 of the
// file text). A key made from a seed text is the same key wherever it is made, for a test build of the
// program that trusts it and the test that signs its packages.

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarnwick::test {

class TestSigner {
 public:
  TestSigner() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium is unusable");
    crypto_sign_keypair(m_public.data(), m_secret.data());
    randombytes_buf(m_key_id.data(), m_key_id.size());
  }

  static TestSigner from_seed(std::string_view seed_text) {
    TestSigner signer;
    std::array<std::uint8_t, crypto_sign_SEEDBYTES> seed{};
    crypto_generichash(seed.data(), seed.size(), reinterpret_cast<const unsigned char*>(seed_text.data()),
                       seed_text.size(), nullptr, 0);
    crypto_sign_seed_keypair(signer.m_public.data(), signer.m_secret.data(), seed.data());
    std::copy_n(signer.m_public.begin(), signer.m_key_id.size(), signer.m_key_id.begin());
    return signer;
  }

  std::string public_key_base64() const {
    std::string raw = "Ed" + bytes(m_key_id) + bytes(m_public);
    char key_id_hex[17];
    sodium_bin2hex(key_id_hex, sizeof key_id_hex, m_key_id.data(), m_key_id.size());
    return base64("untrusted comment: minisign public key " + std::string(key_id_hex) + "\n" + base64(raw) + "\n");
  }

  std::string sign_base64(std::string_view data, bool prehashed = true,
                          std::string_view trusted_comment = "timestamp:1 file:package") const {
    std::string signed_data(data);
    if (prehashed) {
      std::string digest(crypto_generichash_BYTES_MAX, '\0');
      crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(),
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
      signed_data = digest;
    }
    std::string signature = detached(signed_data);
    std::string global = detached(signature + std::string(trusted_comment));
    std::string raw = std::string(prehashed ? "ED" : "Ed") + bytes(m_key_id) + signature;
    return base64("untrusted comment: signature from minisign secret key\n" + base64(raw) +
                  "\ntrusted comment: " + std::string(trusted_comment) + "\n" + base64(global) + "\n");
  }

  // A release's package signature: its trusted comment names the release's version, as the release
  // signer's does.
  std::string sign_release_base64(std::string_view data, std::string_view version) const {
    return sign_base64(data, true, "timestamp:1\tfile:package\tversion:" + std::string(version));
  }

  static std::string base64(std::string_view data) {
    std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
  }

 private:
  template <std::size_t N>
  static std::string bytes(const std::array<std::uint8_t, N>& data) {
    return std::string(reinterpret_cast<const char*>(data.data()), N);
  }

  std::string detached(std::string_view message) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(), m_secret.data());
    return signature;
  }

  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> m_public{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> m_secret{};
  std::array<std::uint8_t, 8> m_key_id{};
};

}  // namespace tarnwick::test
