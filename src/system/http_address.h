#pragma once
// Whether a configured base address (the back end's, the web application's, the identity service's) can
// be sent to at all: an absolute http or https address with a host. Checked before anything is sent, so
// a base without a scheme never reaches an HTTP client that would guess one. Pure; any thread.

#include <optional>
#include <string_view>

#include "core/result.h"

namespace tarnwick::system {

enum class HttpScheme { Http, Https };
// The scheme of an address that opens with "http://" or "https://", in either case; none for any other.
// Says nothing of the rest of the address: is_absolute_http_address checks that it has a host.
std::optional<HttpScheme> http_scheme_of(std::string_view address);

bool is_absolute_http_address(std::string_view address);

// An absolute https address, or an absolute http address whose host is this machine's loopback
// ("localhost", 127.x.x.x, [::1]): plain http never leaves the machine.
bool is_https_or_loopback_address(std::string_view address);

// Success when `base` may carry a token (an https or loopback address), else the failure a request to
// such a base reports: "URL rejected: {what} is not an absolute http or https address", or for plain
// http to another host "URL rejected: {what} is plain http to a host other than this computer".
core::Result<void> check_base_address(std::string_view what, std::string_view base);

}  // namespace tarnwick::system
