#include "framework/plugins/updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::framework::updater {
namespace {

constexpr std::string_view untrusted_prefix = "untrusted comment:";
constexpr std::string_view trusted_prefix = "trusted comment: ";

std::optional<std::string> decode_base64(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(length);
  return out;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The file text itself, or the file text once its outer base64 is removed.
std::string file_text(std::string_view text) {
  if (text.substr(0, untrusted_prefix.size()) == untrusted_prefix) return std::string(text);
  if (auto decoded = decode_base64(text); decoded && decoded->substr(0, untrusted_prefix.size()) == untrusted_prefix)
    return *decoded;
  return std::string(text);
}

bool initialise_sodium() { return sodium_init() >= 0; }

// A signature file's parts, with its trusted comment checked against the key.
struct CheckedSignature {
  bool prehashed = false;
  std::string signature;  // the 64-byte signature over the data (or its digest)
  std::string trusted_comment;
};

core::Result<CheckedSignature> check_signature_file(std::string_view signature, const MinisignPublicKey& key) {
  if (!initialise_sodium()) return core::Error("the signature check is not available");
  core::Error malformed("the update's signature is malformed");
  std::string whole = file_text(signature);
  auto lines = lines_of(whole);
  if (lines.size() < 4 || lines[0].substr(0, untrusted_prefix.size()) != untrusted_prefix ||
      lines[2].substr(0, trusted_prefix.size()) != trusted_prefix)
    return malformed;
  auto raw = decode_base64(lines[1]);
  auto global = decode_base64(lines[3]);
  if (!raw || raw->size() != 2 + 8 + 64 || !global || global->size() != 64) return malformed;
  std::string_view algorithm = std::string_view(*raw).substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") return malformed;
  if (std::memcmp(key.key_id.data(), raw->data() + 2, key.key_id.size()) != 0)
    return core::Error("the update is signed by another key");

  CheckedSignature checked{algorithm == "ED", raw->substr(10, 64), std::string(lines[2].substr(trusted_prefix.size()))};
  std::string signed_comment = checked.signature + checked.trusted_comment;
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()), signed_comment.size(),
                                  key.key.data()) != 0)
    return core::Error("the update's signature comment was altered");
  return checked;
}

}  // namespace

core::Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  core::Error invalid("the update public key is not a minisign public key");
  std::string whole = file_text(text);
  auto lines = lines_of(whole);
  std::string_view key_line;
  if (lines.size() >= 2 && lines[0].substr(0, untrusted_prefix.size()) == untrusted_prefix)
    key_line = lines[1];
  else if (lines.size() == 1)
    key_line = lines[0];
  else
    return invalid;
  auto raw = decode_base64(key_line);
  if (!raw || raw->size() != 2 + 8 + 32 || raw->substr(0, 2) != "Ed") return invalid;
  MinisignPublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

core::Result<void> verify_minisign(std::string_view data, std::string_view signature, const MinisignPublicKey& key) {
  auto checked = check_signature_file(signature, key);
  if (!checked) return checked.error();
  auto signature_bytes = reinterpret_cast<const unsigned char*>(checked->signature.data());
  int verdict;
  if (checked->prehashed) {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                       nullptr, 0);
    verdict = crypto_sign_verify_detached(signature_bytes, digest.data(), digest.size(), key.key.data());
  } else {
    verdict = crypto_sign_verify_detached(signature_bytes, reinterpret_cast<const unsigned char*>(data.data()),
                                          data.size(), key.key.data());
  }
  if (verdict != 0) return core::Error("the update's signature does not match the package");
  return core::ok();
}

core::Result<std::string> verified_trusted_comment(std::string_view signature, const MinisignPublicKey& key) {
  auto checked = check_signature_file(signature, key);
  if (!checked) return checked.error();
  return std::move(checked->trusted_comment);
}

}  // namespace tarnwick::framework::updater
