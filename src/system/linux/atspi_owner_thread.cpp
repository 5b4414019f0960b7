#include "system/linux/atspi_owner_thread.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "core/panic.h"
#include "core/thread.h"
#include "system/linux/glib_handles.h"

namespace tarnwick::system::linux_impl {

struct AtspiOwnerThread::State {
  GMainContextPtr context{g_main_context_new()};
  std::thread::id thread_id;
};

namespace {

struct Job {
  std::function<void()> work;
};

// A GLib callback: nothing may be thrown through it, and one failing job must not end the thread that
// every later accessibility call needs. A job that throws is reported as a panic.
gboolean run_job(gpointer data) {
  auto* job = static_cast<Job*>(data);
  (void)core::run_guarded(job->work);
  return G_SOURCE_REMOVE;
}

void free_job(gpointer data) { delete static_cast<Job*>(data); }

}  // namespace

AtspiOwnerThread& AtspiOwnerThread::instance() {
  // Deliberately never destroyed: the thread runs until the process ends, and libatspi's own state,
  // which it guards, is process-wide too.
  static AtspiOwnerThread* owner = new AtspiOwnerThread();
  return *owner;
}

AtspiOwnerThread::AtspiOwnerThread() : m_state(new State) {
  std::mutex mutex;
  std::condition_variable started;
  bool running = false;
  auto thread = core::spawn_thread("accessibility", [&, state = m_state] {
    g_main_context_push_thread_default(state->context.get());
    GMainLoopPtr loop(g_main_loop_new(state->context.get(), FALSE));
    {
      // Notified under the lock: the constructor may return, and its condition variable go, as soon
      // as it sees `running`.
      std::lock_guard lock(mutex);
      state->thread_id = std::this_thread::get_id();
      running = true;
      started.notify_one();
    }
    g_main_loop_run(loop.get());
  });
  if (!thread) core::panic("cannot start the accessibility thread: " + thread.error().message);
  thread->detach();
  std::unique_lock lock(mutex);
  started.wait(lock, [&] { return running; });
}

bool AtspiOwnerThread::is_current() const { return std::this_thread::get_id() == m_state->thread_id; }

void AtspiOwnerThread::post(std::function<void()> work) {
  g_main_context_invoke_full(m_state->context.get(), G_PRIORITY_DEFAULT, run_job, new Job{std::move(work)},
                             free_job);
}

void AtspiOwnerThread::call(const std::function<void()>& work) {
  if (is_current()) {
    work();
    return;
  }
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::exception_ptr failure;
  post([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Notified under the lock: the caller may return, and `finished` go, as soon as it sees `done`.
    std::lock_guard lock(mutex);
    done = true;
    finished.notify_one();
  });
  std::unique_lock lock(mutex);
  finished.wait(lock, [&] { return done; });
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tarnwick::system::linux_impl
