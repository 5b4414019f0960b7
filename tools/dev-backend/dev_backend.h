#pragma once
// A loopback server that speaks the wire formats of the product's back end and of the hosted identity
// service, checking what a real peer checks: the challenge against the verifier, the state, one-time
// use and age of a sign-in, the API key, the bearer token of every back-end call (ID tokens are
// short-lived), and the names under which uploads are stored. Images and guides are kept in the data
// folder and served back. Listens on 127.0.0.1 only; its own thread pool answers; thread-safe.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/result.h"

namespace tarnwick::dev_backend {

struct Options {
  int port = 0;  // 0: any free port
  std::filesystem::path data_folder;
  std::chrono::seconds id_token_lifetime{300};
  std::string identity_api_key;  // empty: any non-empty key is accepted
  // Fault injection: every n-th image upload (counted from the first, 0: none) is answered 500.
  int failing_upload_period = 0;
  // When set, its files are the update server: "/updates/latest.json" and the packages it names,
  // written (and signed with a test key) by whoever starts the server.
  std::filesystem::path update_folder;
};

// The back end's functions, for fault injection.
enum class BackendFunction { UploadImage, CreateGuide };
// How a function answers: as it should, or with a fault a real back end or the way to it can show.
enum class FunctionAnswer {
  Normal,
  ServerError,    // 503 with a short JSON error
  MalformedBody,  // 200 with a body that is not JSON
  HugeBody,       // 200 with a 24 MiB JSON answer, more than any client should take in
};

class DevBackend {
 public:
  static core::Result<std::unique_ptr<DevBackend>> start(const Options& options);
  DevBackend(const DevBackend&) = delete;
  DevBackend& operator=(const DevBackend&) = delete;
  ~DevBackend();

  int port() const;
  std::string web_base() const;       // for TARNWICK_WEB_BASE
  std::string api_base() const;       // for TARNWICK_API_BASE, ends in "/"
  std::string identity_base() const;  // for TARNWICK_IDENTITY_BASE

  // Blocks until `stop` (from another thread or a signal handler's helper).
  void wait();
  void stop();

  // Fault injection: while stalled, the back end's functions (upload, guide creation) answer nothing
  // until the stall ends or the server stops; the sign-in and identity routes keep working.
  void set_stalled(bool stalled);
  // Fault injection: from now on `function` answers `answer` (and does nothing else) until set back
  // to Normal.
  void set_function_answer(BackendFunction function, FunctionAnswer answer);
  // How often the update manifest was asked for, so that a test knows when a program's check has run.
  long manifest_requests() const;
  // How many requests `function` has received, stalled ones included, so that a test knows when a
  // program has tried again.
  long function_requests(BackendFunction function) const;

  class State;

 private:
  DevBackend() = default;
  std::unique_ptr<State> m_state;
};

}  // namespace tarnwick::dev_backend
