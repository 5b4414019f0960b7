#pragma once
// Secrets kept by the desktop's keyring, one text per (service, account) item. Calls are synchronous
// on the caller's thread and may talk to a daemon over the session bus, so never call them on a thread
// that must stay responsive while holding unrelated locks. A missing or locked keyring is an error,
// never an empty answer: there is no fallback store.

#include <optional>
#include <string>

#include "core/result.h"

namespace tarnwick::system {

class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // The item's secret (raw bytes; not necessarily UTF-8), or nothing when no such item exists.
  virtual core::Result<std::optional<std::string>> read(const std::string& service, const std::string& account) = 0;
  // Creates the item or replaces its secret.
  virtual core::Result<void> write(const std::string& service, const std::string& account, const std::string& label,
                                   const std::string& secret) = 0;
  // Deletes the item; an absent item is success.
  virtual core::Result<void> remove(const std::string& service, const std::string& account) = 0;
};

}  // namespace tarnwick::system
