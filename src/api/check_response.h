#pragma once
// The uniform error for an answer whose status is not a success: 401/403 are `Unauthorized`, anything
// else "Request failed with status 404 Not Found: <the body's first 300 characters>…". Pure; any thread.

#include <string>
#include <string_view>

#include "api/api_error.h"

namespace tarnwick::system {
struct HttpResponse;
}

namespace tarnwick::api {

ApiError check_response(const system::HttpResponse& response);

// "404 Not Found", or "599 <unknown status code>" for a code without a registered phrase.
std::string status_text(int status);

// The body as text in the charset its Content-Type names (UTF-8 when none or an unknown one is named),
// malformed sequences replaced by U+FFFD.
std::string decode_body_text(std::string_view body, std::string_view content_type);

}  // namespace tarnwick::api
