#include "auth/sign_out.h"

#include "auth/account.h"
#include "auth/session_keyring.h"

namespace tarnwick::auth {

void sign_out(Account& account) {
  account.current_session().with_lock([&](SessionSlot::Contents& contents) {
    contents.clear();
    // Nothing to tell the user: memory is signed out, and a record left behind by a keyring that is
    // unavailable now is only read again at the next launch.
    (void)clear_stored_session(account.secrets());
  });
}

}  // namespace tarnwick::auth
