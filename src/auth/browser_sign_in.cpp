#include "auth/browser_sign_in.h"

#include <chrono>
#include <optional>
#include <string>

#include "auth/account.h"
#include "auth/addresses.h"
#include "auth/session_keyring.h"
#include "auth/token_expiry.h"
#include "auth/token_refresh.h"
#include "core/json_reader.h"
#include "system/crypto.h"
#include "system/http_address.h"
#include "system/http_transport.h"
#include "system/url_opener.h"

namespace tarnwick::auth {

struct TokenResponse {
  std::string customToken;
  std::optional<Profile> profile;
  std::optional<Workspace> workspace;
};

struct FirebaseSignInResponse {
  std::string idToken;
  std::string refreshToken;
  std::string expiresIn;
};

}  // namespace tarnwick::auth

namespace tarnwick::core {

template <>
struct JsonReader<auth::TokenResponse> {
  static Result<auth::TokenResponse> read(const json::Value& value) {
    RecordReader record(value, "TokenResponse", {"customToken", "profile", "workspace"});
    auth::TokenResponse response;
    response.customToken = record.field<std::string>("customToken");
    response.profile = record.field<std::optional<auth::Profile>>("profile");
    response.workspace = record.field<std::optional<auth::Workspace>>("workspace");
    return record.finish(std::move(response));
  }
};

template <>
struct JsonReader<auth::FirebaseSignInResponse> {
  static Result<auth::FirebaseSignInResponse> read(const json::Value& value) {
    RecordReader record(value, "FirebaseSignInResponse", {"idToken", "refreshToken", "expiresIn"});
    auth::FirebaseSignInResponse response;
    response.idToken = record.field<std::string>("idToken");
    response.refreshToken = record.field<std::string>("refreshToken");
    response.expiresIn = record.field<std::string>("expiresIn");
    return record.finish(std::move(response));
  }
};

}  // namespace tarnwick::core

namespace tarnwick::auth {
namespace {

constexpr auto sign_in_window = std::chrono::seconds(300);

const char* const no_sign_in = "No sign-in is in progress. Start again from the app.";
const char* const link_expired = "This sign-in link expired. Please try again.";
const char* const link_mismatch = "This sign-in link doesn't match the request. Please try again.";
const char* const sign_in_failed = "Sign-in failed. Please try again.";
const char* const identity_rejected = "Google rejected the sign-in token.";

std::string unexpected_response(const core::Error& error) { return "Unexpected sign-in response: " + error.message; }

// The message for the exchange's error body. Only an object whose "error" is one of the known codes,
// byte for byte, has a message of its own.
std::string exchange_failure_message(const system::HttpResponse& response) {
  if (!response.body) return sign_in_failed;
  auto document = core::json::parse_strict(*response.body);
  if (!document || !document->is_object()) return sign_in_failed;
  const auto found = document->find("error");
  if (found == document->end() || !found->is_string()) return sign_in_failed;
  const auto& code = found->get_ref<const std::string&>();
  if (code == "session_expired") return "That sign-in took too long. Please try again.";
  if (code == "session_not_found") return "Sign-in session not found. Please try again.";
  if (code == "workspace_unavailable")
    return "You no longer have access to that workspace. Sign in again and pick another.";
  if (code == "session_already_consumed") return "That sign-in link was already used.";
  return sign_in_failed;
}

template <typename T>
core::Result<T> decode_body(const system::HttpResponse& response) {
  if (!response.body) return core::Error(unexpected_response(response.body.error()));
  auto decoded = core::read_json<T>(*response.body);
  if (!decoded) return core::Error(unexpected_response(decoded.error()));
  return decoded;
}

system::HttpRequest json_post(std::string url, const core::json::Value& body) {
  system::HttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.headers = {{"Content-Type", "application/json"}};
  request.body = core::json::write_sorted(body);
  return request;
}

// The pending sign-in's verifier, taken out of its slot: its age and state are checked under the
// slot's lock, and the record is gone afterwards whatever the outcome.
core::Result<std::string> take_verifier(Account& account, std::string_view state) {
  const core::BootInstant now = account.clock().boot_now();
  return account.pending_sign_in().take([&](std::optional<PendingSignIn> record) -> core::Result<std::string> {
    if (!record) return core::Error(no_sign_in);
    if (now - record->started_at > sign_in_window) return core::Error(link_expired);
    if (record->state != state) return core::Error(link_mismatch);
    return std::move(record->code_verifier);
  });
}

// Keeps the new session. The keyring write and the install happen under the session lock, the same lock under
// which a refresh installs its tokens and writes the keyring; so whichever runs last, memory and keyring
// both end up describing the new session, and a refresh that started under the old one drops its
// tokens (it sees the new generation).
void install_session(Account& account, AuthSession session) {
  account.current_session().with_lock([&](SessionSlot::Contents& contents) {
    if (!write_session_record(account.secrets(), session)) {
      // Otherwise the previous account's record would sign that user in at the next launch.
      (void)clear_stored_session(account.secrets());
    }
    contents.install(std::move(session));
  });
}

}  // namespace

core::Result<void> begin_browser_sign_in(Account& account) {
  system::Crypto& crypto = account.crypto();
  std::string simple_forms[3];
  for (auto& form : simple_forms) {
    auto uuid = crypto.uuid_v4_simple();
    if (!uuid) return uuid.error();
    form = std::move(*uuid);
  }
  std::string verifier = simple_forms[0] + simple_forms[1];
  std::string state = simple_forms[2];
  const system::Sha256Digest digest = crypto.sha256(verifier);
  const std::string challenge =
      crypto.base64_url_unpadded(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));

