#pragma once
// An `Account` wired to two real loopback servers (the product's web application and the identity
// service), the real HTTP client with its time-outs capped at two seconds, the real crypto, a fake
// keyring, a recording URL opener and a manual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "auth/account.h"
#include "auth/session_keyring.h"
#include "core/manual_clock.h"
#include "system/fake/fake_services.h"
#include "system/linux/curl_http_transport.h"
#include "system/linux/openssl_crypto.h"
#include "tests/support/loopback_server.h"
#include "tests/support/short_timeout_transport.h"

namespace tarnwick::test {

class AccountTest : public ::testing::Test {
 protected:
  AccountTest() {
    fakes.environment->set("TARNWICK_WEB_BASE", web.base_url());
    fakes.environment->set("TARNWICK_IDENTITY_BASE", identity.base_url());
  }

  std::optional<std::string> stored_record() const {
    return fakes.secrets->stored(std::string(auth::keyring_service), std::string(auth::keyring_account));
  }
  void set_stored_record(std::string text) {
    fakes.secrets->set_raw(std::string(auth::keyring_service), std::string(auth::keyring_account), std::move(text));
  }

  LoopbackServer web;
  LoopbackServer identity;
  system::fake::FakeServices fakes = system::fake::make_fake_services();
  std::shared_ptr<ShortTimeoutTransport> http = std::make_shared<ShortTimeoutTransport>(
      std::shared_ptr<system::HttpTransport>(system::linux_impl::CurlHttpTransport::create()),
      std::chrono::milliseconds(2000));
  core::ManualClock clock;
  auth::Account account{auth::AccountServices{fakes.secrets, http, fakes.url_opener, fakes.environment,
                                              std::make_shared<system::linux_impl::OpensslCrypto>(), &clock}};
};

}  // namespace tarnwick::test
