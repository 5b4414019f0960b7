#pragma once
// A desktop session bus of the test's own with no services on it: no keyring, no accessibility bus,
// nothing that D-Bus could start on demand. Given to the program through DBUS_SESSION_BUS_ADDRESS,
// it is a session whose desktop lacks those services. Ends with the object. One test thread.

#include <memory>
#include <string>

#include "core/result.h"
#include "tests/support/spawned_process.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::test {

class PrivateSessionBus {
 public:
  static core::Result<std::unique_ptr<PrivateSessionBus>> start();

  const std::string& address() const { return m_address; }

 private:
  PrivateSessionBus() = default;

  TempFolder m_folder;
  std::unique_ptr<SpawnedProcess> m_daemon;
  std::string m_address;
};

// The test desktop's accessibility bus, as its session bus names it; for a program on another session
// bus that must still show its windows to the page reader (AT_SPI_BUS_ADDRESS).
core::Result<std::string> accessibility_bus_address();

// An address where no bus listens.
std::string unreachable_bus_address(const std::filesystem::path& folder);

}  // namespace tarnwick::test
