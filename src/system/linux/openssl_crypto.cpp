#include "system/linux/openssl_crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <uuid/uuid.h>

#include <climits>

namespace tarnwick::system::linux_impl {

core::Result<std::string> OpensslCrypto::random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (count > static_cast<std::size_t>(INT_MAX) ||
      RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
    return core::Error("the system's random source failed");
  return bytes;
}

Sha256Digest OpensslCrypto::sha256(std::string_view data) {
  Sha256Digest digest{};
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
  return digest;
}

std::string OpensslCrypto::base64(std::string_view data) {
  // EVP_EncodeBlock writes no line breaks and ends with a NUL, for which the buffer has room.
  std::string buffer(4 * ((data.size() + 2) / 3) + 1, '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(buffer.data()),
                      reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  buffer.resize(static_cast<std::size_t>(written));
  return buffer;
}

std::string OpensslCrypto::base64_url_unpadded(std::string_view data) {
  std::string text = base64(data);
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) {
    if (c == '+')
      c = '-';
    else if (c == '/')
      c = '_';
  }
  return text;
}

core::Result<std::string> OpensslCrypto::uuid_v4_simple() {
  // The UUID's random bits come from our secure source rather than libuuid's, whose generator may fall
  // back to a weaker one; libuuid is kept for the textual form.
  auto bytes = random_bytes(16);
  if (!bytes) return bytes.error();
  uuid_t uuid;
  for (std::size_t i = 0; i < 16; ++i) uuid[i] = static_cast<unsigned char>((*bytes)[i]);
  uuid[6] = static_cast<unsigned char>((uuid[6] & 0x0F) | 0x40);  // version 4
  uuid[8] = static_cast<unsigned char>((uuid[8] & 0x3F) | 0x80);  // RFC 4122 variant
  char text[37];
  uuid_unparse_lower(uuid, text);
  std::string simple;
  simple.reserve(32);
  for (const char* c = text; *c; ++c)
    if (*c != '-') simple += *c;
  return simple;
}

}  // namespace tarnwick::system::linux_impl
