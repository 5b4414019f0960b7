#pragma once
// The back end's two functions: upload one step's screenshot (answers its download address) and create
// a guide (answers its web address). Both carry the identity token as bearer token. One `BackendClient`
// serves the whole process: its HTTP client (60-second total time-out) is made on first use and then
// shared, with its connections, by every request from any thread. Failures are `ApiError`s; a client
// that can't be made is an internal fault and panics ("failed to build http client").

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "api/api_error.h"
#include "api/guide_request.h"
#include "core/result.h"

namespace tarnwick::system {
class Crypto;
class Environment;
class HttpClient;
class HttpTransport;
}  // namespace tarnwick::system

namespace tarnwick::api {

class BackendClient {
 public:
  BackendClient(std::shared_ptr<system::HttpTransport> transport, std::shared_ptr<system::Environment> environment,
                std::shared_ptr<system::Crypto> crypto);
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  // The capture's uploads go through the two halves below instead, to retry without the image.
  core::Result<std::string> upload_image(const std::string& id_token, const std::string& guide_id,
                                         const std::string& action_id, std::string_view image);
  // The same upload in two halves, for callers that retry: the body is made once from the image (so
  // the image need not be kept beside it), and each attempt sends it and hands it back unchanged.
  std::string prepare_upload(const std::string& guide_id, const std::string& action_id, std::string_view image);
  core::Result<std::string> send_upload(const std::string& id_token, std::string& body);
  core::Result<std::string> create_guide(const std::string& id_token, const GuideRequest& request);

  // The shared client, made on first use (concurrent first uses wait for the one creation).
  system::HttpClient& http_client();

 private:
  // `body` is moved into the request and back out of it, so a large body is never copied.
  core::Result<std::string> post(const std::string& endpoint, const std::string& id_token, std::string& body,
                                 const char* answer_key, const char* missing_message);

  const std::shared_ptr<system::HttpTransport> m_transport;
  const std::shared_ptr<system::Environment> m_environment;
  const std::shared_ptr<system::Crypto> m_crypto;
  std::once_flag m_client_made;
  std::shared_ptr<system::HttpClient> m_client;  // written once under m_client_made
};

// The request bodies, compact with keys in ascending byte order.
std::string upload_body(const std::string& guide_id, const std::string& action_id, std::string image_base64);
std::string guide_body(const GuideRequest& request);

}  // namespace tarnwick::api
