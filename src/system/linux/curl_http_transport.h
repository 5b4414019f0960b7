#pragma once
// HTTP(S) over libcurl. Each client owns a curl share handle, so the connections, DNS answers and TLS
// sessions it opens are reused by every request sent through it from any thread; each request runs on
// a fresh easy handle on the caller's thread. TLS peers are always verified, only http and https are
// spoken, redirects are not followed, and curl's "Expect: 100-continue" is switched off.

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
