#pragma once
// Ends the signed-in session: `current_session` is emptied and the keyring record deleted under the
// session's lock, the lock under which a sign-in and a token refresh write that record, so a sign-in that
// completes meanwhile can't leave memory and keyring describing different users. A keyring failure is
// dropped (a missing record counts as deleted). Blocks on the keyring; any thread.

namespace tarnwick::auth {

class Account;

void sign_out(Account& account);

}  // namespace tarnwick::auth
