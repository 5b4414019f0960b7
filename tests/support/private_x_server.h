#pragma once
// An X server of the test's own (Xvfb) beside the test desktop's, for a display that lacks something the
// desktop has: a window manager, an extension. Started on a free display number, it counts as started
// once it says it accepts connections; it ends with SIGTERM, which lets it remove its socket and lock
// file. Connections to it must close first: Xlib ends a client whose server goes. One test thread.

#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "tests/support/spawned_process.h"

namespace tarnwick::test {

class PrivateXServer {
 public:
  // `options` are Xvfb's, after a screen of 800 x 600 at 24 bits ("-extension", "RECORD" turns that
  // extension off).
  static core::Result<std::unique_ptr<PrivateXServer>> start(const std::vector<std::string>& options = {});
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  ~PrivateXServer();

  // ":N", as DISPLAY names it.
  const std::string& name() const { return m_name; }

 private:
  PrivateXServer(std::unique_ptr<SpawnedProcess> process, std::string name)
      : m_process(std::move(process)), m_name(std::move(name)) {}

  std::unique_ptr<SpawnedProcess> m_process;
  std::string m_name;
};

}  // namespace tarnwick::test
