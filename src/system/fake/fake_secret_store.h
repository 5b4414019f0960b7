#pragma once
// An in-memory keyring for tests. Scripts: `lock()` makes every call fail as a locked keyring does,
// `fail_next_write` / `fail_next_remove` fail one call, `set_raw` stores any bytes. Counts calls, so
// tests can show that no keyring call was made. Thread-safe.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "system/secret_store.h"

namespace tarnwick::system::fake {

class FakeSecretStore final : public SecretStore {
 public:
  core::Result<std::optional<std::string>> read(const std::string& service, const std::string& account) override;
  core::Result<void> write(const std::string& service, const std::string& account, const std::string& label,
                           const std::string& secret) override;
  core::Result<void> remove(const std::string& service, const std::string& account) override;

  void set_raw(const std::string& service, const std::string& account, std::string secret);
  std::optional<std::string> stored(const std::string& service, const std::string& account) const;
  void lock(bool locked = true);
  void fail_next_write(std::string message = "keyring write failed");
  void fail_next_remove(std::string message = "keyring delete failed");
  int call_count() const;
  int write_count() const;

 private:
  using Key = std::pair<std::string, std::string>;
  mutable std::mutex m_mutex;
  std::map<Key, std::string> m_items;         // Guarded by m_mutex.
  bool m_locked = false;                      // Guarded by m_mutex.
  std::optional<std::string> m_write_error;   // Guarded by m_mutex.
  std::optional<std::string> m_remove_error;  // Guarded by m_mutex.
  int m_calls = 0;                            // Guarded by m_mutex.
  int m_writes = 0;                           // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
