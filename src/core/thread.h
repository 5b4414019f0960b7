#pragma once
// Named threads. Linux caps kernel thread names at 15 bytes, so the full name lives in a thread-local
// registry (for panic reports) and a cut copy goes to the kernel (for debuggers and `top`). Every
// thread started through `spawn_thread` runs its body under the panic guard.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/result.h"

namespace tarnwick::core {

// The calling thread's full name, if it was given one.
std::optional<std::string> current_thread_name();
// Names the calling thread (full name kept, kernel name cut to 15 bytes).
void set_current_thread_name(const std::string& name);
// The name a panic report gives the calling thread: its name, else "main" on the process's main
// thread, else "?".
std::string thread_report_name();
bool is_process_main_thread();

enum class ThreadExit { Finished, Panicked };

// Owns one running thread; the destructor joins it if nobody did.
class Thread {
 public:
  Thread() = default;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  ~Thread();

  bool joinable() const { return m_state != nullptr; }
  // Waits for the thread to end and tells how it ended.
  ThreadExit join();
  void detach();

 public:
  struct State;  // shared with the running thread; opaque outside thread.cpp

 private:
  friend Result<Thread> spawn_thread(std::string, std::function<void()>, std::size_t);
  std::shared_ptr<State> m_state;
};

// Starts a named thread. `stack_size` 0 takes the system's default. Fails when the system refuses.
Result<Thread> spawn_thread(std::string name, std::function<void()> body, std::size_t stack_size = 0);

}  // namespace tarnwick::core
