#include "system/fake/fake_services.h"

namespace tarnwick::system::fake {

FakeServices make_fake_services() {
  FakeServices fakes;
  fakes.services.secrets = fakes.secrets;
  fakes.services.http = fakes.http;
  fakes.services.url_opener = fakes.url_opener;
  fakes.services.environment = fakes.environment;
  fakes.services.displays = fakes.displays;
  fakes.services.windows = fakes.windows;
  fakes.services.capture = fakes.capture;
  fakes.services.clicks = fakes.clicks;
  fakes.services.permissions = fakes.permissions;
  fakes.services.accessibility = fakes.accessibility;
  fakes.services.pointer = fakes.pointer;
  fakes.services.desktop_settings = fakes.desktop_settings;
  fakes.services.processes = fakes.processes;
  // `crypto` stays empty: there is no useful fake of SHA-256 or a secure random source, so tests that
  // need them use the real implementation.
  return fakes;
}

}  // namespace tarnwick::system::fake
