#pragma once
// Browser sign-in. `begin_browser_sign_in` keeps a fresh code verifier and state and opens the product's
// sign-in page with the verifier's challenge; `complete_browser_sign_in`, given the state that came back
// through the "tarnwick://auth" link, exchanges the verifier for a custom token, signs in at the
// identity service, stores the session and answers the profile. The begin runs on the command thread;
// the completion blocks for up to two 30-second requests, so it runs in a task. Failures answer the
// user's message; none of them ever holds a token, the verifier or a response body.

#include <string_view>

#include "auth/profile.h"
#include "core/result.h"

namespace tarnwick::auth {

class Account;

core::Result<void> begin_browser_sign_in(Account& account);
core::Result<Profile> complete_browser_sign_in(Account& account, std::string_view state);

}  // namespace tarnwick::auth
