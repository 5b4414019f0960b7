#pragma once
// An in-memory stand-in for the per-user instance socket: every `FakeSingleInstance` made from the same
// `FakeInstanceHub` is a process of the same user. The leader's handler runs synchronously inside the
// later claim, so tests see the hand-over without threads. Thread-safe; `fail_next_claim` scripts errors.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/plugins/single_instance/single_instance_backend.h"

namespace tarnwick::framework::fake {

class FakeInstanceHub {
 public:
  struct Leader {
    std::uint64_t token = 0;
    SecondLaunchHandler handler;
  };

  // Guarded by mutex.
  std::mutex mutex;
  std::map<std::string, Leader> leaders;
  std::uint64_t next_token = 1;
};

class FakeSingleInstance final : public SingleInstanceBackend {
 public:
  explicit FakeSingleInstance(std::shared_ptr<FakeInstanceHub> hub = std::make_shared<FakeInstanceHub>());

  core::Result<InstanceClaim> claim(const std::string& identifier, const LaunchRequest& own_launch,
                                    SecondLaunchHandler on_second_launch) override;

  void fail_next_claim(core::Error error);
  const std::shared_ptr<FakeInstanceHub>& hub() const { return m_hub; }

 private:
  std::shared_ptr<FakeInstanceHub> m_hub;
  std::mutex m_mutex;
  std::optional<core::Error> m_next_failure;  // Guarded by m_mutex.
};

}  // namespace tarnwick::framework::fake