  account.pending_sign_in().replace({std::move(verifier), state, account.clock().boot_now()});

  const std::string base = web_base(account.environment());
  // Anything else would be opened as a file or a program's own scheme.
  if (auto usable = system::check_base_address("the web address", base); !usable) return usable.error();
  const std::string address = base + "/app/desktop-auth?challenge=" + percent_encode(challenge) +
                              "&state=" + percent_encode(state) + "&app=mac";
  return account.url_opener().open(address);
}

core::Result<Profile> complete_browser_sign_in(Account& account, std::string_view state) {
  auto verifier = take_verifier(account, state);
  if (!verifier) return verifier.error();

  auto client = account.http().make_client({.total_timeout = identity_timeout});
  if (!client) return core::Error("failed to build http client");

  core::json::Value exchange_body = core::json::Value::object();
  exchange_body["codeVerifier"] = *verifier;
  exchange_body["state"] = std::string(state);
  // Both checked before the exchange, which uses up the sign-in on the back end.
  const std::string web = web_base(account.environment());
  if (auto usable = system::check_base_address("the web address", web); !usable)
    return core::Error("Could not reach Tarnwick: " + usable.error().message);
  const std::string identity_service = identity_sign_in_base(account.environment());
  if (auto usable = system::check_base_address("the identity service's address", identity_service); !usable)
    return core::Error("Could not reach Google sign-in: " + usable.error().message);
  auto exchange = (*client)->send(json_post(web + "/api/desktop/token", exchange_body));
  if (!exchange) return core::Error("Could not reach Tarnwick: " + exchange.error().message);
  if (exchange->status < 200 || exchange->status > 299) return core::Error(exchange_failure_message(*exchange));
  auto tokens = decode_body<TokenResponse>(*exchange);
  if (!tokens) return tokens.error();

  core::json::Value identity_body = core::json::Value::object();
  identity_body["returnSecureToken"] = true;
  identity_body["token"] = tokens->customToken;
  auto identity = (*client)->send(
      json_post(identity_service + "/v1/accounts:signInWithCustomToken?key=" + percent_encode(identity_api_key()),
                identity_body));
  if (!identity) return core::Error("Could not reach Google sign-in: " + identity.error().message);
  if (identity->status >= 400 && identity->status <= 599) return core::Error(identity_rejected);
  auto signed_in = decode_body<FirebaseSignInResponse>(*identity);
  if (!signed_in) return signed_in.error();

  AuthSession session;
  session.profile = tokens->profile.value_or(Profile{});
  session.workspace = std::move(tokens->workspace);
  session.refresh_token = std::move(signed_in->refreshToken);
  session.id_token = std::move(signed_in->idToken);
  session.expires_at = token_expiry(signed_in->expiresIn, account.clock().boot_now());
  Profile profile = *session.profile;
  install_session(account, std::move(session));
  return profile;
}

}  // namespace tarnwick::auth
