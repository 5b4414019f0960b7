#pragma once
// HTTP(S) over libcurl. Each client shares its DNS answers and TLS sessions among every thread through
// a curl share handle, and keeps a pool of easy handles whose open connections the next request reuses;
// a request runs on the caller's thread on a handle that no other thread uses meanwhile. Only absolute
// http and https addresses are sent (curl's scheme guessing is off), TLS peers are always verified,
// redirects are not followed, and curl's "Expect: 100-continue" is switched off.

#include <memory>

#include "system/http_transport.h"

namespace tarnwick::system::linux_impl {

class CurlHttpTransport final : public HttpTransport {
 public:
  static std::unique_ptr<CurlHttpTransport> create();

  // Fails when libcurl can't be initialised or the client's handles can't be made.

  core::Result<std::shared_ptr<HttpClient>> make_client(const HttpClientOptions& options) override;

 private:
  CurlHttpTransport() = default;
};

}  // namespace tarnwick::system::linux_impl
