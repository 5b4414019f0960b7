#pragma once
// The keyring over libsecret: items with the attributes "service" and "account" in the default
// collection of the Secret Service (gnome-keyring, KWallet's bridge, ...), written and looked up there
// only. Synchronous calls on the caller's thread; thread-safe. Each operation ends within its time-out
// (a hung daemon answers `ErrorCode::Timeout`), and the store never prompts: a missing service or a
// locked default collection is an error, never an unlock dialog that the call would wait for.

#include <chrono>
#include <memory>

#include "core/result.h"
#include "system/secret_store.h"

namespace tarnwick::system::linux_impl {

class LibsecretStore final : public SecretStore {
 public:
  static constexpr std::chrono::milliseconds default_operation_timeout{5000};
  static std::unique_ptr<LibsecretStore> create(
      std::chrono::milliseconds operation_timeout = default_operation_timeout);

  core::Result<std::optional<std::string>> read(const std::string& service, const std::string& account) override;
  core::Result<void> write(const std::string& service, const std::string& account, const std::string& label,
                           const std::string& secret) override;
  core::Result<void> remove(const std::string& service, const std::string& account) override;

 private:
  explicit LibsecretStore(std::chrono::milliseconds operation_timeout) : m_operation_timeout(operation_timeout) {}

  const std::chrono::milliseconds m_operation_timeout;
};

}  // namespace tarnwick::system::linux_impl
