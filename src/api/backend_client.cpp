#include "api/backend_client.h"

#include <chrono>

#include "api/api_base.h"
#include "api/app_version.h"
#include "api/check_response.h"
#include "core/json.h"
#include "core/panic.h"
#include "system/crypto.h"
#include "system/http_address.h"
#include "system/http_transport.h"

namespace tarnwick::api {
namespace {
constexpr auto backend_timeout = std::chrono::seconds(60);
}

std::string upload_body(const std::string& guide_id, const std::string& action_id, std::string image_base64) {
  core::json::Value body = core::json::Value::object();
  body["actionId"] = action_id;
  body["appVersion"] = app_version();
  body["guideId"] = guide_id;
  body["img"] = std::move(image_base64);
  return core::json::write_sorted(body);
}

std::string guide_body(const GuideRequest& request) {
  core::json::Value actions = core::json::Value::array();
  for (const auto& action : request.actions) {
    core::json::Value item = core::json::Value::object();
    item["description"] = action.description;
    item["id"] = action.id;
    item["image"] = action.image;
    item["x"] = action.x;
    item["y"] = action.y;
    actions.push_back(std::move(item));
  }
  core::json::Value permission = core::json::Value::object();
  permission["level"] = request.isPublic ? "public" : "private";
  permission["teamAccess"] = request.teamAccess;

  core::json::Value body = core::json::Value::object();
  body["actions"] = std::move(actions);
  body["appVersion"] = app_version();
  body["devicePixelRatio"] = request.devicePixelRatio;
  body["id"] = request.id;
  body["permission"] = std::move(permission);
  body["title"] = request.title;
  body["totalH"] = request.totalH;
  body["totalW"] = request.totalW;
  return core::json::write_sorted(body);
}

BackendClient::BackendClient(std::shared_ptr<system::HttpTransport> transport,
                             std::shared_ptr<system::Environment> environment, std::shared_ptr<system::Crypto> crypto)
    : m_transport(std::move(transport)), m_environment(std::move(environment)), m_crypto(std::move(crypto)) {}

system::HttpClient& BackendClient::http_client() {
  std::call_once(m_client_made, [this] {
    auto client = m_transport->make_client({.total_timeout = backend_timeout});
    if (!client) core::panic("failed to build http client: " + client.error().message);
    m_client = std::move(*client);
  });
  return *m_client;
}

core::Result<std::string> BackendClient::upload_image(const std::string& id_token, const std::string& guide_id,
                                                      const std::string& action_id, std::string_view image) {
  std::string body = prepare_upload(guide_id, action_id, image);
  return send_upload(id_token, body);
}

std::string BackendClient::prepare_upload(const std::string& guide_id, const std::string& action_id,
                                          std::string_view image) {
  std::string body = upload_body(guide_id, action_id, m_crypto->base64(image));
  // The writer grows its text by doubling; a body that waits for a slow peer keeps only its length.
  body.shrink_to_fit();
  return body;
}

core::Result<std::string> BackendClient::send_upload(const std::string& id_token, std::string& body) {
  return post("uploadimage2http", id_token, body, "downloadUrl", "Upload response missing downloadUrl");
}

core::Result<std::string> BackendClient::create_guide(const std::string& id_token, const GuideRequest& request) {
  std::string body = guide_body(request);
  return post("createguidehttp", id_token, body, "url", "Guide response missing url");
}

core::Result<std::string> BackendClient::post(const std::string& endpoint, const std::string& id_token,
                                              std::string& body, const char* answer_key, const char* missing_message) {
  system::HttpClient& client = http_client();
  const std::string base = api_base(*m_environment);
  // An address curl would have to guess a scheme for must not receive the bearer token.
  if (auto usable = system::check_base_address("the back end's address", base); !usable) return usable.error();
  system::HttpRequest request;
  request.method = "POST";
  request.url = base + endpoint;
  request.headers = {{"Authorization", "Bearer " + id_token}, {"Content-Type", "application/json"}};
  request.body = std::move(body);

  auto response = client.send(request);
  body = std::move(request.body);
  if (!response) return response.error();  // keeps its code: a time-out stays recognisable
  if (response->status < 200 || response->status > 299) return check_response(*response);
  if (!response->body) return response->body.error();

  auto document = core::json::parse_strict(*response->body);
  if (!document) return ApiError("error decoding response body: " + document.error().message);
  if (document->is_object()) {
    const auto found = document->find(answer_key);
    if (found != document->end() && found->is_string()) return found->get<std::string>();
  }
  return ApiError(missing_message);
}

}  // namespace tarnwick::api
