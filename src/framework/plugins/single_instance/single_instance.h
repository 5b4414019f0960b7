#pragma once
// The single-instance plugin. It claims the application's identifier, at build time or earlier through
// `claim_early`: the first process becomes the instance, and every later launch hands its arguments and
// working directory over and ends with status 0. Each hand-over reaches, on the main thread, the
// framework's launch listeners (the deep-link plugin) and then the program's callback; one that arrives
// before the application is built waits for it. A claim that fails is reported on standard error and
// the program runs alone.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/app_handle.h"
#include "framework/plugin.h"
#include "framework/plugins/single_instance/single_instance_backend.h"

namespace tarnwick::framework {

using SecondInstanceCallback =
    std::function<void(AppHandle& app, std::vector<std::string> arguments, std::string working_directory)>;

class SingleInstancePlugin final : public Plugin, public std::enable_shared_from_this<SingleInstancePlugin> {
 public:
  using LaunchListener = std::function<void(AppHandle& app, const LaunchRequest& launch)>;
  // Ends a process whose launch was handed over; the default flushes the standard streams and exits 0.
  using EndProcess = std::function<void()>;

  SingleInstancePlugin(std::shared_ptr<SingleInstanceBackend> backend, LaunchRequest own_launch,
                       SecondInstanceCallback callback, EndProcess end_process = {});

  std::string name() const override { return "single-instance"; }
  core::Result<void> setup(AppHandle& app) override;

  // Claims `identifier` before the application is built, so that a launch that is handed over ends
  // before it has loaded what only a running instance needs (the window system above all). `setup`
  // then claims nothing more. Main thread, before the build.
  void claim_early(const std::string& identifier);

  // Hears every later launch before the program's callback. Main thread, during setup.
  void add_launch_listener(LaunchListener listener);
  // Gives the identifier up, so that a restarted process can claim it. Any thread.
  void release();
  // Claims the identifier again after a `release` whose restart did not happen. Main thread.
  void reclaim();
  const LaunchRequest& own_launch() const { return m_own_launch; }

 private:
  // The claim of both ways. A launch that is handed over ends the process there (except in tests whose
  // `EndProcess` returns), and `m_handed_over` says so.
  void claim(const std::string& identifier);
  void deliver(AppHandle& app, const LaunchRequest& launch);

  struct Arrivals;

  std::shared_ptr<SingleInstanceBackend> m_backend;
  LaunchRequest m_own_launch;
  std::string m_identifier;                // set by the claim
  SecondLaunchHandler m_on_second_launch;  // set by the claim
  SecondInstanceCallback m_callback;
  EndProcess m_end_process;
  // The later launches as the backend's thread hears them; shared with its handler, which may outlive
  // this plugin.
  std::shared_ptr<Arrivals> m_arrivals;
  std::mutex m_mutex;
  std::vector<LaunchListener> m_listeners;  // Guarded by m_mutex.
  std::unique_ptr<InstanceLease> m_lease;   // Guarded by m_mutex.
  bool m_claimed = false;                   // a claim was made, whatever its outcome; main thread
  bool m_handed_over = false;               // main thread
};

}  // namespace tarnwick::framework
