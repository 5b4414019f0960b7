#include "auth/account.h"

#include "system/services.h"

namespace tarnwick::auth {

AccountServices AccountServices::from(const system::Services& services, core::Clock& clock) {
  return {services.secrets, services.http, services.url_opener, services.environment, services.crypto, &clock};
}

}  // namespace tarnwick::auth
