#pragma once
// The one thread of the process that talks to libatspi. libatspi keeps process-wide state (its bus
// connection, caches, the messaging timeout) that is not thread-safe, so every call goes through this
// thread, which runs a private GLib main loop (it also dispatches libatspi's cache updates between
// calls). Started on first use and kept for the life of the process. `call` never fails; the work it
// runs reports its own failures.

#include <functional>

namespace tarnwick::system::linux_impl {

class AtspiOwnerThread {
 public:
  // The process's owner thread, started on first use.
  static AtspiOwnerThread& instance();

  // Runs `work` on the owner thread and waits for it; inline when already there. An exception thrown
  // by `work` is rethrown to the caller.
  void call(const std::function<void()>& work);
  // Queues `work` without waiting (used to release libatspi objects from other threads). An exception
  // thrown by `work` is reported as a panic; the thread runs on.
  void post(std::function<void()> work);
  bool is_current() const;

 private:
  AtspiOwnerThread();
  struct State;
  State* m_state;  // lives as long as the process, like the thread
};

}  // namespace tarnwick::system::linux_impl
