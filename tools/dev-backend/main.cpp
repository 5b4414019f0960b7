// tarnwick-dev-backend [--port N] [--data FOLDER] [--token-lifetime SECONDS] [--api-key KEY]
//                      [--fail-every-nth-upload N] [--updates FOLDER]
// Starts the development back end on 127.0.0.1 and prints the environment that points the program at
// it. Port 0 (the default) picks a free port. Stops on SIGINT or SIGTERM.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/dev-backend/dev_backend.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tarnwick-dev-backend [--port N] [--data FOLDER] [--token-lifetime SECONDS] [--api-key KEY]"
               " [--fail-every-nth-upload N] [--updates FOLDER]\n");
  return 2;
}

bool parse_number(const char* text, long min, long max, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  return end && *end == '\0' && end != text && out >= min && out <= max;
}

}  // namespace

int main(int argc, char** argv) {
  tarnwick::dev_backend::Options options;
  options.data_folder = "dev-backend-data";
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return usage();
    const char* value = argv[++i];
    long number = 0;
    if (flag == "--port" && parse_number(value, 0, 65535, number)) {
      options.port = static_cast<int>(number);
    } else if (flag == "--token-lifetime" && parse_number(value, 1, 86400 * 365, number)) {
      options.id_token_lifetime = std::chrono::seconds(number);
    } else if (flag == "--fail-every-nth-upload" && parse_number(value, 0, 1000000, number)) {
      options.failing_upload_period = static_cast<int>(number);
    } else if (flag == "--data") {
      options.data_folder = value;
    } else if (flag == "--updates") {
      options.update_folder = value;
    } else if (flag == "--api-key") {
      options.identity_api_key = value;
    } else {
      return usage();
    }
  }

  // Block the stop signals before any thread starts, and wait for them on this one.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto backend = tarnwick::dev_backend::DevBackend::start(options);
  if (!backend) {
    std::fprintf(stderr, "tarnwick-dev-backend: %s\n", backend.error().message.c_str());
    return 1;
  }
  std::printf("port %d\nTARNWICK_WEB_BASE=%s\nTARNWICK_API_BASE=%s\nTARNWICK_IDENTITY_BASE=%s\n", (*backend)->port(),
              (*backend)->web_base().c_str(), (*backend)->api_base().c_str(), (*backend)->identity_base().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  (*backend)->stop();
  return 0;
}
