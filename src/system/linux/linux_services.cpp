#include "system/linux/linux_services.h"

#include "system/linux/curl_http_transport.h"
#include "system/linux/libsecret_store.h"
#include "system/linux/openssl_crypto.h"
#include "system/linux/process_environment.h"
#include "system/linux/xdg_url_opener.h"

namespace tarnwick::system::linux_impl {

Services make_linux_services() {
  Services services;
  services.secrets = LibsecretStore::create();
  services.http = CurlHttpTransport::create();
  services.url_opener = std::make_shared<XdgUrlOpener>();
  services.environment = std::make_shared<ProcessEnvironment>();
  services.crypto = std::make_shared<OpensslCrypto>();
  return services;
}

}  // namespace tarnwick::system::linux_impl
