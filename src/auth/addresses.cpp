#include "auth/addresses.h"

#include "system/environment.h"

namespace tarnwick::auth {
namespace {

enum class SpaceAsPlus { No, Yes };

template <typename KeptPunctuation>
std::string encode(std::string_view text, KeptPunctuation kept_punctuation, SpaceAsPlus space_as_plus) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool alphanumeric = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
    if (alphanumeric || kept_punctuation(byte)) {
      out += c;
    } else if (byte == ' ' && space_as_plus == SpaceAsPlus::Yes) {
      out += '+';
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0x0F];
    }
  }
  return out;
}

}  // namespace

std::string web_base(const system::Environment& environment) {
  return system::utf8_variable(environment, "TARNWICK_WEB_BASE").value_or(TARNWICK_WEB_BASE_DEFAULT);
}

std::string identity_base(const system::Environment& environment) {
  return system::utf8_variable(environment, "TARNWICK_IDENTITY_BASE").value_or(TARNWICK_IDENTITY_BASE_DEFAULT);
}

std::string identity_api_key() { return TARNWICK_IDENTITY_API_KEY; }

std::string percent_encode(std::string_view text) {
  return encode(text, [](unsigned char byte) { return byte == '-' || byte == '.' || byte == '_' || byte == '~'; },
                SpaceAsPlus::No);
}

std::string form_encode(std::string_view text) {
  return encode(text, [](unsigned char byte) { return byte == '*' || byte == '-' || byte == '.' || byte == '_'; },
                SpaceAsPlus::Yes);
}

}  // namespace tarnwick::auth
