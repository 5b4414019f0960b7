#pragma once
// The operating-system services the program calls on, as one bundle. `src/app` builds it once with
// `make_linux_services()` (system/linux/linux_services.h); tests build it from the fakes. Everything
// else takes only the one interface it needs. Each member is thread-safe unless its header says
// otherwise.

#include <memory>

namespace tarnwick::system {

class SecretStore;      // system/secret_store.h: keyring items by service and account
class HttpTransport;    // system/http_transport.h: HTTPS requests
class UrlOpener;        // system/url_opener.h: addresses opened in the default application
class Environment;      // system/environment.h: environment variables and user folders
class DisplayProvider;  // system/display_provider.h: connected displays
class WindowList;       // system/window_list.h: windows under a point, front to back
class ScreenCapture;    // system/screen_capture.h: region pixels as RGBA
class ClickSource;      // system/click_source.h: global left-button presses
class Accessibility;    // system/accessibility.h: accessible elements, AX vocabulary
class PermissionProbe;  // system/permission_probe.h: accessibility and screen-capture access
class Crypto;           // system/crypto.h: secure random bytes, SHA-256, base64, UUIDs
class PointerPosition;  // system/pointer_position.h: where the mouse pointer is
class DesktopSettings;  // system/desktop_settings.h: the desktop's accessibility settings
class Processes;        // system/processes.h: this launch, programs started detached

struct Services {
  std::shared_ptr<SecretStore> secrets;
  std::shared_ptr<HttpTransport> http;
  std::shared_ptr<UrlOpener> url_opener;
  std::shared_ptr<Environment> environment;
  std::shared_ptr<DisplayProvider> displays;
  std::shared_ptr<WindowList> windows;
  std::shared_ptr<ScreenCapture> capture;
  std::shared_ptr<ClickSource> clicks;
  std::shared_ptr<Accessibility> accessibility;
  std::shared_ptr<PermissionProbe> permissions;
  std::shared_ptr<Crypto> crypto;
  std::shared_ptr<PointerPosition> pointer;
  std::shared_ptr<DesktopSettings> desktop_settings;
  std::shared_ptr<Processes> processes;
};

}  // namespace tarnwick::system
