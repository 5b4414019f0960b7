#include "system/fake/fake_secret_store.h"

namespace tarnwick::system::fake {
namespace {
const core::Error locked_error("the keyring is locked", core::ErrorCode::Unavailable);
}

core::Result<std::optional<std::string>> FakeSecretStore::read(const std::string& service, const std::string& account) {
  std::lock_guard lock(m_mutex);
  ++m_calls;
  if (m_locked) return locked_error;
  const auto found = m_items.find({service, account});
  if (found == m_items.end()) return std::optional<std::string>();
  return std::optional<std::string>(found->second);
}

core::Result<void> FakeSecretStore::write(const std::string& service, const std::string& account, const std::string&,
                                          const std::string& secret) {
  std::lock_guard lock(m_mutex);
  ++m_calls;
  ++m_writes;
  if (m_locked) return locked_error;
  if (m_write_error) {
    core::Error error(std::move(*m_write_error));
    m_write_error.reset();
    return error;
  }
  m_items[{service, account}] = secret;
  return core::ok();
}

core::Result<void> FakeSecretStore::remove(const std::string& service, const std::string& account) {
  std::lock_guard lock(m_mutex);
  ++m_calls;
  if (m_locked) return locked_error;
  if (m_remove_error) {
    core::Error error(std::move(*m_remove_error));
    m_remove_error.reset();
    return error;
  }
  m_items.erase({service, account});
  return core::ok();
}

void FakeSecretStore::set_raw(const std::string& service, const std::string& account, std::string secret) {
  std::lock_guard lock(m_mutex);
  m_items[{service, account}] = std::move(secret);
}

std::optional<std::string> FakeSecretStore::stored(const std::string& service, const std::string& account) const {
  std::lock_guard lock(m_mutex);
  const auto found = m_items.find({service, account});
  if (found == m_items.end()) return std::nullopt;
  return found->second;
}

void FakeSecretStore::lock(bool locked) {
  std::lock_guard lock(m_mutex);
  m_locked = locked;
}

void FakeSecretStore::fail_next_write(std::string message) {
  std::lock_guard lock(m_mutex);
  m_write_error = std::move(message);
}

void FakeSecretStore::fail_next_remove(std::string message) {
  std::lock_guard lock(m_mutex);
  m_remove_error = std::move(message);
}

int FakeSecretStore::call_count() const {
  std::lock_guard lock(m_mutex);
  return m_calls;
}

int FakeSecretStore::write_count() const {
  std::lock_guard lock(m_mutex);
  return m_writes;
}

}  // namespace tarnwick::system::fake
