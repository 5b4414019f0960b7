#include "framework/plugins/single_instance/fake/fake_single_instance.h"

#include <utility>

namespace tarnwick::framework::fake {
namespace {

class FakeLease final : public InstanceLease {
 public:
  FakeLease(std::shared_ptr<FakeInstanceHub> hub, std::string identifier, std::uint64_t token)
      : m_hub(std::move(hub)), m_identifier(std::move(identifier)), m_token(token) {}
  ~FakeLease() override { release(); }

  void release() override {
    std::lock_guard guard(m_hub->mutex);
    auto found = m_hub->leaders.find(m_identifier);
    if (found != m_hub->leaders.end() && found->second.token == m_token) m_hub->leaders.erase(found);
  }

 private:
  std::shared_ptr<FakeInstanceHub> m_hub;
  std::string m_identifier;
  std::uint64_t m_token;
};

}  // namespace

FakeSingleInstance::FakeSingleInstance(std::shared_ptr<FakeInstanceHub> hub) : m_hub(std::move(hub)) {}

void FakeSingleInstance::fail_next_claim(core::Error error) {
  std::lock_guard guard(m_mutex);
  m_next_failure = std::move(error);
}

core::Result<InstanceClaim> FakeSingleInstance::claim(const std::string& identifier, const LaunchRequest& own_launch,
                                                      SecondLaunchHandler on_second_launch) {
  {
    std::lock_guard guard(m_mutex);
    if (m_next_failure) return std::exchange(m_next_failure, std::nullopt).value();
  }
  SecondLaunchHandler leader_handler;
  {
    std::lock_guard guard(m_hub->mutex);
    auto found = m_hub->leaders.find(identifier);
    if (found == m_hub->leaders.end()) {
      const std::uint64_t token = m_hub->next_token++;
      m_hub->leaders[identifier] = {token, std::move(on_second_launch)};
      return InstanceClaim{InstanceClaim::Outcome::Primary, std::make_unique<FakeLease>(m_hub, identifier, token)};
    }
    leader_handler = found->second.handler;
  }
  if (leader_handler) leader_handler(own_launch);
  return InstanceClaim{InstanceClaim::Outcome::HandedOver, nullptr};
}

}  // namespace tarnwick::framework::fake
