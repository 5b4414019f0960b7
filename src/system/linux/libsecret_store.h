#pragma once
// The keyring over libsecret: items with the attributes "service" and "account" in the default
// collection of the Secret Service (gnome-keyring, KWallet's bridge, ...). Synchronous calls on the
// caller's thread; thread-safe. A missing service or a locked default collection is an error, checked
// before every call: the store never prompts (libsecret would ask to unlock and wait for the user).

#include <memory>

#include "core/result.h"
#include "system/secret_store.h"

namespace tarnwick::system::linux_impl {

class LibsecretStore final : public SecretStore {
 public:
  static std::unique_ptr<LibsecretStore> create();

  core::Result<std::optional<std::string>> read(const std::string& service, const std::string& account) override;
  core::Result<void> write(const std::string& service, const std::string& account, const std::string& label,
                           const std::string& secret) override;
  core::Result<void> remove(const std::string& service, const std::string& account) override;

 private:
  LibsecretStore() = default;
};

}  // namespace tarnwick::system::linux_impl
