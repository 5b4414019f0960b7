#include "system/linux/curl_http_transport.h"

#include <curl/curl.h>

#include <array>
#include <mutex>
#include <vector>

#include "core/c_handle.h"
#include "core/text.h"

namespace tarnwick::system::linux_impl {
namespace {

using EasyPtr = core::CHandle<CURL, curl_easy_cleanup>;
using SharePtr = core::CHandle<CURLSH, curl_share_cleanup>;
using UrlPtr = core::CHandle<CURLU, curl_url_cleanup>;
using HeaderListPtr = core::CHandle<curl_slist, curl_slist_free_all>;

core::Result<void> initialise_curl() {
  static const CURLcode status = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (status != CURLE_OK) return core::Error(std::string("curl initialisation failed: ") + curl_easy_strerror(status));
  return core::ok();
}

// curl sends header lines as given, so a value with a line break (a token from a peer's answer, say)
// would add header lines of its own to the request.
bool is_single_line(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The request's address, parsed without curl's scheme guessing: an address without "http://" or
// "https://" would otherwise go out as plain http to whatever host its first word names.
core::Result<UrlPtr> parse_address(const std::string& address) {
  UrlPtr url(curl_url());
  if (!url) return core::Error("curl URL handle could not be created");
  const CURLUcode parsed = curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0);
  if (parsed != CURLUE_OK) return core::Error(std::string("URL rejected: ") + curl_url_strerror(parsed));
  char* raw_scheme = nullptr;
  if (curl_url_get(url.get(), CURLUPART_SCHEME, &raw_scheme, 0) != CURLUE_OK)
    return core::Error("URL rejected: the address has no scheme");
  const std::string scheme(raw_scheme);
  curl_free(raw_scheme);
  if (scheme != "http" && scheme != "https")
    return core::Error("URL rejected: only http and https addresses are supported");
  return url;
}

// What one transfer collects; filled by curl's callbacks on the sending thread.
struct Transfer {
  std::size_t max_body_bytes = 0;
  std::string body;
  std::vector<HttpHeader> headers;
  bool body_too_large = false;
  std::stop_token stop;
};

// curl asks this often while data flows and about once a second while it waits; non-zero aborts the
// transfer with CURLE_ABORTED_BY_CALLBACK.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stop.stop_requested() ? 1 : 0;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  if (transfer.body.size() + length > transfer.max_body_bytes) {
    transfer.body_too_large = true;
    return 0;  // makes curl abort with CURLE_WRITE_ERROR
  }
  transfer.body.append(data, length);
  return length;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  std::string_view line(data, length);
  if (line.starts_with("HTTP/")) {
    transfer.headers.clear();  // a new response (after 1xx) starts a new header block
    return length;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return length;
  std::string name = core::text::ascii_lower(line.substr(0, colon));
  // The value without its surrounding blanks and the line's end.
  const std::string_view value = core::text::trim(line.substr(colon + 1), " \t\r\n");
  transfer.headers.push_back({std::move(name), std::string(value)});
  return length;
}

// curl's share interface wants lock callbacks; one mutex per kind of shared data.
class ShareLocks {
 public:
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<ShareLocks*>(user)->m_mutexes[index(data)].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<ShareLocks*>(user)->m_mutexes[index(data)].unlock();
  }

