#pragma once
// One command call from a page and its answer. The framework delivers calls on the main thread; the
// handler answers at once or keeps the reply and answers later from any thread (asynchronous commands).
// A reply dropped without an answer rejects the page's promise, so no call is left hanging.

#include <functional>
#include <memory>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "framework/access.h"

namespace tarnwick::framework {

class AppHandle;

struct InvokeRequest {
  std::string command;     // "snapshot", or "plugin:event|listen"
  core::json::Value args;  // the page's payload: an object for framework commands, any value otherwise
  InvokeSource source;
};

// Copyable; every copy answers the same call, and only the first answer counts. Thread-safe.
class InvokeReply {
 public:
  using Sink = std::function<void(core::Result<core::json::Value>)>;
  explicit InvokeReply(Sink sink);

  void resolve(core::json::Value value) const;
  void reject(std::string message) const;
  void answer(core::Result<core::json::Value> outcome) const;
  bool answered() const;

  struct State;

 private:
  std::shared_ptr<State> m_state;
};

// The text a reply gives when it is dropped unanswered.
inline constexpr const char* unanswered_call_text = "The command ended without an answer";

// The program's own commands. Answers false when it does not know the command (the page then gets
// "Command {} not found"); when it answers true it owns `reply`.
using InvokeHandler = std::function<bool(AppHandle& app, const InvokeRequest& request, InvokeReply reply)>;

// Helpers for handlers reading their arguments; the error is the framework's argument error.
core::Result<core::json::Value> required_argument(const InvokeRequest& request, const std::string& key);
std::string invalid_argument_text(const std::string& command, const std::string& key, const std::string& expected);

}  // namespace tarnwick::framework
