#include "app/updater_setup.h"

#include <chrono>

#include "config/app_configuration.h"
#include "system/linux/curl_http_transport.h"

namespace tarnwick::app {
namespace {

core::Result<std::unique_ptr<framework::updater::UpdateService>> make_service(const std::string& own_executable) {
  const auto config = config::app_configuration();
  const auto& settings = config.plugins.value("updater", core::json::Value::object());
  auto endpoints = settings.value("endpoints", core::json::Value::array());
  if (!endpoints.is_array() || endpoints.empty() || !endpoints[0].is_string())
    return core::Error("no update endpoint is configured");
  framework::updater::UpdaterSettings updater{endpoints[0].get<std::string>(), settings.value("pubkey", ""),
                                              config.version, own_executable};
  auto transport = system::linux_impl::CurlHttpTransport::create();
  if (!transport) return core::Error("the update check cannot use the network");
  // The package is the program itself; give it room beyond the client's default body cap.
  system::HttpClientOptions options;
  options.total_timeout = std::chrono::minutes(2);
  options.max_body_bytes = 512 * 1024 * 1024;
  auto client = transport->make_client(options);
  if (!client) return client.error();
  return framework::updater::UpdateService::create(std::move(updater), std::move(*client));
}

}  // namespace

std::shared_ptr<framework::UpdaterPlugin> make_updater_plugin(const std::string& own_executable) {
  return std::make_shared<framework::UpdaterPlugin>(make_service(own_executable));
}

}  // namespace tarnwick::app
