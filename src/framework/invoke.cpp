#include "framework/invoke.h"

#include <atomic>
#include <utility>

#include "core/panic.h"

namespace tarnwick::framework {

struct InvokeReply::State {
  explicit State(Sink delivery) : sink(std::move(delivery)) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (!answered.exchange(true)) deliver(core::Error(unanswered_call_text));
  }
  void deliver(core::Result<core::json::Value> outcome) {
    if (!sink) return;
    // The sink is the backend's: it must not throw, but a reply can be answered from any task.
    core::run_guarded([&] { sink(std::move(outcome)); });
  }

  Sink sink;
  std::atomic<bool> answered{false};
};

InvokeReply::InvokeReply(Sink sink) : m_state(std::make_shared<State>(std::move(sink))) {}

void InvokeReply::resolve(core::json::Value value) const { answer(std::move(value)); }

void InvokeReply::reject(std::string message) const { answer(core::Error(std::move(message))); }

void InvokeReply::answer(core::Result<core::json::Value> outcome) const {
  if (m_state->answered.exchange(true)) return;
  m_state->deliver(std::move(outcome));
}

bool InvokeReply::answered() const { return m_state->answered.load(); }

std::string invalid_argument_text(const std::string& command, const std::string& key, const std::string& expected) {
  return "invalid args `" + key + "` for command `" + command + "`: expected " + expected;
}

core::Result<core::json::Value> required_argument(const InvokeRequest& request, const std::string& key) {
  if (request.args.is_object()) {
    auto found = request.args.find(key);
    if (found != request.args.end() && !found->is_null()) return *found;
  }
  return core::Error("invalid args `" + key + "` for command `" + request.command + "`: command " + request.command +
                     " missing required key " + key);
}

}  // namespace tarnwick::framework
