#pragma once
// The account client's process-wide state and the services it works through. The program makes one
// `Account` at start and keeps it for its whole life: its `current_session` and `pending_sign_in` are
// the process's slots. Thread-safe: each slot has its own mutex, and the services are thread-safe.
// The operations live beside their concerns: session_keyring.h, token_refresh.h, browser_sign_in.h.

#include <memory>

#include "auth/pending_sign_in.h"
#include "auth/session_slot.h"
#include "core/clock.h"

namespace tarnwick::system {
class Crypto;
class Environment;
class HttpTransport;
class SecretStore;
class UrlOpener;
struct Services;
}  // namespace tarnwick::system

namespace tarnwick::auth {

struct AccountServices {
  std::shared_ptr<system::SecretStore> secrets;
  std::shared_ptr<system::HttpTransport> http;
  std::shared_ptr<system::UrlOpener> url_opener;
  std::shared_ptr<system::Environment> environment;
  std::shared_ptr<system::Crypto> crypto;
  core::Clock* clock = nullptr;  // never null once built; `system_clock()` in the program

  static AccountServices from(const system::Services& services, core::Clock& clock);
};

class Account {
 public:
  explicit Account(AccountServices services) : m_services(std::move(services)) {}
  Account(const Account&) = delete;
  Account& operator=(const Account&) = delete;

  SessionSlot& current_session() { return m_current_session; }
  PendingSignInSlot& pending_sign_in() { return m_pending_sign_in; }

  system::SecretStore& secrets() const { return *m_services.secrets; }
  system::HttpTransport& http() const { return *m_services.http; }
  system::UrlOpener& url_opener() const { return *m_services.url_opener; }
  system::Environment& environment() const { return *m_services.environment; }
  system::Crypto& crypto() const { return *m_services.crypto; }
  core::Clock& clock() const { return *m_services.clock; }

 private:
  const AccountServices m_services;
  SessionSlot m_current_session;
  PendingSignInSlot m_pending_sign_in;
};

}  // namespace tarnwick::auth
