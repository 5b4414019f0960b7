#include "system/linux/linux_services.h"

#include "system/linux/atspi_accessibility.h"
#include "system/linux/curl_http_transport.h"
#include "system/linux/dbus_permission_probe.h"
#include "system/linux/libsecret_store.h"
#include "system/linux/openssl_crypto.h"
#include "system/linux/posix_processes.h"
#include "system/linux/process_environment.h"
#include "system/linux/program_desktop_settings.h"
#include "system/linux/randr_display_provider.h"
#include "system/linux/x11_pointer_position.h"
#include "system/linux/x11_window_list.h"
#include "system/linux/xdg_url_opener.h"
#include "system/linux/xrecord_click_source.h"
#include "system/linux/xshm_screen_capture.h"
#include "system/whatwg_url_parser.h"

namespace tarnwick::system::linux_impl {

Services make_linux_services() {
  Services services;
  services.secrets = LibsecretStore::create();
  services.http = CurlHttpTransport::create();
  services.url_opener = std::make_shared<XdgUrlOpener>();
  services.environment = std::make_shared<ProcessEnvironment>();
  services.crypto = std::make_shared<OpensslCrypto>();
  services.displays = std::make_shared<RandrDisplayProvider>();
  services.windows = std::make_shared<X11WindowList>();
  services.capture = std::make_shared<XShmScreenCapture>();
  services.clicks = std::make_shared<XRecordClickSource>();
  services.permissions = std::make_shared<DbusPermissionProbe>();
  services.accessibility = std::make_shared<AtspiAccessibility>();
  services.pointer = std::make_shared<X11PointerPosition>();
  services.processes = std::make_shared<PosixProcesses>();
  services.urls = std::make_shared<WhatwgUrlParser>();
  services.desktop_settings = std::make_shared<ProgramDesktopSettings>(services.processes);
  return services;
}

}  // namespace tarnwick::system::linux_impl