 private:
  static std::size_t index(curl_lock_data data) {
    const auto value = static_cast<std::size_t>(data);
    return value < CURL_LOCK_DATA_LAST ? value : 0;
  }
  std::array<std::mutex, CURL_LOCK_DATA_LAST> m_mutexes;
};

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  static core::Result<std::shared_ptr<CurlHttpClient>> create(const HttpClientOptions& options) {
    auto client = std::shared_ptr<CurlHttpClient>(new CurlHttpClient(options));
    client->m_share.reset(curl_share_init());
    if (!client->m_share) return core::Error("curl share handle could not be created");
    CURLSH* share = client->m_share.get();
    bool configured = curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &ShareLocks::lock) == CURLSHE_OK &&
                      curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &ShareLocks::unlock) == CURLSHE_OK &&
                      curl_share_setopt(share, CURLSHOPT_USERDATA, &client->m_locks) == CURLSHE_OK;
    // Only what libcurl supports sharing between threads: a shared connection cache is not. Connections
    // are kept by the pooled easy handles instead.
    for (const auto data : {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION})
      configured = configured && curl_share_setopt(share, CURLSHOPT_SHARE, data) == CURLSHE_OK;
    if (!configured) return core::Error("curl share handle could not be configured");
    return client;
  }

  core::Result<HttpResponse> send(const HttpRequest& request) override {
    auto url = parse_address(request.url);
    if (!url) return url.error();
    EasyPtr easy = take_idle_handle();
    if (!easy) return core::Error("curl handle could not be created");
    auto response = perform(easy.get(), url->get(), request);
    give_back(std::move(easy));
    return response;
  }

 private:
  explicit CurlHttpClient(const HttpClientOptions& options) : m_options(options) {}

  // An easy handle keeps its connections open between transfers, so handing it to the next request
  // reuses them; each handle serves one thread at a time.
  EasyPtr take_idle_handle() {
    {
      std::lock_guard lock(m_idle_mutex);
      if (!m_idle.empty()) {
        EasyPtr handle = std::move(m_idle.back());
        m_idle.pop_back();
        return handle;
      }
    }
    return EasyPtr(curl_easy_init());
  }

  void give_back(EasyPtr handle) {
    curl_easy_reset(handle.get());  // forgets the options and our pointers, keeps the connections
    std::lock_guard lock(m_idle_mutex);
    if (m_idle.size() < max_idle_handles) m_idle.push_back(std::move(handle));
    // else the handle closes its connections as it goes
  }

  core::Result<HttpResponse> perform(CURL* handle, CURLU* url, const HttpRequest& request) {
    HeaderListPtr headers;
    const auto add_header = [&headers](const std::string& line) {
      curl_slist* extended = curl_slist_append(headers.get(), line.c_str());
      if (extended) {
        (void)headers.release();  // now owned by `extended`
        headers.reset(extended);
      }
      return extended != nullptr;
    };
    bool headers_ok = true;
    for (const auto& header : request.headers)
      headers_ok = headers_ok && is_single_line(header.name) && is_single_line(header.value) &&
                   add_header(header.name + ": " + header.value);
    headers_ok = headers_ok && add_header("Expect:");  // an empty value removes curl's own header
    if (!headers_ok) return core::Error("request headers could not be built");

    Transfer transfer;
    transfer.max_body_bytes = m_options.max_body_bytes;
    transfer.stop = request.stop;
    if (transfer.stop.stop_requested()) return cancelled();
    std::array<char, CURL_ERROR_SIZE> error_text{};

    curl_easy_setopt(handle, CURLOPT_CURLU, url);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // time-outs must not raise signals in a threaded program
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(m_options.total_timeout.count()));
    curl_easy_setopt(handle, CURLOPT_SHARE, m_share.get());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text.data());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    if (transfer.stop.stop_possible()) {
      curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &on_progress);
      curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
      curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }
    // A request waiting on a slow peer keeps its upload buffer; the smallest one curl takes is plenty.
    curl_easy_setopt(handle, CURLOPT_UPLOAD_BUFFERSIZE, 16L * 1024);
    if (request.method == "POST") {
      curl_easy_setopt(handle, CURLOPT_POST, 1L);
      curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
      curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      if (!request.body.empty()) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      }
    }

    const CURLcode result = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);

    if (result == CURLE_ABORTED_BY_CALLBACK && status == 0) return cancelled();
    if (result != CURLE_OK && status == 0) return core::Error(describe(result, error_text.data()), code_of(result));

    HttpResponse response;
    response.status = static_cast<int>(status);
    response.headers = std::move(transfer.headers);
    if (result == CURLE_OK)
      response.body = std::move(transfer.body);
    else if (result == CURLE_ABORTED_BY_CALLBACK)
      response.body = cancelled();
    else if (transfer.body_too_large)
      response.body =
          core::Error("the response body is larger than " + std::to_string(m_options.max_body_bytes) + " bytes");
    else
      response.body =
          core::Error("error reading the response body: " + describe(result, error_text.data()), code_of(result));
    return response;
  }

  // curl's own wording, plus its detail line when it has one. Neither ever holds a request body.
  static std::string describe(CURLcode result, const char* detail) {
    std::string text = curl_easy_strerror(result);
    if (detail && detail[0]) {
      std::string_view extra(detail);
      while (!extra.empty() && extra.back() == '\n') extra.remove_suffix(1);
      text += " (" + std::string(extra) + ")";
    }
    return text;
  }

  static core::Error cancelled() { return core::Error("the request was cancelled", core::ErrorCode::Cancelled); }

  static core::ErrorCode code_of(CURLcode result) {
    return result == CURLE_OPERATION_TIMEDOUT ? core::ErrorCode::Timeout : core::ErrorCode::Generic;
  }

  // Enough for the uploads that usually run at once; a burst beyond it opens connections of its own.
  static constexpr std::size_t max_idle_handles = 16;

  const HttpClientOptions m_options;
  ShareLocks m_locks;  // outlives m_share: declared first, destroyed last
  SharePtr m_share;    // outlives the easy handles that use it
  std::mutex m_idle_mutex;
  std::vector<EasyPtr> m_idle;  // Guarded by m_idle_mutex.
};

}  // namespace

std::unique_ptr<CurlHttpTransport> CurlHttpTransport::create() {
  return std::unique_ptr<CurlHttpTransport>(new CurlHttpTransport());
}

core::Result<std::shared_ptr<HttpClient>> CurlHttpTransport::make_client(const HttpClientOptions& options) {
  if (auto initialised = initialise_curl(); !initialised) return initialised.error();
  auto client = CurlHttpClient::create(options);
  if (!client) return client.error();
  return std::shared_ptr<HttpClient>(std::move(*client));
}

}  // namespace tarnwick::system::linux_impl
