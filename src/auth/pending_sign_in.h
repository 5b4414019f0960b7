#pragma once
// `pending_sign_in`: the one browser sign-in in progress, behind its own mutex. A new beginning replaces
// it; a completion takes it out whatever its outcome, so a record is used at most once. Thread-safe.

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/clock.h"

namespace tarnwick::auth {

struct PendingSignIn {
  std::string code_verifier;  // 64 lower-case hexadecimal characters; never logged
  std::string state;          // 32 lower-case hexadecimal characters
  core::BootInstant started_at;
};

class PendingSignInSlot {
 public:
  PendingSignInSlot() = default;
  PendingSignInSlot(const PendingSignInSlot&) = delete;
  PendingSignInSlot& operator=(const PendingSignInSlot&) = delete;

  void replace(PendingSignIn record) {
    std::lock_guard lock(m_mutex);
    m_record = std::move(record);
  }

  // Takes the record out and runs `check` on it while the lock is still held.
  template <typename F>
  decltype(auto) take(F&& check) {
    std::lock_guard lock(m_mutex);
    std::optional<PendingSignIn> record = std::exchange(m_record, std::nullopt);
    return std::forward<F>(check)(std::move(record));
  }

  bool has_record() {
    std::lock_guard lock(m_mutex);
    return m_record.has_value();
  }

 private:
  std::mutex m_mutex;
  std::optional<PendingSignIn> m_record;  // Guarded by m_mutex.
};

}  // namespace tarnwick::auth
