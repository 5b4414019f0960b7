#include "api/check_response.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/text.h"
#include "core/utf8.h"
#include "system/http_transport.h"
#include "system/text_encoding.h"

namespace tarnwick::api {
namespace {

constexpr std::size_t kept_characters = 300;

constexpr std::pair<int, std::string_view> phrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};

std::string lower_trimmed(std::string_view text) { return core::text::ascii_lower(core::text::trim(text, " \t\"")); }

std::string charset_of(std::string_view content_type) {
  std::size_t at = content_type.find(';');
  while (at != std::string_view::npos) {
    const std::size_t next = content_type.find(';', at + 1);
    std::string_view parameter = content_type.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos && lower_trimmed(parameter.substr(0, equals)) == "charset")
      return lower_trimmed(parameter.substr(equals + 1));
    at = next;
  }
  return {};
}

}  // namespace

std::string status_text(int status) {
  const auto found = std::find_if(std::begin(phrases), std::end(phrases),
                                  [status](const auto& entry) { return entry.first == status; });
  const std::string_view phrase = found == std::end(phrases) ? "<unknown status code>" : found->second;
  return std::to_string(status) + " " + std::string(phrase);
}

std::string decode_body_text(std::string_view body, std::string_view content_type) {
  if (auto text = system::decode_labelled_text(body, charset_of(content_type))) return std::move(*text);
  return core::utf8::decode_lossy(body);
}

ApiError check_response(const system::HttpResponse& response) {
  if (response.status == 401 || response.status == 403) return unauthorized();
  const std::string status = status_text(response.status);

  std::string text;
  if (response.body) text = decode_body_text(*response.body, response.header("content-type").value_or(""));
  const std::string_view trimmed = core::utf8::trim_white_space(text);
  if (trimmed.empty()) return ApiError("Request failed with status " + status);

  const std::string_view kept = core::utf8::first_scalars(trimmed, kept_characters);
  std::string message = "Request failed with status " + status + ": " + std::string(kept);
  if (kept.size() < trimmed.size()) message += "\u2026";
  return ApiError(std::move(message));
}

}  // namespace tarnwick::api
