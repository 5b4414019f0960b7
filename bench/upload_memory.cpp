// How much memory steps cost while their uploads wait: a back end that accepts connections and never
// answers, and N steps (500 by default) of a 1920×1080 screen handed to the upload tasks at the pace
// one encoder keeps up with. Prints the resident set before, with every upload waiting, and its peak,
// beside the encoded size of one step: each waiting step should cost about its encoded file (as the
// base64 request body), never its 8.3 MB raw frame.
// Usage: tarnwick_upload_memory [STEPS] [mixed|interface]

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "api/backend_client.h"
#include "auth/account.h"
#include "bench/synthetic_screenshot.h"
#include "core/allocator_settings.h"
#include "core/runtime.h"
#include "overlay/overlays.h"
#include "screenshot/encode_screenshot.h"
#include "session/backend_services.h"
#include "session/capture_services.h"
#include "session/recorder.h"
#include "session/upload_step.h"
#include "system/fake/fake_services.h"
#include "system/linux/curl_http_transport.h"
#include "system/linux/openssl_crypto.h"
#include "tests/framework/bridge_test_app.h"

namespace {

using namespace tarnwick;
using namespace std::chrono_literals;

// A peer that takes connections into its queue and never reads or answers them.
class StalledListener {
 public:
  StalledListener() {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_socket, 4096) != 0) {
      std::perror("listen");
      std::exit(1);
    }
    socklen_t length = sizeof address;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
  }
  ~StalledListener() { close(); }
  void close() {
    if (m_socket >= 0) ::close(m_socket);
    m_socket = -1;
  }
  int port() const { return m_port; }
  // Connections waiting in the queue (for a listening socket the kernel reports them as unacked).
  unsigned queued() const {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(m_socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return 0;
    return info.tcpi_unacked;
  }

 private:
  int m_socket = -1;
  int m_port = 0;
};

// Lets the requests wait far longer than the production time-out, so every step is waiting at once.
class PatientTransport final : public system::HttpTransport {
 public:
  explicit PatientTransport(std::shared_ptr<system::HttpTransport> inner) : m_inner(std::move(inner)) {}
  core::Result<std::shared_ptr<system::HttpClient>> make_client(const system::HttpClientOptions& options) override {
    system::HttpClientOptions patient = options;
    patient.total_timeout = std::chrono::minutes(10);
    return m_inner->make_client(patient);
  }

 private:
  std::shared_ptr<system::HttpTransport> m_inner;
};

double resident_megabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::strtod(line.c_str() + std::strlen(field), nullptr) / 1024.0;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  core::tune_allocator();  // as the program does
  const int steps = argc > 1 ? std::atoi(argv[1]) : 500;
  const bool interface_only = argc > 2 && std::string(argv[2]) == "interface";
  const system::RgbaImage screen = bench::synthetic_screenshot(
      1920, 1080, interface_only ? bench::ScreenContent::InterfaceOnly : bench::ScreenContent::Mixed);

  core::Runtime runtime;
  const auto encode_started = std::chrono::steady_clock::now();
  const std::size_t encoded_size = screenshot::encode_screenshot(screen, runtime).value().size();
  const auto encode_time = std::chrono::steady_clock::now() - encode_started;

  StalledListener listener;
  auto fakes = system::fake::make_fake_services();
  fakes.environment->set("TARNWICK_API_BASE", "http://127.0.0.1:" + std::to_string(listener.port()) + "/");
  auto http = std::make_shared<PatientTransport>(
      std::shared_ptr<system::HttpTransport>(system::linux_impl::CurlHttpTransport::create()));
  auto crypto = std::make_shared<system::linux_impl::OpensslCrypto>();
  core::Clock& clock = core::system_clock();
  auto account = std::make_shared<auth::Account>(
      auth::AccountServices{fakes.secrets, http, fakes.url_opener, fakes.environment, crypto, &clock});
  auth::AuthSession session;
  session.refresh_token = "refresh";
  session.id_token = "id-token";
  session.expires_at = clock.boot_now() + 1h;
  account->current_session().install(session);
  api::BackendClient backend(http, fakes.environment, crypto);
  auto app = framework::bridge_testing::BridgeApp::build();
  auto recorder = std::make_shared<session::Recorder>(session::CaptureServices::from(fakes.services, clock, account),
                                                      overlay::Overlays{app.handle(), clock, fakes.windows, nullptr});
  const session::BackendServices services{*account, backend, runtime, *fakes.url_opener};

  const double before = resident_megabytes("VmRSS:");
  for (int index = 0; index < steps; ++index) {
    session::UploadJob job{recorder,
                           "bench-session",
                           "action-" + std::to_string(index),
                           static_cast<std::uint64_t>(index),
                           "Click on 'Save'",
                           10,
                           10,
                           screen};
    (void)runtime.spawn(
        "upload", [job = std::move(job), &services]() mutable { session::upload_step(std::move(job), services); });
    std::this_thread::sleep_for(encode_time);  // a click per encoding: the raw frames never pile up
  }
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while (listener.queued() < static_cast<unsigned>(steps) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  std::this_thread::sleep_for(2s);  // the last bodies reach their sockets
  const double waiting = resident_megabytes("VmRSS:");
  const double peak = resident_megabytes("VmHWM:");
  const unsigned queued = listener.queued();

  std::printf("screen: 1920x1080 %s, encoded %zu bytes (%.2f MB), one encoding %.1f ms\n",
              interface_only ? "interface" : "mixed interface and photograph", encoded_size, encoded_size / 1048576.0,
              std::chrono::duration<double, std::milli>(encode_time).count());
  std::printf("uploads waiting at the stalled back end: %u of %d\n", queued, steps);
  std::printf("resident before: %.1f MB, with every upload waiting: %.1f MB, peak: %.1f MB\n", before, waiting, peak);
  std::printf("growth per waiting step: %.2f MB (%.2f x the encoded size; a raw frame is %.2f MB)\n",
              (waiting - before) / steps, (waiting - before) * 1048576.0 / steps / encoded_size,
              screen.pixels.size() / 1048576.0);
  std::printf("peak within 600 MB: %s\n", peak <= 600 ? "yes" : "no");
  std::fflush(stdout);

  listener.close();  // the waiting requests fail now, and their tasks end after the retry
  runtime.wait_idle();
  return 0;
}
