#include "framework/plugins/single_instance/single_instance.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/log.h"

namespace tarnwick::framework {
namespace {

void end_handed_over_process() {
  std::fflush(nullptr);
  // Nothing of this process has started yet that an orderly exit would need to stop.
  std::_Exit(0);
}

}  // namespace

// Until setup has run there is no main thread to hand a launch to: it waits here.
struct SingleInstancePlugin::Arrivals {
  std::mutex mutex;
  bool bound = false;                          // Guarded by mutex.
  std::weak_ptr<detail::AppCore> core;         // Guarded by mutex.
  std::weak_ptr<SingleInstancePlugin> plugin;  // Guarded by mutex.
  std::vector<LaunchRequest> waiting;          // Guarded by mutex.

  // On the backend's thread.
  void hear(LaunchRequest launch) {
    std::weak_ptr<detail::AppCore> to;
    std::weak_ptr<SingleInstancePlugin> by;
    {
      std::lock_guard guard(mutex);
      if (!bound) {
        waiting.push_back(std::move(launch));
        return;
      }
      to = core;
      by = plugin;
    }
    post(to, by, std::move(launch));
  }

  static void post(const std::weak_ptr<detail::AppCore>& weak_core,
                   const std::weak_ptr<SingleInstancePlugin>& weak_self, LaunchRequest launch) {
    auto core = weak_core.lock();
    if (!core) return;
    AppHandle handle(core);
    // A launch that arrives after the loop has ended has nobody to reach.
    static_cast<void>(handle.post_to_main([weak_core, weak_self, launch = std::move(launch)] {
      auto alive = weak_core.lock();
      auto self = weak_self.lock();
      if (!alive || !self) return;
      AppHandle main_handle(alive);
      self->deliver(main_handle, launch);
    }));
  }
};

SingleInstancePlugin::SingleInstancePlugin(std::shared_ptr<SingleInstanceBackend> backend, LaunchRequest own_launch,
                                           SecondInstanceCallback callback, EndProcess end_process)
    : m_backend(std::move(backend)),
      m_own_launch(std::move(own_launch)),
      m_callback(std::move(callback)),
      m_end_process(end_process ? std::move(end_process) : EndProcess(end_handed_over_process)),
      m_arrivals(std::make_shared<Arrivals>()) {}

void SingleInstancePlugin::claim_early(const std::string& identifier) {
  if (!m_claimed) claim(identifier);
}

void SingleInstancePlugin::claim(const std::string& identifier) {
  m_claimed = true;
  m_identifier = identifier;
  // The hand-over arrives on the backend's thread and may outlive the application or this plugin.
  m_on_second_launch = [arrivals = m_arrivals](LaunchRequest launch) { arrivals->hear(std::move(launch)); };
  auto claim = m_backend->claim(m_identifier, m_own_launch, m_on_second_launch);
  if (!claim) {
    core::log::write("single instance unavailable, running alone: " + claim.error().message);
    return;
  }
  if (claim->outcome == InstanceClaim::Outcome::HandedOver) {
    m_handed_over = true;
    m_end_process();
    return;
  }
  std::lock_guard guard(m_mutex);
  m_lease = std::move(claim->lease);
}

core::Result<void> SingleInstancePlugin::setup(AppHandle& app) {
  if (!m_claimed) claim(app.config().identifier);
  if (m_handed_over) return core::Error("the launch was handed to the running instance");
  std::vector<LaunchRequest> waiting;
  {
    std::lock_guard guard(m_arrivals->mutex);
    m_arrivals->bound = true;
    m_arrivals->core = app.core();
    m_arrivals->plugin = weak_from_this();
    waiting = std::move(m_arrivals->waiting);
  }
  for (auto& launch : waiting) Arrivals::post(app.core(), weak_from_this(), std::move(launch));
  return core::ok();
}

void SingleInstancePlugin::add_launch_listener(LaunchListener listener) {
  std::lock_guard guard(m_mutex);
  m_listeners.push_back(std::move(listener));
}

void SingleInstancePlugin::release() {
  std::unique_ptr<InstanceLease> lease;
  {
    std::lock_guard guard(m_mutex);
    lease = std::move(m_lease);
  }
  if (lease) lease->release();
}

void SingleInstancePlugin::reclaim() {
  {
    std::lock_guard guard(m_mutex);
    if (m_lease || !m_on_second_launch) return;  // still held, or never claimed
  }
  auto claim = m_backend->claim(m_identifier, m_own_launch, m_on_second_launch);
  if (!claim || claim->outcome != InstanceClaim::Outcome::Primary) {
    // Someone took it meanwhile (or the socket is gone): this process runs on alone.
    std::fprintf(stderr, "single instance not taken back, running alone\n");
    return;
  }
  std::lock_guard guard(m_mutex);
  m_lease = std::move(claim->lease);
}

void SingleInstancePlugin::deliver(AppHandle& app, const LaunchRequest& launch) {
  std::vector<LaunchListener> listeners;
  {
    std::lock_guard guard(m_mutex);
    listeners = m_listeners;
  }
  for (const auto& listener : listeners) listener(app, launch);
  if (m_callback) m_callback(app, launch.arguments, launch.working_directory);
}

}  // namespace tarnwick::framework
