#include "tools/dev-backend/dev_backend.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "core/file_replacement.h"
#include "core/json.h"
#include "tools/dev-backend/dev_backend_pages.h"

namespace tarnwick::dev_backend {
namespace {

using Clock = std::chrono::steady_clock;
using core::json::Value;

constexpr auto sign_in_window = std::chrono::seconds(300);
// Bigger than the 16 MiB a client of the back end takes in.
constexpr std::size_t huge_answer_bytes = 24 * 1024 * 1024;
const char* const dev_uid = "dev-user";

struct SignInSession {
  std::string challenge;
  Clock::time_point started;
  bool approved = false;
  bool consumed = false;
};

struct IdToken {
  std::string uid;
  Clock::time_point expires;
};

std::string random_token(std::string_view prefix) {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("random source failed");
  static constexpr char digits[] = "0123456789abcdef";
  std::string token(prefix);
  for (const auto byte : bytes) {
    token += digits[byte >> 4];
    token += digits[byte & 0x0F];
  }
  return token;
}

std::string base64_url_sha256(std::string_view text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  unsigned char encoded[64] = {};
  const int length = EVP_EncodeBlock(encoded, digest, sizeof digest);
  std::string out(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(length));
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}

std::optional<std::string> decode_base64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int length =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  out.resize(static_cast<std::size_t>(length) - padding);
  return out;
}

// Names that become file names: nothing that could leave the data folder.
bool is_safe_name(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

const char* image_extension(const std::string& bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "png";
  if (bytes.starts_with("\xff\xd8\xff")) return "jpg";
  return nullptr;
}

// Whether `value` is an object whose `key` is a string. (Indexing a const object by a key it lacks
// is undefined.)
bool has_string(const Value& value, const char* key) {
  if (!value.is_object()) return false;
  const auto found = value.find(key);
  return found != value.end() && found->is_string();
}

void answer_json(httplib::Response& response, int status, const Value& body) {
  response.status = status;
  response.set_content(core::json::write(body), "application/json");
}

void answer_error(httplib::Response& response, int status, const std::string& code) {
  answer_json(response, status, Value{{"error", code}});
}

// The identity service's error shape.
void answer_identity_error(httplib::Response& response, int status, const std::string& message) {
  answer_json(response, status, Value{{"error", Value{{"code", status}, {"message", message}}}});
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Whole or not at all: a request that a client gave up on can still be writing the same guide when
// the client's retry is written and read back.
bool write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  auto replacement = core::FileReplacement::prepare(path, bytes);
  return replacement && replacement->commit();
}

}  // namespace

class DevBackend::State {
 public:
  explicit State(const Options& options) : m_options(options) {}

  bool bind() {
    routes();
    m_server.set_socket_options([this](int socket) {
      httplib::default_socket_options(socket);
      m_listening_socket = socket;
    });
    m_port = m_options.port == 0 ? m_server.bind_to_any_port("127.0.0.1")
                                 : (m_server.bind_to_port("127.0.0.1", m_options.port) ? m_options.port : -1);
    // The library listens with a backlog of 5, so a burst of uploads would find connections refused
    // or reset; listening again on Linux only raises the backlog.
    if (m_port > 0 && m_listening_socket >= 0) (void)::listen(m_listening_socket, max_connections_served_at_once);
    return m_port > 0;
  }

