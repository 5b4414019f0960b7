#pragma once
// One X connection per calling thread, opened on first use and closed when that thread ends. Xlib
// connections must not be shared between threads that use them at the same time, yet the services are
// shared; this gives every thread its own, and the task threads that come and go do not leave theirs
// open (each holds a socket and one of the server's client slots). Thread-safe; a display that cannot
// be opened is an Unavailable error.

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "core/result.h"
#include "system/linux/x11_handles.h"

namespace tarnwick::system::linux_impl {

// Runs `hook` on the calling thread when it ends.
void at_thread_exit(std::function<void()> hook);

// One value per calling thread, made on first use. A thread's value is destroyed on that thread when
// it ends, so its connection is closed by the thread that used it; values still held when the
// `PerThread` goes are destroyed with it. `Owner` is a std::unique_ptr type.
template <typename Owner>
class PerThread {
 public:
  using Pointer = typename Owner::pointer;

  PerThread() = default;
  PerThread(const PerThread&) = delete;
  PerThread& operator=(const PerThread&) = delete;

  // The calling thread's value; `make` (() -> core::Result<Owner>) runs on first use, outside the lock
  // (opening a connection is a round trip).
  template <typename Make>
  core::Result<Pointer> for_this_thread(Make&& make) {
    const std::thread::id thread = std::this_thread::get_id();
    {
      std::lock_guard guard(m_slots->mutex);
      auto found = m_slots->owners.find(thread);
      if (found != m_slots->owners.end()) return found->second.get();
    }
    core::Result<Owner> made = std::forward<Make>(make)();
    if (!made) return made.error();
    const Pointer value = made->get();
    {
      std::lock_guard guard(m_slots->mutex);
      m_slots->owners[thread] = std::move(*made);
    }
    at_thread_exit([slots = std::weak_ptr<Slots>(m_slots), thread] {
      Owner ended;  // destroyed last, outside the lock
      if (const std::shared_ptr<Slots> alive = slots.lock()) {
        std::lock_guard guard(alive->mutex);
        if (auto found = alive->owners.find(thread); found != alive->owners.end()) {
          ended = std::move(found->second);
          alive->owners.erase(found);
        }
      }
    });
    return value;
  }

 private:
  struct Slots {
    std::mutex mutex;
    std::unordered_map<std::thread::id, Owner> owners;  // Guarded by mutex.
  };
  std::shared_ptr<Slots> m_slots = std::make_shared<Slots>();
};

class ThreadConnections {
 public:
  // The calling thread's connection; valid until the thread ends or this object is destroyed.
  core::Result<_XDisplay*> for_this_thread();

 private:
  PerThread<DisplayPtr> m_displays;
};

}  // namespace tarnwick::system::linux_impl
