// The uniform check of a back-end answer on arbitrary statuses, content types and bodies: never a
// crash, and the error text it makes (shown to the user and written as JSON) is always valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "api/check_response.h"
#include "core/utf8.h"
#include "system/http_transport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick;
  if (size < 3) return 0;
  system::HttpResponse response;
  response.status = 100 + (data[0] | (data[1] << 8)) % 500;
  // A content type of up to 63 bytes, then the body.
  const std::size_t type_length = std::min<std::size_t>(data[2] % 64, size - 3);
  const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
  response.headers.push_back({"content-type", std::string(rest.substr(0, type_length))});
  response.body = std::string(rest.substr(type_length));
  const auto error = api::check_response(response);
  if (!core::utf8::is_valid(error.message)) std::abort();
  if (!core::utf8::is_valid(api::decode_body_text(rest, rest.substr(0, type_length)))) std::abort();
  return 0;
}