  void run() {
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // A stop() before the loop runs would be lost.
    for (int attempt = 0; attempt < 5000 && !m_server.is_running(); ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  void stop() {
    set_stalled(false);
    m_server.stop();
  }

  void set_function_answer(BackendFunction function, FunctionAnswer answer) {
    std::lock_guard lock(m_mutex);
    m_function_answers[function] = answer;
  }

  void set_stalled(bool stalled) {
    {
      std::lock_guard lock(m_stall_mutex);
      m_stalled = stalled;
    }
    m_stall_changed.notify_all();
  }
  void join() {
    if (m_thread.joinable()) m_thread.join();
  }

  int port() const { return m_port; }
  long manifest_requests() const { return m_manifest_requests; }
  long function_requests(BackendFunction function) const {
    return function == BackendFunction::UploadImage ? m_upload_requests : m_creation_requests;
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

 private:
  static constexpr std::size_t max_connections_served_at_once = 96;

  void routes() {
    m_server.set_payload_max_length(64 * 1024 * 1024);
    // A capture's uploads run at once, each on a kept-alive connection that holds a worker until it
    // closes; with the library's few workers the rest would queue for seconds.
    m_server.new_task_queue = [] { return new httplib::ThreadPool(max_connections_served_at_once); };
    // The library answers 400 when a request's bytes pause for 5 s; a burst of uploads from a
    // sanitized build on a busy machine pauses that long without anything being wrong.
    m_server.set_read_timeout(60, 0);
    m_server.set_write_timeout(60, 0);
    m_server.Get("/app/desktop-auth", [this](const auto& request, auto& response) { sign_in_page(request, response); });
    m_server.Get("/app/desktop-auth/approve",
                 [this](const auto& request, auto& response) { approve(request, response); });
    m_server.Post("/api/desktop/token", [this](const auto& request, auto& response) { exchange(request, response); });
    m_server.Post("/identity/v1/accounts:signInWithCustomToken",
                  [this](const auto& request, auto& response) { custom_token_sign_in(request, response); });
    m_server.Post("/identity/v1/token", [this](const auto& request, auto& response) { refresh(request, response); });
    m_server.Post("/fn/uploadimage2http", [this](const auto& request, auto& response) { upload(request, response); });
    m_server.Post("/fn/createguidehttp",
                  [this](const auto& request, auto& response) { create_guide(request, response); });
    m_server.Get(R"(/images/([A-Za-z0-9_-]+)/([A-Za-z0-9_-]+)\.(png|jpg))",
                 [this](const auto& request, auto& response) { image(request, response); });
    m_server.Get(R"(/guides/([A-Za-z0-9_-]+))",
                 [this](const auto& request, auto& response) { guide(request, response); });
    m_server.Get(R"(/updates/([A-Za-z0-9_-][A-Za-z0-9._-]*))",
                 [this](const auto& request, auto& response) { update_file(request, response); });
  }

  // --- the update server -------------------------------------------------------------------------

  // The name's pattern keeps every request inside the update folder.
  void update_file(const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.matches[1];
    if (name == "latest.json") ++m_manifest_requests;
    std::ifstream file(m_options.update_folder / name, std::ios::binary);
    if (m_options.update_folder.empty() || !file) {
      response.status = 404;
      return;
    }
    std::stringstream contents;
    contents << file.rdbuf();
    const bool manifest = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
    response.set_content(contents.str(), manifest ? "application/json" : "application/octet-stream");
  }

  // --- the product's web application -------------------------------------------------------------

  void sign_in_page(const httplib::Request& request, httplib::Response& response) {
    const std::string challenge = request.get_param_value("challenge");
    const std::string state = request.get_param_value("state");
    if (challenge.size() != 43 || state.empty() || !is_safe_name(state)) {
      response.status = 400;
      response.set_content(message_page("Sign-in failed", "This sign-in address is incomplete."), "text/html");
      return;
    }
    {
      // A reload keeps the sign-in as it is; a used or foreign state never starts afresh, or a consumed
      // sign-in could be exchanged again.
      std::lock_guard lock(m_mutex);
      const auto [found, added] = m_sign_ins.try_emplace(state, SignInSession{challenge, Clock::now(), false, false});
      if (!added && found->second.challenge != challenge) {
        response.status = 400;
        response.set_content(message_page("Sign-in failed", "This sign-in address was already used."), "text/html");
        return;
      }
    }
    response.set_content(dev_backend::sign_in_page("/app/desktop-auth/approve?state=" + state), "text/html");
  }

  // The "Sign in" button: the user approves, and the browser goes on to the desktop link.
  void approve(const httplib::Request& request, httplib::Response& response) {
    const std::string state = request.get_param_value("state");
    std::lock_guard lock(m_mutex);
    const auto found = m_sign_ins.find(state);
    if (found == m_sign_ins.end()) {
      response.status = 404;
      response.set_content(message_page("Sign-in failed", "This sign-in is unknown."), "text/html");
      return;
    }
    found->second.approved = true;
    response.status = 302;
    response.set_header("Location", "tarnwick://auth?state=" + state + "&code=" + random_token("c"));
  }

  void exchange(const httplib::Request& request, httplib::Response& response) {
    auto body = core::json::parse_strict(request.body);
    if (!body || !body->is_object() || !(*body)["codeVerifier"].is_string() || !(*body)["state"].is_string())
      return answer_error(response, 400, "invalid_request");
    const std::string verifier = (*body)["codeVerifier"];
    const std::string state = (*body)["state"];

    std::lock_guard lock(m_mutex);
    const auto found = m_sign_ins.find(state);
    if (found == m_sign_ins.end()) return answer_error(response, 404, "session_not_found");
    SignInSession& session = found->second;
    if (session.consumed) return answer_error(response, 409, "session_already_consumed");
    if (Clock::now() - session.started > sign_in_window) return answer_error(response, 410, "session_expired");
    if (!session.approved) return answer_error(response, 403, "session_not_approved");
    if (base64_url_sha256(verifier) != session.challenge) return answer_error(response, 400, "invalid_verifier");
    session.consumed = true;

    const std::string custom_token = random_token("ct-");
    m_custom_tokens[custom_token] = dev_uid;
    answer_json(response, 200,
                Value{{"customToken", custom_token},
                      {"profile", Value{{"uid", dev_uid},
                                        {"email", "dev@tarnwick.invalid"},
                                        {"displayName", "Development User"},
                                        {"photoUrl", nullptr}}},
                      {"workspace", Value{{"id", "dev-workspace"}, {"name", "Development"}}}});
  }

  // --- the identity service ----------------------------------------------------------------------

  bool key_accepted(const httplib::Request& request) const {
    const std::string key = request.get_param_value("key");
    return m_options.identity_api_key.empty() ? !key.empty() : key == m_options.identity_api_key;
  }

  Value issue_tokens(const std::string& uid) {
    const std::string id_token = random_token("id-");
    const std::string refresh_token = random_token("rt-");
    m_id_tokens[id_token] = IdToken{uid, Clock::now() + m_options.id_token_lifetime};
    m_refresh_tokens[refresh_token] = uid;
    return Value{{"idToken", id_token},
                 {"refreshToken", refresh_token},
                 {"expiresIn", std::to_string(m_options.id_token_lifetime.count())}};
  }

  void custom_token_sign_in(const httplib::Request& request, httplib::Response& response) {
    if (!key_accepted(request)) return answer_identity_error(response, 400, "API_KEY_INVALID");
    auto body = core::json::parse_strict(request.body);
    if (!body || !body->is_object() || !(*body)["token"].is_string())
      return answer_identity_error(response, 400, "INVALID_CUSTOM_TOKEN");
    std::lock_guard lock(m_mutex);
    const auto found = m_custom_tokens.find((*body)["token"].get<std::string>());
    if (found == m_custom_tokens.end()) return answer_identity_error(response, 400, "INVALID_CUSTOM_TOKEN");
    const std::string uid = found->second;
    m_custom_tokens.erase(found);
    answer_json(response, 200, issue_tokens(uid));
  }

  void refresh(const httplib::Request& request, httplib::Response& response) {
    if (!key_accepted(request)) return answer_identity_error(response, 400, "API_KEY_INVALID");
    if (request.get_header_value("Content-Type") != "application/x-www-form-urlencoded" ||
        request.get_param_value("grant_type") != "refresh_token")
      return answer_identity_error(response, 400, "INVALID_GRANT_TYPE");
    std::lock_guard lock(m_mutex);
    const auto found = m_refresh_tokens.find(request.get_param_value("refresh_token"));
    if (found == m_refresh_tokens.end()) return answer_identity_error(response, 400, "INVALID_REFRESH_TOKEN");
    // A refresh token stays good after use, as the identity service's do: the program's concurrent
    // callers each send their own refresh with the same token, and the last answer wins.
    const std::string uid = found->second;
    const Value issued = issue_tokens(uid);
    answer_json(response, 200,
                Value{{"id_token", issued["idToken"]},
                      {"refresh_token", issued["refreshToken"]},
                      {"expires_in", issued["expiresIn"]},
                      {"token_type", "Bearer"},
                      {"user_id", uid}});
  }

  // --- the back end's functions ------------------------------------------------------------------

  std::optional<std::string> bearer_uid(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    if (!header.starts_with("Bearer ")) return std::nullopt;
    std::lock_guard lock(m_mutex);
    const auto found = m_id_tokens.find(header.substr(7));
    if (found == m_id_tokens.end() || Clock::now() >= found->second.expires) return std::nullopt;
    return found->second.uid;
  }

  void wait_while_stalled() {
    std::unique_lock lock(m_stall_mutex);
    m_stall_changed.wait(lock, [this] { return !m_stalled; });
  }

  // Counts the uploads and answers whether this one is to fail.
  bool injected_upload_failure() {
    if (m_options.failing_upload_period <= 0) return false;
    std::lock_guard lock(m_mutex);
    return ++m_upload_count % m_options.failing_upload_period == 0;
  }

  // Answers an injected fault of `function`, if one is set.
  bool answered_fault(BackendFunction function, httplib::Response& response) {
    FunctionAnswer answer = FunctionAnswer::Normal;
    {
      std::lock_guard lock(m_mutex);
      if (auto found = m_function_answers.find(function); found != m_function_answers.end()) answer = found->second;
    }
    switch (answer) {
      case FunctionAnswer::Normal:
        return false;
      case FunctionAnswer::ServerError:
        answer_error(response, 503, "unavailable");
        return true;
      case FunctionAnswer::MalformedBody:
        response.status = 200;
        response.set_content("{\"url\": \"http://127.0.0.1/\", \"downloadUrl\": ", "application/json");
        return true;
      case FunctionAnswer::HugeBody:
        answer_json(response, 200,
                    Value{{"url", base() + "/guides/huge"},
                          {"downloadUrl", base() + "/images/huge.png"},
                          {"padding", std::string(huge_answer_bytes, 'x')}});
        return true;
    }
    return false;
  }

  void upload(const httplib::Request& request, httplib::Response& response) {
    ++m_upload_requests;
    wait_while_stalled();
    if (answered_fault(BackendFunction::UploadImage, response)) return;
    if (injected_upload_failure()) return answer_error(response, 500, "injected_failure");
    if (!bearer_uid(request)) return answer_error(response, 401, "unauthenticated");
    auto body = core::json::parse_strict(request.body);
    if (!body || !body->is_object()) return answer_error(response, 400, "invalid_request");
    for (const char* key : {"actionId", "appVersion", "guideId", "img"})
      if (!(*body)[key].is_string()) return answer_error(response, 400, std::string("missing ") + key);
    const std::string guide_id = (*body)["guideId"];
    const std::string action_id = (*body)["actionId"];
    if (!is_safe_name(guide_id) || !is_safe_name(action_id)) return answer_error(response, 400, "invalid_id");
    const auto image = decode_base64((*body)["img"].get<std::string>());
    if (!image) return answer_error(response, 400, "invalid_base64");
    const char* extension = image_extension(*image);
    if (!extension) return answer_error(response, 400, "not_png_or_jpeg");

    const std::string relative = guide_id + "/" + action_id + "." + extension;
    if (!write_file(m_options.data_folder / "images" / relative, *image))
      return answer_error(response, 500, "storage_failed");
    answer_json(response, 200, Value{{"downloadUrl", base() + "/images/" + relative}});
  }

  void create_guide(const httplib::Request& request, httplib::Response& response) {
    ++m_creation_requests;
    wait_while_stalled();
    if (answered_fault(BackendFunction::CreateGuide, response)) return;
    if (!bearer_uid(request)) return answer_error(response, 401, "unauthenticated");
    auto body = core::json::parse_strict(request.body);
    if (!body || !body->is_object() || !(*body)["id"].is_string() || !(*body)["title"].is_string() ||
        !(*body)["actions"].is_array())
      return answer_error(response, 400, "invalid_request");
    const std::string id = (*body)["id"];
    if (!is_safe_name(id)) return answer_error(response, 400, "invalid_id");
    for (const auto& action : (*body)["actions"])
      if (!has_string(action, "description") || !has_string(action, "image"))
        return answer_error(response, 400, "invalid_action");
    if (!write_file(m_options.data_folder / "guides" / (id + ".json"), core::json::write(*body)))
      return answer_error(response, 500, "storage_failed");
    answer_json(response, 200, Value{{"url", base() + "/guides/" + id}});
  }

  void image(const httplib::Request& request, httplib::Response& response) {
    const std::string guide = request.matches[1], action = request.matches[2], extension = request.matches[3];
    const auto bytes = read_file(m_options.data_folder / "images" / guide / (action + "." + extension));
    if (!bytes) {
      response.status = 404;
      return;
    }
    response.set_content(*bytes, extension == "png" ? "image/png" : "image/jpeg");
  }

  void guide(const httplib::Request& request, httplib::Response& response) {
    const std::string id = request.matches[1];
    const auto text = read_file(m_options.data_folder / "guides" / (id + ".json"));
    auto document = text ? core::json::parse_strict(*text) : core::Result<Value>(core::Error("missing"));
    if (!document) {
      response.status = 404;
      response.set_content(message_page("Guide not found", "There is no guide " + id + "."), "text/html");
      return;
    }
    std::vector<GuideStep> steps;
    for (const auto& action : (*document)["actions"])
      steps.push_back({action["description"].get<std::string>(), action["image"].get<std::string>()});
    response.set_content(guide_page((*document)["title"].get<std::string>(), steps), "text/html");
  }

  const Options m_options;
  httplib::Server m_server;
  int m_port = -1;
  int m_listening_socket = -1;
  std::thread m_thread;

  std::mutex m_mutex;
  std::map<std::string, SignInSession> m_sign_ins;               // by state; Guarded by m_mutex.
  std::map<std::string, std::string> m_custom_tokens;            // token -> uid; Guarded by m_mutex.
  std::map<std::string, IdToken> m_id_tokens;                    // Guarded by m_mutex.
  std::map<std::string, std::string> m_refresh_tokens;           // token -> uid; Guarded by m_mutex.
  long m_upload_count = 0;                                       // Guarded by m_mutex.
  std::map<BackendFunction, FunctionAnswer> m_function_answers;  // Guarded by m_mutex.
  std::atomic<long> m_manifest_requests = 0;
  std::atomic<long> m_upload_requests = 0;    // as they arrive, stalled ones included
  std::atomic<long> m_creation_requests = 0;  // the same

  std::mutex m_stall_mutex;
  std::condition_variable m_stall_changed;
  bool m_stalled = false;  // Guarded by m_stall_mutex.
};

core::Result<std::unique_ptr<DevBackend>> DevBackend::start(const Options& options) {
  if (options.data_folder.empty()) return core::Error("a data folder is needed");
  std::error_code error;
  std::filesystem::create_directories(options.data_folder, error);
  if (error) return core::Error("the data folder can't be created: " + error.message());

  std::unique_ptr<DevBackend> backend(new DevBackend());
  backend->m_state = std::make_unique<State>(options);
  if (!backend->m_state->bind()) return core::Error("port " + std::to_string(options.port) + " is not free");
  backend->m_state->run();
  return backend;
}

DevBackend::~DevBackend() {
  stop();
  m_state->join();
}

int DevBackend::port() const { return m_state->port(); }
std::string DevBackend::web_base() const { return m_state->base(); }
std::string DevBackend::api_base() const { return m_state->base() + "/fn/"; }
std::string DevBackend::identity_base() const { return m_state->base() + "/identity"; }
void DevBackend::wait() { m_state->join(); }
void DevBackend::stop() { m_state->stop(); }
void DevBackend::set_stalled(bool stalled) { m_state->set_stalled(stalled); }
void DevBackend::set_function_answer(BackendFunction function, FunctionAnswer answer) {
  m_state->set_function_answer(function, answer);
}
long DevBackend::manifest_requests() const { return m_state->manifest_requests(); }
long DevBackend::function_requests(BackendFunction function) const { return m_state->function_requests(function); }

}  // namespace tarnwick::dev_backend
