#include "auth/token_refresh.h"

#include "auth/account.h"
#include "auth/addresses.h"
#include "auth/session_keyring.h"
#include "auth/token_expiry.h"
#include "core/json_reader.h"
#include "core/panic.h"
#include "system/http_address.h"
#include "system/http_transport.h"

namespace tarnwick::auth {

struct RefreshResponse {
  std::string id_token;
  std::string refresh_token;
  std::string expires_in;
};

}  // namespace tarnwick::auth

namespace tarnwick::core {
template <>
struct JsonReader<auth::RefreshResponse> {
  static Result<auth::RefreshResponse> read(const json::Value& value) {
    RecordReader record(value, "RefreshResponse", {"id_token", "refresh_token", "expires_in"});
    auth::RefreshResponse response;
    response.id_token = record.field<std::string>("id_token");
    response.refresh_token = record.field<std::string>("refresh_token");
    response.expires_in = record.field<std::string>("expires_in");
    return record.finish(std::move(response));
  }
};
}  // namespace tarnwick::core

namespace tarnwick::auth {
namespace {

struct Snapshot {
  std::optional<std::string> cached_token;
  std::string refresh_token;
  std::uint64_t generation = 0;
};

enum class Outcome { Installed, Failed, SessionReplaced };

// Under the session lock, decides between the cached token and a refresh.
std::optional<Snapshot> take_snapshot(Account& account) {
  const core::BootInstant now = account.clock().boot_now();
  return account.current_session().with_lock([&](SessionSlot::Contents& contents) -> std::optional<Snapshot> {
    const auto& session = contents.session();
    if (!session || !session->refresh_token) return std::nullopt;
    Snapshot snapshot;
    if (session->id_token && session->expires_at && *session->expires_at > now + refresh_margin)
      snapshot.cached_token = session->id_token;
    snapshot.refresh_token = *session->refresh_token;
    snapshot.generation = contents.generation();
    return snapshot;
  });
}

std::optional<RefreshResponse> request_refresh(Account& account, const std::string& refresh_token) {
  auto client = account.http().make_client({.total_timeout = identity_timeout});
  if (!client) core::panic("failed to build http client: " + client.error().message);

  const std::string base = identity_token_base(account.environment());
  if (!system::is_https_or_loopback_address(base)) return std::nullopt;  // the refresh token goes nowhere else
  system::HttpRequest request;
  request.method = "POST";
  request.url = base + "/v1/token?key=" + percent_encode(identity_api_key());
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.body = "grant_type=refresh_token&refresh_token=" + form_encode(refresh_token);

  auto response = (*client)->send(request);
  if (!response) return std::nullopt;
  if (response->status >= 400 && response->status <= 599) return std::nullopt;
  if (!response->body) return std::nullopt;
  auto parsed = core::read_json<RefreshResponse>(*response->body);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

// Installs the new tokens, unless the session they belong to is gone.
Outcome install(Account& account, std::uint64_t generation, const RefreshResponse& refreshed) {
  const core::BootInstant now = account.clock().boot_now();
  return account.current_session().with_lock([&](SessionSlot::Contents& contents) {
    AuthSession* session = contents.tokens();
    if (!session) return Outcome::Failed;
    // A sign-in installed a newer session while we waited: these tokens belong to the old one.
    if (contents.generation() != generation) return Outcome::SessionReplaced;
    session->id_token = refreshed.id_token;
    session->refresh_token = refreshed.refresh_token;
    session->expires_at = token_expiry(refreshed.expires_in, now);
    // Written under the lock, so a sign-in (which also writes under it) can't be overwritten by us.
    store_session(account.secrets(), *session);
    return Outcome::Installed;
  });
}

}  // namespace

std::optional<std::string> valid_id_token(Account& account) {
  // A second round serves the session that replaced ours mid-refresh; it usually has a fresh token.
  for (int round = 0; round < 2; ++round) {
    auto snapshot = take_snapshot(account);
    if (!snapshot) return std::nullopt;
    if (snapshot->cached_token) return snapshot->cached_token;

    auto refreshed = request_refresh(account, snapshot->refresh_token);
    if (!refreshed) return std::nullopt;
    switch (install(account, snapshot->generation, *refreshed)) {
      case Outcome::Installed:
        return refreshed->id_token;
      case Outcome::Failed:
        return std::nullopt;
      case Outcome::SessionReplaced:
        continue;
    }
  }
  return std::nullopt;
}

}  // namespace tarnwick::auth
