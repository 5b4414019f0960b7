#pragma once
// `current_session`: the process's one signed-in session behind one mutex; signed in means that it
// holds a session. Every whole-session change (load, sign-in, sign-out) starts a new generation, so a
// token refresh that began under an older session can tell that its tokens no longer belong here.
// Thread-safe; the lock is held only for the function given to `with_lock`, which must not do network
// work (a keyring write is allowed there, and is how the refresh and the sign-in keep memory and
// keyring in step).

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "auth/auth_session.h"

namespace tarnwick::auth {

class SessionSlot {
 public:
  class Contents {
   public:
    const std::optional<AuthSession>& session() const { return m_session; }
    // The session to change its token fields in place; null when signed out.
    AuthSession* tokens() { return m_session ? &*m_session : nullptr; }
    std::uint64_t generation() const { return m_generation; }

    void install(AuthSession session) {
      m_session = std::move(session);
      ++m_generation;
    }
    void clear() {
      m_session.reset();
      ++m_generation;
    }

   private:
    std::optional<AuthSession> m_session;
    std::uint64_t m_generation = 0;
  };

  SessionSlot() = default;
  SessionSlot(const SessionSlot&) = delete;
  SessionSlot& operator=(const SessionSlot&) = delete;

  template <typename F>
  decltype(auto) with_lock(F&& body) {
    std::lock_guard lock(m_mutex);
    return std::forward<F>(body)(m_contents);
  }

  bool signed_in() {
    return with_lock([](Contents& contents) { return contents.session().has_value(); });
  }
  std::optional<AuthSession> copy() {
    return with_lock([](Contents& contents) { return contents.session(); });
  }
  void install(AuthSession session) {
    with_lock([&](Contents& contents) { contents.install(std::move(session)); });
  }
  void clear() {
    with_lock([](Contents& contents) { contents.clear(); });
  }

 private:
  std::mutex m_mutex;
  Contents m_contents;  // Guarded by m_mutex.
};

}  // namespace tarnwick::auth
