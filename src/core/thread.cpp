#include "core/thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "core/panic.h"

namespace tarnwick::core {
namespace {

thread_local std::optional<std::string> t_thread_name;

constexpr std::size_t kernel_name_limit = 15;

}  // namespace

std::optional<std::string> current_thread_name() { return t_thread_name; }

void set_current_thread_name(const std::string& name) {
  t_thread_name = name;
  // Cut at a UTF-8 boundary so the kernel never holds half a character.
  std::size_t length = std::min(name.size(), kernel_name_limit);
  while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  pthread_setname_np(pthread_self(), name.substr(0, length).c_str());
}

bool is_process_main_thread() { return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid(); }

std::string thread_report_name() {
  if (t_thread_name) return *t_thread_name;
  return is_process_main_thread() ? "main" : "?";
}

struct Thread::State {
  pthread_t handle{};
  std::string name;
  std::function<void()> body;
  std::atomic<bool> panicked{false};
};

namespace {

void* thread_entry(void* argument) {
  // The creator holds its own reference until join or detach; this one keeps the state alive here.
  auto state = *static_cast<std::shared_ptr<Thread::State>*>(argument);
  delete static_cast<std::shared_ptr<Thread::State>*>(argument);
  set_current_thread_name(state->name);
  if (!run_guarded(state->body)) state->panicked = true;
  state->body = nullptr;
  return nullptr;
}

}  // namespace

Thread::Thread(Thread&& other) noexcept : m_state(std::move(other.m_state)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    if (joinable()) join();
    m_state = std::move(other.m_state);
  }
  return *this;
}

Thread::~Thread() {
  if (joinable()) join();
}

ThreadExit Thread::join() {
  auto state = std::move(m_state);
  if (!state) return ThreadExit::Finished;
  pthread_join(state->handle, nullptr);
  return state->panicked ? ThreadExit::Panicked : ThreadExit::Finished;
}

void Thread::detach() {
  if (!m_state) return;
  pthread_detach(m_state->handle);
  m_state.reset();
}

Result<Thread> spawn_thread(std::string name, std::function<void()> body, std::size_t stack_size) {
  auto state = std::make_shared<Thread::State>();
  state->name = std::move(name);
  state->body = std::move(body);

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (stack_size != 0) {
    if (int error = pthread_attr_setstacksize(&attributes, stack_size); error != 0) {
      pthread_attr_destroy(&attributes);
      return Error::from_errno("cannot start a thread", error);
    }
  }
  auto* handed_over = new std::shared_ptr<Thread::State>(state);
  const int error = pthread_create(&state->handle, &attributes, thread_entry, handed_over);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    delete handed_over;
    return Error::from_errno("cannot start a thread", error);
  }
  Thread thread;
  thread.m_state = std::move(state);
  return thread;
}

}  // namespace tarnwick::core
