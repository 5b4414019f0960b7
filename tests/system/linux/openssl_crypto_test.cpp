#include "system/linux/openssl_crypto.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace tarnwick::system::linux_impl {
namespace {

std::string hex(const Sha256Digest& digest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (const auto byte : digest) {
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
  }
  return out;
}

TEST(OpensslCrypto, KnownAnswers) {
  OpensslCrypto crypto;
  EXPECT_EQ(hex(crypto.sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(crypto.sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

  const std::pair<std::string, std::string> base64[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xfe", "+//+"}};
  for (const auto& [data, text] : base64) EXPECT_EQ(crypto.base64(data), text);
  EXPECT_EQ(crypto.base64_url_unpadded("\xfb\xff\xfe"), "-__-");
  EXPECT_EQ(crypto.base64_url_unpadded("f"), "Zg");
  EXPECT_EQ(crypto.base64_url_unpadded(std::string(32, '\0')).size(), 43u);
}

TEST(OpensslCrypto, RandomVersionFourUuidsInSimpleForm) {
  OpensslCrypto crypto;
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string uuid = crypto.uuid_v4_simple().value();
    EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}"))) << uuid;
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(crypto.random_bytes(64).value().size(), 64u);
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
